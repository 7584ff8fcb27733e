#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/Terminal.h"
#include "run/RunLog.h"
#include "run/RunStatus.h"

/// One result line: what became of one file, in the words of both forms.
struct ResultLine {
  std::string source;
  /// Empty when there is none.
  std::string target;
  /// The JSON status ("renamed", "no-tag", ...).
  std::string status;
  /// The platform's error code, or 0 for none.
  int error = 0;
  /// What the text form says after the paths ("renamed", "skipped: no tag").
  std::string message;
  /// A file skipped or failed, which the quiet form still shows.
  bool problem = false;
};

/// The counts of a command at its end, and how it ended.
struct Summary {
  long total = 0;
  long skipped = 0;
  long processed = 0;
  /// Ctrl+C stopped it before its end.
  bool interrupted = false;
  /// A preview: nothing was changed.
  bool preview = false;
};

/// Writes result lines and the summary to standard output: one text line
/// each, or with `json` one JSON object each and nothing else. `quiet`
/// leaves out the text lines of files that were not a problem; JSON is
/// always whole.
///
/// A JSON object's "type" tells a file ("file") from the summary
/// ("summary") and the settings ("settings"). JSON texts are Unicode: a
/// path whose bytes are not UTF-8 shows in its text field with U+FFFD for
/// each stray byte, and its bytes come whole, in base64, in a field of the
/// same name and "_base64" ("source_base64").
class ResultPrinter {
 public:
  ResultPrinter(Terminal& terminal, bool json, bool quiet)
      : m_terminal(terminal), m_json(json), m_quiet(quiet) {}

  void line(const ResultLine& result);
  /// Whether line() shows a line of a file that is (or is not) a problem.
  bool shows(bool problem) const;
  void summary(const Summary& summary);
  /// The settings a run uses, each a name and its value.
  void settings(const std::vector<std::pair<std::string, std::string>>& values);

 private:
  Terminal& m_terminal;
  bool m_json;
  bool m_quiet;
};

/// The batch run's outcomes as result lines, and the one message for a
/// run log that stopped taking lines.
class RunResults {
 public:
  RunResults(ResultPrinter& printer, Terminal& terminal, const RunLog& log, std::string logPath)
      : m_printer(printer), m_terminal(terminal), m_log(log), m_logPath(std::move(logPath)) {}
  void fileDone(const FileOutcome& outcome);
  void walkFailed(const platform::WalkResult& result);

  /// Says once, when it first happens, that the log could not be written;
  /// true once it has.
  bool checkLog();

  /// The code of a walk that could not start for another reason than
  /// finding nothing, or 0.
  int readFailure() const { return m_readFailure; }

 private:
  ResultPrinter& m_printer;
  Terminal& m_terminal;
  const RunLog& m_log;
  std::string m_logPath;
  bool m_logFailed = false;
  int m_readFailure = 0;
};
