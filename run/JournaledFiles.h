#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "run/AnnouncedFiles.h"
#include "run/FileOps.h"
#include "run/Journal.h"
#include "run/RunSettings.h"

/// The file system of a run that keeps a journal: every change goes through
/// `inner` with its intent in the journal before it and its outcome after.
///
/// An intent is on disk before its operation can be. For a copy, and for a
/// move that crosses volumes, each intent is flushed before its operation:
/// such an operation makes a new file, and flushes that file's data anyway.
/// The copies made ahead (willMake) have their intents flushed together, once
/// for all those in the making, before the first of them gets its name. For a
/// rename or a move within a volume, with `announceFolders`, the first change
/// from a folder first names every file of that folder with its identity (of
/// those a walk over it listed, where one goes on), in one flush; the file keeps that identity
/// under its new name, where undo finds it even when the exact intent did not reach the disk. So a
/// run of renames pays one flush a folder, not one a file; each file's record follows its operation
/// in a group of records, handed to the system when the group is full or the run flushes its
/// folder, and on disk at the journal's end.
class JournaledFiles final : public FileOps {
 public:
  JournaledFiles(FileOps& inner, JournalWriter& journal, bool announceFolders)
      : m_inner(inner), m_journal(journal), m_announceFolders(announceFolders) {}

  bool exists(const std::string& path) override { return m_inner.exists(path); }
  platform::OpResult copy(const std::string& from, const std::string& to) override;
  platform::OpResult copyReady(const std::string& from, const std::string& to,
                               platform::ReadyCopy& ready) override;
  platform::OpResult move(const std::string& from, const std::string& to) override;
  platform::OpResult moveReady(const std::string& from, const std::string& to,
                               platform::ReadyCopy& ready) override;
  /// Makes the intent of the copy from `from` to `to`, and those of the
  /// copies `later` gives, durable in one flush, unless that copy's is on
  /// disk already.
  void willMake(bool move, const std::string& from, const std::string& to,
                const std::function<std::vector<Coming>()>& later) override;
  platform::OpResult rename(const std::string& from, const std::string& to) override;
  platform::OpResult remove(const std::string& path) override { return m_inner.remove(path); }
  platform::OpResult removeCopy(const std::string& path, const platform::FileIdentity& identity,
                                const std::string& source, bool tagged) override;
  platform::OpResult removeMade(const std::string& path, const platform::FileIdentity& made,
                                const std::string& source) override;
  void setAttributes(const std::string& path, unsigned attributes, unsigned current) override {
    m_inner.setAttributes(path, attributes, current);
  }
  void appendTag(const std::string& path, const TID3Tag& block) override;
  platform::OpResult copyFramed(const std::string& from, const std::string& to,
                                const platform::CopyFrame& frame, bool keepSource,
                                bool rename) override;
  void flushFolder(const std::string& folder) override;
  void walking(const std::string& folder, const platform::DirWalk* walk) override;
  void handling(std::size_t position, const platform::FileIdentity& seen) override {
    m_position = position;
    m_seen = seen;
  }
  void holding(const std::string& folder, std::intptr_t handle) override {
    m_inner.holding(folder, handle);
  }
  /// Closes the intents of the copies that willMake announced and that the
  /// run did not come to: they were never made.
  void dropComing();

 private:
  /// An intent on disk for a copy that the run has not come to yet.
  struct Planned {
    JournalOp op;
    std::string from;
    std::string to;
    long number;
  };
  /// Writes the intent, not yet flushed.
  Planned plan(JournalOp op, const std::string& from, const std::string& to);
  /// The number of the intent on disk for `op` from `from` to `to`, or 0;
  /// intents planned for files before it, which the run passed over, are
  /// closed, and so is one for `from` to another name.
  long takePlanned(JournalOp op, const std::string& from, const std::string& to);
  void cancel(const Planned& planned);

  platform::OpResult change(JournalOp op, const std::string& from, const std::string& to);
  /// change() with the copy made ahead for it.
  platform::OpResult changeReady(JournalOp op, const std::string& from, const std::string& to,
                                 platform::ReadyCopy& ready);
  platform::OpResult operate(JournalOp op, const std::string& from, const std::string& to);
  /// The identity an announcement gave `from`, when `from` keeps it through
  /// `op` (not found otherwise); announces its folder first where needed.
  /// Taken, `from` is known no longer afterwards.
  platform::FileIdentity announced(JournalOp op, const std::string& from, const std::string& to,
                                   bool take);

  FileOps& m_inner;
  JournalWriter& m_journal;
  bool m_announceFolders;
  std::set<std::string> m_announced;
  /// The folder of the file last looked up among the announced ones.
  std::string m_lastAnnounced;
  /// A walk's listing as the announced files search it.
  class WalkListing final : public AnnouncedFiles::Listing {
   public:
    const platform::DirWalk* walk = nullptr;
    std::size_t count() const override { return walk->listedCount(); }
    std::string_view name(std::size_t position) const override {
      return walk->listedName(position);
    }
    std::uint64_t number(std::size_t position) const override {
      return walk->listedNumber(position);
    }
    std::size_t positionOf(std::string_view name) const override { return walk->positionOf(name); }
  };

  /// The folder a walk is going over, as the paths of its files name it,
  /// and what it listed there.
  std::string m_walked;
  WalkListing m_walkListing;
  /// The walk's entry the run is changing, and the file the run read there.
  std::size_t m_position = static_cast<std::size_t>(-1);
  platform::FileIdentity m_seen;
  /// The files of the announced folders that the run has not changed yet.
  AnnouncedFiles m_identities;
  std::unordered_map<std::string, std::uint64_t> m_volumes;
  /// The copy made ahead for the copy or move in progress, if any.
  platform::ReadyCopy* m_ready = nullptr;
  long m_last = 0;
  std::string m_lastTarget;
  /// In the run's order.
  std::deque<Planned> m_planned;
};

/// The journal of one run of a front end, from its start to its end: the run
/// changes files through files(). When no journal can be kept (the state
/// folder cannot be written), files() is `inner` itself and the run goes on.
class RunJournal {
 public:
  /// `frontEnd`: "window" or "cli"; `fileList`: the renaming of given files
  /// in their own folders, not a batch run over `settings.fromDir`.
  RunJournal(FileOps& inner, const std::string& frontEnd, const RunSettings& settings,
             bool fileList);
  ~RunJournal() {
    m_files.dropComing();
    m_journal.finish();
  }
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  FileOps& files() { return m_journal.isOpen() ? static_cast<FileOps&>(m_files) : m_inner; }
  bool kept() const { return m_kept; }

 private:
  FileOps& m_inner;
  JournalWriter m_journal;
  JournaledFiles m_files;
  bool m_kept = false;
};
