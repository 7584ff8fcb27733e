#include "cli/BatchCommand.h"

#include "cli/ConsoleStatus.h"
#include "cli/Results.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/ErrorText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "run/CommandLine.h"
#include "run/Journal.h"
#include "run/JournaledFiles.h"
#include "run/RunLog.h"

namespace {

/// The real file system, where the folder of a new file is made as needed.
class FolderMakingFileOps final : public SystemFileOps {
 public:
  platform::OpResult copy(const std::string& from, const std::string& to) override {
    makeFolderOf(to);
    return SystemFileOps::copy(from, to);
  }
  platform::OpResult move(const std::string& from, const std::string& to) override {
    makeFolderOf(to);
    return SystemFileOps::move(from, to);
  }

 private:
  void makeFolderOf(const std::string& path) {
    const std::string folder = platform::folderOf(path);
    // Every file of a run goes to one folder: look it up once.
    if (folder == m_made) return;
    if (platform::makeFolderTree(folder)) m_made = folder;
  }
  std::string m_made;
};

/// `folder` with its separator at the end: a root has one already.
std::string WithSeparator(const std::string& folder) {
  return !folder.empty() && folder.back() == platform::PathSeparator
             ? folder
             : folder + platform::PathSeparator;
}

std::string ChildFolder(const std::string& folder, const std::string& name) {
  return WithSeparator(folder) + name;
}

/// One source folder and the target folder of its files.
struct FolderPair {
  std::string from;
  std::string to;
};

/// `from` and, going down, each folder below it with the same relative
/// folder under `to`. For a copy or a move the target's own tree is left
/// out, so that files already put there are not put there again: known by
/// the folder itself, whatever path (a link, another spelling) names it.
void AddTree(const std::string& from, const std::string& to, bool leaveOutTarget,
             const std::string& target, std::vector<FolderPair>& pairs) {
  pairs.push_back({from, to});
  for (const std::string& name : platform::ownSubfolders(from)) {
    const std::string child = ChildFolder(from, name);
    if (leaveOutTarget && platform::sameFolder(child, target)) continue;
    AddTree(child, ChildFolder(to, name), leaveOutTarget, target, pairs);
  }
}

/// Everything one command's runs share.
class BatchCommand {
 public:
  BatchCommand(const CliOptions& options, const BatchPlan& plan)
      : m_options(options),
        m_plan(plan),
        m_terminal(platform::isTerminal(platform::Stream::Error)),
        m_boxes(m_terminal),
        m_printer(m_terminal, options.json, options.quiet),
        m_log(m_clock),
        m_results(m_printer, m_terminal, m_log, plan.settings.logPath),
        m_status(m_terminal, m_boxes, m_results) {}

  /// The changes of the whole command go through its journal: one undo
  /// takes them all back.
  void startJournal();

  int run();

 private:
  void runFolder(const FolderPair& pair);
  void renameFiles();
  RunServices services();
  bool openLog();
  void showSettings();

  const CliOptions& m_options;
  const BatchPlan& m_plan;
  Terminal m_terminal;
  ConsoleBoxes m_boxes;
  SkippingDialogs m_dialogs;
  ResultPrinter m_printer;
  platform::SystemClock m_clock;
  RunLog m_log;
  RunResults m_results;
  ConsoleStatus m_status;
  FolderMakingFileOps m_files;
  std::unique_ptr<RunJournal> m_journal;
};

void BatchCommand::startJournal() {
  if (m_options.dryRun) return;
  RunSettings settings = m_plan.settings;
  if (!m_plan.folders.empty()) settings.fromDir = m_plan.folders.front();
  m_journal = std::make_unique<RunJournal>(m_files, "cli", settings, !m_plan.files.empty());
  if (!m_journal->kept())
    m_terminal.err("warning: no journal of this run can be kept in " + JournalFolder() +
                   "; undo will not find it");
}

int BatchCommand::run() {
  platform::catchInterrupt();
  if (!openLog()) return ExitUsage;
  if (m_options.verbose) showSettings();
  startJournal();

  if (!m_plan.files.empty()) {
    renameFiles();
  } else {
    const bool leaveOutTarget =
        m_plan.settings.action == FileAction::Copy || m_plan.settings.action == FileAction::Move;
    for (const std::string& folder : m_plan.folders) {
      std::vector<FolderPair> pairs;
      if (m_options.recursive)
        AddTree(folder, m_plan.settings.toDir, leaveOutTarget && folder != m_plan.settings.toDir,
                m_plan.settings.toDir, pairs);
      else
        pairs.push_back({folder, m_plan.settings.toDir});
      for (const FolderPair& pair : pairs) {
        if (platform::interruptRequested() || m_status.stopped()) break;
        runFolder(pair);
      }
    }
  }
  m_log.writeFooterAndClose();
  m_journal.reset();
  const bool logFailed = m_results.checkLog();
  const bool stopped = m_status.stopped() || platform::interruptRequested();
  const RunCounts& counts = m_status.counts();
  m_printer.summary(
      {counts.total, counts.skipped, counts.processed, stopped, m_plan.settings.preview});
  m_terminal.finish();
  if (stopped) return ExitInterrupted;
  if (m_results.readFailure() != 0) return ExitUsage;
  return counts.skipped > 0 || logFailed ? ExitProblems : ExitDone;
}

/// The log spans all of the folders, so that one undo takes the whole
/// command back; a preview writes none. A log given on the command line that
/// cannot be created stops the command before any file changes; a stored one
/// is left out with a warning, as the window does.
bool BatchCommand::openLog() {
  const RunSettings& settings = m_plan.settings;
  if (!m_plan.files.empty()) return true;
  if (!m_options.log || !settings.log || settings.preview) {
    OpenSharedLog(m_log, settings, m_boxes);
    return true;
  }
  if (!m_log.create(settings.logPath)) {
    const int error = m_log.createError();
    m_terminal.err("cannot create the run log " + EscapedLogText(settings.logPath) + ": " +
                   (error != 0 ? platform::errorText(error)
                               : "it names an MP3 file or something that is not a file"));
    return false;
  }
  m_log.writeHeader();
  return true;
}

std::string SpacesText(const RunSettings& settings) {
  switch (settings.spaces) {
    case SpacesChoice::Remove:
      return "remove";
    case SpacesChoice::Replace:
      return "replace:" + SpaceCharacterOf(settings);
    case SpacesChoice::None:
    case SpacesChoice::NoChange:
      break;
  }
  return "keep";
}

/// The settings of the runs, one set for each FOLDER.
void BatchCommand::showSettings() {
  const RunSettings& s = m_plan.settings;
  const std::vector<std::pair<std::string, std::string>> shared{
      {"pattern", s.pattern},
      {"spaces", SpacesText(s)},
      {"tags", TagSourcesText(s.tagSources)},
  };
  if (!m_plan.files.empty()) {
    m_printer.settings(shared);
    return;
  }
  const std::string action = s.action == FileAction::Copy   ? "copy"
                             : s.action == FileAction::Move ? "move"
                                                            : "rename";
  for (const std::string& folder : m_plan.folders) {
    std::vector<std::pair<std::string, std::string>> values{
        {"source", folder},
        {"target", s.action == FileAction::Rename ? folder : s.toDir},
        {"action", action},
    };
    values.insert(values.end(), shared.begin(), shared.end());
    values.emplace_back("log", s.log && !s.preview ? s.logPath : "");
    m_printer.settings(values);
  }
}

void BatchCommand::runFolder(const FolderPair& pair) {
  RunSettings settings = m_plan.settings;
  settings.fromDir = pair.from;
  settings.toDir = pair.to;
  // The command's own log takes the events, or there is none.
  settings.log = false;
  RunBatch(settings, services());
}

/// All files in one go, which stops after the file in hand on Ctrl+C.
void BatchCommand::renameFiles() {
  if (platform::interruptRequested()) return;
  RenameArguments(m_plan.files, platform::currentFolder(), m_plan.settings, services());
}

RunServices BatchCommand::services() {
  return RunServices{.status = m_status,
                     .boxes = m_boxes,
                     .tagDialog = m_dialogs,
                     .nameDialog = m_dialogs,
                     .clock = m_clock,
                     .files = m_journal ? m_journal->files() : m_files,
                     .log = m_log.isOpen() ? &m_log : nullptr};
}

}  // namespace

int RunBatchCommand(const CliOptions& options, const BatchPlan& plan) {
  return BatchCommand(options, plan).run();
}
