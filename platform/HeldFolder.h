#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform {

/// The folder a walk holds open (DirWalk::folderHandle), for the changes a run
/// makes there: an entry named by a path in that folder is reached through
/// the folder held, wherever it is now, and never as an entry of another
/// folder put at its path meanwhile. A folder moved away keeps its files
/// changed where it went; one put in its place is not touched. Other paths,
/// and every path where the system holds no folder, go as they are.
class HeldFolder {
 public:
  /// From now on the entries of `folder` (as folderOf gives it for its
  /// entries' paths) are reached through `handle`; with -1, by path again.
  void hold(const std::string& folder, std::intptr_t handle);
  /// renameFile(): never replaces an entry.
  OpResult rename(const std::string& from, const std::string& to) const;
  /// fileExists().
  bool fileExists(const std::string& path) const;
  /// setKnownAttributes().
  bool setKnownAttributes(const std::string& path, unsigned attributes, unsigned current) const;
  /// flushFolder() of `folder`, a folder text as hold() takes it: through
  /// the handle where it is the folder held, so the names made there last.
  void flushFolder(const std::string& folder) const;
  /// Whether `path`, if it names an entry of the folder held, still reaches
  /// it there: the folder's path still leads to the folder held. For what is
  /// done by path alone.
  bool reaches(const std::string& path) const;
  /// The handle and the name in the folder held of an entry of it, or -1.
  std::intptr_t nameIn(const std::string& path, std::string& name) const;

 private:
  std::string m_folder;
  std::intptr_t m_handle = -1;
};

}  // namespace platform
