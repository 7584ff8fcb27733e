#include "cli/ConsoleStatus.h"

#include <utility>

#include "platform/Console.h"
#include "platform/ErrorText.h"
#include "run/RunLog.h"

void ConsoleStatus::runStarted(int total) {
  m_total += total;
  m_terminal.setProgress(m_done, m_total);
}

void ConsoleStatus::fileDone(const FileOutcome& outcome, const RunCounts&) {
  const std::optional<SystemFault> fault = m_boxes.takeReadFault();
  if (outcome.status != FileStatus::NoTag || !fault || fault->path != outcome.source) {
    m_results.fileDone(outcome);
    return;
  }
  FileOutcome failed = outcome;
  failed.status = FileStatus::Failed;
  failed.error = fault->error;
  m_results.fileDone(failed);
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
  m_terminal.err((kind == MessageKind::Warning ? "warning: " : "") + EscapedLogText(text));
}

void ConsoleBoxes::showFault(MessageKind kind, const std::string& text, const SystemFault& fault) {
  if (fault.error == 0) {
    showMessage(kind, text);
    return;
  }
  if (m_fault == fault) return;
  m_fault = fault;
  // The tag reader's texts for a file it could not open or read; a seek
  // before the start only says that the file is too short for a tag.
  for (const char* reading : {"Error opening file ", "Error reading file "}) {
    if (text.rfind(reading, 0) == 0 && !m_readFault) m_readFault = fault;
  }
  // The system's words first, as a shell user reads them; the window's
  // text after them.
  showMessage(kind, fault.path + ": " + platform::errorText(fault.error) + " (" + text + ")");
}

std::optional<SystemFault> ConsoleBoxes::takeReadFault() {
  m_fault.reset();
  return std::exchange(m_readFault, std::nullopt);
}
