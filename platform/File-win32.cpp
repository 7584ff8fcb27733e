// The tag reader's and appender's view of one existing file.

#include <windows.h>

#include "platform/File.h"
#include "platform/Win32Io.h"

namespace platform {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

/// Reads up to n bytes from `offset` on, as pread does: the offset goes with
/// each call. The count read (short at the end), or -1 with `error` set.
std::int64_t readAtOffset(HANDLE file, std::int64_t offset, void* buffer, std::size_t n,
                          int& error) {
  char* next = static_cast<char*>(buffer);
  std::size_t total = 0;
  while (total < n) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - total, 1U << 30));
    OVERLAPPED at = {};
    const auto from = static_cast<std::uint64_t>(offset) + total;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    if (!ReadFile(file, next + total, chunk, &got, &at)) {
      const DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF) break;
      error = static_cast<int>(code);
      return -1;
    }
    if (got == 0) break;
    total += got;
  }
  return static_cast<std::int64_t>(total);
}

}  // namespace

bool File::meansNotFound(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool File::meansNotRegular(const std::string& path, int error) {
  // A device is refused by open itself; a folder does not open, and says
  // only that access is denied.
  if (error == ERROR_INVALID_FUNCTION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(win32::widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

File::Entry File::openEntry(const std::string&, unsigned&) {
  // Not built here: the walk looks at each entry and the reader opens it.
  close();
  return Entry::Unknown;
}

// A walk here holds no folder open: entries are reached by their paths.
bool File::openIn(std::intptr_t, const std::string&, const std::string& path, Mode mode) {
  return open(path, mode);
}

File::Entry File::openEntryIn(std::intptr_t, const std::string&, const std::string& path,
                              unsigned& attributes) {
  return openEntry(path, attributes);
}

bool File::open(const std::string& path, Mode mode) {
  close();
  // OPEN_EXISTING: a file that is not there stays not there. No other program
  // changes the file while its tag is read or written; other readers (a
  // player, a second reader of the same folder) may go on reading it. A folder
  // does not open without FILE_FLAG_BACKUP_SEMANTICS.
  const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_WRITE;
  const DWORD sharing = mode == Mode::Read ? FILE_SHARE_READ : 0;
  HANDLE file = CreateFileW(win32::widePath(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    m_error = static_cast<int>(GetLastError());
    return false;
  }
  // A device name such as "con.mp3" opens the device, not a file.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    m_error = ERROR_INVALID_FUNCTION;
    return false;
  }
  LARGE_INTEGER size = {};
  if (mode == Mode::Read && !GetFileSizeEx(file, &size)) {
    m_error = static_cast<int>(GetLastError());
    CloseHandle(file);
    return false;
  }
  m_handle = reinterpret_cast<std::intptr_t>(file);
  m_reading = mode == Mode::Read;
  m_size = size.QuadPart;
  m_position = 0;
  return true;
}

const int File::BeforeStartError = ERROR_NEGATIVE_SEEK;

bool File::seekWriterFromEnd(std::int64_t offset) {
  // The system refuses a position before the start (ERROR_NEGATIVE_SEEK) and
  // keeps the old one.
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  if (SetFilePointerEx(handleOf(m_handle), distance, nullptr, FILE_END)) return true;
  m_error = static_cast<int>(GetLastError());
  return false;
}

std::int64_t File::readAt(std::int64_t offset, void* buffer, std::size_t n) {
  if (!isOpen() || offset < 0) return -1;
  return readAtOffset(handleOf(m_handle), offset, buffer, n, m_error);
}

bool File::write(const void* data, std::size_t n) {
  if (!isOpen()) return false;
  const HANDLE file = handleOf(m_handle);
  LARGE_INTEGER before;
  LARGE_INTEGER position;
  const LARGE_INTEGER none = {};
  if (!GetFileSizeEx(file, &before) || !SetFilePointerEx(file, none, &position, FILE_CURRENT)) {
    m_error = static_cast<int>(GetLastError());
    return false;
  }
  const char* next = static_cast<const char*>(data);
  DWORD error = 0;
  while (n > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1U << 30));
    DWORD written = 0;
    if (!WriteFile(file, next, chunk, &written, nullptr)) {
      error = GetLastError();
      break;
    }
    if (written == 0) {
      error = ERROR_WRITE_FAULT;
      break;
    }
    next += written;
    n -= written;
  }
  if (error == 0) return true;
  // A tag is 128 bytes at the end of a song: cut back what did get written so
  // that a full disk never leaves half a tag behind.
  if (SetFilePointerEx(file, before, nullptr, FILE_BEGIN) && SetEndOfFile(file))
    SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
  m_error = static_cast<int>(error);
  return false;
}

void File::close() {
  if (!isOpen()) return;
  CloseHandle(handleOf(m_handle));
  m_handle = -1;
}

}  // namespace platform
