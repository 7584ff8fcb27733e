// The roots of POSIX paths.

#include "platform/Path.h"

namespace platform {

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

PathRoot rootOf(const std::string& path) {
  // One root, "/"; a relative path is taken from it too.
  return {isAbsolutePath(path) ? 1U : 0U, "/"};
}

}  // namespace platform
