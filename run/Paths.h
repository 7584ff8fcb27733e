#pragma once

#include <string>

#include "platform/FileSystem.h"

/// A folder text, one separator and a name, with no other normalisation: a
/// root folder "/" gives "//name".
inline std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + platform::PathSeparator + name;
}

/// The folder part of `path`: all before its last separator ("/" for a file
/// in the root, "." for a bare name).
inline std::string FolderOfPath(const std::string& path) {
  const auto cut = path.rfind(platform::PathSeparator);
  if (cut == std::string::npos) return ".";
  return cut == 0 ? std::string(1, platform::PathSeparator) : path.substr(0, cut);
}
