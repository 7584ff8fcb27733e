// The system's words for a GetLastError code.

#include <windows.h>

#include "platform/ErrorText.h"
#include "platform/Win32Io.h"

namespace platform {

int walkSystemError(int walkCode) { return walkCode; }

std::string errorText(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words(text != nullptr ? text : L"", length);
  LocalFree(text);
  // The messages end in a line break.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
    words.pop_back();
  if (words.empty()) return "Unknown error " + std::to_string(code);
  return win32::narrow(words);
}

}  // namespace platform
