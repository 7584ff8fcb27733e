// Names with control characters in the run log: each event stays one CR LF
// line, and the escapes can be read back.

#include "run/RunLog.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using namespace std::string_literals;
using ::testing::UnorderedElementsAre;

TEST(EscapedLogText, EscapesControlsAndBackslashesKeepsTheRest) {
  struct Row {
    std::string text;
    std::string escaped;
  };
  // Where the backslash separates names it is never a name's own character,
  // and stays single.
  const std::string backslash = platform::PathSeparator == '\\' ? "\\" : "\\\\";
  const Row rows[] = {
      {"", ""},
      {"/music/Abba - Waterloo.mp3", "/music/Abba - Waterloo.mp3"},
      {"two\nlines", "two\\nlines"},
      {"cr\rlf\r\n", "cr\\rlf\\r\\n"},
      {"tab\there", "tab\\there"},
      {"\x01\x1b\x1f", "\\x01\\x1B\\x1F"},
      {"nul\0byte"s, "nul\\x00byte"},
      {"del\x7f", "del\\x7F"},
      // A backslash that is a name's own character is doubled, so that it
      // never reads as the start of an escape.
      {"AC\\DC", "AC" + backslash + "DC"},
      {"a\\nb", "a" + backslash + "nb"},
      {"\\\n", backslash + "\\n"},
      // C1 controls, as UTF-8; the characters around them stay.
      {"next\xc2\x85line", "next\\xC2\\x85line"},
      {"\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},
      {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
      // Bytes that are not UTF-8 are the file system's and stay as they are.
      {"latin\xe9\x85", "latin\xe9\x85"},
      {"cut\xc2", "cut\xc2"},
      {"\xe2\x80\x8b", "\xe2\x80\x8b"},
  };
  for (const Row& row : rows) EXPECT_EQ(EscapedLogText(row.text), row.escaped) << row.text;
}

TEST_F(BatchRunTest, NamesWithControlCharactersKeepEachEventOnOneLine) {
  if (platform_testing::WhyNoControlsInNames != nullptr)
    GTEST_SKIP() << platform_testing::WhyNoControlsInNames;
  const std::string lineFeed = "two\nlines.mp3";
  const std::string carriageReturn = "carriage\rreturn.mp3";
  const std::string backslash = "AC\\DC.mp3";
  writeFile(source / lineFeed, taggedFile(Abba));
  writeFile(source / carriageReturn, taggedFile(Queen));
  writeFile(source / backslash, untaggedFile());

  run();

  EXPECT_THAT(
      events(),
      UnorderedElementsAre(
          at(source / "two\\nlines.mp3" + " COPIED TO " + (target / AbbaName)),
          at(source / "carriage\\rreturn.mp3" + " COPIED TO " + (target / QueenName)),
          at(source / "AC\\\\DC.mp3" + " SKIPPED: " + source / "AC\\\\DC.mp3" + " has no tag!")));
  EXPECT_EQ(status.counts(), "3/1/2");
}

TEST_F(BatchRunTest, FolderWithALineFeedIsEscapedInTheLog) {
  if (platform_testing::WhyNoControlsInNames != nullptr)
    GTEST_SKIP() << platform_testing::WhyNoControlsInNames;
  const std::string folder = source / "new\nfolder";
  ASSERT_TRUE(makeFolder(folder));
  settings.fromDir = folder;

  run();

  EXPECT_EQ(logText(), WholeLog(AfternoonStamp, {at("ABORTED: No mp3-file found in " +
                                                    source / "new\\nfolder" + "!")}));
}

}  // namespace
}  // namespace run_tests
