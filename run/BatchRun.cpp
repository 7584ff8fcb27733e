#include "run/BatchRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "core/NameFit.h"
#include "core/TagReader.h"
#include "platform/DirWalk.h"
#include "platform/ErrorText.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/NameLimits.h"
#include "run/Paths.h"
#include "run/ReadAhead.h"
#include "run/RunLog.h"
#include "run/RunLogReader.h"

namespace {

const std::string Mp3Pattern = "*.mp3";
/// How many files the tags are read ahead of the one the run is at, and the
/// copies made ahead.
constexpr std::size_t ReadAheadFiles = 64;
constexpr std::size_t CopiesAhead = 8;

/// One batch run in progress: what the per-file steps share.
class BatchRun {
 public:
  BatchRun(const RunSettings& settings, const RunServices& services)
      : m_settings(settings),
        m_services(services),
        m_status(services.status),
        m_files(settings.preview ? m_overlay : services.files),
        m_ownLog(services.clock),
        m_log(services.log != nullptr && !settings.preview ? *services.log : m_ownLog) {}

  /// Also when the run ends by an exception: the file system must not keep
  /// the walk's folder, or its listing, past the walk.
  ~BatchRun() {
    m_files.walking(m_settings.fromDir, nullptr);
    m_files.holding(m_settings.fromDir, -1);
  }
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  void run();

 private:
  void start();
  int countEntries();
  void processEntries();
  platform::Looked look(std::size_t position, unsigned& attributes);
  void readTag(const std::string& entry, const std::string& source);
  void handleFile(const std::string& entry);
  bool askForFreeName(const std::string& folder, std::string& newPath);
  std::vector<FileOps::Coming> madeAhead(const std::string& folder);
  std::string newNameOf(const TagTexts& texts) const;
  void succeed(std::string source, std::string newPath, std::string_view verb, FileStatus status);
  void skip(const std::string& source, const std::string& target, FileStatus status, int error = 0);
  void fail(const std::string& source, const std::string& newPath, int code);
  void finish();

  /// A copy: a Move within one folder becomes a Rename, and a log that
  /// cannot be created switches logging off.
  RunSettings m_settings;
  const RunServices& m_services;
  RunStatus& m_status;
  /// What a preview plays its run on.
  PreviewFileOps m_overlay;
  FileOps& m_files;
  RunLog m_ownLog;
  RunLog& m_log;
  RunEnd m_end;
  platform::DirWalk m_walk;
  /// The folder the walk holds, through which a rename reads and renames its
  /// files; -1 for the other actions, which go by path.
  std::intptr_t m_held = -1;
  /// Reads the files the walk comes to next while the run is at this one.
  std::optional<ReadAhead> m_readAhead;
  /// What the read ahead learned of the entry the walk reported last.
  ReadAhead::Entry m_ahead;
  /// The file whose tag was read for that entry.
  platform::FileIdentity m_seen;
  FileTag m_tag;
  std::string m_newName;
  std::string m_spaceCharacter;
  /// What the file system of the new names' folder takes.
  platform::NameLimits m_limits;
  TagRead::Result m_tagResult = TagRead::Tagged;
  /// Whether the operation made the new file with the typed tag in it.
  bool m_framed = false;
  /// Whether Copy and Move put their files into the source folder itself.
  bool m_targetIsSource = false;
};

void BatchRun::run() {
  start();
  m_end.counts.total = countEntries();
  m_status.runStarted(m_end.counts.total);
  m_spaceCharacter = SpaceCharacterOf(m_settings);
  m_limits = platform::nameLimits(m_settings.action == FileAction::Rename ? m_settings.fromDir
                                                                           : m_settings.toDir);
  processEntries();
  finish();
}

void BatchRun::start() {
  // A move within one folder is a rename, and stays one.
  if (m_settings.action == FileAction::Move && m_settings.toDir == m_settings.fromDir) {
    m_settings.action = FileAction::Rename;
    // A preview changes no setting either.
    m_end.moveBecameRename = !m_settings.preview;
  }
  if (m_settings.preview) m_settings.whenStuck = WhenStuck::Skip;
  if (m_services.log == nullptr && m_settings.log && !m_settings.preview &&
      !CreateRunLog(m_ownLog, m_settings.logPath, m_services.boxes)) {
    m_settings.log = false;
    m_end.loggingSwitchedOff = true;
  }
  m_ownLog.writeHeader();
}

/// Counts every matching entry, directories and hidden ones too, and leaves
/// each with exactly the archive attribute so the processing walk takes it.
/// What the listing tells of an entry is not looked up again; on POSIX that
/// leaves a regular file's read-only bit to handleFile. The processing walk
/// goes over the names listed here again.
int BatchRun::countEntries() {
  int total = 0;
  m_walk.takeListedAttributes();
  std::string entry;
  for (int code = m_walk.first(JoinPath(m_settings.fromDir, Mp3Pattern), platform::AttrAll, entry);
       code == 0; code = m_walk.next(entry)) {
    ++total;
    m_files.setAttributes(JoinPath(m_settings.fromDir, entry), platform::AttrArchive,
                          m_walk.attributes());
  }
  m_walk.takeListedAttributes(false);
  return total;
}

void BatchRun::processEntries() {
  const std::string& fromDir = m_settings.fromDir;
  std::string entry;
  // A preview leaves the attributes as they are: it takes what the counting
  // walk would have left with exactly the archive bit.
  const unsigned filter = m_settings.preview
                              ? platform::AttrArchive | platform::AttrHidden | platform::AttrSystem
                              : platform::AttrArchive;
  const bool copying = m_settings.action != FileAction::Rename &&
                       m_settings.action != FileAction::None && !m_settings.preview;
  // A rename reads and renames each file through the folder the walk holds,
  // so both reach the same file whatever is moved meanwhile.
  m_held = m_settings.action == FileAction::Rename ? m_walk.folderHandle() : -1;
  m_readAhead.emplace(fromDir, m_held, m_settings.tagSources, m_settings.pattern,
                      [this](const TagTexts& texts) { return newNameOf(texts); },
                      ReadAhead::threadsHere(), copying ? CopiesAhead : ReadAheadFiles,
                      copying ? platform::folderOf(JoinPath(m_settings.toDir, Mp3Pattern)) : "",
                      m_settings.action == FileAction::Move ? platform::ReadyCopy::For::Move
                                                            : platform::ReadyCopy::For::Copy);
  m_walk.lookWith(
      [this](std::size_t position, unsigned& attributes) { return look(position, attributes); });
  m_walk.again(JoinPath(fromDir, Mp3Pattern), filter, entry);
  m_files.holding(fromDir, m_held);
  // A journal names the files of this listing, without a listing of its own.
  m_files.walking(fromDir, &m_walk);
  const platform::WalkResult walked = m_walk.result();
  if (walked.status == platform::WalkStatus::NothingMatches) {
    m_services.boxes.showMessage(MessageKind::Warning, "No mp3-file found in " + fromDir + "!");
    m_log.writeEvent("ABORTED: No mp3-file found in " + fromDir + "!");
  } else if (!walked.found()) {
    const std::string number = std::to_string(walked.code);
    m_services.boxes.showFault(MessageKind::Error,
                               "Error (" + number + ") opening the directory " + fromDir + "!",
                               {fromDir, walked.systemError()});
    m_log.writeEvent("INTERNAL ERROR (" + number + ") opening the directory " + fromDir + "!");
  }
  if (!walked.found()) m_status.walkFailed(walked);
  m_targetIsSource = platform::sameFolder(m_settings.toDir, fromDir);
  bool stop = false;
  for (bool more = walked.found(); more && !stop;) {
    handleFile(entry);
    // Fetched only now, so the walk sees the folder as this file left it.
    m_walk.next(entry);
    more = m_walk.result().found();
    stop = m_status.keepResponsive();
  }
}

/// The walk's look at a listed entry: the read ahead opened it, and what it
/// is comes from that open.
platform::Looked BatchRun::look(std::size_t position, unsigned& attributes) {
  m_readAhead->take(
      position, m_walk.listedCount(),
      [this](std::size_t at) -> std::string_view { return m_walk.listedName(at); }, m_ahead);
  switch (m_ahead.kind) {
    case platform::File::Entry::File:
    case platform::File::Entry::Folder:
      attributes = m_ahead.attributes;
      return platform::Looked::Attributes;
    case platform::File::Entry::Gone:
      return platform::Looked::Gone;
    case platform::File::Entry::Unknown:
      break;
  }
  return platform::Looked::Unknown;
}

/// The tag of the file `entry` at `source` and the new name it gives, as
/// read ahead where that read stands: the missing-tag dialog and any file the
/// read ahead could not take are read now.
void BatchRun::readTag(const std::string& entry, const std::string& source) {
  const bool ask = m_settings.whenStuck == WhenStuck::Ask;
  if (m_ahead.kind == platform::File::Entry::File && (m_ahead.result != TagRead::Skipped || !ask)) {
    m_ahead.showBoxes(m_services.boxes);
    m_tag = std::move(m_ahead.tag);
    m_tagResult = m_ahead.result;
    m_newName = std::move(m_ahead.newName);
    m_seen = m_ahead.seen;
    if (m_ahead.copyError > 0) m_readAhead->stopCopies();
    return;
  }
  platform::File file;
  OpenTagFileIn(file, m_held, entry, source, m_services.boxes);
  m_seen = file.isOpen() ? file.identity() : platform::FileIdentity{};
  m_tagResult = ReadFileTag(file, source, m_settings.tagSources, m_settings.pattern, m_tag, ask,
                            m_services.tagDialog, m_services.boxes);
  if (m_tagResult != TagRead::Skipped) m_newName = newNameOf(m_tag.texts);
}

void BatchRun::handleFile(const std::string& entry) {
  std::string source = JoinPath(m_settings.fromDir, entry);
  // The counting walk saw no read-only bit that the listing did not tell.
  if ((m_walk.attributes() & platform::AttrReadOnly) != 0)
    m_files.setAttributes(source, platform::AttrArchive, m_walk.attributes());
  readTag(entry, source);
  if (m_tagResult == TagRead::Skipped) {
    m_log.writeEvent({source, " SKIPPED: ", source, " has no tag!"});
    skip(source, "", FileStatus::NoTag);
    return;
  }

  const FileAction action = m_settings.action;
  if (action == FileAction::None) return;
  const std::string& folder = action == FileAction::Rename ? m_settings.fromDir : m_settings.toDir;
  const std::string_view verb = action == FileAction::Copy   ? CopiedToText
                                : action == FileAction::Move ? MovedToText
                                                             : RenamedToText;
  const FileStatus done = action == FileAction::Copy   ? FileStatus::Copied
                          : action == FileAction::Move ? FileStatus::Moved
                                                       : FileStatus::Renamed;

  std::string newPath = JoinPath(folder, m_newName);
  // Refused before it is tried, so a preview, which tries nothing, says so too.
  if (!PathFits(newPath, m_limits)) {
    fail(source, newPath, platform::ErrorNameTooLong);
    return;
  }
  // The tag goes in while the new file is made, so it is never seen without it.
  const std::optional<TypedTagFrame> typed =
      m_tagResult == TagRead::Entered
          ? FrameForTypedTagIn(m_held, entry, source, m_tag.texts, m_tag.block)
          : std::nullopt;
  m_framed = false;
  m_files.handling(m_walk.position(), m_seen);
  const auto operate = [&] {
    if (typed) {
      const platform::OpResult made = m_files.copyFramed(
          source, newPath, typed->frame(), action == FileAction::Copy, action == FileAction::Rename);
      m_framed = made.ok();
      return made;
    }
    if (action != FileAction::Rename && m_ahead.copy.madeFor(newPath))
      m_files.willMake(action == FileAction::Move, source, newPath,
                       [&] { return madeAhead(folder); });
    return action == FileAction::Copy   ? m_files.copyReady(source, newPath, m_ahead.copy)
           : action == FileAction::Move ? m_files.moveReady(source, newPath, m_ahead.copy)
                                        : m_files.rename(source, newPath);
  };
  // Most new paths are free. The operations refuse a taken name and then
  // change nothing, so their own answer stands in for an existence test; only
  // a failed one asks whether a file is there. Only a file at the new path can
  // be the source itself.
  platform::OpResult result = operate();
  if (!result.ok() && m_files.exists(newPath)) {
    // A move never tests for the same file: moving onto itself counts as taken.
    if (action != FileAction::Move && SameLongPath(source, newPath)) {
      succeed(std::move(source), std::move(newPath), verb, FileStatus::Unchanged);
      return;
    }
    if (!askForFreeName(folder, newPath)) {
      m_log.writeEvent({source, " SKIPPED: ", newPath, " already exists!"});
      skip(source, newPath, FileStatus::Taken);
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
  if (action == FileAction::Rename || m_targetIsSource) m_walk.passOver(m_newName);
  succeed(std::move(source), std::move(newPath), verb, done);
}

/// The copies being made ahead of the files after this one, each with the
/// new path in `folder` its turn gives it unless the run finds that taken.
std::vector<FileOps::Coming> BatchRun::madeAhead(const std::string& folder) {
  std::vector<FileOps::Coming> coming;
  m_readAhead->forEachTagged([&](std::string_view name, const TagTexts& texts) {
    std::string to = JoinPath(folder, newNameOf(texts));
    if (PathFits(to, m_limits))
      coming.push_back({JoinPath(m_settings.fromDir, std::string(name)), std::move(to)});
    return true;
  });
  return coming;
}

/// The name the pattern gives a file of `texts`, cut to fit the target folder.
std::string BatchRun::newNameOf(const TagTexts& texts) const {
  return FitNewName(BuildNewName(texts, m_settings.pattern, m_spaceCharacter), m_spaceCharacter,
                    m_limits);
}

/// While the name at `newPath` is taken and the user wants to be asked, asks
/// for another; true once a typed name is free, false when skipped or not
/// asked.
bool BatchRun::askForFreeName(const std::string& folder, std::string& newPath) {
  if (m_settings.whenStuck != WhenStuck::Ask) return false;
  while (!m_services.nameDialog.askNewName(m_newName)) {
    newPath = JoinPath(folder, m_newName);
    if (!m_files.exists(newPath)) return true;
  }
  return false;
}

void BatchRun::succeed(std::string source, std::string newPath, std::string_view verb,
                       FileStatus status) {
  // A tag the user typed goes only onto the file the operation produced.
  if (m_tagResult == TagRead::Entered && !m_framed) m_files.appendTag(newPath, m_tag.block);
  m_log.writeEvent({source, verb, newPath});
  if (m_tagResult == TagRead::Entered) m_log.writeEvent({TagAppendedToText, newPath});
  // The new file has the source's bits, as the walk found them.
  m_files.setAttributes(newPath, 0, m_walk.attributes());
  ++m_end.counts.processed;
  m_status.fileDone({std::move(source), std::move(newPath), status, 0}, m_end.counts);
}

void BatchRun::fail(const std::string& source, const std::string& newPath, int code) {
  const std::string number = std::to_string(code);
  m_services.boxes.showFault(MessageKind::Error,
                             code == platform::ErrorNameTooLong ? TooLongText(newPath, m_limits)
                                                                : "Internal error (" + number + ")!",
                             {newPath, code});
  m_log.writeEvent(source + " INTERNAL ERROR (" + number + ") ON " + newPath);
  skip(source, newPath, FileStatus::Failed, code);
}

void BatchRun::skip(const std::string& source, const std::string& target, FileStatus status,
                    int error) {
  ++m_end.counts.skipped;
  m_status.fileDone({source, target, status, error}, m_end.counts);
}

void BatchRun::finish() {
  m_files.walking(m_settings.fromDir, nullptr);
  // The threads read through the walk's folder until they stop.
  m_readAhead.reset();
  // Every file the run reported done keeps its new name through a power cut,
  // in the folder it was renamed in wherever that is now.
  const FileAction action = m_settings.action;
  m_files.flushFolder(action == FileAction::Rename ? m_settings.fromDir : m_settings.toDir);
  if (action == FileAction::Move) m_files.flushFolder(m_settings.fromDir);
  m_files.holding(m_settings.fromDir, -1);
  m_walk.close();
  m_ownLog.writeFooterAndClose();
  // A log that stopped taking lines is said once, when the run is over: the
  // files went on being handled without it.
  if (const int error = m_ownLog.writeError(); error != 0)
    m_services.boxes.showFault(MessageKind::Warning,
                               "Could not write log file: " + m_settings.logPath +
                                   ". The log ends before the run did.",
                               {m_settings.logPath, error});
  m_status.runFinished(m_end);
}

}  // namespace

void RunBatch(const RunSettings& settings, const RunServices& services) {
  BatchRun(settings, services).run();
}

bool CreateRunLog(RunLog& log, const std::string& path, MessageBoxes& boxes) {
  if (log.create(path)) return true;
  boxes.showFault(MessageKind::Warning,
                  "Could not create log file: " + path + ". Continuing without a logfile.",
                  {path, log.createError()});
  return false;
}

bool OpenSharedLog(RunLog& log, const RunSettings& settings, MessageBoxes& boxes) {
  if (!settings.log || settings.preview || !CreateRunLog(log, settings.logPath, boxes))
    return false;
  log.writeHeader();
  return true;
}
