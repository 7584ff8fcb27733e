// Text conversion, handles and file identities for the Win32 platform files.

#include <windows.h>

#include <climits>

#include "platform/Path.h"
#include "platform/Win32Io.h"

namespace platform::win32 {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

UniqueHandle::~UniqueHandle() { reset(); }

bool UniqueHandle::valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

void UniqueHandle::reset(void* handle) {
  if (valid()) CloseHandle(m_handle);
  m_handle = handle;
}

unsigned long identityOf(void* handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return GetLastError();
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  identity.links = info.nNumberOfLinks;
  return 0;
}

UniqueHandle openEntry(const std::string& path) {
  return UniqueHandle(CreateFileW(
      widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

void splitPath(const std::string& path, std::string& folder, std::string& leaf) {
  leaf = lastElementOf(path);
  folder = path.substr(0, path.size() - leaf.size());
}

}  // namespace platform::win32
