#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "run/BatchRun.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Scripted.h"
#include "tests/support/ScriptedStatus.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TempDir.h"

namespace run_tests {

using namespace testing_support;

/// A clock that always reads the same moment. The stamps below are in the
/// user's formats, as the platform gives them (under the "C" locale the long
/// time is "HH:MM:SS" and the short date "MM/DD/YY"); the clock's own tests
/// pin the formats.
class FixedClock final : public platform::Clock {
 public:
  explicit FixedClock(platform::DateTime moment) : moment(moment) {}
  platform::DateTime now() const override { return moment; }
  platform::DateTime moment;
};

inline constexpr platform::DateTime Afternoon{2024, 3, 5, 14, 7, 9};
inline const std::string AfternoonTime = platform::longTimeText(Afternoon);
inline const std::string AfternoonStamp = platform::shortDateText(Afternoon) + " " + AfternoonTime;

/// The header of a run log up to the empty line before the first event.
inline std::string LogHeader(const std::string& stamp) {
  return "******************************************************\r\n"
         "*                    Orvanta v2.0                    *\r\n"
         "******************************************************\r\n"
         "Log file from " +
         stamp + "\r\n\r\n";
}

/// The footer of a run log from the empty line after the last event.
inline std::string LogFooter(const std::string& stamp) {
  return "\r\nLog file end: " + stamp +
         "\r\n"
         "******************************************************\r\n"
         "*       Orvanta v2.0 by the Orvanta developers       *\r\n"
         "* orvanta@example.org - https://orvanta.example.org  *\r\n"
         "******************************************************\r\n";
}

inline std::string WholeLog(const std::string& stamp, const std::vector<std::string>& events) {
  std::string text = LogHeader(stamp);
  for (const std::string& event : events) text += event + "\r\n";
  return text + LogFooter(stamp);
}

/// The file at `path` holds exactly `bytes` (reported by size, not dumped).
inline ::testing::AssertionResult HasBytes(const std::string& path, const std::string& bytes) {
  if (!exists(path)) return ::testing::AssertionFailure() << path << " does not exist";
  const std::string actual = readFile(path);
  if (actual == bytes) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " holds " << actual.size()
                                       << " other bytes, not the " << bytes.size() << " expected";
}

/// Two tagged files and what the default pattern makes of them.
inline const TagFields Abba{"Waterloo", "Abba", "", "1974", "", 13};
inline const TagFields Queen{"Bohemian Rhapsody", "Queen", "A Night at the Opera", "1975", "", 17};
inline const std::string AbbaName = "Abba - Waterloo.mp3";
inline const std::string QueenName = "Queen - Bohemian Rhapsody.mp3";

/// A source folder, a target folder, the log's folder, the settings, the
/// scripted status and dialogs, and a fixed clock: everything a batch run
/// touches.
class BatchRunTest : public ::testing::Test {
 protected:
  BatchRunTest() {
    settings.fromDir = source.path();
    settings.toDir = target.path();
    settings.log = true;
    settings.logPath = logs / "Orvanta.log";
  }

  void run() { RunBatch(settings, services); }

  std::string logText() const { return readFile(settings.logPath); }

  /// The event lines of the log; the header and footer must be exact.
  std::vector<std::string> events() const {
    const std::string text = logText();
    const std::string header = LogHeader(AfternoonStamp);
    const std::string footer = LogFooter(AfternoonStamp);
    std::vector<std::string> lines;
    if (text.size() < header.size() + footer.size() ||
        text.compare(0, header.size(), header) != 0 ||
        text.compare(text.size() - footer.size(), footer.size(), footer) != 0) {
      ADD_FAILURE() << "not a whole log:\n" << text;
      return lines;
    }
    const std::string body =
        text.substr(header.size(), text.size() - header.size() - footer.size());
    for (std::size_t start = 0; start < body.size();) {
      const std::size_t end = body.find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "event line without CR LF: " << body.substr(start);
        break;
      }
      lines.push_back(body.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  /// An event line as the log writes it at the fixed time.
  static std::string at(const std::string& text) { return AfternoonTime + ": " + text; }

  TempDir source;
  TempDir target;
  TempDir logs;
  RunSettings settings;
  ScriptedStatus status;
  ScriptedBoxes boxes;
  ScriptedTagDialog tagDialog;
  ScriptedNameDialog nameDialog;
  FixedClock clock{Afternoon};
  RunServices services{status, boxes, tagDialog, nameDialog, clock};
};

}  // namespace run_tests
