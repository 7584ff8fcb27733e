#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run/RunStatus.h"

/// What became of each file of a run, for the Results list. The paths are
/// kept end to end in one text, so that keeping a file costs no allocation
/// of its own.
class KeptOutcomes {
 public:
  void clear();
  void reserve(std::size_t files);
  void add(const FileOutcome& outcome);
  /// Every outcome kept, in the order given.
  std::vector<FileOutcome> all() const;

 private:
  struct Kept {
    std::size_t sourceEnd;
    std::size_t targetEnd;
    FileStatus status;
    int error;
  };
  std::string m_paths;
  std::vector<Kept> m_kept;
};
