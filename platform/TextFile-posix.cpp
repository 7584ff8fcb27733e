// The run log's file: every line goes straight to the kernel, with no buffer
// in between that a killed process would lose.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PosixIo.h"
#include "platform/TextFile.h"

namespace platform {

TextFile::~TextFile() { close(); }

bool TextFile::create(const std::string& path) {
  close();
  // O_NONBLOCK: a FIFO at the path must not hang the program; on a regular
  // file it changes nothing. Only a regular file is taken, and it is emptied
  // only once it is known to be one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    m_error = errno;
    return false;
  }
  // The lock is held until the file is closed: a second run given the same
  // path meanwhile is refused before it empties the file, so two runs never
  // interleave their lines in one log.
  struct stat st;
  if (fstat(fd, &st) != 0 ||
      (S_ISREG(st.st_mode) && (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0))) {
    m_error = errno;
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    // Refused by us, not by the system: there is no system error to name.
    m_error = 0;
    ::close(fd);
    return false;
  }
  m_handle = fd;
  return true;
}

bool TextFile::isOpen() const { return m_handle >= 0; }

bool TextFile::writeLine(const std::string& line) {
  if (!isOpen()) return false;
  const std::string bytes = line + "\r\n";
  m_error = posix::writeAll(static_cast<int>(m_handle), bytes.data(), bytes.size());
  return m_error == 0;
}

bool TextFile::close() {
  if (!isOpen()) return false;
  const int fd = static_cast<int>(m_handle);
  m_handle = -1;
  if (::close(fd) == 0) return true;
  m_error = errno;
  return false;
}

}  // namespace platform
