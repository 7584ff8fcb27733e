// Renaming the files named on the command line, each in its own folder.

#include <sys/stat.h>

#include <optional>

#include "run/CommandLine.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    // The batch settings play no part: a log is never written, the folders
    // never used.
    window.action = ActionCopy;
    window.from = "/nonexistent-from";
    window.to = "/nonexistent-to";
    window.log = true;
    window.logFile = folder / "Orvanta.log";
  }

  void rename(const std::vector<std::string>& arguments, const std::string& startFolder = "/") {
    RenameArguments(arguments, startFolder, services);
  }

  static ScriptedBoxes::Shown Warning(const std::string& text) {
    return {MessageKind::Warning, text};
  }
  static ScriptedBoxes::Shown Error(const std::string& text) { return {MessageKind::Error, text}; }

  TempDir folder;
  ScriptedWindow window;
  ScriptedBoxes boxes;
  ScriptedTagDialog tagDialog;
  ScriptedNameDialog nameDialog;
  FixedClock clock{Afternoon};
  RunServices services{window, boxes, tagDialog, nameDialog, clock};
};

TEST_F(CommandLineTest, NoArgumentsDoNothing) {
  rename({});
  EXPECT_EQ(window.counts(), "0/0/0");
  EXPECT_EQ(window.repaints, 0);
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(CommandLineTest, MissingFileOrFolderIsReported) {
  std::filesystem::create_directory(folder / "dir.mp3");
  rename({folder / "missing.mp3", folder / "dir.mp3"});
  EXPECT_EQ(window.counts(), "2/2/0");
  EXPECT_THAT(boxes.shown, ElementsAre(Error(folder / "missing.mp3" + " does not exist!"),
                                       Error(folder / "dir.mp3" + " does not exist!")));
}

TEST_F(CommandLineTest, TaggedFileIsRenamedInItsFolder) {
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "a.mp3", bytes);
  // Attributes are never touched: a read-only file stays read-only.
  ASSERT_EQ(chmod((folder / "a.mp3").c_str(), 0444), 0);

  rename({folder / "a.mp3"});

  EXPECT_THAT(boxes.shown,
              ElementsAre(Warning(folder / "a.mp3" + " renamed to " + folder / AbbaName + ". ")));
  EXPECT_THAT(listNames(folder.path()), ElementsAre(AbbaName));
  EXPECT_TRUE(HasBytes(folder / AbbaName, bytes));
  struct stat st;
  ASSERT_EQ(stat((folder / AbbaName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(window.counts(), "1/0/1");
  EXPECT_EQ(window.position, 1);
  EXPECT_EQ(window.repaints, 1);
  EXPECT_EQ(window.eventRounds, 0);
  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
}

TEST_F(CommandLineTest, FileWithItsNameAlreadyIsLeftAndReported) {
  window.spacesRemove = true;
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "Abba-Waterloo.mp3", bytes);

  rename({folder / "Abba-Waterloo.mp3"});

  EXPECT_THAT(boxes.shown, ElementsAre(Warning(folder / "Abba-Waterloo.mp3" + " renamed to " +
                                               folder / "Abba-Waterloo.mp3" + ". ")));
  EXPECT_TRUE(HasBytes(folder / "Abba-Waterloo.mp3", bytes));
  EXPECT_EQ(window.counts(), "1/0/1");
}

TEST_F(CommandLineTest, TypedTagNamesTheFileAndIsAppended) {
  // Asked even though the window says "Skip the file".
  window.whenStuck = WhenStuckSkip;
  const std::string bytes = untaggedFile(900);
  writeFile(folder / "u.mp3", bytes);
  TagAnswer typed;
  typed.artist = "Nina";
  typed.title = "Song";
  typed.year = "1999";
  typed.genre = 0;
  tagDialog.answers = {typed};

  rename({folder / "u.mp3"});

  EXPECT_THAT(tagDialog.fileNames, ElementsAre("u.mp3"));
  EXPECT_THAT(listNames(folder.path()), ElementsAre("Nina - Song.mp3"));
  EXPECT_TRUE(
      HasBytes(folder / "Nina - Song.mp3", bytes + tagBlock({"Song", "Nina", "", "1999", "", 0})));
  EXPECT_THAT(boxes.shown, ElementsAre(Warning(folder / "u.mp3" + " renamed to " +
                                               folder / "Nina - Song.mp3" + ". ")));
  EXPECT_EQ(window.counts(), "1/0/1");
  EXPECT_FALSE(exists(window.logFile));
}

TEST_F(CommandLineTest, SkipInTheTagDialogSkipsQuietly) {
  writeFile(folder / "u.mp3", untaggedFile());
  TagAnswer skip;
  skip.skipped = true;
  tagDialog.answers = {skip};

  rename({folder / "u.mp3"});

  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_THAT(listNames(folder.path()), ElementsAre("u.mp3"));
  EXPECT_EQ(window.counts(), "1/1/0");
}

struct TakenCase {
  const char* label;
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> shown;
  std::string landedAs;  // "" when skipped
};

class CommandLineTakenTest : public CommandLineTest,
                             public ::testing::WithParamInterface<TakenCase> {};

TEST_P(CommandLineTakenTest, TakenNameIsAskedForAgainUntilFreeOrSkipped) {
  const TakenCase& c = GetParam();
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "a.mp3", bytes);
  writeFile(folder / AbbaName, "older file");
  writeFile(folder / "Taken.mp3", "another older file");
  nameDialog.answers = {c.answers.begin(), c.answers.end()};

  rename({folder / "a.mp3"});

  EXPECT_EQ(nameDialog.shownNames, c.shown);
  EXPECT_TRUE(HasBytes(folder / AbbaName, "older file"));
  EXPECT_TRUE(HasBytes(folder / "Taken.mp3", "another older file"));
  if (c.landedAs.empty()) {
    EXPECT_TRUE(HasBytes(folder / "a.mp3", bytes));
    EXPECT_THAT(boxes.shown, IsEmpty());
    EXPECT_EQ(window.counts(), "1/1/0");
  } else {
    EXPECT_FALSE(exists(folder / "a.mp3"));
    EXPECT_TRUE(HasBytes(folder / c.landedAs, bytes));
    EXPECT_THAT(boxes.shown, ElementsAre(Warning(folder / "a.mp3" + " renamed to " +
                                                 folder / c.landedAs + ". ")));
    EXPECT_EQ(window.counts(), "1/0/1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CommandLineTakenTest,
    ::testing::Values(
        TakenCase{"Skip", {std::nullopt}, {AbbaName}, ""},
        TakenCase{"TypedTakenThenSkip", {"Taken.mp3", std::nullopt}, {AbbaName, "Taken.mp3"}, ""},
        TakenCase{
            "TypedTakenThenFree", {"Taken.mp3", "Free.mp3"}, {AbbaName, "Taken.mp3"}, "Free.mp3"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CommandLineTest, FailedRenameIsReportedAndAppendsNothing) {
  const std::string bytes = untaggedFile();
  writeFile(folder / "u.mp3", bytes);
  writeFile(folder / "Nina - Song.mp3", "older file");
  TagAnswer typed;
  typed.artist = "Nina";
  typed.title = "Song";
  tagDialog.answers = {typed};
  nameDialog.answers = {"no such folder/x.mp3"};

  rename({folder / "u.mp3"});

  EXPECT_THAT(boxes.shown, ElementsAre(Error("Internal error (2)!")));
  EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{folder / "no such folder/x.mp3", ENOENT}));
  EXPECT_TRUE(HasBytes(folder / "u.mp3", bytes));
  EXPECT_TRUE(HasBytes(folder / "Nina - Song.mp3", "older file"));
  EXPECT_EQ(window.counts(), "1/1/0");
}

TEST_F(CommandLineTest, RelativeArgumentResolvesAgainstTheStartFolder) {
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "a.mp3", bytes);

  rename({"a.mp3", "missing.mp3"}, folder.path());

  EXPECT_TRUE(HasBytes(folder / AbbaName, bytes));
  EXPECT_THAT(boxes.shown,
              ElementsAre(Warning(folder / "a.mp3" + " renamed to " + folder / AbbaName + ". "),
                          Error("missing.mp3 does not exist!")));
  EXPECT_EQ(window.counts(), "2/1/1");
}

TEST_F(CommandLineTest, ArgumentsAreHandledInOrderWithOneTagBlock) {
  writeFile(folder / "a.mp3", taggedFile(Abba));
  writeFile(folder / "b.mp3", taggedFile(Queen));
  writeFile(folder / "u.mp3", untaggedFile());
  TagAnswer skip;
  skip.skipped = true;
  tagDialog.answers = {skip};

  rename({folder / "b.mp3", folder / "u.mp3", folder / "a.mp3"});

  EXPECT_THAT(boxes.shown,
              ElementsAre(Warning(folder / "b.mp3" + " renamed to " + folder / QueenName + ". "),
                          Warning(folder / "a.mp3" + " renamed to " + folder / AbbaName + ". ")));
  // The untagged file after a tagged one is still judged by its own bytes.
  EXPECT_THAT(listNames(folder.path()), ElementsAre(AbbaName, QueenName, "u.mp3"));
  EXPECT_EQ(window.counts(), "3/1/2");
}

TEST_F(CommandLineTest, BarStepsOncePerArgumentAndWrapsPastItsEnd) {
  std::vector<std::string> arguments;
  for (int i = 0; i < 102; ++i) arguments.push_back(folder / ("gone" + std::to_string(i)));

  rename(arguments);

  // 0..100 takes 100 steps; the 101st starts again at 0, the 102nd gives 1.
  EXPECT_EQ(window.position, 1);
  EXPECT_EQ(window.maximum, 100);
  EXPECT_EQ(window.repaints, 102);
  EXPECT_EQ(window.counts(), "102/102/0");
}

TEST_F(CommandLineTest, FileGoneWhileAskingIsAFailureNotASuccess) {
  writeFile(folder / "u.mp3", untaggedFile());
  struct FileGoes final : TagDialog {
    std::string path;
    TagAnswer askTag(const std::string&, const TagAnswer&) override {
      std::filesystem::remove(path);
      TagAnswer typed;
      typed.artist = "Nina";
      typed.title = "Song";
      return typed;
    }
  } dialog;
  dialog.path = folder / "u.mp3";
  const RunServices asking{window, boxes, dialog, nameDialog, clock};

  RenameArguments({folder / "u.mp3"}, "/", asking);

  EXPECT_THAT(boxes.shown, ElementsAre(Error("Internal error (2)!")));
  EXPECT_EQ(window.counts(), "1/1/0");
}

}  // namespace
}  // namespace run_tests
