#pragma once

#include <string>

#include "cli/Terminal.h"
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

/// Writes result lines and the summary to standard output: one text line
/// each, or with `json` one JSON object each and nothing else. `quiet`
/// leaves out the text lines of files that were not a problem; JSON is
/// always whole.
class ResultPrinter {
 public:
  ResultPrinter(Terminal& terminal, bool json, bool quiet)
      : m_terminal(terminal), m_json(json), m_quiet(quiet) {}

  void line(const ResultLine& result);
  void summary(long total, long skipped, long processed);

 private:
  Terminal& m_terminal;
  bool m_json;
  bool m_quiet;
};

/// The batch run's outcomes as result lines.
class RunResults {
 public:
  explicit RunResults(ResultPrinter& printer) : m_printer(printer) {}
  void fileDone(const FileOutcome& outcome);
  void walkFailed(const platform::WalkResult& result);

  /// The code of a walk that could not start for another reason than
  /// finding nothing, or 0.
  int readFailure() const { return m_readFailure; }

 private:
  ResultPrinter& m_printer;
  int m_readFailure = 0;
};
