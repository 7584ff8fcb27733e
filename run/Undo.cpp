#include "run/Undo.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "run/Paths.h"

namespace {

/// A volume number that no file has: what the journal counted under a
/// number that another volume holds now.
constexpr std::uint64_t NoVolume = std::numeric_limits<std::uint64_t>::max();

/// What the numbers of the volumes a journal names are now. A volume mounted
/// again may have come back under another number, and another volume may
/// hold its old one; their lasting names tell. Each volume is looked up
/// through the folders the journal names, where every file undo looks at
/// is.
class VolumesNow {
 public:
  VolumesNow(const JournalRun& run, const std::vector<JournalFile>& files) {
    // An earlier version's journal names none: its numbers stand as they are.
    if (run.volumes.empty()) return;
    std::set<std::string> folders;
    for (const JournalFile& file : files) {
      folders.insert(platform::folderOf(file.from));
      folders.insert(file.to.empty() ? file.toFolder : platform::folderOf(file.to));
    }
    std::map<std::string, std::uint64_t> byName;
    std::map<std::uint64_t, std::string> byNumber;
    for (const std::string& folder : folders) {
      const platform::VolumeName volume = platform::volumeNameOf(folder);
      if (volume.number == 0) continue;
      byNumber[volume.number] = volume.lasting;
      if (!volume.lasting.empty()) byName[volume.lasting] = volume.number;
    }
    for (const auto& [number, lasting] : run.volumes) {
      const auto named = lasting.empty() ? byName.end() : byName.find(lasting);
      if (named != byName.end()) {
        m_now[number] = named->second;
        if (named->second != number) m_taken.insert(named->second);
        continue;
      }
      const auto there = byNumber.find(number);
      if (there != byNumber.end() && there->second != lasting) m_now[number] = NoVolume;
    }
  }

  /// `recorded`, a journal's identity, as the volumes count now.
  platform::FileIdentity operator()(platform::FileIdentity recorded) const {
    const auto now = m_now.find(recorded.volume);
    if (now != m_now.end())
      recorded.volume = now->second;
    else if (m_taken.count(recorded.volume) != 0)
      recorded.volume = NoVolume;
    return recorded;
  }

 private:
  std::unordered_map<std::uint64_t, std::uint64_t> m_now;
  /// Numbers that volumes the journal knew under others hold now.
  std::set<std::uint64_t> m_taken;
};

class JournalUndo {
 public:
  JournalUndo(FileOps& ops, UndoReport& report, VolumesNow volumes)
      : m_ops(ops), m_report(report), m_volumes(std::move(volumes)) {}

  void takeBack(const JournalFile& file, bool ended);
  long problems() const { return m_problems; }

 private:
  void takeBackMove(const JournalFile& file, bool ended);
  /// Removes what a move across volumes cut short left at `file.to`, found
  /// there as `atNew`, where it is provably the run's copy.
  void removeCopyLeft(const JournalFile& file, const platform::FileIdentity& atNew);
  void takeBackCopy(const JournalFile& file);
  void copyAgain(const JournalFile& file);
  /// Puts the file found at `at` back at `file.from`.
  void putBack(const JournalFile& file, const std::string& at);
  /// Where the file `id` stands now in `folder`, found by its identity.
  std::string findIn(const std::string& folder, const platform::FileIdentity& id);
  void tell(const std::string& path, const std::string& restored, UndoStatus status,
            int error = 0, const std::string& reason = "");

  FileOps& m_ops;
  UndoReport& m_report;
  VolumesNow m_volumes;
  /// The listings of the folders searched so far, by identity.
  std::map<std::string, std::vector<std::pair<std::string, platform::FileIdentity>>> m_listings;
  long m_problems = 0;
};

void JournalUndo::takeBack(const JournalFile& file, bool ended) {
  // An operation that failed changed nothing; so did the run to a file that
  // only its folder's announcement names, once the run's end is recorded.
  if (file.done && file.error != 0) return;
  if (ended && file.to.empty()) return;
  JournalFile now = file;
  now.source = m_volumes(file.source);
  now.made = m_volumes(file.made);
  switch (file.op) {
    case JournalOp::Copy:
      takeBackCopy(now);
      return;
    case JournalOp::Move:
    case JournalOp::Rename:
      takeBackMove(now, ended);
      return;
    case JournalOp::Remove:
      copyAgain(now);
      return;
  }
}

void JournalUndo::takeBackMove(const JournalFile& file, bool ended) {
  const platform::FileIdentity atOld = platform::identityOf(file.from);
  const platform::FileIdentity atNew =
      file.to.empty() ? platform::FileIdentity{} : platform::identityOf(file.to);
  if (atOld.sameFile(file.source)) {
    // Still where it was. A move across volumes cut short may have left
    // its copy, which goes when it is provably the run's own.
    removeCopyLeft(file, atNew);
    return;
  }
  if (file.op == JournalOp::Move && !ended && !atOld.found() && !file.to.empty()) {
    // A run killed while it removed the source of a move across volumes may
    // have left that source under a private name in its folder: the file
    // itself, which goes back to its name, and its copy goes.
    const std::string aside = findIn(platform::folderOf(file.from), file.source);
    if (!aside.empty()) {
      putBack(file, aside);
      if (platform::identityOf(file.from).sameFile(file.source)) removeCopyLeft(file, atNew);
      return;
    }
  }
  std::string at;
  if (atNew.sameFile(file.source) || (atNew.found() && atNew.sameFile(file.made))) {
    at = file.to;
  } else if (!file.to.empty() && atNew.found() && !file.made.found() && !atOld.found() &&
             file.op == JournalOp::Move && atNew.size == file.source.size &&
             atNew.modified == file.source.modified) {
    // A move across volumes whose end was not recorded: the copy keeps the
    // source's size and time, and the source is gone.
    at = file.to;
  } else {
    const std::string folder = file.to.empty() ? file.toFolder : platform::folderOf(file.to);
    at = findIn(folder, file.source);
    if (at.empty()) {
      if (!file.to.empty()) tell(file.to, file.from, UndoStatus::Missing, 0, "it is no longer there");
      return;
    }
  }
  putBack(file, at);
}

void JournalUndo::removeCopyLeft(const JournalFile& file, const platform::FileIdentity& atNew) {
  if (file.op != JournalOp::Move || !file.targetFree || !atNew.found() ||
      atNew.sameFile(file.source) || (file.made.found() && !atNew.sameFile(file.made)))
    return;
  const platform::OpResult removed = m_ops.removeCopy(file.to, atNew, file.from, file.tagged);
  if (removed.ok()) tell(file.to, "", UndoStatus::Removed);
}

void JournalUndo::putBack(const JournalFile& file, const std::string& at) {
  if (m_ops.exists(file.from)) {
    tell(at, file.from, UndoStatus::Taken, 0, "the old name is taken");
    return;
  }
  const bool moved = file.op == JournalOp::Move;
  const platform::OpResult result = moved ? m_ops.move(at, file.from) : m_ops.rename(at, file.from);
  if (!result.ok()) {
    tell(at, file.from, UndoStatus::Failed, result.error);
    return;
  }
  tell(at, file.from, moved ? UndoStatus::Moved : UndoStatus::Renamed);
}

void JournalUndo::takeBackCopy(const JournalFile& file) {
  // Something stood at the new name before: the copy never was made.
  if (!file.targetFree) return;
  const platform::FileIdentity atNew = platform::identityOf(file.to);
  if (!atNew.found()) {
    if (file.done) tell(file.to, "", UndoStatus::Missing, 0, "it is no longer there");
    return;
  }
  if (atNew.sameFile(file.source)) {
    tell(file.to, "", UndoStatus::Unchanged);
    return;
  }
  if (file.made.found() && !atNew.sameFile(file.made)) {
    tell(file.to, "", UndoStatus::Changed, 0, "it is no longer the file that was copied");
    return;
  }
  // Without the original nothing proves the copy unchanged.
  if (!platform::identityOf(file.from).found()) {
    tell(file.to, "", UndoStatus::Missing, 0, "the file it was copied from is gone");
    return;
  }
  // A copy that got a new ID3v2 tag holds other bytes than its source: it is
  // the run's own while nothing has written to it since it was made.
  const platform::OpResult result =
      file.tagged && StillAsMade(atNew, file.made)
          ? m_ops.removeMade(file.to, file.made, file.from)
          : m_ops.removeCopy(file.to, atNew, file.from, file.tagged);
  if (result.error == platform::ErrorNoFile)
    tell(file.to, "", UndoStatus::Changed, 0, "it is no longer the file that was copied");
  else if (!result.ok())
    tell(file.to, "", UndoStatus::Failed, result.error);
  else
    tell(file.to, "", UndoStatus::Removed);
}

void JournalUndo::copyAgain(const JournalFile& file) {
  if (!file.done) return;
  if (m_ops.exists(file.to)) {
    tell(file.from, file.to, UndoStatus::Taken, 0, "the name of the copy is taken");
    return;
  }
  const platform::OpResult result = m_ops.copy(file.from, file.to);
  if (!result.ok()) {
    tell(file.from, file.to, UndoStatus::Failed, result.error);
    return;
  }
  tell(file.from, file.to, UndoStatus::Copied);
}

std::string JournalUndo::findIn(const std::string& folder, const platform::FileIdentity& id) {
  if (folder.empty() || !id.found()) return {};
  const auto byFile = [](const auto& a, const auto& b) {
    return std::tie(a.second.volume, a.second.file) < std::tie(b.second.volume, b.second.file);
  };
  auto listing = m_listings.find(folder);
  if (listing == m_listings.end()) {
    auto files = platform::filesIn(folder);
    std::sort(files.begin(), files.end(), byFile);
    listing = m_listings.emplace(folder, std::move(files)).first;
  }
  const std::pair<std::string, platform::FileIdentity> wanted{{}, id};
  const auto [first, last] =
      std::equal_range(listing->second.begin(), listing->second.end(), wanted, byFile);
  for (auto found = first; found != last; ++found) {
    const std::string path = JoinPath(folder, found->first);
    // The listing is older than the files undo has moved since.
    if (platform::identityOf(path).sameFile(id)) return path;
  }
  return {};
}

void JournalUndo::tell(const std::string& path, const std::string& restored, UndoStatus status,
                       int error, const std::string& reason) {
  if (IsUndoProblem(status)) ++m_problems;
  m_report.outcome({path, restored, status, error, reason});
}

}  // namespace

bool IsUndoProblem(UndoStatus status) {
  return status != UndoStatus::Renamed && status != UndoStatus::Moved &&
         status != UndoStatus::Removed && status != UndoStatus::Copied &&
         status != UndoStatus::Unchanged;
}

long UndoJournal(const JournalRun& run, const std::vector<JournalFile>& files, FileOps& ops,
                 UndoReport& report) {
  JournalUndo undo(ops, report, VolumesNow(run, files));
  for (auto file = files.rbegin(); file != files.rend(); ++file) undo.takeBack(*file, run.ended);
  return undo.problems();
}
