// The name limits of a folder's file system: pathconf for the length, and the
// file system's type for the volumes that keep Windows' rules.

#include <sys/vfs.h>
#include <unistd.h>

#include <climits>

#include "platform/NameLimits.h"

namespace platform {

namespace {

/// FAT, exFAT and NTFS (the kernel's driver; ntfs-3g shows only as FUSE).
bool keepsWindowsNames(long type) {
  constexpr long Fat = 0x4d44;
  constexpr long ExFat = 0x2011BAB0;
  constexpr long Ntfs = 0x5346544e;
  constexpr long Ntfs3 = 0x7366746e;
  return type == Fat || type == ExFat || type == Ntfs || type == Ntfs3;
}

}  // namespace

NameLimits nameLimits(const std::string& folder) {
  NameLimits limits;
  const long name = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name > 0) limits.maxBytes = static_cast<std::size_t>(name);
  const long path = pathconf(folder.c_str(), _PC_PATH_MAX);
  // The limit counts the terminating NUL.
  limits.maxPath = (path > 0 ? static_cast<std::size_t>(path) : PATH_MAX) - 1;
  struct statfs info;
  if (statfs(folder.c_str(), &info) == 0 && keepsWindowsNames(static_cast<long>(info.f_type))) {
    // These volumes store names in UTF-16 and count its units, whatever
    // byte length the driver reports.
    limits.maxUnits = 255;
    limits.windowsNames = true;
  }
  return limits;
}

}  // namespace platform
