#pragma once

#include <string>
#include <string_view>

/// Paths as texts: how they are joined, split and made absolute. Nothing here
/// looks at the file system.
namespace platform {

/// The separator that joins, splits and expands paths, and whether the file
/// system takes names that differ only in the letter case of a to z for one
/// name (so that the same-file test folds case).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr char OtherPathSeparator = '/';
inline constexpr bool NamesIgnoreCase = true;
#else
inline constexpr char PathSeparator = '/';
inline constexpr char OtherPathSeparator = '/';
inline constexpr bool NamesIgnoreCase = false;
#endif

/// True for a character the system reads as a separator: "\" and "/" on
/// Windows, "/" elsewhere.
inline constexpr bool isPathSeparator(char c) {
  return c == PathSeparator || c == OtherPathSeparator;
}

/// The folder that holds the last element of `path`: the text before its last
/// separator, the root itself ("/", "C:\") for an element right below it, and
/// "." when `path` has no separator.
std::string folderOf(const std::string& path);
/// The last element of `path`: the text after its last separator, all of
/// `path` when it has none.
std::string lastElementOf(const std::string& path);
/// The name of the entry `path` names right in `folder`, a folder text as
/// folderOf gives it and no root; empty when `path` names no such entry.
std::string_view entryNameIn(std::string_view path, std::string_view folder);

/// True when `path` names the same entry from any current folder: "/..." on
/// POSIX; "X:\..." or "\\server\..." on Windows.
bool isAbsolutePath(const std::string& path);
/// `path` with "." and ".." taken out on the text alone (links are not
/// resolved), separators single and none at the end but for a root; ".."
/// never leaves the root ("/", "C:\", "\\server\share").
std::string normalisedPath(const std::string& path);
/// `path` made absolute against the folder text `base`, then normalised.
std::string absolutePath(const std::string& path, const std::string& base);

/// The root of an absolute path as the system writes it: `length` characters
/// of `path` make it, `text` is its folder text ("/", "C:\",
/// "\\server\share"). Each system's twin knows its roots.
struct PathRoot {
  std::size_t length = 0;
  std::string text;
};
PathRoot rootOf(const std::string& path);

}  // namespace platform
