#pragma once

#include <optional>

#include "cli/Results.h"
#include "cli/Terminal.h"
#include "core/Dialogs.h"
#include "run/RunStatus.h"

/// Message boxes as lines on standard error that wait for no one.
class ConsoleBoxes final : public MessageBoxes {
 public:
  explicit ConsoleBoxes(Terminal& terminal) : m_terminal(terminal) {}
  void showMessage(MessageKind kind, const std::string& text) override;
  /// The path and the system's words for the error, and after them what
  /// could not be done. The same fault again (the tag reader reports a file it could not
  /// open once for each step) is shown once.
  void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) override;

  /// The fault of the tag reader that could not open or read a file, shown
  /// since the last call, taken away.
  std::optional<SystemFault> takeReadFault();

 private:
  Terminal& m_terminal;
  std::optional<SystemFault> m_fault;
  std::optional<SystemFault> m_readFault;
};

/// The runs of one command as the console shows them: each file's result
/// line, one progress bar over all of the runs, and Ctrl+C as the Abort
/// button. It adds up the counters of every run. A file skipped for want of
/// a tag that the reader could not open or read failed, with the reader's
/// error; one too short to hold a tag has none.
class ConsoleStatus final : public RunStatus {
 public:
  ConsoleStatus(Terminal& terminal, ConsoleBoxes& boxes, RunResults& results)
      : m_terminal(terminal), m_boxes(boxes), m_results(results) {}

  void runStarted(int total) override;
  void fileDone(const FileOutcome& outcome, const RunCounts& counts) override;
  void walkFailed(const platform::WalkResult& result) override { m_results.walkFailed(result); }
  /// Ctrl+C, caught, is the click on Abort.
  bool keepResponsive() override;
  void runFinished(const RunEnd& end) override;

  /// The counters of every run so far.
  const RunCounts& counts() const { return m_counts; }
  /// Whether Ctrl+C stopped a run.
  bool stopped() const { return m_stopped; }

 private:
  Terminal& m_terminal;
  ConsoleBoxes& m_boxes;
  RunResults& m_results;
  RunCounts m_counts;
  long m_done = 0;
  long m_total = 0;
  bool m_stopped = false;
};

/// The two questions, which no one answers: the file is skipped.
class SkippingDialogs final : public TagDialog, public NameDialog {
 public:
  TagAnswer askTag(const std::string&, const TagAnswer&) override {
    TagAnswer answer;
    answer.skipped = true;
    return answer;
  }
  bool askNewName(std::string&) override { return true; }
};
