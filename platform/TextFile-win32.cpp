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
  // Others may read the log while a run writes it.
  const HANDLE file = CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    m_error = static_cast<int>(GetLastError());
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
