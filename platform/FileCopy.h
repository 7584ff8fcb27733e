#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace platform {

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

/// What a framed copy puts around the source's bytes: `head` before them
/// and `tail` after, the first `skip` bytes of the source left out.
struct CopyFrame {
  std::string_view head;
  std::int64_t skip = 0;
  std::string_view tail;
};
/// A new file at `to` holding the source's bytes framed so, made as copyFile
/// makes a copy (data on disk before the name, never over an entry). Without
/// `keepSource` the source then goes as a move across devices removes it,
/// proven by identity; when it cannot, the new file goes again and the whole
/// fails.
OpResult copyFramed(const std::string& from, const std::string& to, const CopyFrame& frame,
                    bool keepSource);

class File;

/// A copy whose data are made, and on disk, ahead of its turn, in a file of
/// the target folder that has no name yet: at its turn it only gets its
/// name. A process killed before that leaves nothing behind. Where the file
/// system has no files without names, none is made ahead.
class ReadyCopy {
 public:
  ReadyCopy() = default;
  ~ReadyCopy() { discard(); }
  ReadyCopy(ReadyCopy&& other) noexcept;
  ReadyCopy& operator=(ReadyCopy&& other) noexcept;
  ReadyCopy(const ReadyCopy&) = delete;
  ReadyCopy& operator=(const ReadyCopy&) = delete;

  /// What the copy is made for: a copy, or a move to another volume.
  enum class For { Copy, Move };
  /// Copies the file open in `from` (File::openEntry), its mode and times,
  /// into a new file of `folder` without a name, flushed as copyFile (or,
  /// for a Move, moveFile across volumes) flushes it; 0 when made, -1 where
  /// it is not made so (no files without names there; for a Move, the same
  /// volume), or the system's code of the failure.
  int make(File& from, const std::string& folder, For purpose);
  /// True when made for a new file at `to`.
  bool madeFor(const std::string& to) const;
  /// Gives the copy the name `to` (madeFor it), as copyFile names its copy:
  /// never over an entry, and the copy is gone after any failure.
  OpResult place(const std::string& to);
  /// For a Move: gives the copy the name `to`, makes it durable and
  /// removes the source `from` as moveFile does across volumes: only the
  /// file that was copied, and when it cannot go, the copy goes again.
  OpResult placeMoving(const std::string& from, const std::string& to);
  /// Drops the copy made.
  void discard();

 private:
  std::intptr_t m_handle = -1;
  std::intptr_t m_folderHandle = -1;
  std::string m_folder;
  FileIdentity m_read;
  FileIdentity m_made;
};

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

}  // namespace platform
