#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The file system as the rest of the program sees it. This and the other
/// platform headers are the only place that reaches the operating system.
namespace platform {

/// The separator that joins, splits and expands paths, and whether the file
/// system takes names that differ only in the letter case of a to z for one
/// name (so that the same-file test folds case).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr bool NamesIgnoreCase = true;
#else
inline constexpr char PathSeparator = '/';
inline constexpr bool NamesIgnoreCase = false;
#endif

/// Attribute bits, counted as the program counts them on every platform.
enum Attribute : unsigned {
  AttrReadOnly = 1,
  AttrHidden = 2,
  AttrSystem = 4,
  AttrVolume = 8,
  AttrDirectory = 16,
  AttrArchive = 32,
};
inline constexpr unsigned AttrAll = 63;

/// Walk codes the callers tell apart.
inline constexpr int WalkNothingMatches = 2;
inline constexpr int WalkFolderMissing = 3;
inline constexpr int WalkNoMoreEntries = 18;

/// Error codes the program gives for what it finds itself: no file where one
/// should be, a target that is taken.
inline constexpr int ErrorNoFile = 2;  // ENOENT, ERROR_FILE_NOT_FOUND
#ifdef _WIN32
inline constexpr int ErrorFileExists = 80;  // ERROR_FILE_EXISTS
#else
inline constexpr int ErrorFileExists = 17;  // EEXIST
#endif

/// The outcome of a file operation: 0, or the platform's error code.
struct OpResult {
  int error = 0;
  bool ok() const { return error == 0; }
};

/// An existing file opened for the tag reader or the tag appender.
/// It never creates a file.
class File {
 public:
  enum class Mode { Read, Write };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// Opens an existing regular file; fails when there is none, it cannot be
  /// opened, or it is a folder, a pipe or a device.
  bool open(const std::string& path, Mode mode);
  bool isOpen() const { return m_handle >= 0; }
  /// Moves to `offset` bytes from the end (offset <= 0); for a file opened
  /// for reading, the end it had when it was opened. Fails, keeping the
  /// position, when the result would lie before the start.
  bool seekFromEnd(std::int64_t offset);
  /// Reads up to n bytes at the position and moves past them; the count read,
  /// or -1 on failure (always for a file opened for writing).
  std::int64_t read(void* buffer, std::size_t n);
  /// Reads up to n bytes from `offset` bytes after the start, leaving the
  /// position alone; the count read (short at the end), or -1 on failure.
  std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t n);
  /// Writes all n bytes at the current position. On failure the file is cut
  /// back to the size it had before, so it is never left half-extended.
  bool write(const void* data, std::size_t n);
  void close();
  /// The platform's error code of the last call that failed, 0 when none did.
  int error() const { return m_error; }

 private:
  std::intptr_t m_handle = -1;
  int m_error = 0;
  bool m_reading = false;
  std::int64_t m_size = 0;      // when opened, for reading
  std::int64_t m_position = 0;  // of the next read
};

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
  State* m_state = nullptr;
};

/// The attribute bits of the entry at `path`, or -1 when there is none.
int attributesOf(const std::string& path);
/// Sets the attribute bits; on POSIX only read-only means anything: without
/// it (archive, none) the owner gets write permission, with it all write
/// permission goes. Never changes anything through a symbolic link.
bool setAttributes(const std::string& path, unsigned attributes);
/// setAttributes for an entry whose bits the caller already knows to be
/// `current` (as a walk reported them for it, or for the entry it became by a
/// rename or copy): what would change nothing is not done, and nothing is
/// looked up to find that out. True also when nothing needed doing.
bool setKnownAttributes(const std::string& path, unsigned attributes, unsigned current);
/// True only when an entry that is not a directory exists at `path`.
bool fileExists(const std::string& path);
/// The name under which the file system stores the entry `path` designates,
/// without its folder; "" when there is none or `path` ends in a separator.
std::string storedName(const std::string& path);
/// True when both paths exist and designate one directory entry: looked at
/// without following symbolic links, one device and inode, and a file with a
/// single link (two spellings of one name on a file system that ignores letter
/// case). A symbolic link and its file, or two hard links of one file, are
/// different entries.
bool sameEntry(const std::string& a, const std::string& b);
/// True when both paths reach one file, symbolic links followed: a link and
/// its file, or two hard links of one file. Removing one of them may take the
/// other's bytes with it, or leave only a dangling link.
bool sameFile(const std::string& a, const std::string& b);

/// True when both folder texts name one existing folder, by identity (a
/// folder text with a trailing separator, or reached through a link, is still
/// that folder).
bool sameFolder(const std::string& a, const std::string& b);

/// The path that `path` reaches once every symbolic link on the way is
/// followed; `path` itself when nothing is there or it cannot be resolved.
std::string resolvedPath(const std::string& path);

/// The three operations below fail, and change nothing, whenever an entry
/// exists at `to`: a file, a link, a folder, or `from` itself under another
/// spelling on a file system that ignores letter case. Callers rely on that
/// failure in place of an existence test ahead of the operation.

/// Copies a file; fails when `to` exists. Never replaces a file and never
/// leaves a partial one under `to`; where the file system allows, a killed
/// process leaves nothing at all in the target folder.
OpResult copyFile(const std::string& from, const std::string& to);
/// Moves a file, across devices too; fails when `to` exists. Across devices
/// it removes only the file it copied, proven by identity and race-free: when
/// the source's name no longer holds that file (another process renamed files
/// meanwhile), or the source cannot be removed, the copy is removed again and
/// the move fails. On any failure the source stays and no partial target
/// remains.
OpResult moveFile(const std::string& from, const std::string& to);
/// Renames a file on its own device; fails when `to` exists.
OpResult renameFile(const std::string& from, const std::string& to);

/// Removes a file; never a directory.
OpResult removeFile(const std::string& path);

/// What tells one file from another (its volume and its number there), with
/// the size and modification time that a change to it moves.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::int64_t size = -1;  // -1: no regular file
  std::int64_t modified = 0;  // nanoseconds since 1970
  bool found() const { return size >= 0; }
  bool sameFile(const FileIdentity& other) const {
    return found() && other.found() && volume == other.volume && file == other.file;
  }
};
/// The identity of the regular file that the entry `path` itself is (a link
/// is not followed); not found for anything else.
FileIdentity identityOf(const std::string& path);
/// The volume that holds the folder `folder` (links followed), as identities
/// count volumes; 0 when there is none.
std::uint64_t volumeOf(const std::string& folder);
/// The regular files of `folder`, each name with its identity.
std::vector<std::pair<std::string, FileIdentity>> filesIn(const std::string& folder);
/// Removes the entry `path` only when it is the file `id` and `stillIt`,
/// given a path to that entry, agrees; ErrorNoFile when it is not. Race-free:
/// the entry is first moved to a private name in its folder, where nothing
/// else can re-point it, and checked there; when it is not the file, or
/// cannot be removed, it goes back under its name.
OpResult removeFileIfItIs(const std::string& path, const FileIdentity& id,
                          const std::function<bool(const std::string&)>& stillIt);
/// Makes the names that copies, moves and renames gave in `folder` durable,
/// so that a power cut after a run has ended leaves every file it reported
/// done under its new name. Where names are durable by themselves (NTFS
/// journals them) there is nothing to do.
void flushFolder(const std::string& folder);
/// Makes the folder and any missing folder above it; true when it is there.
bool makeFolderTree(const std::string& folder);
/// True when `path` names the same entry from any current folder: "/..." on
/// POSIX; "X:\..." or "\\server\..." on Windows.
bool isAbsolutePath(const std::string& path);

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
/// `path` made absolute against the folder text `base`, with "." and ".."
/// taken out on the text alone (links are not resolved), separators single
/// and none at the end but for the root.
std::string absolutePath(const std::string& path, const std::string& base);
/// The sub-folders of `folder` that are folders themselves, not links to
/// one, sorted: a walk down the tree that follows them could loop.
std::vector<std::string> ownSubfolders(const std::string& folder);

}  // namespace platform
