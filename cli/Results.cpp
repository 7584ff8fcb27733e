#include "cli/Results.h"

#include <nlohmann/json.hpp>

#include "platform/DirWalk.h"
#include "platform/ErrorText.h"
#include "run/RunLog.h"

namespace {

/// JSON texts are Unicode: bytes of a name that are not UTF-8 show as U+FFFD.
std::string Dumped(const nlohmann::json& object) {
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void ResultPrinter::line(const ResultLine& result) {
  if (m_json) {
    nlohmann::json object;
    object["source"] = result.source;
    object["target"] = result.target.empty() ? nlohmann::json() : nlohmann::json(result.target);
    object["status"] = result.status;
    object["error"] = result.error != 0 ? nlohmann::json(result.error) : nlohmann::json();
    object["message"] = result.message;
    m_terminal.out(Dumped(object));
    return;
  }
  if (m_quiet && !result.problem) return;
  // Escaped as in the run log, so that every file stays one line.
  const std::string source = EscapedLogText(result.source);
  const std::string paths =
      result.target.empty() ? source : source + " -> " + EscapedLogText(result.target);
  m_terminal.out(paths + ": " + result.message);
}

void ResultPrinter::summary(long total, long skipped, long processed) {
  if (m_json) {
    m_terminal.out(Dumped({{"total", total}, {"skipped", skipped}, {"processed", processed}}));
    return;
  }
  m_terminal.out("Total " + std::to_string(total) + ", skipped " + std::to_string(skipped) +
                 ", processed " + std::to_string(processed));
}

void RunResults::fileDone(const FileOutcome& outcome) {
  ResultLine result{outcome.source, outcome.target, "", outcome.error, "", false};
  switch (outcome.status) {
    case FileStatus::Copied:
      result.status = result.message = "copied";
      break;
    case FileStatus::Moved:
      result.status = result.message = "moved";
      break;
    case FileStatus::Renamed:
      result.status = result.message = "renamed";
      break;
    case FileStatus::Unchanged:
      result.status = "unchanged";
      result.message = "unchanged, it has that name";
      break;
    case FileStatus::NoTag:
      result.status = "no-tag";
      result.message = "skipped: no tag";
      result.problem = true;
      break;
    case FileStatus::Taken:
      result.status = "taken";
      result.message = "skipped: taken";
      result.problem = true;
      break;
    case FileStatus::Failed:
      result.status = "failed";
      result.message = "failed: " + platform::errorText(outcome.error);
      result.problem = true;
      break;
  }
  m_printer.line(result);
}

void RunResults::walkFailed(const platform::WalkResult& result) {
  // Only matching folders is nothing to do, as no match at all is.
  if (result.status != platform::WalkStatus::NothingMatches &&
      result.status != platform::WalkStatus::NoMoreEntries)
    m_readFailure = result.code;
}
