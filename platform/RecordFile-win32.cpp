// Files of records, and the state folder that holds them.

#include <windows.h>

#include "platform/Folders.h"
#include "platform/RecordFile.h"
#include "platform/Win32Io.h"

namespace platform {

RecordFile::~RecordFile() { close(); }

bool RecordFile::createNew(const std::string& path) {
  // A file still open is closed first, so a failed creation leaves the object holding none.
  close();
  // Others may read the records while they are written.
  const HANDLE file = CreateFileW(win32::widePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null; m_handle is then left at -1,
  // which isOpen() reads as closed.
  if (file == INVALID_HANDLE_VALUE) {
    m_error = static_cast<int>(GetLastError());
    return false;
  }
  m_handle = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool RecordFile::append(std::string_view bytes) {
  if (!isOpen()) return false;
  const HANDLE file = reinterpret_cast<HANDLE>(m_handle);
  while (!bytes.empty()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit length, so longer input goes out in pieces of at most 1 GiB: 2.5
    // GiB takes at least three rounds. The view shrinks by what was really written, so a short
    // write goes on where it stopped.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      m_error = static_cast<int>(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool RecordFile::flush() {
  if (!isOpen()) return false;
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(m_handle))) return true;
  m_error = static_cast<int>(GetLastError());
  return false;
}

bool RecordFile::close() {
  if (!isOpen()) return false;
  const HANDLE file = reinterpret_cast<HANDLE>(m_handle);
  m_handle = -1;
  if (CloseHandle(file)) return true;
  m_error = static_cast<int>(GetLastError());
  return false;
}

std::string stateFolder() {
  // Asked without a buffer, the call returns the length with the closing zero, or 0 when the
  // variable is absent; the second call returns it without. For "C:\A" that is 5, then 4, and the
  // resize drops the zero.
  const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  std::wstring value(size, L'\0');
  if (size > 0) value.resize(GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), size));
  std::string base = size > 0 ? win32::narrow(value) : homeFolder() + "\\AppData\\Local";
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\Orvanta";
}

}  // namespace platform
