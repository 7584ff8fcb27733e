#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace platform {

/// Walk codes the callers tell apart.
inline constexpr int WalkNothingMatches = 2;
inline constexpr int WalkFolderMissing = 3;
inline constexpr int WalkNoMoreEntries = 18;

/// A wildcard walk over one folder. Entries are fetched one at a time, so the
/// walk sees the folder as the caller changes it.
class DirWalk {
 public:
  DirWalk();
  ~DirWalk();
  DirWalk(const DirWalk&) = delete;
  DirWalk& operator=(const DirWalk&) = delete;

  /// Starts a walk over the entries that match `pattern`: a folder text, the
  /// separator and a wildcard such as "*.mp3", letters matched in any case.
  /// An entry is passed over when it has any of hidden, system, volume or
  /// directory that `filter` does not name. Returns 0 with the first entry's
  /// name, or WalkNothingMatches, WalkFolderMissing, WalkNoMoreEntries (no
  /// entry passed the filter) or another platform error code.
  int first(const std::string& pattern, unsigned filter, std::string& name);
  /// The next entry: 0 with its name, WalkNoMoreEntries at the end, or
  /// another platform error code.
  int next(std::string& name);
  /// The attribute bits of the entry last reported, as the walk found them.
  unsigned attributes() const;
  /// From now on the walk passes over an entry named `name` without looking
  /// at it: the caller put that entry into the folder itself, and the walk
  /// might list it after the current one.
  void passOver(const std::string& name);
  void close();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace platform
