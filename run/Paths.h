#pragma once

#include <string>

#include "platform/Path.h"

/// A folder text, one separator and a name, with no other normalisation: a
/// root folder "/" gives "//name".
inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + platform::PathSeparator + name;
}

/// `folder` as folderOf gives it for the paths JoinPath makes in it.
inline std::string FolderOfEntries(const std::string& folder) {
  return platform::folderOf(JoinPath(folder, "-"));
}
