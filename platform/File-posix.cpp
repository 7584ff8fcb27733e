// The tag reader's and appender's view of one existing file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/File.h"
#include "platform/PosixIo.h"

namespace platform {

namespace {

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

bool File::meansNotFound(int error) { return error == ENOENT; }

bool File::meansNotRegular(const std::string&, int error) {
  // open's own codes for a folder and for a pipe or device.
  return error == EISDIR || error == EINVAL;
}

bool File::open(const std::string& path, Mode mode) { return openIn(-1, path, path, mode); }

bool File::openIn(std::intptr_t folder, const std::string& name, const std::string& path,
                  Mode mode) {
  close();
  // No O_CREAT: a file that is not there stays not there. O_NONBLOCK keeps a
  // FIFO from hanging the open; only regular files are accepted, and on those
  // the flag changes nothing, so it stays.
  const int flags = (mode == Mode::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd =
      folder >= 0 ? ::openat(fdOf(folder), name.c_str(), flags) : ::open(path.c_str(), flags);
  if (fd < 0) {
    m_error = errno;
    return false;
  }
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    // The copy's numbers for the same refusal: a folder, or a pipe or device.
    m_error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  m_handle = fd;
  m_reading = mode == Mode::Read;
  m_size = st.st_size;
  m_position = 0;
  m_volume = static_cast<std::uint64_t>(st.st_dev);
  m_number = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

File::Entry File::openEntry(const std::string& path, unsigned& attributes) {
  return openEntryIn(-1, path, path, attributes);
}

File::Entry File::openEntryIn(std::intptr_t folder, const std::string& name,
                              const std::string& path, unsigned& attributes) {
  close();
  constexpr int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  const int fd =
      folder >= 0 ? ::openat(fdOf(folder), name.c_str(), flags) : ::open(path.c_str(), flags);
  if (fd < 0) return errno == ENOENT ? Entry::Gone : Entry::Unknown;
  posix::UniqueFd owned(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) return Entry::Unknown;
  attributes = posix::attributeBits(st.st_mode);
  if (S_ISDIR(st.st_mode)) return Entry::Folder;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return Entry::Unknown;
  m_handle = owned.release();
  m_reading = true;
  m_size = st.st_size;
  m_position = 0;
  m_error = 0;
  m_volume = static_cast<std::uint64_t>(st.st_dev);
  m_number = static_cast<std::uint64_t>(st.st_ino);
  return Entry::File;
}

const int File::BeforeStartError = EINVAL;

bool File::seekWriterFromEnd(std::int64_t offset) {
  // Only regular files are open here, and for them the kernel refuses a
  // position before the start with EINVAL and leaves the old one.
  if (lseek(fdOf(m_handle), static_cast<off_t>(offset), SEEK_END) >= 0) return true;
  m_error = errno;
  return false;
}

std::int64_t File::readAt(std::int64_t offset, void* buffer, std::size_t n) {
  if (!isOpen() || offset < 0) return -1;
  char* next = static_cast<char*>(buffer);
  std::size_t total = 0;
  while (total < n) {
    const ssize_t got = ::pread(fdOf(m_handle), next + total, n - total,
                                static_cast<off_t>(offset) + static_cast<off_t>(total));
    if (got < 0) {
      if (errno == EINTR) continue;
      m_error = errno;
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(total);
}

bool File::write(const void* data, std::size_t n) {
  if (!isOpen()) return false;
  const int fd = fdOf(m_handle);
  struct stat before;
  if (fstat(fd, &before) != 0) {
    m_error = errno;
    return false;
  }
  const off_t position = lseek(fd, 0, SEEK_CUR);
  const int error = posix::writeAll(fd, data, n);
  if (error == 0) return true;
  // A tag is 128 bytes at the end of a song: cut back what did get written so
  // that a full disk never leaves half a tag behind.
  if (ftruncate(fd, before.st_size) == 0 && position >= 0) lseek(fd, position, SEEK_SET);
  m_error = error;
  errno = error;
  return false;
}

void File::close() {
  if (!isOpen()) return;
  ::close(fdOf(m_handle));
  m_handle = -1;
}

}  // namespace platform
