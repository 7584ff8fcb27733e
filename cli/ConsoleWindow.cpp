/*
 * Shows the progress of one run on the terminal's bar, turns a caught Ctrl+C into the abort flag,
 * and prints messages as lines on standard error. The bar adds the files of earlier runs to those
 * of this run.
 */
#include "cli/ConsoleWindow.h"

#include <charconv>
#include <utility>

#include "platform/Console.h"
#include "platform/ErrorText.h"
#include "run/RunLog.h"

ConsoleWindow::ConsoleWindow(RunSettings settings, RunFlags& flags, Terminal& terminal,
                             long doneBefore, long totalBefore)
    : m_settings(std::move(settings)),
      m_flags(flags),
      m_terminal(terminal),
      m_doneBefore(doneBefore),
      m_totalBefore(totalBefore) {}

// The value stays 0 when the text does not begin with a number.
long ConsoleWindow::counter(RunCounter counter) const {
  const std::string& text = m_counters.at(counter);
  long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void ConsoleWindow::setProgressMax(int maximum) {
  m_maximum = maximum;
  m_terminal.setProgress(m_doneBefore + m_done, m_totalBefore + maximum);
}

void ConsoleWindow::setProgressPosition(int position) { m_position = position; }

// The position can be set from outside, so the bar goes by its own count: with 10 of 10 done
// before and a maximum of 5, the first step shows 11 of 15.
void ConsoleWindow::stepProgress() {
  m_position = SteppedProgress(m_position, 1, m_maximum);
  ++m_done;
  m_terminal.setProgress(m_doneBefore + m_done, m_totalBefore + m_maximum);
}

void ConsoleWindow::processEvents() {
  if (platform::interruptRequested()) m_flags.AbortRequested = true;
}

void ConsoleBoxes::showMessage(MessageKind kind, const std::string& text) {
  // Names in the text are escaped as in the run log: one message, one line.
  m_terminal.err((kind == MessageKind::Warning ? "warning: " : "") + EscapedLogText(text));
}

// Error 0 means there are no system words to show.
void ConsoleBoxes::showFault(MessageKind kind, const std::string& text, const SystemFault& fault) {
  if (fault.error == 0) {
    showMessage(kind, text);
    return;
  }
  // The system's words first, as a shell user reads them; the window's
  // text after them.
  showMessage(kind, fault.path + ": " + platform::errorText(fault.error) + " (" + text + ")");
}
