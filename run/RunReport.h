#pragma once

#include <string>

/// What became of one file of a run.
enum class FileStatus { Copied, Moved, Renamed, Unchanged, NoTag, Taken, Failed };

struct FileOutcome {
  std::string source;
  /// The new path; empty for a file without a tag, which gets none.
  std::string target;
  FileStatus status = FileStatus::Unchanged;
  /// The platform's error code of a failed operation, else 0.
  int error = 0;
};

/// Told of each file as a run finishes with it, for a front end that shows
/// the run as a list of results rather than as counters.
class RunReport {
 public:
  virtual ~RunReport() = default;
  virtual void fileDone(const FileOutcome& outcome) = 0;
  /// The processing walk could not start, with its code (2: nothing matches).
  virtual void walkFailed(int code) = 0;
};
