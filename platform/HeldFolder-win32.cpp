// A walk here holds no folder open (see DirWalk::folderHandle): every change
// goes by path.

#include "platform/FileCopy.h"
#include "platform/HeldFolder.h"

namespace platform {

OpResult HeldFolder::rename(const std::string& from, const std::string& to) const {
  return renameFile(from, to);
}

bool HeldFolder::fileExists(const std::string& path) const { return platform::fileExists(path); }

bool HeldFolder::setKnownAttributes(const std::string& path, unsigned attributes,
                                    unsigned current) const {
  return platform::setKnownAttributes(path, attributes, current);
}

void HeldFolder::flushFolder(const std::string& folder) const { platform::flushFolder(folder); }

bool HeldFolder::reaches(const std::string&) const { return true; }

}  // namespace platform
