// The roots of Windows paths: a drive, or a server's share.

#include "platform/Path.h"

namespace platform {

bool isAbsolutePath(const std::string& path) {
  if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) return true;
  return path.size() >= 3 && path[1] == ':' && isPathSeparator(path[2]) &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

PathRoot rootOf(const std::string& path) {
  // "C:" is followed by its separator in the folder text of the drive root.
  if (path.size() >= 2 && path[1] == ':') return {2, path.substr(0, 2) + PathSeparator};
  if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
    std::size_t end = 2;
    for (int part = 0; part < 2 && end < path.size(); ++part) {
      while (end < path.size() && !isPathSeparator(path[end])) ++end;
      if (part == 0 && end < path.size()) ++end;
    }
    return {end, path.substr(0, end)};
  }
  return {};
}

}  // namespace platform
