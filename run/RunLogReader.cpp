/*
 * Turns the text of a run log back into the file changes it records. The whole file is read into
 * one buffer and cut into lines, the banner is checked, and each later line is searched for the
 * marker texts. Every cut that leaves two non-empty paths is kept, because the line alone cannot
 * tell which is right.
 */
#include "run/RunLogReader.h"

#include <cstddef>
#include <cstdint>

#include "platform/File.h"
#include "run/RunLog.h"

namespace {

/// The lines of `bytes`, each without its CR LF.
std::vector<std::string_view> Lines(std::string_view bytes) {
  // These are views into the caller's buffer, which must outlive them and stay unchanged.
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

/// Adds every way to cut `event` at `marker` into two non-empty paths.
void AddSplits(std::string_view event, LoggedSplit::Kind kind, std::string_view marker,
               std::vector<LoggedSplit>& splits) {
  // Searching on from at + 1 finds markers that share a space: "a MOVED TO MOVED TO b" gives "a"
  // with "MOVED TO b", and "a MOVED TO" with "b".
  for (std::size_t at = event.find(marker); at != std::string_view::npos;
       at = event.find(marker, at + 1)) {
    const std::string_view from = event.substr(0, at);
    const std::string_view to = event.substr(at + marker.size());
    if (!from.empty() && !to.empty())
      splits.push_back({kind, UnescapedLogText(from), UnescapedLogText(to)});
  }
}

}  // namespace

LogReadResult ReadRunLog(const std::string& path, std::vector<LoggedChange>& changes) {
  std::string bytes;
  if (!platform::readWholeFile(path, platform::NoSizeLimit, bytes).ok())
    return LogReadResult::Unreadable;
  const std::vector<std::string_view> lines = Lines(bytes);
  if (lines.size() < 4 || lines[0] != std::string(54, '*') ||
      lines[3].substr(0, 14) != "Log file from ")
    return LogReadResult::NotARunLog;

  for (std::size_t i = 4; i < lines.size(); ++i) {
    // An event: the time of day, ": ", the event.
    const std::size_t colon = lines[i].find(": ");
    if (colon == std::string_view::npos || colon == 0) continue;
    const std::string_view event = lines[i].substr(colon + 2);
    LoggedChange change;
    change.text = std::string(event);
    // A source path is absolute, so no action line begins as a tag line does.
    if (event.substr(0, TagAppendedToText.size()) == TagAppendedToText) {
      change.splits.push_back({LoggedSplit::Kind::TagAppended, "",
                               UnescapedLogText(event.substr(TagAppendedToText.size()))});
    } else {
      AddSplits(event, LoggedSplit::Kind::Copied, CopiedToText, change.splits);
      AddSplits(event, LoggedSplit::Kind::Moved, MovedToText, change.splits);
      AddSplits(event, LoggedSplit::Kind::Renamed, RenamedToText, change.splits);
    }
    // The footer's "Log file end: " line gets this far too, but without a marker it adds nothing.
    if (!change.splits.empty()) changes.push_back(std::move(change));
  }
  return LogReadResult::Read;
}
