#pragma once

#include <string>

#include "platform/Path.h"

/// A folder text, one separator and a name, with no other normalisation: a
/// root folder "/" gives "//name".
inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + platform::PathSeparator + name;
}
