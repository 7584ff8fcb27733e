#pragma once

#include <string>
#include <vector>

/// The sub-folders a folder list shows, in the order a file manager shows
/// them: letters before their accents and case ("e", "É", "f"), numbers in
/// natural order ("track9" before "track10"), one order on every platform and
/// in every locale. Dot folders are left out unless `folder`, the folder they
/// are in, is one itself.
std::vector<std::string> ListedSubfolders(const std::string& folder,
                                          std::vector<std::string> names);
