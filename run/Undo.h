#pragma once

#include <string>
#include <vector>

#include "run/FileOps.h"
#include "run/Journal.h"

/// What undo did with one file of a run.
enum class UndoStatus {
  Renamed,    // back under its old name
  Moved,      // back in its old folder
  Removed,    // a copy taken away
  Copied,     // a copy that an undo took away, made again
  Unchanged,  // the run left it as it was
  Missing,    // nothing of it is where the run left it
  Taken,      // its old name holds another file now
  Changed,    // not the file the run made, so it stays
  Failed,     // the system refused; `error` says why
  Foreign,    // a log line that no run writes, left alone
  Ambiguous,  // a log line that reads more than one way, left alone
};

/// True for the statuses that leave a file as the run left it, against the
/// user's wish.
bool IsUndoProblem(UndoStatus status);

/// One file's outcome: `path` is where the run left the file, `restored`
/// where undo put it back (empty for a removal).
struct UndoOutcome {
  std::string path;
  std::string restored;
  UndoStatus status = UndoStatus::Unchanged;
  int error = 0;
  /// For a problem: which file it is about; for a file put back, what of
  /// the run stays on it. In words for the user.
  std::string reason;
};

/// Told of each file as undo handles it.
class UndoReport {
 public:
  virtual ~UndoReport() = default;
  virtual void outcome(const UndoOutcome& outcome) = 0;
};

/// Takes back the run whose journal holds `run` and `files`, last file first, through
/// `ops`. For each file it looks at both names and restores whatever the
/// operation left, whether or not the run recorded the operation's end. It
/// never replaces an entry, and removes only a copy it proves the run's own:
/// set aside under a private name, that entry's identity and bytes checked
/// against the journal and the source (read in pieces of bounded size), put
/// back when they differ. Files the run did not change give no outcome.
/// Returns the number of problems.
long UndoJournal(const JournalRun& run, const std::vector<JournalFile>& files, FileOps& ops,
                 UndoReport& report);

