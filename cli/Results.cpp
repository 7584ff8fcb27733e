/*
 * Turns file outcomes, settings and counts into lines on the Terminal, as JSON objects or as plain
 * text. RunResults receives the outcomes of a batch run, lets ResultOf put them into words and
 * passes them to ResultPrinter, which alone knows the output form. RunResults also watches the run
 * log and keeps the code of a failed walk. Paths are escaped in text and go through PutPath in
 * JSON, so odd bytes in a name cannot break the line format.
 */
#include "cli/Results.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/Latin1.h"

#include "platform/DirWalk.h"
#include "platform/ErrorText.h"
#include "run/RunLog.h"

namespace {

std::string Dumped(const nlohmann::json& object) {
  // An indent of -1 keeps the object on one line. Without the replace handler, dump would throw on
  // the first path that is not UTF-8.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Base64(const std::string& bytes) {
  constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    // Three bytes form a 24-bit group that is cut into four 6-bit digits, with missing bytes
    // counted as zero. n bytes give n + 1 digits and the rest is '='. The single byte "M" (0x4D)
    // makes the group 0x4D0000, whose first digits are 19 and 16, so the text is "TQ==".
    unsigned group = 0;
    for (std::size_t j = 0; j < 3; ++j)
      group = group << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    for (std::size_t j = 0; j < 4; ++j)
      text += j <= n ? Digits[(group >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return text;
}

/// A path as a JSON text, with its bytes beside it where the text cannot
/// hold them.
void PutPath(nlohmann::json& object, const std::string& key, const std::string& path) {
  if (path.empty()) {
    // The key stays in the object with a null value, so a reader can tell "no path" from a path
    // without testing whether the field exists.
    object[key] = nullptr;
    return;
  }
  object[key] = path;
  if (!isUtf8(path)) object[key + "_base64"] = Base64(path);
}

/// The line of a file's outcome.
ResultLine ResultOf(const FileOutcome& outcome, bool problem) {
  // The error code is carried over for every status, but only Failed puts the platform's words for
  // it into the message.
  ResultLine result{outcome.source, outcome.target, "", outcome.error, "", problem};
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
      break;
    case FileStatus::Taken:
      result.status = "taken";
      result.message = "skipped: taken";
      break;
    case FileStatus::Failed:
      result.status = "failed";
      result.message = "failed: " + platform::errorText(outcome.error);
      break;
  }
  return result;
}

}  // namespace

bool ResultPrinter::shows(bool problem) const { return m_json || !m_quiet || problem; }

void ResultPrinter::line(const ResultLine& result) {
  if (m_json) {
    nlohmann::json object;
    object["type"] = "file";
    PutPath(object, "source", result.source);
    PutPath(object, "target", result.target);
    object["status"] = result.status;
    // Zero means no error and is written as null, so a number in this field is a real error code.
    object["error"] = result.error != 0 ? nlohmann::json(result.error) : nlohmann::json();
    object["message"] = result.message;
    m_terminal.out(Dumped(object));
    return;
  }
  // fileDone asks shows() beforehand to save the copying, but the undo report calls line()
  // directly, so the quiet rule has to hold here too.
  if (!shows(result.problem)) return;
  // Escaped as in the run log, so that every file stays one line.
  const std::string source = EscapedLogText(result.source);
  const std::string paths =
      result.target.empty() ? source : source + " -> " + EscapedLogText(result.target);
  m_terminal.out(paths + ": " + result.message);
}

void ResultPrinter::summary(const Summary& summary) {
  if (m_json) {
    // nlohmann::json reads a braced list of pairs that each begin with a string as an object, not
    // as an array.
    m_terminal.out(Dumped({{"type", "summary"},
                           {"total", summary.total},
                           {"skipped", summary.skipped},
                           {"processed", summary.processed},
                           {"interrupted", summary.interrupted},
                           {"preview", summary.preview}}));
    return;
  }
  std::string text = "Total " + std::to_string(summary.total) + ", skipped " +
                     std::to_string(summary.skipped) + ", processed " +
                     std::to_string(summary.processed);
  if (summary.interrupted) text += ", interrupted";
  if (summary.preview) text += " (preview: nothing was changed)";
  m_terminal.out(text);
}

void ResultPrinter::settings(const std::vector<std::pair<std::string, std::string>>& values) {
  if (m_json) {
    nlohmann::json object{{"type", "settings"}};
    for (const auto& [name, value] : values) PutPath(object, name, value);
    m_terminal.out(Dumped(object));
    return;
  }
  // The text form puts settings on standard error, which leaves standard output to the result
  // lines and the summary.
  for (const auto& [name, value] : values) m_terminal.err(name + ": " + EscapedLogText(value));
}

void RunResults::fileDone(const FileOutcome& outcome) {
  const bool problem = outcome.status == FileStatus::NoTag || outcome.status == FileStatus::Taken ||
                       outcome.status == FileStatus::Failed;
  // The paths are copied only into a line that is shown.
  if (m_printer.shows(problem)) m_printer.line(ResultOf(outcome, problem));
  // Runs even when the file's line was left out, so a failing log is reported at the next finished
  // file in quiet runs as well.
  checkLog();
}

bool RunResults::checkLog() {
  // m_logFailed goes from false to true once and stays there, which keeps the message below from
  // repeating. Without a write error this returns false; after the first report it returns true
  // without asking the log again.
  if (m_logFailed || m_log.writeError() == 0) return m_logFailed;
  m_logFailed = true;
  m_terminal.err("the run log " + EscapedLogText(m_logPath) + " could not be written (" +
                 platform::errorText(m_log.writeError()) + "); the run goes on without it");
  return true;
}

void RunResults::walkFailed(const platform::WalkResult& result) {
  // Only matching folders is nothing to do, as no match at all is.
  if (result.status != platform::WalkStatus::NothingMatches &&
      result.status != platform::WalkStatus::NoMoreEntries)
    m_readFailure = result.code;
}
