// The name limits of a folder on Windows: 255 UTF-16 units a name, and a
// path within MAX_PATH (the calls take no long-path form); Windows' names
// on every volume.

#include "platform/NameLimits.h"

namespace platform {

NameLimits nameLimits(const std::string&) {
  NameLimits limits;
  limits.maxBytes = 255 * 3;
  limits.maxUnits = 255;
  limits.windowsNames = true;
  limits.maxPath = 259;
  limits.pathInUnits = true;
  return limits;
}

}  // namespace platform
