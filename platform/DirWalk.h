#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform {

/// The numbers by which messages know the walk's own outcomes, the same on
/// every system; a failure of the system is known by the system's code.
inline constexpr int WalkNothingMatches = 2;
inline constexpr int WalkFolderMissing = 3;
inline constexpr int WalkNoMoreEntries = 18;

/// How a step of the walk ended.
enum class WalkStatus {
  Found,           // an entry, with its name
  NothingMatches,  // no entry matches the wildcard
  FolderMissing,   // the folder is not there, or is no folder
  NoMoreEntries,   // the end; for the first step: entries matched, none passed
  Failed,          // the system failed
};

/// A step's status with the number messages show for it: 0, one of the
/// walk's numbers above, or the system's code when it failed.
struct WalkResult {
  WalkStatus status = WalkStatus::Found;
  int code = 0;
  /// The system's own code behind one of the walk's numbers, where it gave
  /// one (a folder that is not there, or is a file); 0 otherwise.
  int cause = 0;

  static WalkResult of(WalkStatus status);
  static WalkResult failed(int systemCode) { return {WalkStatus::Failed, systemCode}; }
  bool found() const { return status == WalkStatus::Found; }
  /// The system's error behind the step, for the system's words for it.
  int systemError() const;
};

/// What a caller who looks at listed entries in the walk's place found.
enum class Looked {
  Attributes,  // the entry is there, with the attribute bits given
  Gone,        // nothing is there
  Unknown,     // the walk looks at it itself
};

/// A wildcard walk over one folder. The matching names are listed when the
/// walk starts, in the order folder lists show them (ListedBefore); each is
/// looked at only when it is fetched, so an entry renamed or removed since
/// is passed over, and one the caller adds is never met.
class DirWalk {
 public:
  DirWalk();
  ~DirWalk();
  DirWalk(const DirWalk&) = delete;
  DirWalk& operator=(const DirWalk&) = delete;

  /// Starts a walk over the entries that match `pattern`: a folder text, the
  /// separator and a wildcard such as "*.mp3", letters matched in any case.
  /// An entry is passed over when it has any of hidden, system, volume or
  /// directory that `filter` does not name. Returns the code of result():
  /// 0 with the first entry's name, or WalkNothingMatches, WalkFolderMissing,
  /// WalkNoMoreEntries (no entry passed the filter) or the system's code.
  int first(const std::string& pattern, unsigned filter, std::string& name);
  /// The next entry: 0 with its name, or WalkNoMoreEntries at the end.
  int next(std::string& name);
  /// Starts the walk once more over the names first() listed, in the same
  /// order, each looked at anew when it is fetched, with `filter` and the
  /// rules set now; returns as first() does. After a first() that found
  /// nothing there is nothing to walk again: that first() is repeated.
  int again(const std::string& pattern, unsigned filter, std::string& name);
  /// From now on the walk asks `look` about each listed entry it comes to,
  /// by its position in the listing, instead of the system: one who opens
  /// the entries anyway learns what they are from that. Each position is
  /// asked once, in order; names passed over are never asked about.
  using Look = std::function<Looked(std::size_t position, unsigned& attributes)>;
  void lookWith(Look look);
  /// How many names the walk listed that match, and the one at `position`
  /// (below that count), in the walk's order; during a walk.
  std::size_t listedCount() const;
  std::string_view listedName(std::size_t position) const;
  /// The file number the listing gave the name at `position` where it
  /// listed a regular file; 0 for any other, and where it gives none.
  std::uint64_t listedNumber(std::size_t position) const;
  /// The position of `name` among the listed names; listedCount() when it
  /// is not one of them.
  std::size_t positionOf(std::string_view name) const;
  /// The position of the entry last reported.
  std::size_t position() const;
  /// From now on an entry whose attributes the listing itself told is taken
  /// as the listing told it, without a look: for a walk that counts entries.
  /// On POSIX a listing tells a regular file by its type and never by its
  /// permissions, so attributes() has no read-only bit for such a file, and
  /// whoever handles the file clears read-only from what it finds itself.
  void takeListedAttributes(bool take = true);
  /// The folder walked, held open from first() to close(), by which its
  /// entries are reached wherever the folder is now (File::openIn,
  /// HeldFolder); -1 outside a walk and where the system holds none.
  std::intptr_t folderHandle() const;
  /// How the last step ended.
  const WalkResult& result() const { return m_result; }
  /// The attribute bits of the entry last reported, as the walk found them.
  unsigned attributes() const;
  /// From now on the walk passes over an entry named `name` without looking
  /// at it: the caller put that entry into the folder itself, and the walk
  /// might list it after the current one.
  void passOver(const std::string& name);
  void close();

 private:
  struct State;
  /// The first step of a walk over a listing.
  void begin(unsigned filter, std::string& name);

  std::unique_ptr<State> m_state;
  WalkResult m_result;
  Look m_look;
  bool m_takeListed = false;
};

}  // namespace platform
