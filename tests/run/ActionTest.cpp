// The three actions on real folders: what lands where, the counters and the
// log lines.

#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

TEST_F(BatchRunTest, CopyWritesTheWholeLogByteForByte) {
  const std::string bytes = taggedFile(Abba);
  writeFile(source / "a.mp3", bytes);

  run();

  EXPECT_EQ(logText(),
            WholeLog(AfternoonStamp, {at(source / "a.mp3" + " COPIED TO " + (target / AbbaName))}));
  EXPECT_TRUE(HasBytes(target / AbbaName, bytes));
  EXPECT_TRUE(HasBytes(source / "a.mp3", bytes));
  EXPECT_EQ(status.counts(), "1/0/1");
  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_THAT(tagDialog.fileNames, IsEmpty());
}

TEST_F(BatchRunTest, MidnightStampHoldsTheDateAlone) {
  clock.moment = {2024, 12, 31, 0, 0, 0};
  writeFile(source / "a.mp3", taggedFile(Abba));

  run();

  EXPECT_EQ(logText(), WholeLog(platform::shortDateText(clock.moment),
                                {platform::longTimeText(clock.moment) + ": " + source / "a.mp3" +
                                 " COPIED TO " + (target / AbbaName)}));
}

struct ActionCase {
  const char* label;
  FileAction action;
  bool sameFolders;  // target folder text equal to the source folder text
  const char* verb;
  bool sourceStays;
  bool newFileInSource;
  FileAction actionAfter;
};

class ActionTest : public BatchRunTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, PutsEachFileUnderItsNewName) {
  const ActionCase& c = GetParam();
  settings.action = c.action;
  if (c.sameFolders) settings.toDir = settings.fromDir;
  const std::string abba = taggedFile(Abba);
  const std::string queen = taggedFile(Queen, 5000);
  writeFile(source / "a.mp3", abba);
  writeFile(source / "b.MP3", queen);
  // Read-only files are made writable before they are handled, and handled.
  setReadOnly(source / "b.MP3", true);

  run();

  const std::string newFolder = c.newFileInSource ? source.path() : target.path();
  EXPECT_TRUE(HasBytes(newFolder + Sep + AbbaName, abba));
  EXPECT_TRUE(HasBytes(newFolder + Sep + QueenName, queen));
  std::vector<std::string> inSource;
  if (c.sourceStays) inSource = {"a.mp3", "b.MP3"};
  if (c.newFileInSource) inSource.insert(inSource.end(), {AbbaName, QueenName});
  std::sort(inSource.begin(), inSource.end());
  EXPECT_EQ(listNames(source.path()), inSource);
  if (!c.newFileInSource) {
    EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName, QueenName));
  }

  EXPECT_EQ(status.counts(), "2/0/2");
  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_THAT(events(),
              UnorderedElementsAre(at(source / "a.mp3" + c.verb + newFolder + Sep + AbbaName),
                                   at(source / "b.MP3" + c.verb + newFolder + Sep + QueenName)));
  // The front end keeps the action the run took.
  ASSERT_TRUE(status.end);
  EXPECT_EQ(status.end->moveBecameRename, c.actionAfter != c.action);

  // The new file has no attribute left: it is writable.
  EXPECT_TRUE(isWritable(newFolder + Sep + QueenName));
  if (c.sourceStays) {
    EXPECT_TRUE(isWritable(source / "b.MP3"));
  }
}

// Two files fit one directory read, so the walk never meets a new name here.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTest,
    ::testing::Values(
        ActionCase{"Copy", FileAction::Copy, false, " COPIED TO ", true, false, FileAction::Copy},
        ActionCase{"Move", FileAction::Move, false, " MOVED TO ", false, false, FileAction::Move},
        ActionCase{"Rename", FileAction::Rename, false, " RENAMED TO ", false, true,
                   FileAction::Rename},
        ActionCase{"MoveInOneFolderIsRename", FileAction::Move, true, " RENAMED TO ", false, true,
                   FileAction::Rename},
        ActionCase{"CopyInOneFolder", FileAction::Copy, true, " COPIED TO ", true, true,
                   FileAction::Copy}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, MoveBetweenFolderTextsThatDifferStaysMove) {
  // The same folder, spelt with a trailing separator: not equal as texts.
  settings.action = FileAction::Move;
  settings.toDir = source.path() + Sep;
  writeFile(source / AbbaName, taggedFile(Abba));

  run();

  // Moving onto itself is not tested for the same file, so the name is taken.
  ASSERT_TRUE(status.end);
  EXPECT_FALSE(status.end->moveBecameRename);
  EXPECT_EQ(status.counts(), "1/1/0");
  EXPECT_THAT(events(), ElementsAre(at(source / AbbaName + " SKIPPED: " + source.path() + Sep +
                                       Sep + AbbaName + " already exists!")));
  EXPECT_THAT(listNames(source.path()), ElementsAre(AbbaName));
}

TEST_F(BatchRunTest, FolderTextsAreJoinedWithoutNormalising) {
  // A folder text ending in a separator, as a root's does, gives two in a row.
  settings.fromDir = source.path() + Sep;
  settings.toDir = target.path() + Sep;
  writeFile(source / "a.mp3", taggedFile(Abba));

  run();

  EXPECT_THAT(events(), ElementsAre(at(source.path() + Sep + Sep + "a.mp3 COPIED TO " +
                                       target.path() + Sep + Sep + AbbaName)));
  EXPECT_TRUE(exists(target / AbbaName));
}

TEST_F(BatchRunTest, SpaceCharacterIsFixedOnceForTheRun) {
  settings.action = FileAction::Rename;
  settings.spaces = SpacesChoice::Replace;
  settings.spacesEdit = "_";
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "b.mp3", taggedFile(Queen));
  status.onKeepResponsive = [&] {
    settings.spacesEdit = "+";
    return false;
  };

  run();

  EXPECT_THAT(listNames(source.path()),
              ElementsAre("Abba_-_Waterloo.mp3", "Queen_-_Bohemian_Rhapsody.mp3"));
}

TEST_F(BatchRunTest, ActionOutsideTheThreeDoesNothing) {
  settings.action = ActionOfIndex(3);
  const std::string bytes = taggedFile(Abba);
  writeFile(source / "a.mp3", bytes);

  run();

  EXPECT_EQ(status.counts(), "1/0/0");
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_TRUE(HasBytes(source / "a.mp3", bytes));
  EXPECT_THAT(listNames(target.path()), IsEmpty());
  EXPECT_EQ(status.steps, 1);
}

TEST_F(BatchRunTest, FileThatAlreadyHasItsNameIsRenamedToItself) {
  settings.action = FileAction::Rename;
  settings.whenStuck = WhenStuck::Ask;
  const std::string bytes = taggedFile(Abba);
  writeFile(source / AbbaName, bytes);
  // Untagged, and the tag typed for it names it as it is already named.
  const std::string untagged = untaggedFile(700);
  writeFile(source / "Nina - Song.mp3", untagged);
  TagAnswer typed;
  typed.artist = "Nina";
  typed.title = "Song";
  typed.genre = 13;
  tagDialog.answers = {typed};

  run();

  EXPECT_THAT(listNames(source.path()), ElementsAre(AbbaName, "Nina - Song.mp3"));
  EXPECT_TRUE(HasBytes(source / AbbaName, bytes));
  EXPECT_TRUE(
      HasBytes(source / "Nina - Song.mp3", untagged + tagBlock({"Song", "Nina", "", "", "", 13})));
  EXPECT_EQ(status.counts(), "2/0/2");
  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
  const std::vector<std::string> lines = events();
  EXPECT_THAT(lines,
              UnorderedElementsAre(
                  at(source / AbbaName + " RENAMED TO " + (source / AbbaName)),
                  at(source / "Nina - Song.mp3" + " RENAMED TO " + (source / "Nina - Song.mp3")),
                  at("TAG APPENDED TO " + (source / "Nina - Song.mp3"))));
  // The tag line follows the line of its own file.
  const auto appended =
      std::find(lines.begin(), lines.end(), at("TAG APPENDED TO " + (source / "Nina - Song.mp3")));
  ASSERT_NE(appended, lines.begin());
  EXPECT_EQ(*(appended - 1),
            at(source / "Nina - Song.mp3" + " RENAMED TO " + (source / "Nina - Song.mp3")));
}

// The walk reads the folder as the run changes it, so a renamed file may come
// round again under its new name. The run passes over it: no second RENAMED
// line, no second count, and every file's data stays, once, under its new name.
TEST_F(BatchRunTest, RenamedFileMetAgainIsPassedOver) {
  settings.action = FileAction::Rename;
  constexpr int Files = 1500;  // more than one directory read holds
  std::vector<std::string> contents;
  for (int i = 0; i < Files; ++i) {
    char title[16];
    std::snprintf(title, sizeof title, "T%04d", i);
    contents.push_back(taggedFile({title, "A", "", "", "", 0}, 200 + i));
    writeFile(source / ("f" + std::to_string(i) + ".mp3"), contents.back());
  }

  run();

  std::vector<std::string> expectedNames;
  for (int i = 0; i < Files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "A - T%04d.mp3", i);
    expectedNames.push_back(name);
    EXPECT_TRUE(HasBytes(source / name, contents[static_cast<std::size_t>(i)]));
  }
  EXPECT_EQ(listNames(source.path()), expectedNames);

  int renamedOnce = 0;
  int metAgain = 0;
  for (const std::string& line : events()) {
    const std::size_t verb = line.find(" RENAMED TO ");
    ASSERT_NE(verb, std::string::npos) << line;
    const std::string from = line.substr(AfternoonTime.size() + 2, verb - AfternoonTime.size() - 2);
    const std::string to = line.substr(verb + 12);
    if (from == to)
      ++metAgain;
    else
      ++renamedOnce;
  }
  EXPECT_EQ(renamedOnce, Files);
  EXPECT_EQ(metAgain, 0);
  EXPECT_EQ(status.counts(), std::to_string(Files) + "/0/" + std::to_string(Files + metAgain));
  RecordProperty("met_again", metAgain);
}

}  // namespace
}  // namespace run_tests
