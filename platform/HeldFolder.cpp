// Which paths name entries of the folder a walk holds, the same on every
// system; what is done through it is the system's.

#include "platform/HeldFolder.h"

#include "platform/Path.h"

namespace platform {

void HeldFolder::hold(const std::string& folder, std::intptr_t handle) {
  m_handle = handle;
  m_folder = handle >= 0 ? folder : std::string();
}

std::intptr_t HeldFolder::nameIn(const std::string& path, std::string& name) const {
  if (m_handle < 0) return -1;
  const std::string_view entry = entryNameIn(path, m_folder);
  if (entry.empty()) return -1;
  name.assign(entry);
  return m_handle;
}

}  // namespace platform
