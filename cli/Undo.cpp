/*
 * Takes back earlier runs and lists the kept ones. UndoRunLog and UndoRun work alike: they read
 * the whole record first, let the undo logic change files through the given FileOps, print each
 * outcome through PrintedUndo and end with a summary and an exit status. They differ in the record
 * they read, a run log or a journal. JournalNamed finds the journal for an argument and accepts
 * the ids that ListRuns prints.
 */
#include "cli/Undo.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "cli/Options.h"
#include "platform/ErrorText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "run/Journal.h"
#include "run/LogUndo.h"
#include "run/Paths.h"
#include "run/RunLogReader.h"
#include "run/Undo.h"

namespace {

// Both pointers refer to string literals, so the struct owns nothing and can be copied freely.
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
    // This and the other skipping statuses say only "skipped"; the particular cause is added from
    // the outcome's reason in PrintedUndo.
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
  // Reached only by a value outside the named ones. The switch has no default, so compilers can
  // warn when a new status is not worded above.
  return {"failed", "failed"};
}

// Prints outcomes as they arrive and counts them, since the undo functions return only the number
// of problems and the summary needs the total too.
class PrintedUndo final : public UndoReport {
 public:
  explicit PrintedUndo(ResultPrinter& printer) : m_printer(printer) {}
  void outcome(const UndoOutcome& outcome) override {
    ++m_total;
    const StatusWords words = WordsOf(outcome.status);
    std::string message = words.message;
    if (outcome.status == UndoStatus::Failed) message += ": " + platform::errorText(outcome.error);
    const bool problem = IsUndoProblem(outcome.status);
    // A reason explains a problem after a colon, as in "skipped: reason", and is a side remark
    // after a semicolon otherwise, as in "renamed back; reason". For Failed it follows the
    // system's error text.
    if (!outcome.reason.empty()) message += (problem ? ": " : "; ") + outcome.reason;
    m_printer.line({outcome.path, outcome.restored, words.status, outcome.error, message, problem});
  }
  long total() const { return m_total; }

 private:
  ResultPrinter& m_printer;
  long m_total = 0;
};

}  // namespace

int UndoRunLog(const std::string& logPath, FileOps& files, bool preview, ResultPrinter& printer,
               Terminal& terminal) {
  std::vector<LoggedChange> changes;
  // Both failing results return before the undo starts, so no file is touched and no summary is
  // printed.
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
  PrintedUndo report(printer);
  const long problems = UndoLoggedChanges(changes, files, report);
  // Problems count as skipped and the remainder as processed: 5 outcomes with 2 problems give
  // total 5, skipped 2, processed 3.
  printer.summary({report.total(), problems, report.total() - problems, false, preview});
  terminal.finish();
  return problems > 0 ? ExitProblems : ExitDone;
}

int ListRuns(bool json, Terminal& terminal) {
  for (const JournalRun& run : ListJournals(JournalFolder())) {
    // If the path has no separator, rfind gives npos, and adding 1 wraps to 0, which keeps the
    // whole path as the name.
    const std::string name = run.path.substr(run.path.rfind(platform::PathSeparator) + 1);
    // Cuts the six characters of ".jsonl". JournalNamed puts them back, so the printed id can be
    // given to undo as it is; the two must change together.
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
  // The id is tried before the full file name. An argument with a path separator is not looked up
  // in the journal folder, so it cannot reach other folders from there.
  for (const std::string& path : {JoinPath(folder, argument + ".jsonl"), JoinPath(folder, argument)})
    if (argument.find(platform::PathSeparator) == std::string::npos && platform::fileExists(path))
      return path;
  const std::string path = AbsoluteFolder(argument, platform::currentFolder());
  // Only the ending is tested, not whether the file exists; UndoRun reports one it cannot read.
  // Any other path gives an empty result, which makes RunUndo treat the argument as a run log.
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
