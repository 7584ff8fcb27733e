// Which paths name entries of the folder a walk holds, the same on every
// system; what is done through it is the system's.

#include "platform/HeldFolder.h"

#include <algorithm>

#include "platform/Path.h"

namespace platform {

void HeldFolder::hold(const std::string& folder, std::intptr_t handle) {
  m_handle = handle;
  m_folder = handle >= 0 ? folder : std::string();
}

std::intptr_t HeldFolder::nameIn(const std::string& path, std::string& name) const {
  // Only an entry right in the folder, for a folder that is no root (whose
  // text ends in its separator).
  const std::size_t size = m_folder.size();
  if (m_handle < 0 || size == 0 || isPathSeparator(m_folder.back()) || path.size() <= size + 1 ||
      !isPathSeparator(path[size]) || path.compare(0, size, m_folder) != 0 ||
      std::any_of(path.begin() + static_cast<std::ptrdiff_t>(size) + 1, path.end(),
                  isPathSeparator))
    return -1;
  name.assign(path, size + 1);
  return m_handle;
}

}  // namespace platform
