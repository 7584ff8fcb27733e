// The name limits of a folder's file system: pathconf for the length, and the
// file system's type for the volumes that keep Windows' rules.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/NameLimits.h"

namespace platform {

namespace {

constexpr long Fuse = 0x65735546;

/// FAT, exFAT and NTFS through the kernel's drivers.
bool keepsWindowsNames(long type) {
  constexpr long Fat = 0x4d44;
  constexpr long ExFat = 0x2011BAB0;
  constexpr long Ntfs = 0x5346544e;
  constexpr long Ntfs3 = 0x7366746e;
  return type == Fat || type == ExFat || type == Ntfs || type == Ntfs3;
}

/// The names those file systems go by as FUSE subtypes and in udev's records.
bool isWindowsFileSystem(std::string_view name) {
  return name == "ntfs" || name == "ntfs-3g" || name == "lowntfs-3g" || name == "ntfs3" ||
         name == "exfat" || name == "vfat" || name == "msdos";
}

/// A field of /proc/self/mountinfo, whose blanks and backslashes are written
/// as octal escapes ("\040").
std::string unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        text += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

/// What udev found on the block device: its ID_FS_TYPE, readable by anyone,
/// where the device itself is readable by root alone.
std::string udevFileSystem(unsigned major, unsigned minor) {
  std::ifstream record("/run/udev/data/b" + std::to_string(major) + ":" + std::to_string(minor));
  const std::string key = "E:ID_FS_TYPE=";
  for (std::string line; std::getline(record, line);)
    if (line.starts_with(key)) return line.substr(key.size());
  return {};
}

/// Whether the first sector of the volume image or block device at `source`
/// is that of NTFS, exFAT or FAT. Nothing else is opened: a character device
/// or a pipe may block or act on being read.
bool windowsBootSector(const std::string& source) {
  struct stat info;
  if (stat(source.c_str(), &info) != 0 || !(S_ISBLK(info.st_mode) || S_ISREG(info.st_mode)))
    return false;
  const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  char sector[512];
  const ssize_t got = pread(fd, sector, sizeof sector, 0);
  close(fd);
  if (got != static_cast<ssize_t>(sizeof sector)) return false;
  const std::string_view bytes(sector, sizeof sector);
  return bytes.substr(3, 8) == "NTFS    " || bytes.substr(3, 8) == "EXFAT   " ||
         bytes.substr(54, 5) == "FAT12" || bytes.substr(54, 5) == "FAT16" ||
         bytes.substr(82, 5) == "FAT32";
}

/// FUSE tells statfs only that it is FUSE (ntfs-3g and exfat-fuse among
/// others). The mount of the folder's device in /proc/self/mountinfo names
/// a subtype ("fuseblk.ntfs") where the driver gave one; else udev's record
/// of a block device, or the volume's first sector, tells what it holds.
bool fuseKeepsWindowsNames(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return false;
  const unsigned devMajor = major(info.st_dev);
  const unsigned devMinor = minor(info.st_dev);
  const std::string device = std::to_string(devMajor) + ":" + std::to_string(devMinor);
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE ...
    std::istringstream fields(line);
    std::string id, parent, number;
    if (!(fields >> id >> parent >> number) || number != device) continue;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    std::string type, source;
    if (!(rest >> type >> source) || !type.starts_with("fuse")) continue;
    const std::size_t dot = type.find('.');
    if (dot != std::string::npos) return isWindowsFileSystem(type.substr(dot + 1));
    if (type == "fuseblk") {
      const std::string recorded = udevFileSystem(devMajor, devMinor);
      if (!recorded.empty()) return isWindowsFileSystem(recorded);
    }
    return windowsBootSector(unescaped(source));
  }
  return false;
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
  if (statfs(folder.c_str(), &info) == 0 &&
      (keepsWindowsNames(static_cast<long>(info.f_type)) ||
       (static_cast<long>(info.f_type) == Fuse && fuseKeepsWindowsNames(folder)))) {
    // These volumes store names in UTF-16 and count its units, whatever
    // byte length the driver reports.
    limits.maxUnits = 255;
    limits.windowsNames = true;
  }
  return limits;
}

}  // namespace platform
