// The three actions on real folders: what lands where, the counters and the
// log lines.

#include <sys/stat.h>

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
  EXPECT_EQ(window.counts(), "1/0/1");
  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_THAT(tagDialog.fileNames, IsEmpty());
}

TEST_F(BatchRunTest, MidnightStampHoldsTheDateAlone) {
  clock.moment = {2024, 12, 31, 0, 0, 0};
  writeFile(source / "a.mp3", taggedFile(Abba));

  run();

  EXPECT_EQ(logText(), WholeLog("12/31/24", {"00:00:00: " + source / "a.mp3" + " COPIED TO " +
                                             (target / AbbaName)}));
}

struct ActionCase {
  const char* label;
  int action;
  bool sameFolders;  // target folder text equal to the source folder text
  const char* verb;
  bool sourceStays;
  bool newFileInSource;
  int actionAfter;
};

class ActionTest : public BatchRunTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, PutsEachFileUnderItsNewName) {
  const ActionCase& c = GetParam();
  window.action = c.action;
  if (c.sameFolders) window.to = window.from;
  const std::string abba = taggedFile(Abba);
  const std::string queen = taggedFile(Queen, 5000);
  writeFile(source / "a.mp3", abba);
  writeFile(source / "b.MP3", queen);
  // Read-only files are made writable by the counting walk and handled too.
  ASSERT_EQ(chmod((source / "b.MP3").c_str(), 0444), 0);

  run();

  const std::string newFolder = c.newFileInSource ? source.path() : target.path();
  EXPECT_TRUE(HasBytes(newFolder + "/" + AbbaName, abba));
  EXPECT_TRUE(HasBytes(newFolder + "/" + QueenName, queen));
  std::vector<std::string> inSource;
  if (c.sourceStays) inSource = {"a.mp3", "b.MP3"};
  if (c.newFileInSource) inSource.insert(inSource.end(), {AbbaName, QueenName});
  std::sort(inSource.begin(), inSource.end());
  EXPECT_EQ(listNames(source.path()), inSource);
  if (!c.newFileInSource) {
    EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName, QueenName));
  }

  EXPECT_EQ(window.counts(), "2/0/2");
  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_THAT(events(),
              UnorderedElementsAre(at(source / "a.mp3" + c.verb + newFolder + "/" + AbbaName),
                                   at(source / "b.MP3" + c.verb + newFolder + "/" + QueenName)));
  EXPECT_EQ(window.action, c.actionAfter);
  EXPECT_EQ(window.enabled[RunControl::ToGroupBox1], c.actionAfter != ActionRename);

  // The new file has no attribute left: it is writable.
  struct stat st;
  ASSERT_EQ(stat((newFolder + "/" + QueenName).c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  if (c.sourceStays) {
    ASSERT_EQ(stat((source / "b.MP3").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  }
}

// Two files fit one directory read, so the walk never meets a new name here.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTest,
    ::testing::Values(
        ActionCase{"Copy", ActionCopy, false, " COPIED TO ", true, false, ActionCopy},
        ActionCase{"Move", ActionMove, false, " MOVED TO ", false, false, ActionMove},
        ActionCase{"Rename", ActionRename, false, " RENAMED TO ", false, true, ActionRename},
        ActionCase{"MoveInOneFolderIsRename", ActionMove, true, " RENAMED TO ", false, true,
                   ActionRename},
        ActionCase{"CopyInOneFolder", ActionCopy, true, " COPIED TO ", true, true, ActionCopy}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, MoveBetweenFolderTextsThatDifferStaysMove) {
  // The same folder, spelt with a trailing separator: not equal as texts.
  window.action = ActionMove;
  window.to = source.path() + "/";
  writeFile(source / AbbaName, taggedFile(Abba));

  run();

  // Moving onto itself is not tested for the same file, so the name is taken.
  EXPECT_EQ(window.action, ActionMove);
  EXPECT_EQ(window.counts(), "1/1/0");
  EXPECT_THAT(events(), ElementsAre(at(source / AbbaName + " SKIPPED: " + source.path() + "//" +
                                       AbbaName + " already exists!")));
  EXPECT_THAT(listNames(source.path()), ElementsAre(AbbaName));
}

TEST_F(BatchRunTest, FolderTextsAreJoinedWithoutNormalising) {
  // A folder text ending in a separator, as a root's does, gives two in a row.
  window.from = source.path() + "/";
  window.to = target.path() + "/";
  writeFile(source / "a.mp3", taggedFile(Abba));

  run();

  EXPECT_THAT(events(), ElementsAre(at(source.path() + "//a.mp3 COPIED TO " + target.path() + "//" +
                                       AbbaName)));
  EXPECT_TRUE(exists(target / AbbaName));
}

TEST_F(BatchRunTest, SpaceCharacterIsFixedOnceForTheRun) {
  window.action = ActionRename;
  window.spacesReplace = true;
  window.spacesEdit = "_";
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "b.mp3", taggedFile(Queen));
  window.onProcessEvents = [&] { window.spacesEdit = "+"; };

  run();

  EXPECT_THAT(listNames(source.path()),
              ElementsAre("Abba_-_Waterloo.mp3", "Queen_-_Bohemian_Rhapsody.mp3"));
}

TEST_F(BatchRunTest, ActionOutsideTheThreeDoesNothing) {
  window.action = 3;
  const std::string bytes = taggedFile(Abba);
  writeFile(source / "a.mp3", bytes);

  run();

  EXPECT_EQ(window.counts(), "1/0/0");
  EXPECT_THAT(events(), IsEmpty());
  EXPECT_TRUE(HasBytes(source / "a.mp3", bytes));
  EXPECT_THAT(listNames(target.path()), IsEmpty());
  EXPECT_EQ(window.position, 1);
}

TEST_F(BatchRunTest, FileThatAlreadyHasItsNameIsRenamedToItself) {
  window.action = ActionRename;
  window.whenStuck = WhenStuckAsk;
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
  EXPECT_EQ(window.counts(), "2/0/2");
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
  window.action = ActionRename;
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
  EXPECT_EQ(window.counters[RunCounter::Total], std::to_string(Files));
  EXPECT_EQ(window.counters[RunCounter::Skipped], "0");
  EXPECT_EQ(window.counters[RunCounter::Processed], std::to_string(Files + metAgain));
  RecordProperty("met_again", metAgain);
}

}  // namespace
}  // namespace run_tests
