#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ID3Tag.h"
#include "platform/DirWalk.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/HeldFolder.h"

/// The changes a run makes to files, and the one test it makes before them.
/// The runs go through this, so that a preview can play a run on an overlay
/// and show what it would do without doing it.
class FileOps {
 public:
  virtual ~FileOps() = default;
  /// True only when a file that is not a directory exists at `path`.
  virtual bool exists(const std::string& path) = 0;
  virtual platform::OpResult copy(const std::string& from, const std::string& to) = 0;
  /// copy(), taking the copy `ready` made ahead where it was made for `to`.
  virtual platform::OpResult copyReady(const std::string& from, const std::string& to,
                                       platform::ReadyCopy& ready) {
    (void)ready;
    return copy(from, to);
  }
  virtual platform::OpResult move(const std::string& from, const std::string& to) = 0;
  /// move(), taking the copy `ready` made ahead where it was made for `to`.
  virtual platform::OpResult moveReady(const std::string& from, const std::string& to,
                                       platform::ReadyCopy& ready) {
    (void)ready;
    return move(from, to);
  }
  /// A copy, or a move to another volume, that the run is to make.
  struct Coming {
    std::string from;
    std::string to;
  };
  /// Said before copyReady (with `move`, moveReady) of `from` to `to` with a
  /// copy made ahead: `later` gives the copies made ahead that the run comes
  /// to next, in its order. A journal may make all their intents durable at
  /// once. Any of them may yet be made to another name, or not at all.
  virtual void willMake(bool move, const std::string& from, const std::string& to,
                        const std::function<std::vector<Coming>()>& later) {
    (void)move;
    (void)from;
    (void)to;
    (void)later;
  }
  virtual platform::OpResult rename(const std::string& from, const std::string& to) = 0;
  virtual platform::OpResult remove(const std::string& path) = 0;
  /// Removes `path` only as an unchanged copy of `source`: the file
  /// `identity`, holding what HoldsCopyOf asks, checked race-free (see
  /// platform::removeFileIfItIs); ErrorNoFile when it is not.
  virtual platform::OpResult removeCopy(const std::string& path,
                                        const platform::FileIdentity& identity,
                                        const std::string& source, bool tagged) = 0;
  /// Removes `path` only while it is the file `made` as a run made it (see
  /// StillAsMade), checked race-free as removeCopy checks; ErrorNoFile when
  /// it is not. For a copy of `source` whose bytes no compare with the source
  /// can prove, such as one that got a new ID3v2 tag.
  virtual platform::OpResult removeMade(const std::string& path, const platform::FileIdentity& made,
                                        const std::string& source) = 0;
  /// Sets the attribute bits of an entry whose bits are `current`, as a
  /// walk found them.
  virtual void setAttributes(const std::string& path, unsigned attributes, unsigned current) = 0;
  virtual void appendTag(const std::string& path, const TID3Tag& block) = 0;
  /// Copies (`keepSource`) or moves a file, as a new file holding `frame`
  /// around the source's bytes (see platform::copyFramed); `rename` says
  /// the move stands for a rename, for the journal.
  virtual platform::OpResult copyFramed(const std::string& from, const std::string& to,
                                        const platform::CopyFrame& frame, bool keepSource,
                                        bool rename) = 0;
  /// Makes the names given in `folder` so far durable.
  virtual void flushFolder(const std::string& folder) = 0;
  /// Said as a walk over `folder` begins, with the walk, and with none as it
  /// ends: a journal takes the names and numbers of the files it announces
  /// from the walk's listing rather than listing the folder again.
  virtual void walking(const std::string& folder, const platform::DirWalk* walk) {
    (void)folder;
    (void)walk;
  }
  /// Said before the run changes the entry its walk listed at `position`,
  /// with the identity of the file the run opened there to read its tag
  /// (not found where the system tells none).
  virtual void handling(std::size_t position, const platform::FileIdentity& seen) {
    (void)position;
    (void)seen;
  }
  /// Said as a walk over `folder` begins, with the folder as the walk holds
  /// it open (DirWalk::folderHandle), and with -1 before it ends: the run's
  /// renames there, and its tests of the names, reach the files the walk
  /// lists and reads, wherever the folder is moved, never those of another
  /// folder put at its path.
  virtual void holding(const std::string& folder, std::intptr_t handle) {
    (void)folder;
    (void)handle;
  }
};

/// The real file system.
class SystemFileOps : public FileOps {
 public:
  bool exists(const std::string& path) override;
  platform::OpResult copy(const std::string& from, const std::string& to) override;
  platform::OpResult copyReady(const std::string& from, const std::string& to,
                               platform::ReadyCopy& ready) override;
  platform::OpResult move(const std::string& from, const std::string& to) override;
  platform::OpResult moveReady(const std::string& from, const std::string& to,
                               platform::ReadyCopy& ready) override;
  platform::OpResult rename(const std::string& from, const std::string& to) override;
  platform::OpResult remove(const std::string& path) override;
  platform::OpResult removeCopy(const std::string& path, const platform::FileIdentity& identity,
                                const std::string& source, bool tagged) override;
  platform::OpResult removeMade(const std::string& path, const platform::FileIdentity& made,
                                const std::string& source) override;
  void setAttributes(const std::string& path, unsigned attributes, unsigned current) override;
  void appendTag(const std::string& path, const TID3Tag& block) override;
  platform::OpResult copyFramed(const std::string& from, const std::string& to,
                                const platform::CopyFrame& frame, bool keepSource,
                                bool rename) override;
  void flushFolder(const std::string& folder) override;
  void holding(const std::string& folder, std::intptr_t handle) override;

 private:
  platform::HeldFolder m_held;
};

/// The file system as it would be after the operations asked of it so far:
/// it changes nothing on disk and remembers what each operation would have
/// created or taken away. Only what it can know fails: a source that is no
/// longer there, a target where an entry stands (as the real operations,
/// which never replace anything, refuse it). A refusal of the disk itself (a
/// write-protected folder, a full disk) shows only in the real run.
class PreviewFileOps final : public FileOps {
 public:
  bool exists(const std::string& path) override;
  platform::OpResult copy(const std::string& from, const std::string& to) override;
  platform::OpResult move(const std::string& from, const std::string& to) override;
  platform::OpResult rename(const std::string& from, const std::string& to) override;
  platform::OpResult remove(const std::string& path) override;
  platform::OpResult removeCopy(const std::string& path, const platform::FileIdentity& identity,
                                const std::string& source, bool tagged) override;
  platform::OpResult removeMade(const std::string& path, const platform::FileIdentity& made,
                                const std::string& source) override;
  void setAttributes(const std::string&, unsigned, unsigned) override {}
  void appendTag(const std::string&, const TID3Tag&) override {}
  platform::OpResult copyFramed(const std::string& from, const std::string& to,
                                const platform::CopyFrame&, bool keepSource, bool) override {
    return place(from, to, keepSource);
  }
  void flushFolder(const std::string&) override {}

 private:
  /// What stands at a path: nothing, a file, or another entry (a folder),
  /// which is no file but still refuses a new one.
  enum class Entry { None, File, Other };

  Entry entryAt(const std::string& path);
  platform::OpResult place(const std::string& from, const std::string& to, bool keepSource);

  /// What stands at each path looked at so far, as the operations have left
  /// it: the disk is asked once per path.
  std::unordered_map<std::string, Entry> m_entries;
};

/// True when the file at `copy` holds the bytes of `source`, or with
/// `tagged` those bytes and one tag block after them. Both are read side by side in pieces, so a
/// file of any size takes little memory.
bool HoldsCopyOf(const std::string& copy, const std::string& source, bool tagged);

/// True when `now` is the file `made` with the size and modification time
/// recorded when it was made: nothing has written to it since.
bool StillAsMade(const platform::FileIdentity& now, const platform::FileIdentity& made);

/// A tag the user typed whose texts the block cannot hold faithfully: the
/// new file gets them in an ID3v2 tag too, which takes the place of the
/// source's own and carries its other frames over.
struct TypedTagFrame {
  std::string head;       // the new ID3v2 tag
  std::int64_t skip = 0;  // the source's own ID3v2 tag
  std::string tail;       // the block
  platform::CopyFrame frame() const { return {head, skip, tail}; }
};
/// The frame for the file at `source` given the typed `texts` and `block`;
/// nullopt when the block holds the texts, when no ID3v2 tag can be written,
/// or when the source's own tag cannot be carried over whole (see
/// RenderID3v2Tag; it then stays as it is).
std::optional<TypedTagFrame> FrameForTypedTag(const std::string& source, const TagTexts& texts,
                                              const TID3Tag& block);
/// The same for the entry `name` of the folder held open as `folder` (see
/// platform::File::openIn), whose path is `source`.
std::optional<TypedTagFrame> FrameForTypedTagIn(std::intptr_t folder, const std::string& name,
                                                const std::string& source, const TagTexts& texts,
                                                const TID3Tag& block);

/// The real file system, for the runs that are given no other.
FileOps& SystemFiles();
