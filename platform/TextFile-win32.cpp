// The run log's file: every line goes straight to the system, with no buffer
// in between that a killed process would lose.

#include <windows.h>

#include "platform/TextFile.h"
#include "platform/Win32Io.h"

namespace platform {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

TextFile::~TextFile() { close(); }

bool TextFile::create(const std::string& path) {
  close();
  // Others may read the log while a run writes it, but none may write it:
  // a second writer is refused with a sharing violation. Only a file on a disk is
  // taken (not a device such as "con" or a pipe), and it is emptied only once
  // it is known to be one.
  const HANDLE file = CreateFileW(win32::widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    m_error = static_cast<int>(GetLastError());
    return false;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    // Refused by us, not by the system: there is no system error to name.
    m_error = 0;
    CloseHandle(file);
    return false;
  }
  if (!SetEndOfFile(file)) {
    m_error = static_cast<int>(GetLastError());
    CloseHandle(file);
    return false;
  }
  m_handle = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool TextFile::isOpen() const { return m_handle >= 0; }

bool TextFile::writeLine(const std::string& line) {
  if (!isOpen()) return false;
  const std::string bytes = line + "\r\n";
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1U << 30));
    DWORD written = 0;
    if (!WriteFile(handleOf(m_handle), next, chunk, &written, nullptr) || written == 0)
      return false;
    next += written;
    left -= written;
  }
  return true;
}

bool TextFile::close() {
  if (!isOpen()) return false;
  const HANDLE file = handleOf(m_handle);
  m_handle = -1;
  if (CloseHandle(file)) return true;
  m_error = static_cast<int>(GetLastError());
  return false;
}

}  // namespace platform
