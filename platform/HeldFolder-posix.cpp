// The changes made in a folder a walk holds, through its descriptor.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileCopy.h"
#include "platform/HeldFolder.h"
#include "platform/PosixIo.h"

namespace platform {

// Both names must lie in the folder held; if either does not, the whole rename goes by path. One
// descriptor then serves both sides.
OpResult HeldFolder::rename(const std::string& from, const std::string& to) const {
  std::string fromName;
  std::string toName;
  const std::intptr_t folder = nameIn(from, fromName);
  if (folder < 0 || nameIn(to, toName) < 0) return renameFile(from, to);
  const int fd = static_cast<int>(folder);
  return {posix::placeNoReplace(fd, fromName, fd, toName)};
}

bool HeldFolder::fileExists(const std::string& path) const {
  std::string name;
  const std::intptr_t folder = nameIn(path, name);
  if (folder < 0) return platform::fileExists(path);
  struct stat st;
  // The link itself is looked at, not its target: a dangling link exists, and a link to a folder
  // counts as a file.
  return fstatat(static_cast<int>(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISDIR(st.st_mode);
}

bool HeldFolder::setKnownAttributes(const std::string& path, unsigned attributes,
                                    unsigned current) const {
  std::string name;
  const std::intptr_t folder = nameIn(path, name);
  if (folder < 0) return platform::setKnownAttributes(path, attributes, current);
  // With read-only neither set nor wanted there is nothing to change, so the file is not touched.
  if ((attributes & AttrReadOnly) == 0 && (current & AttrReadOnly) == 0) return true;
  return posix::setAttributesAt(static_cast<int>(folder), name, attributes);
}

void HeldFolder::flushFolder(const std::string& folder) const {
  // Another folder, or none held, is flushed by its path.
  if (m_handle >= 0 && folder == m_folder)
    fsync(static_cast<int>(m_handle));
  else
    platform::flushFolder(folder);
}

bool HeldFolder::reaches(const std::string& path) const {
  std::string name;
  const std::intptr_t folder = nameIn(path, name);
  if (folder < 0) return true;
  struct stat held;
  struct stat there;
  // Inode numbers are unique only within one device, so both must match. If either folder cannot
  // be queried, the answer is false.
  return fstat(static_cast<int>(folder), &held) == 0 && stat(m_folder.c_str(), &there) == 0 &&
         held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

}  // namespace platform
