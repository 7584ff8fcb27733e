#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/RecordFile.h"
#include "run/AnnouncedFiles.h"

/// The journal of one run: a file of its own under the user's state folder,
/// one JSON object a line, which undo reads to take the run back whatever
/// moment it ended at. This file alone knows its format.

/// What a run does to a file. Remove is undo's own: it took a copy away, and
/// taking that back copies the file again.
enum class JournalOp { Copy, Move, Rename, Remove };

/// What a journal holds about one file.
struct JournalFile {
  JournalOp op = JournalOp::Rename;
  std::string from;
  /// Empty while only its folder's listing named the file (see announce).
  std::string to;
  /// Where an announced file goes.
  std::string toFolder;
  /// The file at `from` before the operation.
  platform::FileIdentity source;
  /// Whether `to` was free before the operation: a copy found there later
  /// can only be the run's own when it was.
  bool targetFree = true;
  bool done = false;
  int error = 0;
  /// The file at `to` after the operation.
  platform::FileIdentity made;
  bool tagged = false;
};

/// The first record of a journal: what run it is.
struct JournalRun {
  /// The journal's own path, for the reader.
  std::string path;
  /// UTC, as "2026-12-25T21:00:00Z".
  std::string time;
  /// "window" or "cli".
  std::string frontEnd;
  /// "copy", "move", "rename", "files" (renaming of given files) or "undo".
  std::string action;
  std::string folder;
  std::string target;
  /// The run's settings by their value names.
  std::map<std::string, std::string> settings;
  /// The files the journal names, as the reader counted them.
  long files = 0;
  /// Whether the run wrote its end record.
  bool ended = false;
  /// The volumes that the identities count, by their numbers then, each
  /// with its lasting name ("" for none); none in a journal of an earlier
  /// version, whose numbers are taken as they are.
  std::map<std::uint64_t, std::string> volumes;
};

/// Kept: the last 100 runs, and no more than 512 MB of journals in all (a run
/// of 100,000 files takes some 50 MB); older ones go, oldest first.
inline constexpr std::size_t KeptRuns = 100;
inline constexpr long long KeptJournalBytes = 512LL * 1024 * 1024;

/// The folder of the journals: the state folder's "runs".
std::string JournalFolder();

/// Writes one run's journal. Records go to the file in groups; `durable`
/// intents and announcements are on disk before they return, with every
/// record before them, the run record included. A journal that cannot be
/// written is dropped for the rest of the run: the run itself goes on.
class JournalWriter {
 public:
  JournalWriter() = default;
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  /// Creates a new journal in `folder` with `run` as its first record, and
  /// removes the journals past the limits above. False when it cannot.
  bool start(const std::string& folder, JournalRun run);
  bool isOpen() const { return m_file.isOpen(); }
  const std::string& path() const { return m_path; }
  int error() const { return m_file.error(); }

  /// Names the regular files of `folder` that `files` lists, each with its
  /// identity, as files that `op` may move into `target`, and has that on
  /// disk before it returns: `files` is called once, with what takes each
  /// file. A file named so needs no durable intent: undo finds it by its
  /// identity.
  void announce(const std::string& folder, JournalOp op, const std::string& target,
                const std::function<void(const AnnouncedFiles::Each&)>& files);
  /// The intent for one file; returns its number for done() and tagged().
  long intent(const JournalFile& file, bool durable);
  void done(long number, int error, const platform::FileIdentity& made);
  /// Intent and outcome in one record, after the operation, for a file that
  /// an announcement named and that kept its identity.
  long outcome(JournalOp op, const std::string& from, const std::string& to,
               const platform::FileIdentity& source, int error);
  void tagged(long number);
  /// Everything so far handed to the system: it outlives the process, not a
  /// power cut.
  void write();
  /// Everything so far on disk.
  void flush();
  /// The end record; then everything is on disk and the file closed.
  void finish();

 private:
  void add(const std::string& line);
  /// Hands a full group of records to the system.
  void added();
  /// What an intent and a one-record outcome both say of a file, with
  /// `rest` (its other fields and its end) after it.
  void putFile(long number, JournalOp op, const std::string& from, const std::string& to,
               const platform::FileIdentity& source, std::string_view rest);
  /// Names the volume of `folder` before the first identity on it is
  /// recorded, so that undo knows it again under another number.
  void nameVolume(const std::string& folder);

  platform::RecordFile m_file;
  std::string m_path;
  std::string m_pending;
  long m_next = 1;
  std::set<std::string> m_folders;
  std::set<std::uint64_t> m_volumes;
};

/// Reads the journal at `path`: its run and its files in the order of their
/// intents, each with what its later records say. Reads line by line; a line
/// that does not read (the last one cut by a crash) is passed over.
bool ReadJournal(const std::string& path, JournalRun& run, std::vector<JournalFile>& files);

/// The journals kept, oldest first, each with its run record and its count
/// of files.
std::vector<JournalRun> ListJournals(const std::string& folder);

/// Removes the oldest journals of `folder` until no more than `runs` are
/// left and they take no more than `bytes` in all; `keep` stays.
void PruneJournals(const std::string& folder, std::size_t runs, long long bytes,
                   const std::string& keep);
