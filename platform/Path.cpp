// Path texts, the same on every system but for the roots.

#include "platform/Path.h"

#include <vector>

namespace platform {

namespace {

/// The position of the last separator in `path`, npos when there is none.
std::size_t lastSeparator(const std::string& path) {
  for (std::size_t at = path.size(); at > 0; --at)
    if (isPathSeparator(path[at - 1])) return at - 1;
  return std::string::npos;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t cut = lastSeparator(path);
  if (cut == std::string::npos) return ".";
  const PathRoot root = rootOf(path);
  if (root.length > 0 && cut <= root.length) return root.text;
  return path.substr(0, cut);
}

std::string lastElementOf(const std::string& path) {
  const std::size_t cut = lastSeparator(path);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string_view entryNameIn(std::string_view path, std::string_view folder) {
  if (folder.empty() || isPathSeparator(folder.back()) || path.size() <= folder.size() + 1 ||
      !isPathSeparator(path[folder.size()]) || path.substr(0, folder.size()) != folder)
    return {};
  const std::string_view name = path.substr(folder.size() + 1);
  // Each path a run changes comes here: the name is searched as a whole.
  const bool plain = name.find(PathSeparator) == std::string_view::npos &&
                     (OtherPathSeparator == PathSeparator ||
                      name.find(OtherPathSeparator) == std::string_view::npos);
  return plain ? name : std::string_view();
}

std::string normalisedPath(const std::string& path) {
  const PathRoot root = rootOf(path);
  std::vector<std::string> parts;
  std::size_t start = root.length;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isPathSeparator(path[end])) ++end;
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string folder = root.text;
  for (const std::string& part : parts) {
    if (folder.empty() || folder.back() != PathSeparator) folder += PathSeparator;
    folder += part;
  }
  return folder;
}

std::string absolutePath(const std::string& path, const std::string& base) {
  if (isAbsolutePath(path)) return normalisedPath(path);
  // "\Music" on Windows is on the drive of the base folder.
  if (!path.empty() && isPathSeparator(path.front()))
    return normalisedPath(rootOf(base).text + path);
  return normalisedPath(base + PathSeparator + path);
}

}  // namespace platform
