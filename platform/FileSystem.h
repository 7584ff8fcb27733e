#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Path.h"

/// Single entries of the file system: their attributes, identity and removal.
/// This and the other platform headers are the only place that reaches the
/// operating system.
namespace platform {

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

/// Error codes the program gives for what it finds itself: no file where one
/// should be, a target that is taken (for a copy, and for a move or rename,
/// which Windows tells apart), an operation given up before it was begun.
inline constexpr int ErrorNoFile = 2;  // ENOENT, ERROR_FILE_NOT_FOUND
#ifdef _WIN32
inline constexpr int ErrorNoMemory = 8;       // ERROR_NOT_ENOUGH_MEMORY
inline constexpr int ErrorNameTooLong = 206;  // ERROR_FILENAME_EXCED_RANGE
inline constexpr int ErrorCancelled = 1223;   // ERROR_CANCELLED
#else
inline constexpr int ErrorNoMemory = 12;     // ENOMEM
inline constexpr int ErrorNameTooLong = 36;  // ENAMETOOLONG
inline constexpr int ErrorCancelled = 125;   // ECANCELED
#endif
#ifdef _WIN32
inline constexpr int ErrorFileExists = 80;      // ERROR_FILE_EXISTS
inline constexpr int ErrorAlreadyExists = 183;  // ERROR_ALREADY_EXISTS
#else
inline constexpr int ErrorFileExists = 17;  // EEXIST
inline constexpr int ErrorAlreadyExists = 17;
#endif

/// The outcome of a file operation: 0, or the platform's error code.
struct OpResult {
  int error = 0;
  bool ok() const { return error == 0; }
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
/// The volume that holds a folder: its number, as identities count volumes,
/// and a name for it that lasts when the volume is mounted again under
/// another number (a loop, device-mapper or USB disk that comes back as
/// another device). The name is "" where the file system gives none that
/// lasts, or where its file numbers do not last either (FAT numbers its files
/// anew at each mount); on Windows, where the number is the volume's serial
/// number and lasts already.
struct VolumeName {
  std::uint64_t number = 0;  // 0: no volume
  std::string lasting;
};
VolumeName volumeNameOf(const std::string& folder);
/// Calls `each` with every regular file of `folder`, its name and identity,
/// as the folder lists them.
void forEachFileIn(const std::string& folder,
                   const std::function<void(std::string_view, const FileIdentity&)>& each);
/// The regular files of `folder`, each name with its identity.
inline std::vector<std::pair<std::string, FileIdentity>> filesIn(const std::string& folder) {
  std::vector<std::pair<std::string, FileIdentity>> files;
  forEachFileIn(folder, [&files](std::string_view name, const FileIdentity& identity) {
    files.emplace_back(name, identity);
  });
  return files;
}
/// forEachFileIn as the folder's listing tells it, without a look at each
/// file where the listing gives its kind and number: such an identity has the
/// folder's volume, and size and time 0 (unknown). False where a sample of the
/// files shows that the listing's numbers are not their own: what `each` was
/// given then is not to be used, and forEachFileIn is the way.
bool forEachListedFileIn(const std::string& folder,
                         const std::function<void(std::string_view, const FileIdentity&)>& each);
/// Calls `each` with every name `folder` lists but those it lists as
/// folders or links: the names forEachFileIn may give, without a look at any.
void forEachListedName(const std::string& folder,
                       const std::function<void(std::string_view)>& each);
/// Makes the folder and any missing folder above it; true when it is there.
bool makeFolderTree(const std::string& folder);

}  // namespace platform
