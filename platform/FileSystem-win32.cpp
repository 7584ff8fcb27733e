// Attributes and lookups of single entries.

#include <windows.h>

#include "platform/FileSystem.h"
#include "platform/Win32Io.h"

namespace platform {

using win32::widePath;

int attributesOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return static_cast<int>(attributes & AttrAll);
}

bool setAttributes(const std::string& path, unsigned attributes) {
  const std::wstring wide = widePath(path);
  const DWORD old = GetFileAttributesW(wide.c_str());
  if (old == INVALID_FILE_ATTRIBUTES) return false;
  // Changing what a link points to would reach a file outside the folder
  // being worked on.
  if ((old & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    SetLastError(ERROR_CANT_ACCESS_FILE);
    return false;
  }
  // Only the bits a program may set; the directory bit stays as it is.
  DWORD wanted = attributes & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive);
  if ((old & FILE_ATTRIBUTE_DIRECTORY) == 0 && wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(wide.c_str(), wanted) != 0;
}

bool setKnownAttributes(const std::string& path, unsigned attributes, unsigned current) {
  constexpr unsigned settable = AttrReadOnly | AttrHidden | AttrSystem | AttrArchive;
  if ((current & settable) == (attributes & settable)) return true;
  return setAttributes(path, attributes);
}

bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string storedName(const std::string& path) {
  // A path that ends in a separator names no entry (a drive root among them),
  // and no stored name holds a wildcard, which the search would expand.
  if (path.empty() || path.back() == '\\' || path.back() == '/') return {};
  if (path.find_first_of("*?") != std::string::npos) return {};
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(widePath(path).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return {};
  FindClose(find);
  return win32::narrow(data.cFileName[0] != L'\0' ? data.cFileName : data.cAlternateFileName);
}

FileIdentity identityOf(const std::string& path) {
  const win32::UniqueHandle entry = win32::openEntry(path);
  BY_HANDLE_FILE_INFORMATION info;
  if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info)) return {};
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return {};
  // FILETIME counts 100 ns from 1601.
  const std::int64_t since1601 = static_cast<std::int64_t>(
      std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime);
  return {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
          static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow),
          (since1601 - 116444736000000000LL) * 100};
}

std::uint64_t volumeOf(const std::string& folder) {
  const win32::UniqueHandle entry(CreateFileW(
      widePath(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info)) return 0;
  return info.dwVolumeSerialNumber;
}

VolumeName volumeNameOf(const std::string& folder) { return {volumeOf(folder), {}}; }

namespace {

// The names of the folder's plain files (no folders, no links), with the
// folder's path as prefix for them.
void forEachPlainFile(const std::string& folder,
                      const std::function<void(const std::string&, std::string)>& each) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(widePath(prefix + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
      each(prefix, win32::narrow(found.cFileName));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

void forEachFileIn(const std::string& folder,
                   const std::function<void(std::string_view, const FileIdentity&)>& each) {
  forEachPlainFile(folder, [&](const std::string& prefix, std::string name) {
    const FileIdentity identity = identityOf(prefix + name);
    if (identity.found()) each(name, identity);
  });
}

void forEachListedName(const std::string& folder,
                       const std::function<void(std::string_view)>& each) {
  forEachPlainFile(folder, [&](const std::string&, std::string name) { each(name); });
}

bool forEachListedFileIn(const std::string& folder,
                         const std::function<void(std::string_view, const FileIdentity&)>& each) {
  // The find data hold no file numbers: each file is looked at.
  forEachFileIn(folder, each);
  return true;
}

OpResult removeFile(const std::string& path) {
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {static_cast<int>(GetLastError())};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {ERROR_ACCESS_DENIED};
  return {DeleteFileW(wide.c_str()) ? 0 : static_cast<int>(GetLastError())};
}

bool makeFolderTree(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(widePath(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // "C:\" and "\\server\share" are there or not; nothing above them is made.
  const std::string parent = folderOf(folder);
  if (parent != "." && parent != rootOf(folder).text && parent != folder &&
      !makeFolderTree(parent))
    return false;
  // Another process may have made it meanwhile; that is as good.
  return CreateDirectoryW(widePath(folder).c_str(), nullptr) != 0 ||
         GetLastError() == ERROR_ALREADY_EXISTS;
}

bool sameEntry(const std::string& a, const std::string& b) {
  // The entries themselves, links not followed: a link is a file of its own.
  // A file with more than one name is told apart by its names, as on POSIX:
  // each hard link is a file the user sees.
  const win32::UniqueHandle first = win32::openEntry(a);
  const win32::UniqueHandle second = win32::openEntry(b);
  win32::Identity one;
  win32::Identity other;
  return first.valid() && second.valid() && win32::identityOf(first.get(), one) == 0 &&
         win32::identityOf(second.get(), other) == 0 && one.sameFile(other) && one.links == 1;
}

bool sameFile(const std::string& a, const std::string& b) {
  // Links are followed: the files they lead to are compared.
  const auto open = [](const std::string& path) {
    return win32::UniqueHandle(CreateFileW(
        widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  };
  const win32::UniqueHandle first = open(a);
  const win32::UniqueHandle second = open(b);
  win32::Identity one;
  win32::Identity other;
  return first.valid() && second.valid() && win32::identityOf(first.get(), one) == 0 &&
         win32::identityOf(second.get(), other) == 0 && one.sameFile(other);
}

bool sameFolder(const std::string& a, const std::string& b) {
  // Links are followed here: a folder reached through one is that folder.
  const auto open = [](const std::string& path) {
    return win32::UniqueHandle(CreateFileW(
        widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  };
  const win32::UniqueHandle first = open(a);
  const win32::UniqueHandle second = open(b);
  BY_HANDLE_FILE_INFORMATION info;
  win32::Identity one;
  win32::Identity other;
  return first.valid() && second.valid() && GetFileInformationByHandle(first.get(), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         win32::identityOf(first.get(), one) == 0 && win32::identityOf(second.get(), other) == 0 &&
         one.sameFile(other);
}

std::string resolvedPath(const std::string& path) {
  const win32::UniqueHandle file(
      CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file.get(), wide.data(), static_cast<DWORD>(wide.size()), 0);
    if (length == 0) return path;
    if (length < wide.size()) {
      wide.resize(length);
      break;
    }
    wide.resize(length);
  }
  // The answer comes in the long-path form: "\\?\C:\..." or "\\?\UNC\server\...".
  const std::wstring_view unc = L"\\\\?\\UNC\\";
  const std::wstring_view local = L"\\\\?\\";
  if (wide.starts_with(unc))
    return "\\\\" + win32::narrow(std::wstring_view(wide).substr(unc.size()));
  if (wide.starts_with(local)) return win32::narrow(std::wstring_view(wide).substr(local.size()));
  return win32::narrow(wide);
}

}  // namespace platform
