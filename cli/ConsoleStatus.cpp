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

namespace {

/// What the console says after the system's words, in place of a box text
/// that comes with a fault: the box texts carry numbers (the walk's own, on
/// every system) that the words say better.
struct FaultContext {
  const char* boxText;  // how the box text starts
  const char* says;
};
constexpr FaultContext FaultContexts[] = {
    {"Error opening file ", "cannot open the file"},
    {"Error seeking in file ", "cannot reach the tag at the end of the file"},
    {"Error reading file ", "cannot read the file"},
    {"Error (", "cannot read the folder"},
    {"Internal error (", "cannot put the file there"},
    {"Could not create log file: ", "cannot create the run log; the run goes on without one"},
};

std::string ContextOf(const std::string& text) {
  for (const FaultContext& context : FaultContexts) {
    if (text.rfind(context.boxText, 0) == 0) return context.says;
  }
  return text;
}

}  // namespace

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
  // The path and the system's words first, as a shell user reads them.
  showMessage(kind,
              fault.path + ": " + platform::errorText(fault.error) + " (" + ContextOf(text) + ")");
}

std::optional<SystemFault> ConsoleBoxes::takeReadFault() {
  m_fault.reset();
  return std::exchange(m_readFault, std::nullopt);
}
