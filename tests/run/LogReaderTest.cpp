// The run log read back: every text the log escapes comes back byte for
// byte, and each change line gives every way it can be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "run/RunLog.h"
#include "run/RunLogReader.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace run_tests {
namespace {

using testing_support::TempDir;

// Checks that what the run log writes can be read back. EscapedLogText and UnescapedLogText must
// undo each other for a set of awkward texts, and ReadRunLog must pick the change lines out of a
// log. ReadEvents links the two sides: it writes events through a RunLog and returns the changes
// read from the finished file.
class EscapeRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(EscapeRoundTrip, ComesBackAsItWas) {
  // The cast matters where char is signed: \xE9 would be negative there and count as a control.
  // \xC2 is included because it leads the UTF-8 form of the C1 controls, as in \xC2\x85.
  const bool hasControl = std::any_of(GetParam().begin(), GetParam().end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7f' || c == '\xc2';
  });
  if (hasControl && platform_testing::WhyNoControlsInNames != nullptr)
    GTEST_SKIP() << platform_testing::WhyNoControlsInNames;
  EXPECT_EQ(UnescapedLogText(EscapedLogText(GetParam())), GetParam());
}

// The text with a NUL is built with its length, 9, since a plain literal would end at the NUL. The
// last text must come back as its four characters, not as the letter A.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeRoundTrip,
                         ::testing::Values("/music/plain.mp3", "/a\nb.mp3", "/tab\there\r.mp3",
                                           std::string("/nul\0byte", 9), "/back\\slash\\n.mp3",
                                           "/c1\xC2\x85.mp3", "/del\x7F.mp3",
                                           "/latin1 \xE9 not utf8", "/ends in \\", "\\x41"));

// The footer is written and the log closed before it is read. Failures are EXPECTs because an
// ASSERT cannot be used in a function that returns a value.
std::vector<LoggedChange> ReadEvents(const std::vector<std::string>& events) {
  TempDir dir;
  platform::SystemClock clock;
  RunLog log(clock);
  EXPECT_TRUE(log.create(dir / "run.log"));
  log.writeHeader();
  for (const std::string& event : events) log.writeEvent(event);
  log.writeFooterAndClose();
  std::vector<LoggedChange> changes;
  EXPECT_EQ(ReadRunLog(dir / "run.log", changes), LogReadResult::Read);
  return changes;
}

TEST(LogReaderTest, ChangeLinesAloneAreRead) {
  if (platform_testing::WhyNoControlsInNames != nullptr)
    GTEST_SKIP() << platform_testing::WhyNoControlsInNames;
  // Six events, four changes: the skipped file and the internal error give none. The line feed in
  // b\nc.mp3 must come back as a real one.
  const auto changes =
      ReadEvents({"/m/a.mp3 COPIED TO /t/A - B.mp3", "/m/n.mp3 SKIPPED: /m/n.mp3 has no tag!",
                  "/m/b.mp3 MOVED TO /t/b\nc.mp3", "TAG APPENDED TO /t/b\nc.mp3",
                  "/m/c.mp3 INTERNAL ERROR (13) ON /t/c.mp3", "/m/d.mp3 RENAMED TO /m/D.mp3"});
  ASSERT_EQ(changes.size(), 4u);
  using Kind = LoggedSplit::Kind;
  const std::vector<std::vector<LoggedSplit>> expected{{{Kind::Copied, "/m/a.mp3", "/t/A - B.mp3"}},
                                                       {{Kind::Moved, "/m/b.mp3", "/t/b\nc.mp3"}},
                                                       {{Kind::TagAppended, "", "/t/b\nc.mp3"}},
                                                       {{Kind::Renamed, "/m/d.mp3", "/m/D.mp3"}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Stops the test before splits[0] is read from an empty list.
    ASSERT_EQ(changes[i].splits.size(), expected[i].size()) << i;
    EXPECT_EQ(changes[i].splits[0].kind, expected[i][0].kind) << i;
    EXPECT_EQ(changes[i].splits[0].from, expected[i][0].from) << i;
    EXPECT_EQ(changes[i].splits[0].to, expected[i][0].to) << i;
  }
}

// The marker stands in the line twice and either one may be the divider, so there are two splits,
// the leftmost first.
TEST(LogReaderTest, ANameHoldingAMarkerGivesEveryReading) {
  const auto changes = ReadEvents({"/m/x RENAMED TO y.mp3 RENAMED TO /m/z.mp3"});
  ASSERT_EQ(changes.size(), 1u);
  ASSERT_EQ(changes[0].splits.size(), 2u);
  EXPECT_EQ(changes[0].splits[0].from, "/m/x");
  EXPECT_EQ(changes[0].splits[0].to, "y.mp3 RENAMED TO /m/z.mp3");
  EXPECT_EQ(changes[0].splits[1].from, "/m/x RENAMED TO y.mp3");
  EXPECT_EQ(changes[0].splits[1].to, "/m/z.mp3");
}

// A file that can be read but is no log and a file that is missing give different results.
TEST(LogReaderTest, OtherFilesAreNoRunLog) {
  TempDir dir;
  testing_support::writeFile(dir / "notes.txt", "Log file from nowhere\r\n");
  std::vector<LoggedChange> changes;
  EXPECT_EQ(ReadRunLog(dir / "notes.txt", changes), LogReadResult::NotARunLog);
  EXPECT_EQ(ReadRunLog(dir / "missing.log", changes), LogReadResult::Unreadable);
}

}  // namespace
}  // namespace run_tests
