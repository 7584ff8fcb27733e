// A rename run whose folder is moved away, or moved away and another put at
// its path, after its first file: each file is named by its own tag where its
// folder went, nothing of the other folder is touched, and undo from the
// journal changes nothing it cannot prove the run's.

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ID3v2Tag.h"
#include "run/Journal.h"
#include "run/JournaledFiles.h"
#include "run/Undo.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::Each;
using ::testing::Field;
using ::testing::IsEmpty;

/// The names of a folder's files, each with a hash of its bytes (short to
/// show when a test fails).
using Hashes = std::map<std::string, std::size_t>;
Hashes Contents(const std::string& folder) {
  Hashes files;
  for (const std::string& name : listNames(folder))
    files[name] = std::hash<std::string>{}(readFile(folder + Sep + name));
  return files;
}

class Undone final : public UndoReport {
 public:
  void outcome(const UndoOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UndoOutcome> outcomes;
};

enum class Swap { Moved, Replaced };

class FolderSwapTest : public BatchRunTest, public ::testing::WithParamInterface<Swap> {
 protected:
  FolderSwapTest() {
    settings.action = FileAction::Rename;
    settings.fromDir = source / "music";
    makeFolder(settings.fromDir);
    for (int i = 0; i < Files; ++i) writeFile(settings.fromDir + Sep + nameOf(i), bytesOf(i, "A"));
    status.onKeepResponsive = [this] {
      if (++turns == 1) swap();
      return false;
    };
  }

  static std::string nameOf(int i) { return "f" + std::to_string(100 + i) + ".mp3"; }
  static std::string bytesOf(int i, const std::string& artist) {
    return taggedFile({"T" + std::to_string(i), artist, "", "", "", 0}, 3000 + 7 * i);
  }
  static std::string newName(int i) { return "A - T" + std::to_string(i) + ".mp3"; }

  /// After the first file: the folder goes elsewhere; for Replaced another
  /// takes its path, with files of the same names (tagged otherwise) and one
  /// under the name a later file of the run gets.
  void swap() {
    ASSERT_EQ(std::rename(settings.fromDir.c_str(), moved.c_str()), 0);
    if (GetParam() == Swap::Moved) return;
    makeFolder(settings.fromDir);
    for (int i = 1; i < Files; ++i) writeFile(settings.fromDir + Sep + nameOf(i), bytesOf(i, "B"));
    writeFile(settings.fromDir + Sep + newName(3), untaggedFile(500));
    replacement = Contents(settings.fromDir);
  }

  void runJournaled() {
    RunJournal journal(SystemFiles(), "test", settings, false);
    ASSERT_TRUE(journal.kept());
    RunBatch(settings, {status, boxes, tagDialog, nameDialog, clock, journal.files()});
  }

  long undoTheRun(Undone& report) const {
    const std::vector<std::string> names = listNames(journals);
    EXPECT_EQ(names.size(), 1u);
    if (names.size() != 1) return -1;
    JournalRun run;
    std::vector<JournalFile> files;
    EXPECT_TRUE(ReadJournal(journals + Sep + names.front(), run, files));
    SystemFileOps system;
    return UndoJournal(run, files, system, report);
  }

  static constexpr int Files = 6;
  TempDir home;
  const platform_testing::ScopedVariable state{"XDG_STATE_HOME", home / "state"};
  const std::string journals = home / "state/Orvanta/runs";
  const std::string moved = source / "moved";
  Hashes replacement;
  int turns = 0;
};

TEST_P(FolderSwapTest, EachFileIsRenamedByItsOwnTagWhereItsFolderWentAndNoOtherIsTouched) {
  runJournaled();

  // Every file of the run's folder, under the name its own tag gives, in
  // that folder wherever it is now; reported under the path the run was given.
  Hashes renamed;
  for (int i = 0; i < Files; ++i) renamed[newName(i)] = std::hash<std::string>{}(bytesOf(i, "A"));
  EXPECT_EQ(Contents(moved), renamed);
  EXPECT_EQ(status.counts(), "6/0/6");
  ASSERT_EQ(status.outcomes.size(), static_cast<std::size_t>(Files));
  for (int i = 0; i < Files; ++i) {
    EXPECT_EQ(status.outcomes[i].source, settings.fromDir + Sep + nameOf(i));
    EXPECT_EQ(status.outcomes[i].target, settings.fromDir + Sep + newName(i));
    EXPECT_EQ(status.outcomes[i].status, FileStatus::Renamed);
  }
  EXPECT_THAT(boxes.shown, IsEmpty());
  if (GetParam() == Swap::Moved)
    EXPECT_FALSE(exists(settings.fromDir));
  else
    EXPECT_EQ(Contents(settings.fromDir), replacement);

  // Undo goes by the paths the journal names: it finds none of the run's
  // files there, and changes nothing in either folder.
  Undone report;
  EXPECT_GT(undoTheRun(report), 0);
  EXPECT_THAT(
      report.outcomes,
      Each(Field(&UndoOutcome::status,
                 ::testing::AnyOf(UndoStatus::Missing, UndoStatus::Changed, UndoStatus::Taken))));
  EXPECT_EQ(Contents(moved), renamed);
  if (GetParam() == Swap::Moved)
    EXPECT_FALSE(exists(settings.fromDir));
  else
    EXPECT_EQ(Contents(settings.fromDir), replacement);
}

TEST_P(FolderSwapTest, ATagTypedForAFileGoesOntoThatFileOrTheFileIsLeftAsItIs) {
  if (!ID3v2Available()) GTEST_SKIP() << "built without TagLib: no ID3v2 tag is written";
  // Two files without a tag: the first is given texts the block holds, which
  // go on it where its folder went; the second needs an ID3v2 tag, which is
  // made by path, and its path leads elsewhere now: it is left alone.
  const std::string bare1 = untaggedFile(900);
  const std::string bare2 = untaggedFile(901);
  writeFile(settings.fromDir + Sep + nameOf(1), bare1);
  writeFile(settings.fromDir + Sep + nameOf(2), bare2);
  settings.whenStuck = WhenStuck::Ask;
  TagAnswer latin;
  latin.artist = "A";
  latin.title = "T1";
  TagAnswer cyrillic;
  cyrillic.artist = "Кино";
  cyrillic.title = "Группа крови";
  tagDialog.answers = {latin, cyrillic};

  runJournaled();

  Hashes expected;
  for (int i : {0, 3, 4, 5}) expected[newName(i)] = std::hash<std::string>{}(bytesOf(i, "A"));
  expected[newName(1)] = std::hash<std::string>{}(bare1 + tagBlock({"T1", "A", "", "", "", 255}));
  expected[nameOf(2)] = std::hash<std::string>{}(bare2);
  EXPECT_EQ(Contents(moved), expected);
  EXPECT_EQ(status.counts(), "6/1/5");
  ASSERT_EQ(status.outcomes.size(), static_cast<std::size_t>(Files));
  EXPECT_EQ(status.outcomes[2].status, FileStatus::Failed);
  EXPECT_EQ(status.outcomes[2].error, ENOENT);
  if (GetParam() == Swap::Moved)
    EXPECT_FALSE(exists(settings.fromDir));
  else
    EXPECT_EQ(Contents(settings.fromDir), replacement);
}

INSTANTIATE_TEST_SUITE_P(AfterTheFirstFile, FolderSwapTest,
                         ::testing::Values(Swap::Moved, Swap::Replaced),
                         [](const ::testing::TestParamInfo<Swap>& info) {
                           return info.param == Swap::Moved ? "Moved" : "Replaced";
                         });

}  // namespace
}  // namespace run_tests
