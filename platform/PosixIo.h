#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

/// Building blocks shared by the POSIX platform files. Each returns 0 or the
/// errno of the call that failed, so callers can hand the code on unchanged.
namespace platform::posix {

/// A file descriptor closed when it goes.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : m_fd(fd) {}
  ~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  /// Closes the descriptor held and holds `fd` instead.
  void reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }
  /// Hands the descriptor over to the caller, who closes it.
  int release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

/// The attribute bits of an entry whose stat mode is `mode`: directory, or
/// archive for everything else, and read-only when the owner may not write.
unsigned attributeBits(unsigned mode);

/// mkdir -p: makes the folder and any missing folder above it with `mode`;
/// true when it is there.
bool makeFolders(const std::string& folder, mode_t mode);

/// Gives the unnamed file `fd` (opened with O_TMPFILE) the name `name` in the
/// folder `dirFd`; 0 or the errno. linkat fails when the name exists, so it
/// never replaces a file.
int linkUnnamed(int fd, int dirFd, const std::string& name);

/// setAttributes() of the entry `name` of the folder `dirFd` (or AT_FDCWD).
bool setAttributesAt(int dirFd, const std::string& name, unsigned attributes);

/// Writes all n bytes, going on after short writes and interrupted calls.
int writeAll(int fd, const void* data, std::size_t n);

/// Puts the entry `from` (relative to the folder `fromDirFd`, or AT_FDCWD) in
/// place as `to` and refuses when `to` exists: renameat2 with
/// RENAME_NOREPLACE, or link and unlink where the file system does not offer
/// that flag. Never a plain rename, which would replace a file.
int placeNoReplace(int fromDirFd, const std::string& from, int toDirFd, const std::string& to);

/// The fallback of placeNoReplace: a hard link under the new name (which
/// fails when the name exists), then the old name removed. When the old name
/// cannot be removed the new one is taken back, so nothing is left doubled.
int linkThenUnlink(int fromDirFd, const std::string& from, int toDirFd, const std::string& to);

/// What of a copy must be on disk before it gets its name: nothing, its data
/// (a copy whose source stays), or all of it and then its folder (a copy whose
/// source is removed next).
enum class Flush { No, Data, ToDisk };

/// Copies `from` to `to` without ever replacing a file: the data go to an
/// unnamed file in the target folder (O_TMPFILE) that gets its name by linkat,
/// which fails when the name exists, so a killed process leaves nothing; where
/// the file system has no unnamed files, to a named temporary file put in
/// place by placeNoReplace. The copy keeps the source's mode and times. With
/// Flush::Data the data are on disk before the name; with Flush::ToDisk the
/// file and then its folder are flushed to disk, for a caller that removes the
/// source next. On any failure the temporary file is
/// removed and the target folder is as before. The quick existence test of
/// `to` ahead of all this is the caller's.
int copyNoReplace(const std::string& from, const std::string& to, Flush flush = Flush::No);

}  // namespace platform::posix
