#include "run/BatchRun.h"

#include <charconv>
#include <string>
#include <string_view>

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "core/TagReader.h"
#include "platform/ErrorText.h"
#include "platform/FileSystem.h"
#include "run/Paths.h"
#include "run/RunLog.h"
#include "run/RunLogReader.h"

namespace {

/// The controls a run disables at its start, in this order, and enables again
/// at its end (ToGroupBox1 by its own rule).
constexpr RunControl SettingControls[] = {
    RunControl::FromGroupBox1,   RunControl::NameGroupBox1,  RunControl::SpacesGroupBox1,
    RunControl::CopyMoveRename1, RunControl::SkipAsk1,       RunControl::FromDir1,
    RunControl::ToDir1,          RunControl::NewNameEdit1,   RunControl::SpacesNoChange1,
    RunControl::SpacesRemove1,   RunControl::SpacesReplace1, RunControl::SpacesEdit1,
    RunControl::LogCheckBox1,
};

const std::string Mp3Pattern = "*.mp3";

/// One batch run in progress: what the per-file steps share.
class BatchRun {
 public:
  BatchRun(RunFlags& flags, const RunServices& services)
      : m_flags(flags),
        m_services(services),
        m_window(services.window),
        m_files(services.files),
        m_ownLog(services.clock),
        m_log(services.log != nullptr ? *services.log : m_ownLog) {}

  void run();

 private:
  void start();
  void countEntries(const std::string& fromDir);
  void processEntries(const std::string& fromDir);
  void handleFile(const std::string& fromDir, const std::string& entry);
  bool askForFreeName(const std::string& folder, std::string& newPath);
  void succeed(const std::string& source, const std::string& newPath, std::string_view verb,
               FileStatus status);
  void tell(const std::string& source, const std::string& target, FileStatus status, int error = 0);
  void fail(const std::string& source, const std::string& newPath, int code);
  void finish();

  RunFlags& m_flags;
  const RunServices& m_services;
  RunWindow& m_window;
  FileOps& m_files;
  RunLog m_ownLog;
  RunLog& m_log;
  platform::DirWalk m_walk;
  FileTag m_tag;
  std::string m_newName;
  std::string m_spaceCharacter;
  int m_tagResult = 0;
  /// Whether Copy and Move put their files into the source folder itself.
  bool m_targetIsSource = false;
};

void BatchRun::run() {
  start();
  const std::string fromDir = m_window.fromDir();
  countEntries(fromDir);
  m_window.setProgressPosition(0);
  m_window.setCounterText(RunCounter::Total, std::to_string(m_window.progressMax()));
  m_window.setCounterText(RunCounter::Skipped, "0");
  m_window.setCounterText(RunCounter::Processed, "0");
  m_spaceCharacter = SpaceCharacter(m_window.spacesRemoveSelected(),
                                    m_window.spacesReplaceSelected(), m_window.spacesEditText());
  processEntries(fromDir);
  finish();
}

void BatchRun::start() {
  m_flags.AbortRequested = false;
  m_window.setControlVisible(RunControl::Start1, false);
  m_window.setControlVisible(RunControl::Cancel1, true);
  m_flags.CanQuit = false;
  m_window.setControlEnabled(RunControl::ToGroupBox1, false);
  for (const RunControl control : SettingControls) m_window.setControlEnabled(control, false);
  m_window.setControlEnabled(RunControl::LogButton1, m_window.logChecked());
  m_window.setControlEnabled(RunControl::Quit1, true);
  m_window.repaintNow();

  // A move within one folder is a rename, and stays one.
  if (m_window.copyMoveRename() == ActionMove && m_window.toDir() == m_window.fromDir())
    m_window.setCopyMoveRename(ActionRename);

  if (m_services.log == nullptr && m_window.logChecked() &&
      !CreateRunLog(m_ownLog, m_window.logPath(), m_services.boxes))
    m_window.setLogChecked(false);
  m_ownLog.writeHeader();
}

/// Counts every matching entry, directories and hidden ones too, and leaves
/// each with exactly the archive attribute so the processing walk takes it.
void BatchRun::countEntries(const std::string& fromDir) {
  m_window.setProgressMax(0);
  platform::DirWalk counting;
  std::string entry;
  for (int code = counting.first(JoinPath(fromDir, Mp3Pattern), platform::AttrAll, entry);
       code == 0; code = counting.next(entry)) {
    m_window.setProgressMax(m_window.progressMax() + 1);
    m_files.setAttributes(JoinPath(fromDir, entry), platform::AttrArchive, counting.attributes());
  }
  counting.close();
}

void BatchRun::processEntries(const std::string& fromDir) {
  std::string entry;
  int code = m_walk.first(JoinPath(fromDir, Mp3Pattern), platform::AttrArchive, entry);
  if (code == platform::WalkNothingMatches) {
    m_services.boxes.showMessage(MessageKind::Warning, "No mp3-file found in " + fromDir + "!");
    m_log.writeEvent("ABORTED: No mp3-file found in " + fromDir + "!");
  } else if (code != 0) {
    const std::string number = std::to_string(code);
    m_services.boxes.showFault(MessageKind::Error,
                               "Error (" + number + ") opening the directory " + fromDir + "!",
                               {fromDir, platform::walkSystemError(code)});
    m_log.writeEvent("INTERNAL ERROR (" + number + ") opening the directory " + fromDir + "!");
  }
  if (code != 0 && m_services.report != nullptr) m_services.report->walkFailed(code);
  m_targetIsSource = platform::sameFolder(m_window.toDir(), fromDir);
  while (code == 0 && !m_flags.AbortRequested) {
    handleFile(fromDir, entry);
    // Fetched only now, so the walk sees the folder as this file left it.
    code = m_walk.next(entry);
    m_window.stepProgress();
    m_window.repaintNow();
    m_window.processEvents();
  }
}

void BatchRun::handleFile(const std::string& fromDir, const std::string& entry) {
  const std::string source = JoinPath(fromDir, entry);
  const bool ask = m_window.skipAsk() == WhenStuckAsk;
  const std::string pattern = m_window.newName();
  m_tagResult = ReadFileTag(source, m_window.tagSources(), pattern, m_tag, ask,
                            m_services.tagDialog, m_services.boxes);
  if (m_tagResult == -1) {
    AddToCounter(m_window, RunCounter::Skipped);
    m_log.writeEvent(source + " SKIPPED: " + source + " has no tag!");
    tell(source, "", FileStatus::NoTag);
    return;
  }
  m_newName = BuildNewName(m_tag.texts, pattern, m_spaceCharacter);

  const int action = m_window.copyMoveRename();
  if (action != ActionCopy && action != ActionMove && action != ActionRename) return;
  const std::string folder = action == ActionRename ? m_window.fromDir() : m_window.toDir();
  const std::string_view verb = action == ActionCopy   ? CopiedToText
                                : action == ActionMove ? MovedToText
                                                       : RenamedToText;
  const FileStatus done = action == ActionCopy   ? FileStatus::Copied
                          : action == ActionMove ? FileStatus::Moved
                                                 : FileStatus::Renamed;

  std::string newPath = JoinPath(folder, m_newName);
  const auto operate = [&] {
    return action == ActionCopy   ? m_files.copy(source, newPath)
           : action == ActionMove ? m_files.move(source, newPath)
                                  : m_files.rename(source, newPath);
  };
  // Most new paths are free. The operations refuse a taken name and then
  // change nothing, so their own answer stands in for an existence test; only
  // a failed one asks whether a file is there. Only a file at the new path can
  // be the source itself.
  platform::OpResult result = operate();
  if (!result.ok() && m_files.exists(newPath)) {
    // A move never tests for the same file: moving onto itself counts as taken.
    if (action != ActionMove && SameLongPath(source, newPath)) {
      succeed(source, newPath, verb, FileStatus::Unchanged);
      return;
    }
    if (!askForFreeName(folder, newPath)) {
      AddToCounter(m_window, RunCounter::Skipped);
      m_log.writeEvent(source + " SKIPPED: " + newPath + " already exists!");
      tell(source, newPath, FileStatus::Taken);
      return;
    }
    result = operate();
  }
  if (!result.ok()) {
    fail(source, newPath, result.error);
    return;
  }
  // The folder's order may list a new entry of the source folder after the
  // current one; each file is handled once.
  if (action == ActionRename || m_targetIsSource) m_walk.passOver(m_newName);
  succeed(source, newPath, verb, done);
}

/// While the name at `newPath` is taken and the user wants to be asked, asks
/// for another; true once a typed name is free, false when skipped or not
/// asked.
bool BatchRun::askForFreeName(const std::string& folder, std::string& newPath) {
  if (m_window.skipAsk() != WhenStuckAsk) return false;
  while (!m_services.nameDialog.askNewName(m_newName)) {
    newPath = JoinPath(folder, m_newName);
    if (!m_files.exists(newPath)) return true;
  }
  return false;
}

void BatchRun::succeed(const std::string& source, const std::string& newPath, std::string_view verb,
                       FileStatus status) {
  // A tag the user typed goes only onto the file the operation produced.
  if (m_tagResult == 1) m_files.appendTag(newPath, m_tag.block);
  m_log.writeEvent(source + std::string(verb) + newPath);
  if (m_tagResult == 1) m_log.writeEvent(std::string(TagAppendedToText) + newPath);
  // The new file has the source's bits, as the walk found them.
  m_files.setAttributes(newPath, 0, m_walk.attributes());
  AddToCounter(m_window, RunCounter::Processed);
  tell(source, newPath, status);
}

void BatchRun::fail(const std::string& source, const std::string& newPath, int code) {
  const std::string number = std::to_string(code);
  m_services.boxes.showFault(MessageKind::Error, "Internal error (" + number + ")!",
                             {newPath, code});
  m_log.writeEvent(source + " INTERNAL ERROR (" + number + ") ON " + newPath);
  AddToCounter(m_window, RunCounter::Skipped);
  tell(source, newPath, FileStatus::Failed, code);
}

void BatchRun::tell(const std::string& source, const std::string& target, FileStatus status,
                    int error) {
  if (m_services.report != nullptr) m_services.report->fileDone({source, target, status, error});
}

void BatchRun::finish() {
  m_walk.close();
  // Every file the run reported done keeps its new name through a power cut.
  const int action = m_window.copyMoveRename();
  m_files.flushFolder(action == ActionRename ? m_window.fromDir() : m_window.toDir());
  if (action == ActionMove) m_files.flushFolder(m_window.fromDir());
  m_ownLog.writeFooterAndClose();
  m_flags.CanQuit = true;
  m_window.setControlEnabled(RunControl::ToGroupBox1, m_window.copyMoveRename() != ActionRename);
  for (const RunControl control : SettingControls) m_window.setControlEnabled(control, true);
  m_window.setControlEnabled(RunControl::LogButton1, m_window.logChecked());
  m_window.setControlEnabled(RunControl::Quit1, true);
  m_window.setControlVisible(RunControl::Cancel1, false);
  m_window.setControlVisible(RunControl::Start1, true);
}

}  // namespace

void RunBatch(RunFlags& flags, const RunServices& services) { BatchRun(flags, services).run(); }

bool CreateRunLog(RunLog& log, const std::string& path, MessageBoxes& boxes) {
  if (log.create(path)) return true;
  boxes.showFault(MessageKind::Warning,
                  "Could not create log file: " + path + ". Continuing without a logfile.",
                  {path, log.createError()});
  return false;
}

void AddToCounter(RunWindow& window, RunCounter counter) {
  const std::string text = window.counterText(counter);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  window.setCounterText(counter, std::to_string(value + 1));
}
