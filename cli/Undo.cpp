#include "cli/Undo.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "cli/Options.h"
#include "core/NameBuilder.h"
#include "platform/ErrorText.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "run/RunLog.h"
#include "run/Journal.h"
#include "run/Paths.h"
#include "run/RunLogReader.h"
#include "run/Undo.h"

namespace {

/// True when `copy` holds the bytes of `source`, or with `tagged` those
/// bytes and a tag block after them.
bool IsUnchangedCopy(const std::string& copy, const std::string& source, bool tagged) {
  // A copy is a file of its own. When one name reaches the other's file (a
  // link, a second hard link), equal bytes prove nothing, and removing the
  // "copy" could take the only bytes there are.
  return !platform::sameFile(copy, source) && HoldsCopyOf(copy, source, tagged);
}

struct StatusWords {
  const char* status;
  const char* message;
};

/// The JSON status and the text of each outcome, as the log's undo words them.
StatusWords WordsOf(UndoStatus status) {
  switch (status) {
    case UndoStatus::Renamed:
      return {"renamed", "renamed back"};
    case UndoStatus::Moved:
      return {"moved", "moved back"};
    case UndoStatus::Removed:
      return {"removed", "removed"};
    case UndoStatus::Copied:
      return {"copied", "copied again"};
    case UndoStatus::Unchanged:
      return {"unchanged", "unchanged, the run left it as it was"};
    case UndoStatus::Missing:
      return {"missing", "skipped"};
    case UndoStatus::Taken:
      return {"taken", "skipped"};
    case UndoStatus::Changed:
      return {"changed", "skipped"};
    case UndoStatus::Failed:
      return {"failed", "failed"};
    case UndoStatus::Foreign:
      return {"foreign", "skipped"};
    case UndoStatus::Ambiguous:
      return {"ambiguous", "skipped"};
  }
  return {"failed", "failed"};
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

class Undo {
 public:
  Undo(FileOps& files, ResultPrinter& printer) : m_files(files), m_printer(printer) {}

  void takeBack(const LoggedChange& change);
  long total() const { return m_total; }
  long skipped() const { return m_skipped; }
  long processed() const { return m_processed; }

 private:
  void takeBack(const LoggedSplit& split);
  void report(const LoggedSplit& split, UndoStatus status, const std::string& message,
              int error = 0);

  FileOps& m_files;
  ResultPrinter& m_printer;
  /// New paths that got a tag appended, met before their action's line.
  std::set<std::string> m_tagged;
  long m_total = 0;
  long m_skipped = 0;
  long m_processed = 0;
};

void Undo::takeBack(const LoggedChange& change) {
  const LoggedSplit& first = change.splits.front();
  if (first.kind == LoggedSplit::Kind::TagAppended) {
    m_tagged.insert(first.to);
    return;
  }
  ++m_total;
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
  ++m_skipped;
  m_printer.line({change.text, "", WordsOf(UndoStatus::Ambiguous).status, 0,
                  "skipped: the line can be read in more than one way",
                  IsUndoProblem(UndoStatus::Ambiguous)});
}

void Undo::takeBack(const LoggedSplit& split) {
  // A line written or edited by someone else: undo touches nothing for it.
  if (!RunCouldLog(split)) {
    ++m_skipped;
    report(split, UndoStatus::Foreign, "skipped: no run of Orvanta writes this line");
    return;
  }
  // A file that already had its name was not touched; removing its "copy"
  // would remove the file itself.
  if (split.from == split.to || (m_files.exists(split.to) && m_files.exists(split.from) &&
                                 SameLongPath(split.from, split.to))) {
    ++m_processed;
    report(split, UndoStatus::Unchanged, "unchanged, the run left it as it was");
    return;
  }
  if (!m_files.exists(split.to)) {
    ++m_skipped;
    report(split, UndoStatus::Missing, "skipped: it is no longer there");
    return;
  }
  const bool tagged = m_tagged.count(split.to) != 0;
  if (split.kind == LoggedSplit::Kind::Copied) {
    // Without the original nothing proves the copy unchanged.
    if (!m_files.exists(split.from)) {
      ++m_skipped;
      report(split, UndoStatus::Missing, "skipped: the file it was copied from is gone");
      return;
    }
    if (!IsUnchangedCopy(split.to, split.from, tagged)) {
      ++m_skipped;
      report(split, UndoStatus::Changed, "skipped: it is no longer the file that was copied");
      return;
    }
    // Removed only as the file just checked: one saved over its name since
    // then stays.
    const platform::OpResult result =
        m_files.removeCopy(split.to, platform::identityOf(split.to), split.from, tagged);
    if (result.error == platform::ErrorNoFile) {
      ++m_skipped;
      report(split, UndoStatus::Changed, "skipped: it is no longer the file that was copied");
      return;
    }
    if (!result.ok()) {
      ++m_skipped;
      report(split, UndoStatus::Failed, "failed: " + platform::errorText(result.error), result.error);
      return;
    }
    ++m_processed;
    report(split, UndoStatus::Removed, "removed");
    return;
  }
  if (m_files.exists(split.from)) {
    ++m_skipped;
    report(split, UndoStatus::Taken, "skipped: the old name is taken");
    return;
  }
  const bool moved = split.kind == LoggedSplit::Kind::Moved;
  const platform::OpResult result =
      moved ? m_files.move(split.to, split.from) : m_files.rename(split.to, split.from);
  if (!result.ok()) {
    ++m_skipped;
    report(split, UndoStatus::Failed, "failed: " + platform::errorText(result.error), result.error);
    return;
  }
  ++m_processed;
  std::string message = moved ? "moved back" : "renamed back";
  if (tagged) message += "; the tag appended to it stays";
  report(split, moved ? UndoStatus::Moved : UndoStatus::Renamed, message);
}

/// Undo goes from the new path back to the old one.
void Undo::report(const LoggedSplit& split, UndoStatus status, const std::string& message,
                  int error) {
  const bool removal = split.kind == LoggedSplit::Kind::Copied;
  m_printer.line({split.to, removal ? "" : split.from, WordsOf(status).status, error, message,
                  IsUndoProblem(status)});
}

}  // namespace

int UndoRunLog(const std::string& logPath, FileOps& files, bool preview, ResultPrinter& printer,
               Terminal& terminal) {
  std::vector<LoggedChange> changes;
  switch (ReadRunLog(logPath, changes)) {
    case LogReadResult::Read:
      break;
    case LogReadResult::Unreadable:
      terminal.err("cannot read " + logPath);
      return ExitUsage;
    case LogReadResult::NotARunLog:
      terminal.err(logPath + " is not a run log of Orvanta");
      return ExitUsage;
  }
  Undo undo(files, printer);
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) undo.takeBack(*change);
  printer.summary({undo.total(), undo.skipped(), undo.processed(), false, preview});
  terminal.finish();
  return undo.skipped() > 0 ? ExitProblems : ExitDone;
}

namespace {

class PrintedUndo final : public UndoReport {
 public:
  explicit PrintedUndo(ResultPrinter& printer) : m_printer(printer) {}
  void outcome(const UndoOutcome& outcome) override {
    ++m_total;
    const StatusWords words = WordsOf(outcome.status);
    std::string message = words.message;
    if (outcome.status == UndoStatus::Failed) message += ": " + platform::errorText(outcome.error);
    if (!outcome.reason.empty()) message += ": " + outcome.reason;
    m_printer.line({outcome.path, outcome.restored, words.status, outcome.error, message,
                    IsUndoProblem(outcome.status)});
  }
  long total() const { return m_total; }

 private:
  ResultPrinter& m_printer;
  long m_total = 0;
};

}  // namespace

int ListRuns(bool json, Terminal& terminal) {
  for (const JournalRun& run : ListJournals(JournalFolder())) {
    const std::string name = run.path.substr(run.path.rfind(platform::PathSeparator) + 1);
    const std::string id = name.substr(0, name.size() - 6);
    if (json) {
      terminal.out(nlohmann::json{{"run", id},
                                  {"time", run.time},
                                  {"frontEnd", run.frontEnd},
                                  {"folder", run.folder},
                                  {"action", run.action},
                                  {"files", run.files}}
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      continue;
    }
    terminal.out(id + "  " + run.time + "  " + run.frontEnd + "  " + run.action + "  " +
                 std::to_string(run.files) + " files  " + run.folder);
  }
  terminal.finish();
  return ExitDone;
}

std::string JournalNamed(const std::string& argument) {
  const std::string folder = JournalFolder();
  if (argument.empty()) {
    const std::vector<JournalRun> runs = ListJournals(folder);
    return runs.empty() ? "" : runs.back().path;
  }
  for (const std::string& path : {JoinPath(folder, argument + ".jsonl"), JoinPath(folder, argument)})
    if (argument.find(platform::PathSeparator) == std::string::npos && platform::fileExists(path))
      return path;
  const std::string path = AbsoluteFolder(argument, platform::currentFolder());
  if (path.size() > 6 && path.compare(path.size() - 6, 6, ".jsonl") == 0) return path;
  return {};
}

int UndoRun(const std::string& journalPath, FileOps& files, bool preview, ResultPrinter& printer,
            Terminal& terminal) {
  JournalRun run;
  std::vector<JournalFile> journal;
  if (!ReadJournal(journalPath, run, journal)) {
    terminal.err("cannot read the journal " + journalPath);
    return ExitUsage;
  }
  PrintedUndo report(printer);
  const long problems = UndoJournal(run, journal, files, report);
  printer.summary({report.total(), problems, report.total() - problems, false, preview});
  terminal.finish();
  return problems > 0 ? ExitProblems : ExitDone;
}
