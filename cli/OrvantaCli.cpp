/*
 * Runs the console program: main turns the arguments into CliOptions, then either hands over to
 * RunUndo or builds a BatchPlan, checks it and runs it. A step that ends the program early returns
 * its exit status at once, so settings are stored only after PlanProblem has found nothing wrong.
 * RunUndo chooses what to take back, a journal or a run log, and the FileOps to do it with.
 */
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "cli/Options.h"
#include "cli/Undo.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Folders.h"
#include "run/Journal.h"
#include "run/Settings.h"
#include "run/UndoRun.h"

namespace {

int RunUndo(const CliOptions& options) {
  Terminal terminal(false);
  if (options.undoList) return ListRuns(options.json, terminal);
  ResultPrinter printer(terminal, options.json, false);
  SystemFileOps system;
  PreviewFileOps preview;
  FileOps& files = options.dryRun ? static_cast<FileOps&>(preview) : system;
  const std::string journal = JournalNamed(options.undoLog);
  // With no argument an empty journal means that no run is kept. With one it means that the
  // argument names no journal, and it is then read as the path of a run log.
  if (journal.empty() && options.undoLog.empty()) {
    terminal.err("no run is kept in " + JournalFolder());
    return ExitUsage;
  }
  if (journal.empty())
    return UndoRunLog(AbsoluteFolder(options.undoLog, platform::currentFolder()), files,
                      options.dryRun, printer, terminal);
  if (options.dryRun) return UndoRun(journal, files, true, printer, terminal);
  // An undo keeps a journal of its own, so that it can be taken back too.
  UndoRunJournal own(system, "cli", journal);
  if (!own.kept())
    terminal.err("warning: no journal of this undo can be kept in " + JournalFolder());
  return UndoRun(journal, own.files(), false, printer, terminal);
}

}  // namespace

int main(int argc, char** argv) {
  platform::useUserLocale();
  CliOptions options;
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  // Holds bare pointers into the strings of arguments, so that vector must stay alive and
  // unchanged until parsing is done.
  std::vector<const char*> texts;
  for (const std::string& argument : arguments) texts.push_back(argument.c_str());
  // ParseCommandLine thus gets at least one text, even from an empty argument list.
  if (texts.empty()) texts.push_back("orvanta-cli");
  if (const std::optional<int> status =
          ParseCommandLine(static_cast<int>(texts.size()), texts.data(), options))
    return *status;
  if (options.undo) return RunUndo(options);

  std::string problem;
  if (!ReadFileList(options, problem)) return ReportUsageError(problem);
  const std::optional<StoredSettings> stored = LoadStoredSettings();
  const BatchPlan plan = MakePlan(options, stored, platform::currentFolder());
  problem = PlanProblem(options, stored, plan);
  if (!problem.empty()) return ReportUsageError(problem);
  Terminal messages(false);
  for (const std::string& warning : PatternWarnings(plan.settings.pattern))
    messages.err("warning: " + warning);
  if (options.save && !SaveStoredSettings(plan.stored))
    messages.err("warning: the settings could not be stored");
  return RunBatchCommand(options, plan);
}
