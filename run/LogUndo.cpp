#include "run/LogUndo.h"

#include <set>
#include <string>

#include "core/NameBuilder.h"
#include "platform/FileSystem.h"
#include "run/RunLog.h"

namespace {

/// True when `copy` holds the bytes of `source`, or with `tagged` those
/// bytes and a tag block after them.
bool IsUnchangedCopy(const std::string& copy, const std::string& source, bool tagged) {
  // A copy is a file of its own. When one name reaches the other's file (a
  // link, a second hard link), equal bytes prove nothing, and removing the
  // "copy" could take the only bytes there are.
  return !platform::sameFile(copy, source) && HoldsCopyOf(copy, source, tagged);
}

/// Whether a run could have written this reading: a run names its files by
/// absolute paths, and handles MP3 files alone.
bool RunCouldLog(const LoggedSplit& split) {
  return platform::isAbsolutePath(split.from) && platform::isAbsolutePath(split.to) &&
         NamesAnMp3File(split.from) && NamesAnMp3File(split.to);
}

/// Whether the files stand as the line says it left them: for a rename or a
/// move the new path holds the file and the old one is free; for a copy
/// both hold one.
bool StandsAsLogged(const LoggedSplit& split, FileOps& files) {
  const bool newThere = files.exists(split.to);
  const bool oldThere = files.exists(split.from);
  return split.kind == LoggedSplit::Kind::Copied ? newThere && oldThere : newThere && !oldThere;
}

class LogUndo {
 public:
  LogUndo(FileOps& files, UndoReport& report) : m_files(files), m_report(report) {}

  void takeBack(const LoggedChange& change);
  long problems() const { return m_problems; }

 private:
  void takeBack(const LoggedSplit& split);
  void tell(UndoOutcome outcome);
  /// Undo goes from the new path back to the old one.
  void tell(const LoggedSplit& split, UndoStatus status, const std::string& reason = "",
            int error = 0);

  FileOps& m_files;
  UndoReport& m_report;
  /// New paths that got a tag appended, met before their action's line.
  std::set<std::string> m_tagged;
  long m_problems = 0;
};

void LogUndo::takeBack(const LoggedChange& change) {
  const LoggedSplit& first = change.splits.front();
  if (first.kind == LoggedSplit::Kind::TagAppended) {
    m_tagged.insert(first.to);
    return;
  }
  if (change.splits.size() == 1) {
    takeBack(first);
    return;
  }
  // A name holds a marker: the reading that the files bear out is the one.
  const LoggedSplit* found = nullptr;
  int readings = 0;
  for (const LoggedSplit& split : change.splits) {
    if (!StandsAsLogged(split, m_files)) continue;
    found = &split;
    ++readings;
  }
  if (readings == 1) {
    takeBack(*found);
    return;
  }
  tell({change.text, "", UndoStatus::Ambiguous, 0, "the line can be read in more than one way"});
}

void LogUndo::takeBack(const LoggedSplit& split) {
  // A line written or edited by someone else: undo touches nothing for it.
  if (!RunCouldLog(split)) {
    tell(split, UndoStatus::Foreign, "no run of Orvanta writes this line");
    return;
  }
  // A file that already had its name was not touched; removing its "copy"
  // would remove the file itself.
  if (split.from == split.to || (m_files.exists(split.to) && m_files.exists(split.from) &&
                                 SameLongPath(split.from, split.to))) {
    tell(split, UndoStatus::Unchanged);
    return;
  }
  if (!m_files.exists(split.to)) {
    tell(split, UndoStatus::Missing, "it is no longer there");
    return;
  }
  const bool tagged = m_tagged.count(split.to) != 0;
  if (split.kind == LoggedSplit::Kind::Copied) {
    // Without the original nothing proves the copy unchanged.
    if (!m_files.exists(split.from)) {
      tell(split, UndoStatus::Missing, "the file it was copied from is gone");
      return;
    }
    if (!IsUnchangedCopy(split.to, split.from, tagged)) {
      tell(split, UndoStatus::Changed, "it is no longer the file that was copied");
      return;
    }
    // Removed only as the file just checked: one saved over its name since
    // then stays.
    const platform::OpResult result =
        m_files.removeCopy(split.to, platform::identityOf(split.to), split.from, tagged);
    if (result.error == platform::ErrorNoFile)
      tell(split, UndoStatus::Changed, "it is no longer the file that was copied");
    else if (!result.ok())
      tell(split, UndoStatus::Failed, "", result.error);
    else
      tell(split, UndoStatus::Removed);
    return;
  }
  if (m_files.exists(split.from)) {
    tell(split, UndoStatus::Taken, "the old name is taken");
    return;
  }
  const bool moved = split.kind == LoggedSplit::Kind::Moved;
  const platform::OpResult result =
      moved ? m_files.move(split.to, split.from) : m_files.rename(split.to, split.from);
  if (!result.ok()) {
    tell(split, UndoStatus::Failed, "", result.error);
    return;
  }
  tell(split, moved ? UndoStatus::Moved : UndoStatus::Renamed,
       tagged ? "the tag appended to it stays" : "");
}

void LogUndo::tell(UndoOutcome outcome) {
  if (IsUndoProblem(outcome.status)) ++m_problems;
  m_report.outcome(outcome);
}

void LogUndo::tell(const LoggedSplit& split, UndoStatus status, const std::string& reason,
                   int error) {
  const bool removal = split.kind == LoggedSplit::Kind::Copied;
  tell({split.to, removal ? "" : split.from, status, error, reason});
}

}  // namespace

long UndoLoggedChanges(const std::vector<LoggedChange>& changes, FileOps& ops, UndoReport& report) {
  LogUndo undo(ops, report);
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) undo.takeBack(*change);
  return undo.problems();
}
