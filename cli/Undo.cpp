#include "cli/Undo.h"

#include <cstdint>
#include <set>
#include <vector>

#include "cli/Options.h"
#include "core/NameBuilder.h"
#include "platform/ErrorText.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "run/RunLog.h"
#include "run/RunLogReader.h"

namespace {

constexpr std::size_t BlockSize = 128;

/// True when `copy` holds the bytes of `source`, or with `tagged` those
/// bytes and a tag block after them.
bool IsUnchangedCopy(const std::string& copy, const std::string& source, bool tagged) {
  // A copy is a file of its own. When one name reaches the other's file (a
  // link, a second hard link), equal bytes prove nothing, and removing the
  // "copy" could take the only bytes there are.
  if (platform::sameFile(copy, source)) return false;
  std::string copied;
  std::string original;
  if (!platform::readWholeFile(copy, platform::NoSizeLimit, copied).ok() ||
      !platform::readWholeFile(source, platform::NoSizeLimit, original).ok())
    return false;
  if (copied == original) return true;
  return tagged && copied.size() == original.size() + BlockSize &&
         copied.compare(0, original.size(), original) == 0 &&
         copied.compare(original.size(), 3, "TAG") == 0;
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
  void report(const LoggedSplit& split, const std::string& status, const std::string& message,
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
  m_printer.line({change.text, "", "ambiguous", 0,
                  "skipped: the line can be read in more than one way", true});
}

void Undo::takeBack(const LoggedSplit& split) {
  // A line written or edited by someone else: undo touches nothing for it.
  if (!RunCouldLog(split)) {
    ++m_skipped;
    report(split, "foreign", "skipped: no run of Orvanta writes this line");
    return;
  }
  // A file that already had its name was not touched; removing its "copy"
  // would remove the file itself.
  if (split.from == split.to || (m_files.exists(split.to) && m_files.exists(split.from) &&
                                 SameLongPath(split.from, split.to))) {
    ++m_processed;
    report(split, "unchanged", "unchanged, the run left it as it was");
    return;
  }
  if (!m_files.exists(split.to)) {
    ++m_skipped;
    report(split, "missing", "skipped: it is no longer there");
    return;
  }
  const bool tagged = m_tagged.count(split.to) != 0;
  if (split.kind == LoggedSplit::Kind::Copied) {
    // Without the original nothing proves the copy unchanged.
    if (!m_files.exists(split.from)) {
      ++m_skipped;
      report(split, "missing", "skipped: the file it was copied from is gone");
      return;
    }
    if (!IsUnchangedCopy(split.to, split.from, tagged)) {
      ++m_skipped;
      report(split, "changed", "skipped: it is no longer the file that was copied");
      return;
    }
    const platform::OpResult result = m_files.remove(split.to);
    if (!result.ok()) {
      ++m_skipped;
      report(split, "failed", "failed: " + platform::errorText(result.error), result.error);
      return;
    }
    ++m_processed;
    report(split, "removed", "removed");
    return;
  }
  if (m_files.exists(split.from)) {
    ++m_skipped;
    report(split, "taken", "skipped: the old name is taken");
    return;
  }
  const bool moved = split.kind == LoggedSplit::Kind::Moved;
  const platform::OpResult result =
      moved ? m_files.move(split.to, split.from) : m_files.rename(split.to, split.from);
  if (!result.ok()) {
    ++m_skipped;
    report(split, "failed", "failed: " + platform::errorText(result.error), result.error);
    return;
  }
  ++m_processed;
  std::string message = moved ? "moved back" : "renamed back";
  if (tagged) message += "; the tag appended to it stays";
  report(split, moved ? "moved" : "renamed", message);
}

/// Undo goes from the new path back to the old one.
void Undo::report(const LoggedSplit& split, const std::string& status, const std::string& message,
                  int error) {
  const bool problem =
      status != "renamed" && status != "moved" && status != "removed" && status != "unchanged";
  const bool removal = split.kind == LoggedSplit::Kind::Copied;
  m_printer.line({split.to, removal ? "" : split.from, status, error, message, problem});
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
