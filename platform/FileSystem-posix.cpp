// Attributes and lookups of single entries.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/PosixIo.h"

namespace platform::posix {

bool setAttributesAt(int dirFd, const std::string& name, unsigned attributes) {
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // A link's own permissions mean nothing, and changing what it points to
  // would reach a file outside the folder being worked on.
  if (S_ISLNK(st.st_mode)) {
    errno = ELOOP;
    return false;
  }
  const mode_t mode = (attributes & AttrReadOnly) != 0
                          ? st.st_mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH}
                          : st.st_mode | S_IWUSR;
  if ((mode & 07777) == (st.st_mode & 07777)) return true;
  if (fchmodat(dirFd, name.c_str(), mode & 07777, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  // Without /proc the C library cannot honour AT_SYMLINK_NOFOLLOW; an open
  // that refuses links does the same job where the file can be read.
  const UniqueFd fd(openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return fd.valid() && fchmod(fd.get(), mode & 07777) == 0;
}

}  // namespace platform::posix

namespace platform {

unsigned posix::attributeBits(unsigned mode) {
  unsigned bits = S_ISDIR(mode) ? AttrDirectory : AttrArchive;
  if ((mode & S_IWUSR) == 0) bits |= AttrReadOnly;
  return bits;
}

int attributesOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return static_cast<int>(posix::attributeBits(st.st_mode));
  // A dangling symbolic link is an entry all the same, and counts as a file.
  if (lstat(path.c_str(), &st) == 0) return AttrArchive;
  return -1;
}

bool setAttributes(const std::string& path, unsigned attributes) {
  return posix::setAttributesAt(AT_FDCWD, path, attributes);
}

bool setKnownAttributes(const std::string& path, unsigned attributes, unsigned current) {
  // Without read-only both settings only make sure that the owner may write,
  // and a file that is not read-only already grants that.
  if ((attributes & AttrReadOnly) == 0 && (current & AttrReadOnly) == 0) return true;
  return setAttributes(path, attributes);
}

bool fileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string storedName(const std::string& path) {
  if (path.empty() || path.back() == '/') return {};
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return lastElementOf(path);
}

bool sameEntry(const std::string& a, const std::string& b) {
  // lstat: a link is an entry of its own. A second hard link is a name of its
  // own too: renaming one onto the other would do nothing at all.
  struct stat first;
  struct stat second;
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino && first.st_nlink == 1;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && S_ISDIR(first.st_mode) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

OpResult removeFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {errno};
  if (S_ISDIR(st.st_mode)) return {EISDIR};
  return {unlink(path.c_str()) == 0 ? 0 : errno};
}

namespace {

FileIdentity identityFrom(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

FileIdentity identityOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return identityFrom(st);
}

std::uint64_t volumeOf(const std::string& folder) {
  struct stat st;
  return stat(folder.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
}

VolumeName volumeNameOf(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return {};
  VolumeName volume{static_cast<std::uint64_t>(st.st_dev), {}};
  struct statfs fs;
  if (statfs(folder.c_str(), &fs) != 0) return volume;
  // Only where the file system id comes from the volume's own UUID and the
  // inode numbers are stored on it: elsewhere the id may be made of the
  // device number (XFS, FAT) or nothing at all (FUSE), and FAT's inode
  // numbers change at each mount.
  constexpr unsigned long Ext234 = 0xEF53;
  constexpr unsigned long Btrfs = 0x9123683E;
  const auto type = static_cast<unsigned long>(fs.f_type);
  if (type != Ext234 && type != Btrfs) return volume;
  std::uint32_t id[2];
  static_assert(sizeof fs.f_fsid == sizeof id);
  std::memcpy(id, &fs.f_fsid, sizeof id);
  if (id[0] == 0 && id[1] == 0) return volume;
  char text[40];
  std::snprintf(text, sizeof text, "%lx-%08x%08x", type, static_cast<unsigned>(id[0]),
                static_cast<unsigned>(id[1]));
  volume.lasting = text;
  return volume;
}

void forEachFileIn(const std::string& folder,
                   const std::function<void(std::string_view, const FileIdentity&)>& each) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const FileIdentity identity = identityFrom(st);
    if (identity.found()) each(entry->d_name, identity);
  }
  closedir(dir);
}

void forEachListedName(const std::string& folder,
                       const std::function<void(std::string_view)>& each) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir))
    if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) each(entry->d_name);
  closedir(dir);
}

bool forEachListedFileIn(const std::string& folder,
                         const std::function<void(std::string_view, const FileIdentity&)>& each) {
  // Every so many files one is looked at, to see that the listing's numbers
  // are the files' own (FUSE and some overlays number them otherwise).
  constexpr int SampleEvery = 64;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return true;
  struct stat folderStat;
  bool numbersHold = fstat(dirfd(dir), &folderStat) == 0;
  int untilSample = 0;
  while (numbersHold) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (entry->d_type == DT_REG && untilSample-- > 0) {
      each(entry->d_name, FileIdentity{static_cast<std::uint64_t>(folderStat.st_dev),
                                       static_cast<std::uint64_t>(entry->d_ino), 0, 0});
      continue;
    }
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const FileIdentity identity = identityFrom(st);
    if (!identity.found()) continue;
    if (entry->d_type == DT_REG) {
      untilSample = SampleEvery - 1;
      numbersHold = st.st_dev == folderStat.st_dev && st.st_ino == entry->d_ino;
      if (!numbersHold) break;
    }
    each(entry->d_name, identity);
  }
  closedir(dir);
  return numbersHold;
}

bool posix::makeFolders(const std::string& folder, mode_t mode) {
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = folderOf(folder);
  if (parent != "." && parent != "/" && !makeFolders(parent, mode)) return false;
  if (mkdir(folder.c_str(), mode) == 0) return true;
  // Another process may have made it meanwhile; that is as good.
  return errno == EEXIST && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolderTree(const std::string& folder) { return posix::makeFolders(folder, 0777); }

std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace platform
