#pragma once

#include <string>

#include "platform/DirWalk.h"

/// What became of one file of a run.
enum class FileStatus { Copied, Moved, Renamed, Unchanged, NoTag, Taken, Failed };

struct FileOutcome {
  std::string source;
  /// The new path; empty for a file without a tag, which gets none.
  std::string target;
  FileStatus status = FileStatus::Unchanged;
  /// The platform's error code of a failed operation, else 0.
  int error = 0;

  bool operator==(const FileOutcome&) const = default;
};

/// The counters of a run.
struct RunCounts {
  int total = 0;
  int skipped = 0;
  int processed = 0;

  bool operator==(const RunCounts&) const = default;
};

/// How a run ended, with the two settings it may have changed, which the
/// front end keeps from then on.
struct RunEnd {
  RunCounts counts;
  /// A Move with equal folder texts ran as a Rename.
  bool moveBecameRename = false;
  /// The log could not be created: logging is off.
  bool loggingSwitchedOff = false;
};

/// What a run tells its front end, in this order: started, then for each
/// file done and keep responsive, then finished.
class RunStatus {
 public:
  virtual ~RunStatus() = default;
  /// The files are counted; none is handled yet.
  virtual void runStarted(int total) = 0;
  /// One file is done; `counts` include it.
  virtual void fileDone(const FileOutcome& outcome, const RunCounts& counts) = 0;
  /// The processing walk could not start.
  virtual void walkFailed(const platform::WalkResult& /*result*/) {}
  /// A file's turn is over: show the progress and let the user act. True
  /// when the user asked the run to stop before the next file.
  virtual bool keepResponsive() = 0;
  virtual void runFinished(const RunEnd& end) = 0;
};
