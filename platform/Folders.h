#pragma once

#include <string>
#include <vector>

#include "platform/Path.h"

namespace platform {

/// The process's current folder, as a folder text.
std::string currentFolder();
/// The user's home folder.
std::string homeFolder();
/// The run log's path before the settings are loaded, and the one taken when
/// the stored path cannot be read: "c:\sound\test\Orvanta.log" and
/// "c:\Orvanta.log" on Windows, the home folder's Orvanta.log elsewhere.
std::string startLogPath();
std::string fallbackLogPath();
/// True when `folder` is a directory that can be entered and listed.
bool canEnter(const std::string& folder);
/// The names of the sub-folders of `folder`, sorted, "." and ".." left out;
/// names that are not valid UTF-8 are kept as they are.
std::vector<std::string> subfolders(const std::string& folder);
/// The sub-folders of `folder` that are folders themselves, not links to
/// one, sorted: a walk down the tree that follows them could loop.
std::vector<std::string> ownSubfolders(const std::string& folder);
/// The roots of the drives ("C:\\", "D:\\", ...) on a system with drive letters,
/// whether or not a medium is in them; none elsewhere.
std::vector<std::string> driveRoots();

}  // namespace platform
