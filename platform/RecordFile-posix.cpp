// Files of records, and the state folder that holds them.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Folders.h"
#include "platform/PosixIo.h"
#include "platform/RecordFile.h"

namespace platform {

RecordFile::~RecordFile() { close(); }

bool RecordFile::createNew(const std::string& path) {
  close();
  // O_EXCL makes the existence test and the creation one step, so of two processes racing for one
  // path only one succeeds. O_APPEND sends each write to the current end.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    m_error = errno;
    return false;
  }
  m_handle = fd;
  return true;
}

bool RecordFile::append(std::string_view bytes) {
  if (!isOpen()) return false;
  m_error = posix::writeAll(static_cast<int>(m_handle), bytes.data(), bytes.size());
  return m_error == 0;
}

bool RecordFile::flush() {
  if (!isOpen()) return false;
  // Writes out the data and the file size needed to read them back, but may leave out the
  // timestamps.
  if (fdatasync(static_cast<int>(m_handle)) == 0) return true;
  m_error = errno;
  return false;
}

bool RecordFile::close() {
  if (!isOpen()) return false;
  const int fd = static_cast<int>(m_handle);
  // Forgotten before the call: Linux frees the descriptor even when close reports an error, and a
  // second close could hit a file opened since under the same number.
  m_handle = -1;
  if (::close(fd) == 0) return true;
  m_error = errno;
  return false;
}

std::string stateFolder() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // Relative paths are to be ignored, as the XDG base directory rules say.
  std::string base = xdg != nullptr && xdg[0] == '/' ? std::string(xdg) : std::string();
  if (base.empty()) {
    base = homeFolder();
    if (base.back() != '/') base += '/';
    base += ".local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // A base of "/" gives "/Orvanta" rather than "//Orvanta".
  return (base == "/" ? "" : base) + "/Orvanta";
}

}  // namespace platform
