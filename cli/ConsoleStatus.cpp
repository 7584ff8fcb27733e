#include "cli/ConsoleStatus.h"

#include "platform/Console.h"
#include "platform/ErrorText.h"
#include "run/RunLog.h"

void ConsoleStatus::runStarted(int total) {
  m_total += total;
  m_terminal.setProgress(m_done, m_total);
}

void ConsoleStatus::fileDone(const FileOutcome& outcome, const RunCounts&) {
  m_results.fileDone(outcome);
}

bool ConsoleStatus::keepResponsive() {
  ++m_done;
  m_terminal.setProgress(m_done, m_total);
  m_terminal.tick();
  if (platform::interruptRequested()) m_stopped = true;
  return m_stopped;
}

void ConsoleStatus::runFinished(const RunEnd& end) {
  m_counts.total += end.counts.total;
  m_counts.skipped += end.counts.skipped;
  m_counts.processed += end.counts.processed;
}

void ConsoleBoxes::showMessage(MessageKind kind, const std::string& text) {
  // Names in the text are escaped as in the run log: one message, one line.
  m_terminal.err((kind == MessageKind::Warning ? "warning: " : "error: ") + EscapedLogText(text));
}

void ConsoleBoxes::showFault(MessageKind kind, const std::string& text, const SystemFault& fault) {
  if (fault.error == 0) {
    showMessage(kind, text);
    return;
  }
  showMessage(kind, text + " (" + fault.path + ": " + platform::errorText(fault.error) + ")");
}
