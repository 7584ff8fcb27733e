#pragma once

#include "run/RunStatus.h"

namespace bench {

/// The name pattern of every measured run.
inline constexpr const char* NamePattern = "%A - %T";

/// A status that shows nothing and keeps the last counts: the run's own
/// cost, without drawing.
class NullStatus final : public RunStatus {
 public:
  void runStarted(int) override {}
  void fileDone(const FileOutcome&, const RunCounts&) override {}
  bool keepResponsive() override { return false; }
  void runFinished(const RunEnd& end) override { counts = end.counts; }

  RunCounts counts;
};

}  // namespace bench
