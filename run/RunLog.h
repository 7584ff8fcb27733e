#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/TextFile.h"

/// The run log of one batch run: header, event lines, footer, each line ended
/// by CR LF. A log that fails to take a line is dropped for the rest of the
/// run, so a full disk never stops the run itself.
class RunLog {
 public:
  explicit RunLog(const platform::Clock& clock) : m_clock(clock) {}

  /// Creates the log at `path`, replacing a file of that name. Refuses a path
  /// that names anything but a regular file, or that names an MP3 file.
  bool create(const std::string& path);
  /// True from a successful create until the footer, or until a line failed.
  bool isOpen() const { return m_open; }

  /// The banner, "Log file from " and the stamp, and an empty line.
  void writeHeader();
  /// One event line: the time of day, ": " and `text`.
  void writeEvent(const std::string& text);
  /// An empty line, "Log file end: " and the stamp, the credits; then closes.
  void writeFooterAndClose();

 private:
  void writeLine(const std::string& line);

  const platform::Clock& m_clock;
  platform::TextFile m_file;
  bool m_open = false;
};
