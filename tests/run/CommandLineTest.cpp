// Renaming the files named on the command line, each in its own folder.

#include <optional>

#include "run/CommandLine.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test scripts the dialogs, runs the arguments and then reads what the status and boxes
// recorded. In counts() the numbers are the files given, those skipped or failed, and those
// renamed, so one success is "1/0/1".
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    // The batch settings play no part: a log is never written, the folders
    // never used.
    settings.action = FileAction::Copy;
    settings.fromDir = "/nonexistent-from";
    settings.toDir = "/nonexistent-to";
    settings.log = true;
    // Inside the test folder, so a log written after all would also show up in the listNames()
    // checks. The folder member is declared first and exists by now.
    settings.logPath = folder / "Orvanta.log";
  }

  void rename(const std::vector<std::string>& arguments, const std::string& startFolder = "/") {
    RenameArguments(arguments, startFolder, settings, services);
  }

  // Success is shown as a Warning box, failure as an Error box.
  static ScriptedBoxes::Shown Warning(const std::string& text) {
    return {MessageKind::Warning, text};
  }
  static ScriptedBoxes::Shown Error(const std::string& text) { return {MessageKind::Error, text}; }

  TempDir folder;
  RunSettings settings;
  ScriptedStatus status;
  ScriptedBoxes boxes;
  ScriptedTagDialog tagDialog;
  ScriptedNameDialog nameDialog;
  FixedClock clock{Afternoon};
  // Refers to the objects above rather than holding copies, which is why answers set later in a
  // test body still reach the run.
  RunServices services{.status = status,
                       .boxes = boxes,
                       .tagDialog = tagDialog,
                       .nameDialog = nameDialog,
                       .clock = clock,
                       .successBoxes = true};
};

TEST_F(CommandLineTest, NoArgumentsDoNothing) {
  rename({});
  EXPECT_EQ(status.counts(), "0/0/0");
  // With nothing to do, the front end is not even told of a start or an end.
  EXPECT_EQ(status.starts, 0);
  EXPECT_EQ(status.steps, 0);
  EXPECT_FALSE(status.end);
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(CommandLineTest, MissingFileOrFolderIsReported) {
  std::filesystem::create_directory(folder / "dir.mp3");
  // A folder counts as missing too, whatever its extension says, because only files are renamed
  // here.
  rename({folder / "missing.mp3", folder / "dir.mp3"});
  EXPECT_EQ(status.counts(), "2/2/0");
  EXPECT_THAT(boxes.shown, ElementsAre(Error(folder / "missing.mp3" + " does not exist!"),
                                       Error(folder / "dir.mp3" + " does not exist!")));
}

TEST_F(CommandLineTest, TaggedFileIsRenamedInItsFolder) {
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "a.mp3", bytes);
  // Attributes are never touched: a read-only file stays read-only.
  setReadOnly(folder / "a.mp3", true);

  rename({folder / "a.mp3"});

  EXPECT_THAT(boxes.shown,
              ElementsAre(Warning(folder / "a.mp3" + " renamed to " + folder / AbbaName + ". ")));
  EXPECT_THAT(listNames(folder.path()), ElementsAre(AbbaName));
  EXPECT_TRUE(HasBytes(folder / AbbaName, bytes));
  // Unlike a batch run, which leaves the new file writable.
  EXPECT_FALSE(isWritable(folder / AbbaName));
  EXPECT_EQ(status.counts(), "1/0/1");
  EXPECT_EQ(status.steps, 1);
  EXPECT_THAT(status.outcomes,
              ElementsAre(FileOutcome{folder / "a.mp3", folder / AbbaName, FileStatus::Renamed}));
  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
}

// With spaces removed, "Abba - Waterloo.mp3" becomes "Abba-Waterloo.mp3", the name the file
// already has. That name exists on disk, but as the file itself, so it does not count as taken:
// the file is reported and counted as renamed.
TEST_F(CommandLineTest, FileWithItsNameAlreadyIsLeftAndReported) {
  settings.spaces = SpacesChoice::Remove;
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "Abba-Waterloo.mp3", bytes);

  rename({folder / "Abba-Waterloo.mp3"});

  EXPECT_THAT(boxes.shown, ElementsAre(Warning(folder / "Abba-Waterloo.mp3" + " renamed to " +
                                               folder / "Abba-Waterloo.mp3" + ". ")));
  EXPECT_TRUE(HasBytes(folder / "Abba-Waterloo.mp3", bytes));
  EXPECT_EQ(status.counts(), "1/0/1");
}

TEST_F(CommandLineTest, TypedTagNamesTheFileAndIsAppended) {
  // Asked even though the window says "Skip the file".
  settings.whenStuck = WhenStuck::Skip;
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
  // The block goes after the last original byte, with the title before the artist although the
  // file name has them the other way round.
  EXPECT_TRUE(
      HasBytes(folder / "Nina - Song.mp3", bytes + tagBlock({"Song", "Nina", "", "1999", "", 0})));
  EXPECT_THAT(boxes.shown, ElementsAre(Warning(folder / "u.mp3" + " renamed to " +
                                               folder / "Nina - Song.mp3" + ". ")));
  EXPECT_EQ(status.counts(), "1/0/1");
  EXPECT_FALSE(exists(settings.logPath));
}

TEST_F(CommandLineTest, SkipInTheTagDialogSkipsQuietly) {
  writeFile(folder / "u.mp3", untaggedFile());
  TagAnswer skip;
  skip.skipped = true;
  tagDialog.answers = {skip};

  rename({folder / "u.mp3"});

  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_THAT(listNames(folder.path()), ElementsAre("u.mp3"));
  // A skipped file raises no box but is still counted in the second number, like a failure.
  EXPECT_EQ(status.counts(), "1/1/0");
}

struct TakenCase {
  const char* label;
  std::vector<std::optional<std::string>> answers;
  // The names the dialog was opened with, each being the one just found taken.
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

  // In TypedTakenThenFree the dialog opens with the tag's name and gets "Taken.mp3"; that exists
  // as well, so it opens again with "Taken.mp3". "Free.mp3" then ends the asking and is never
  // shown: two answers, two openings.
  EXPECT_EQ(nameDialog.shownNames, c.shown);
  EXPECT_TRUE(HasBytes(folder / AbbaName, "older file"));
  EXPECT_TRUE(HasBytes(folder / "Taken.mp3", "another older file"));
  if (c.landedAs.empty()) {
    EXPECT_TRUE(HasBytes(folder / "a.mp3", bytes));
    EXPECT_THAT(boxes.shown, IsEmpty());
    EXPECT_EQ(status.counts(), "1/1/0");
  } else {
    EXPECT_FALSE(exists(folder / "a.mp3"));
    EXPECT_TRUE(HasBytes(folder / c.landedAs, bytes));
    EXPECT_THAT(boxes.shown, ElementsAre(Warning(folder / "a.mp3" + " renamed to " +
                                                 folder / c.landedAs + ". ")));
    EXPECT_EQ(status.counts(), "1/0/1");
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
  // Occupies the name the typed tag gives, so that the name dialog is reached.
  writeFile(folder / "Nina - Song.mp3", "older file");
  TagAnswer typed;
  typed.artist = "Nina";
  typed.title = "Song";
  tagDialog.answers = {typed};
  // No file has this name, so it passes as free and the rename itself fails on the missing folder.
  nameDialog.answers = {"no such folder/x.mp3"};

  rename({folder / "u.mp3"});

  EXPECT_THAT(boxes.shown,
              ElementsAre(Error("Internal error (" +
                                std::to_string(platform_testing::MissingFolderCode) + ")!")));
  // The typed name is joined as it was typed, "/" and all.
  EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{folder.path() + Sep + "no such folder/x.mp3",
                                                    platform_testing::MissingFolderCode}));
  // The file keeps its bytes although a tag was typed: a failed rename must leave no tag block
  // behind.
  EXPECT_TRUE(HasBytes(folder / "u.mp3", bytes));
  EXPECT_TRUE(HasBytes(folder / "Nina - Song.mp3", "older file"));
  EXPECT_EQ(status.counts(), "1/1/0");
}

TEST_F(CommandLineTest, RelativeArgumentResolvesAgainstTheStartFolder) {
  const std::string bytes = taggedFile(Abba);
  writeFile(folder / "a.mp3", bytes);

  rename({"a.mp3", "missing.mp3"}, folder.path());

  EXPECT_TRUE(HasBytes(folder / AbbaName, bytes));
  // A file that was found is named by its resolved path, a missing one by the argument as it was
  // typed.
  EXPECT_THAT(boxes.shown,
              ElementsAre(Warning(folder / "a.mp3" + " renamed to " + folder / AbbaName + ". "),
                          Error("missing.mp3 does not exist!")));
  EXPECT_EQ(status.counts(), "2/1/1");
}

TEST_F(CommandLineTest, ArgumentsAreHandledInOrderWithOneTagBlock) {
  writeFile(folder / "a.mp3", taggedFile(Abba));
  writeFile(folder / "b.mp3", taggedFile(Queen));
  writeFile(folder / "u.mp3", untaggedFile());
  TagAnswer skip;
  skip.skipped = true;
  tagDialog.answers = {skip};

  // The untagged file sits between two tagged ones: were the tag of b.mp3 carried over, u.mp3
  // would be named from it and never reach the tag dialog.
  rename({folder / "b.mp3", folder / "u.mp3", folder / "a.mp3"});

  EXPECT_THAT(boxes.shown,
              ElementsAre(Warning(folder / "b.mp3" + " renamed to " + folder / QueenName + ". "),
                          Warning(folder / "a.mp3" + " renamed to " + folder / AbbaName + ". ")));
  // The untagged file after a tagged one is still judged by its own bytes.
  EXPECT_THAT(listNames(folder.path()), ElementsAre(AbbaName, QueenName, "u.mp3"));
  EXPECT_EQ(status.counts(), "3/1/2");
}

TEST_F(CommandLineTest, EachArgumentGetsOneTurnOfTheFrontEnd) {
  std::vector<std::string> arguments;
  // None of these exists, so each fails, yet each must still bring one step and one outcome.
  for (int i = 0; i < 102; ++i) arguments.push_back(folder / ("gone" + std::to_string(i)));

  rename(arguments);

  EXPECT_EQ(status.starts, 1);
  EXPECT_EQ(status.steps, 102);
  EXPECT_EQ(status.outcomes.size(), 102u);
  EXPECT_EQ(status.counts(), "102/102/0");
}

TEST_F(CommandLineTest, AFrontEndThatAsksToStopEndsTheWorkBeforeTheNextFile) {
  writeFile(folder / "a.mp3", taggedFile(Abba));
  writeFile(folder / "b.mp3", taggedFile(Queen));
  // Returning true asks the run to stop. The file in hand is finished first, so a.mp3 is still
  // renamed.
  status.onKeepResponsive = [] { return true; };

  rename({folder / "a.mp3", folder / "b.mp3"});

  EXPECT_THAT(listNames(folder.path()), ElementsAre(AbbaName, "b.mp3"));
  // The first number is the files given, not those reached: b.mp3 is neither failed nor renamed,
  // so 2 is more than 0 + 1.
  EXPECT_EQ(status.counts(), "2/0/1");
  // An early stop still reports the end to the front end.
  EXPECT_TRUE(status.end);
}

TEST_F(CommandLineTest, FileGoneWhileAskingIsAFailureNotASuccess) {
  writeFile(folder / "u.mp3", untaggedFile());
  // Deletes the file while its tag is being asked for, after the check that it exists and before
  // the rename.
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
  const RunServices asking{status, boxes, dialog, nameDialog, clock};

  // Called directly because rename() would pass the fixture's own tag dialog.
  RenameArguments({folder / "u.mp3"}, "/", settings, asking);

  // 2 is the system's code for a file not found. The earlier existence check was passed, so the
  // text is not "does not exist!".
  EXPECT_THAT(boxes.shown, ElementsAre(Error("Internal error (2)!")));
  EXPECT_EQ(status.counts(), "1/1/0");
}

}  // namespace
}  // namespace run_tests
