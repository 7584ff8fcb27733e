// Text conversion, handles and file identities for the Win32 platform files.

#include <windows.h>

#include <climits>

#include "platform/Path.h"
#include "platform/Win32Io.h"

namespace platform::win32 {

std::wstring widen(std::string_view utf8) {
  // The API fails on a size of 0, so the empty text is answered here. Otherwise the first call
  // measures and the second fills.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

namespace {

// The caller must have cut out lone surrogates: with no flags set, the system would turn each into
// U+FFFD.
std::string narrowValid(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool isHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

/// True when the bytes are UTF-8; an encoded surrogate is not.
bool isUtf8(std::string_view utf8) {
  if (utf8.empty()) return true;
  const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
  // Only measures: with MB_ERR_INVALID_CHARS the call gives 0 on the first malformed sequence.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0) > 0;
}

/// MAX_PATH less the 12 characters CreateDirectoryW keeps for an 8.3 name.
constexpr std::size_t PlainPathLimit = MAX_PATH - 12;

}  // namespace

std::string narrow(std::wstring_view wide) {
  std::string utf8;
  std::size_t start = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    // A proper pair stays in the pending run that began at `start`; only a lone surrogate ends
    // that run.
    if (isHigh(c) && i + 1 < wide.size() && isLow(wide[i + 1])) {
      ++i;
      continue;
    }
    if (!isHigh(c) && !isLow(c)) continue;
    utf8 += narrowValid(wide.substr(start, i - start));
    // The three-byte UTF-8 pattern filled by hand: 0xD800 gives ED A0 80.
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    start = i + 1;
  }
  return utf8 + narrowValid(wide.substr(start));
}

std::wstring widePath(std::string_view utf8) {
  // "|" is in no valid name and is no wildcard: every call refuses it.
  if (!isUtf8(utf8)) return L"|";
  return longPathOf(widen(utf8));
}

std::wstring longPathOf(std::wstring path) {
  // The limit is 260 - 12 = 248 characters. A path already in the "\\?\" or "\\.\" form is left
  // alone, so no prefix is added twice.
  if (path.size() < PlainPathLimit || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
    return path;
  // The long form is taken as it stands, so the system's reading of the
  // path is done here first.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  // The measured size counts the terminating zero, the second result does not, so this resize
  // drops it.
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  // A share has a long form of its own: "\\server\share\x" becomes "\\?\UNC\server\share\x", its
  // two leading backslashes replaced by the prefix.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

UniqueHandle::~UniqueHandle() { reset(); }

// Both values mean empty, since CreateFileW reports failure with INVALID_HANDLE_VALUE and not with
// null.
bool UniqueHandle::valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

// Closes the old handle before taking the new one, so it must not be given the handle it already
// holds: that would be kept closed.
void UniqueHandle::reset(void* handle) {
  if (valid()) CloseHandle(m_handle);
  m_handle = handle;
}

unsigned long identityOf(void* handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return GetLastError();
  identity.volume = info.dwVolumeSerialNumber;
  // The two 32-bit halves make one index: high 1 and low 2 give 0x100000002.
  identity.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  identity.links = info.nNumberOfLinks;
  return 0;
}

UniqueHandle openEntry(const std::string& path) {
  // Backup semantics let a folder be opened too. A failed open yields an object whose valid() is
  // false.
  return UniqueHandle(CreateFileW(
      widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

void splitPath(const std::string& path, std::string& folder, std::string& leaf) {
  leaf = lastElementOf(path);
  // Cutting by the leaf's length leaves the separator with the folder, so folder and leaf joined
  // give the path again.
  folder = path.substr(0, path.size() - leaf.size());
}

}  // namespace platform::win32
