#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/RunStatus.h"

namespace testing_support {

/// A front end for the runs that records what it is told; between files it
/// calls a hook, where a test can ask the run to stop or look at it mid-run.
class ScriptedStatus final : public RunStatus {
 public:
  void runStarted(int total) override {
    ++starts;
    last = {total, 0, 0};
    if (onRunStarted) onRunStarted();
  }
  void fileDone(const FileOutcome& outcome, const RunCounts& counts) override {
    outcomes.push_back(outcome);
    last = counts;
  }
  void walkFailed(const platform::WalkResult& result) override {
    walkFailures.push_back(result.code);
  }
  bool keepResponsive() override {
    ++steps;
    return onKeepResponsive ? onKeepResponsive() : false;
  }
  void runFinished(const RunEnd& runEnd) override {
    end = runEnd;
    last = runEnd.counts;
  }

  /// Total, Skipped and Processed as one text, "T/S/P", for compact checks.
  std::string counts() const {
    return std::to_string(last.total) + "/" + std::to_string(last.skipped) + "/" +
           std::to_string(last.processed);
  }

  int starts = 0;
  RunCounts last;
  std::vector<FileOutcome> outcomes;
  std::vector<int> walkFailures;
  /// How often the run gave the front end its turn: once after each file.
  int steps = 0;
  std::optional<RunEnd> end;
  /// True asks the run to stop before the next file.
  std::function<bool()> onKeepResponsive;
  /// Called once the run has counted its files, before the first.
  std::function<void()> onRunStarted;
};

}  // namespace testing_support
