// Folders for the folder lists.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "platform/Path.h"
#include "platform/Win32Io.h"

namespace platform {

namespace {

/// A folder text ends in "\" only at a drive root ("C:\").
std::string folderText(std::string path) {
  // "C:\" is exactly three characters with a colon second, so its separator stays, while
  // "C:\Music\" loses its own.
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') &&
         !(path.size() == 3 && path[1] == ':'))
    path.pop_back();
  return path;
}

// The first call gives the size with the terminating NUL, the second the length without it, so the
// resize cuts the NUL off. An unset variable gives an empty text.
std::wstring environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

/// The pattern that lists everything in `folder`.
std::wstring everythingIn(const std::string& folder) {
  // "C:\" becomes "C:\*" and "C:\Music" becomes "C:\Music\*", so a drive root gets no doubled
  // separator.
  const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  return win32::widePath(folder + (separated ? "*" : "\\*"));
}

/// Whether a junction or a folder link counts as a sub-folder.
enum class Links { Followed, LeftOut };

/// The sub-folders of `folder`, "." and ".." left out, sorted.
std::vector<std::string> listSubfolders(const std::string& folder, Links links) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  // Limiting the search to directories is only a hint that a file system may ignore, so the loop
  // still checks the attribute of each entry.
  const HANDLE find = FindFirstFileExW(everythingIn(folder).c_str(), FindExInfoBasic, &data,
                                       FindExSearchLimitToDirectories, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    // Junctions and symbolic links to folders carry the directory attribute too; the reparse point
    // attribute tells them apart.
    if (links == Links::LeftOut && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      continue;
    const std::string name = win32::narrow(data.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string currentFolder() {
  // As with environment(), this size counts the NUL and the second call's result does not.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring buffer(size, L'\0');
  buffer.resize(GetCurrentDirectoryW(size, buffer.data()));
  return folderText(win32::narrow(buffer));
}

std::string homeFolder() {
  std::wstring home = environment(L"USERPROFILE");
  // The two variables hold halves of one path, such as "C:" and "\Users\me".
  if (home.empty()) home = environment(L"HOMEDRIVE") + environment(L"HOMEPATH");
  if (home.empty()) return "C:\\";
  return folderText(win32::narrow(home));
}

std::string startLogPath() { return "c:\\sound\\test\\Orvanta.log"; }

std::string fallbackLogPath() { return "c:\\Orvanta.log"; }

bool canEnter(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(win32::widePath(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileExW(everythingIn(folder).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  // The root of an empty drive has no "." or ".." entry, so a search there finds nothing although
  // the folder can be listed. Other errors, such as denied access, mean it cannot be.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  FindClose(find);
  return true;
}

std::vector<std::string> subfolders(const std::string& folder) {
  return listSubfolders(folder, Links::Followed);
}

std::vector<std::string> ownSubfolders(const std::string& folder) {
  // A junction or a folder link could lead back up the tree.
  return listSubfolders(folder, Links::LeftOut);
}

std::vector<std::string> driveRoots() {
  std::vector<std::string> roots;
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    // Bit 0 stands for A, so a mask of 0b1100 gives "C:\" and "D:\", already in order.
    if ((drives & (1U << letter)) == 0) continue;
    const std::string root = {static_cast<char>('A' + letter), ':', '\\'};
    // The drive type is known without a medium, so an empty card reader or disc drive stays
    // listed.
    if (GetDriveTypeW(win32::widen(root).c_str()) != DRIVE_NO_ROOT_DIR) roots.push_back(root);
  }
  return roots;
}

}  // namespace platform
