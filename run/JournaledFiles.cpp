#include "run/JournaledFiles.h"

#include <algorithm>
#include <utility>

#include "run/Paths.h"

namespace {

JournalFile Record(JournalOp op, const std::string& from, const std::string& to,
                   const platform::FileIdentity& source) {
  JournalFile file;
  file.op = op;
  file.from = from;
  file.to = to;
  file.source = source;
  return file;
}

/// The intent of changing `from` as it is now, and whether `to` is free.
JournalFile IntentOf(JournalOp op, const std::string& from, const std::string& to) {
  JournalFile file = Record(op, from, to, platform::identityOf(from));
  file.targetFree = platform::storedName(to).empty();
  return file;
}

}  // namespace

platform::OpResult JournaledFiles::copy(const std::string& from, const std::string& to) {
  return change(JournalOp::Copy, from, to);
}

platform::OpResult JournaledFiles::copyReady(const std::string& from, const std::string& to,
                                             platform::ReadyCopy& ready) {
  return changeReady(JournalOp::Copy, from, to, ready);
}

platform::OpResult JournaledFiles::move(const std::string& from, const std::string& to) {
  return change(JournalOp::Move, from, to);
}

platform::OpResult JournaledFiles::moveReady(const std::string& from, const std::string& to,
                                             platform::ReadyCopy& ready) {
  return changeReady(JournalOp::Move, from, to, ready);
}

platform::OpResult JournaledFiles::rename(const std::string& from, const std::string& to) {
  return change(JournalOp::Rename, from, to);
}

platform::OpResult JournaledFiles::removeCopy(const std::string& path,
                                              const platform::FileIdentity& identity,
                                              const std::string& source, bool tagged) {
  // Taken back by copying `source` to `path` again.
  const long number = m_journal.intent(Record(JournalOp::Remove, source, path, identity), true);
  const platform::OpResult result = m_inner.removeCopy(path, identity, source, tagged);
  m_journal.done(number, result.error, {});
  return result;
}

platform::OpResult JournaledFiles::removeMade(const std::string& path,
                                              const platform::FileIdentity& made,
                                              const std::string& source) {
  // Taken back as a copy is: by copying `source` again (without the tag the
  // run gave it, which only the removed file held).
  const long number = m_journal.intent(Record(JournalOp::Remove, source, path, made), true);
  const platform::OpResult result = m_inner.removeMade(path, made, source);
  m_journal.done(number, result.error, {});
  return result;
}

void JournaledFiles::appendTag(const std::string& path, const TID3Tag& block) {
  m_inner.appendTag(path, block);
  if (path == m_lastTarget) m_journal.tagged(m_last);
}

platform::OpResult JournaledFiles::copyFramed(const std::string& from, const std::string& to,
                                              const platform::CopyFrame& frame, bool keepSource,
                                              bool rename) {
  // Always a new file, never the source's identity: its intent is flushed on
  // its own and its identity recorded, so undo finds it under the new name.
  const JournalOp op = keepSource ? JournalOp::Copy : rename ? JournalOp::Rename : JournalOp::Move;
  m_lastTarget.clear();
  if (!keepSource) m_identities.changed(from);
  m_last = m_journal.intent(IntentOf(op, from, to), true);
  const platform::OpResult result = m_inner.copyFramed(from, to, frame, keepSource, rename);
  m_journal.done(m_last, result.error,
                 result.ok() ? platform::identityOf(to) : platform::FileIdentity{});
  if (result.ok()) m_journal.tagged(m_last);
  return result;
}

void JournaledFiles::walking(const std::string& folder, const platform::DirWalk* walk) {
  // The files of a listing that is gone are known no longer.
  if (!m_walked.empty()) m_identities.forget(m_walked);
  m_walked = walk != nullptr ? FolderOfEntries(folder) : std::string();
  m_walkListing.walk = walk;
  m_position = static_cast<std::size_t>(-1);
  m_seen = {};
}

void JournaledFiles::flushFolder(const std::string& folder) {
  m_inner.flushFolder(folder);
  // On disk at the journal's end; until then a lost record is found by the
  // announcement or the durable intent before it.
  m_journal.write();
}

platform::FileIdentity JournaledFiles::announced(JournalOp op, const std::string& from,
                                                 const std::string& to, bool take) {
  if (op == JournalOp::Copy || !m_announceFolders) return {};
  std::string_view name = platform::entryNameIn(from, m_lastAnnounced);
  if (name.empty()) {
    const std::string folder = platform::folderOf(from);
    if (m_announced.insert(folder).second)
      m_journal.announce(
          folder, op, platform::folderOf(to), [this, &folder](const AnnouncedFiles::Each& each) {
            m_identities.add(folder, each, folder == m_walked ? &m_walkListing : nullptr);
          });
    m_lastAnnounced = folder;
    name = platform::entryNameIn(from, m_lastAnnounced);
  }
  // The walk's entry the run reads and changes now: its name is at the
  // place the walk said, and the run saw the file there itself.
  const bool handled = m_walkListing.walk != nullptr && m_position < m_walkListing.count() &&
                       m_lastAnnounced == m_walked && name == m_walkListing.name(m_position);
  const platform::FileIdentity known =
      take ? m_identities.takeListed(from, handled ? m_position : static_cast<std::size_t>(-1))
           : m_identities.find(from);
  // Another file than the one announced stands at the name now: its change
  // takes an intent of its own.
  if (handled && m_seen.found() && !m_seen.sameFile(known)) return {};
  if (!known.found() || op != JournalOp::Move) return known;
  // Across volumes the move makes a new file, which no identity finds.
  const std::string target = platform::folderOf(to);
  auto volume = m_volumes.find(target);
  if (volume == m_volumes.end())
    volume = m_volumes.emplace(target, platform::volumeOf(target)).first;
  return volume->second == known.volume ? known : platform::FileIdentity{};
}

platform::OpResult JournaledFiles::operate(JournalOp op, const std::string& from,
                                           const std::string& to) {
  if (op == JournalOp::Copy && m_ready != nullptr) return m_inner.copyReady(from, to, *m_ready);
  if (op == JournalOp::Move && m_ready != nullptr) return m_inner.moveReady(from, to, *m_ready);
  return op == JournalOp::Copy   ? m_inner.copy(from, to)
         : op == JournalOp::Move ? m_inner.move(from, to)
                                 : m_inner.rename(from, to);
}

platform::OpResult JournaledFiles::changeReady(JournalOp op, const std::string& from,
                                               const std::string& to, platform::ReadyCopy& ready) {
  m_ready = &ready;
  const platform::OpResult result = change(op, from, to);
  m_ready = nullptr;
  return result;
}

platform::OpResult JournaledFiles::change(JournalOp op, const std::string& from,
                                          const std::string& to) {
  m_lastTarget.clear();
  // Taken: changed again in this run, the file is known no longer, and takes
  // an intent of its own like any file the run did not announce.
  const platform::FileIdentity source = announced(op, from, to, true);
  if (source.found()) {
    // The announcement was the intent; the file keeps its identity.
    const platform::OpResult result = operate(op, from, to);
    m_last = m_journal.outcome(op, from, to, source, result.error);
    if (result.ok()) m_lastTarget = to;
    return result;
  }
  m_last = takePlanned(op, from, to);
  if (m_last == 0) m_last = m_journal.intent(IntentOf(op, from, to), true);
  const platform::OpResult result = operate(op, from, to);
  m_journal.done(m_last, result.error,
                 result.ok() ? platform::identityOf(to) : platform::FileIdentity{});
  if (result.ok()) m_lastTarget = to;
  return result;
}

void JournaledFiles::willMake(bool move, const std::string& from, const std::string& to,
                              const std::function<std::vector<Coming>()>& later) {
  const JournalOp op = move ? JournalOp::Move : JournalOp::Copy;
  const auto planned = [&](const Coming& change) {
    return std::any_of(m_planned.begin(), m_planned.end(), [&](const Planned& p) {
      return p.from == change.from || p.to == change.to;
    });
  };
  if (std::any_of(m_planned.begin(), m_planned.end(),
                  [&](const Planned& p) { return p.op == op && p.from == from && p.to == to; }))
    return;
  // A move within one volume is announced with its folder, which also comes
  // before the intents of the moves from that folder.
  if (move && announced(op, from, to, false).found()) return;
  // A file after this one, planned for the name this one takes, finds that
  // name taken at its turn: its intent is written then, and says so.
  for (auto p = m_planned.begin(); p != m_planned.end();) {
    if (p->from != from && p->to != to) {
      ++p;
      continue;
    }
    cancel(*p);
    p = m_planned.erase(p);
  }
  // This file comes before every file planned so far.
  m_planned.push_front(plan(op, from, to));
  for (const Coming& next : later())
    if (!planned(next)) m_planned.push_back(plan(op, next.from, next.to));
  m_journal.flush();
}

JournaledFiles::Planned JournaledFiles::plan(JournalOp op, const std::string& from,
                                             const std::string& to) {
  return {op, from, to, m_journal.intent(IntentOf(op, from, to), false)};
}

long JournaledFiles::takePlanned(JournalOp op, const std::string& from, const std::string& to) {
  const auto found = std::find_if(m_planned.begin(), m_planned.end(),
                                  [&](const Planned& p) { return p.from == from; });
  if (found == m_planned.end()) return 0;
  // The run changes its files in order: those before this one were passed over.
  for (auto p = m_planned.begin(); p != found; ++p) cancel(*p);
  const long number = found->op == op && found->to == to ? found->number : 0;
  if (number == 0) cancel(*found);
  m_planned.erase(m_planned.begin(), found + 1);
  return number;
}

void JournaledFiles::cancel(const Planned& planned) {
  m_journal.done(planned.number, platform::ErrorCancelled, {});
}

void JournaledFiles::dropComing() {
  for (const Planned& planned : m_planned) cancel(planned);
  m_planned.clear();
}

RunJournal::RunJournal(FileOps& inner, const std::string& frontEnd, const RunSettings& settings,
                       bool fileList)
    : m_inner(inner), m_files(inner, m_journal, !fileList) {
  JournalRun run;
  run.frontEnd = frontEnd;
  const FileAction action = settings.action;
  run.action = fileList                     ? "files"
               : action == FileAction::Copy ? "copy"
               : action == FileAction::Move ? "move"
                                            : "rename";
  run.folder = fileList ? "" : settings.fromDir;
  run.target = fileList ? "" : action == FileAction::Rename ? settings.fromDir : settings.toDir;
  run.settings = {{"NewName", settings.pattern},
                  {"SpacesEdit", settings.spacesEdit},
                  {"LogLabel", settings.log ? settings.logPath : ""}};
  m_kept = m_journal.start(JournalFolder(), run);
}
