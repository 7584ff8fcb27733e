#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The parts of a run log's event lines that name a change to a file.
inline constexpr std::string_view CopiedToText = " COPIED TO ";
inline constexpr std::string_view MovedToText = " MOVED TO ";
inline constexpr std::string_view RenamedToText = " RENAMED TO ";
inline constexpr std::string_view TagAppendedToText = "TAG APPENDED TO ";

/// One way to read an event line: what was done, from which path to which.
struct LoggedSplit {
  enum class Kind { Copied, Moved, Renamed, TagAppended };
  Kind kind = Kind::Copied;
  /// Empty for a tag line, which names the new path alone.
  std::string from;
  std::string to;
};

/// One event line of a run log that records a change to a file.
struct LoggedChange {
  /// The ways the line reads. A name that holds one of the markers above
  /// gives more than one.
  std::vector<LoggedSplit> splits;
  /// The event as it stands in the log, after the time of day.
  std::string text;
};

/// The changes that the run log at `path` records, in the order of the log.
enum class LogReadResult { Read, Unreadable, NotARunLog };
LogReadResult ReadRunLog(const std::string& path, std::vector<LoggedChange>& changes);
