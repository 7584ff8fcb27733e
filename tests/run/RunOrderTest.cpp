// The tags of the next files are read while a run is at one file: each file
// still takes its turn as if it alone were read, in the walk's order, with
// its boxes and dialogs at that turn.

#include <cstdio>

#include "tests/run/RunFixture.h"
#include "tests/support/SmallTmpfs.h"

namespace run_tests {
namespace {

/// "f007.mp3": names the walk lists in their numeric order.
std::string numbered(int i) {
  // Three padded digits make byte order the same as numeric order up to f999.mp3, and the tests
  // here use 300 files at most. Eight characters and the terminator fit in 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "f%03d.mp3", i);
  return name;
}

/// What the front end had been shown when a file's turn ended.
struct Turn {
  std::size_t outcomes;
  std::size_t boxes;
  std::size_t tagDialogs;
  // Lets whole lists of turns be compared, so a box or dialog that comes one file too early shows
  // as a mismatch at that turn's index.
  bool operator==(const Turn&) const = default;
};

// Takes a snapshot of the scripted front end each time the run calls onKeepResponsive, which comes
// after a file's outcome is recorded. A test compares the snapshots with totals it worked out
// itself, or sets stopAfter before run() to abort from inside the hook.
class RunOrderTest : public BatchRunTest {
 protected:
  RunOrderTest() {
    status.onKeepResponsive = [this] {
      turns.push_back({status.outcomes.size(), boxes.shown.size(), tagDialog.fileNames.size()});
      // The snapshot is pushed before the comparison, so stopAfter = 37 returns true on the 37th
      // call, with 37 turns recorded. Zero never aborts.
      return stopAfter != 0 && turns.size() == stopAfter;
    };
  }
  std::vector<Turn> turns;
  std::size_t stopAfter = 0;
};

// Files 0 to 6 take the seven names and files 7 to 299 find them taken. File 7 has title T0 again,
// for example, and must be skipped because file 0 has already become "A - T0.mp3".
TEST_F(RunOrderTest, AmongClashingNamesTheFirstListedFileWinsEachName) {
  settings.action = FileAction::Rename;
  constexpr int Files = 300;
  constexpr int Names = 7;
  std::vector<std::string> expected;
  std::vector<std::string> left;
  for (int i = 0; i < Files; ++i) {
    const std::string title = "T" + std::to_string(i % Names);
    writeFile(source / numbered(i), taggedFile({title, "A", "", "", "", 0}, 300 + i));
    const std::string newPath = source / ("A - " + title + ".mp3");
    expected.push_back(at(source / numbered(i) + (i < Names ? " RENAMED TO " + newPath
                                                           : " SKIPPED: " + newPath +
                                                                 " already exists!")));
    if (i >= Names) left.push_back(numbered(i));
  }
  for (int i = 0; i < Names; ++i) left.push_back("A - T" + std::to_string(i) + ".mp3");
  // The new names were appended last but sort before the ones left, as 'A' is less than 'f', and
  // the comparison with the listing depends on order.
  std::sort(left.begin(), left.end());

  run();

  EXPECT_EQ(events(), expected);
  EXPECT_EQ(listNames(source.path()), left);
  // The size argument tells files of one title apart: T0 must hold file 0's bytes, made with 300,
  // not file 7's, made with 307.
  for (int i = 0; i < Names; ++i)
    EXPECT_TRUE(HasBytes(source / ("A - T" + std::to_string(i) + ".mp3"),
                         taggedFile({"T" + std::to_string(i), "A", "", "", "", 0}, 300 + i)));
  ASSERT_EQ(status.outcomes.size(), static_cast<std::size_t>(Files));
  for (int i = 0; i < Files; ++i) EXPECT_EQ(status.outcomes[i].source, source / numbered(i));
}

// The kinds repeat every four files: 1 is short, 2 is long enough but untagged, 0 and 3 are
// tagged. The totals after files 0 to 3 are therefore {1, 0, 0}, {2, 1, 1}, {3, 1, 2} and {4, 1,
// 2}. A box shown while reading ahead, not at its file's turn, would raise the count in an earlier
// snapshot.
TEST_F(RunOrderTest, BoxesAndMissingTagDialogsComeAtTheirFilesTurn) {
  settings.action = FileAction::Rename;
  settings.whenStuck = WhenStuck::Ask;
  constexpr int Files = 120;
  std::vector<Turn> expected;
  std::vector<std::string> asked;
  std::vector<ScriptedBoxes::Shown> shown;
  Turn turn{0, 0, 0};
  for (int i = 0; i < Files; ++i) {
    const std::string path = source / numbered(i);
    if (i % 4 == 1) {
      // Shorter than a block: a box, then the dialog.
      writeFile(path, untaggedFile(40));
      shown.push_back({MessageKind::Error, "Error seeking in file " + path + "!"});
      ++turn.boxes;
    } else if (i % 4 == 2) {
      writeFile(path, untaggedFile(500 + i));
    } else {
      writeFile(path, taggedFile({"T" + std::to_string(i), "A", "", "", "", 0}));
    }
    if (i % 4 == 1 || i % 4 == 2) {
      asked.push_back(numbered(i));
      ++turn.tagDialogs;
      TagAnswer answer;
      // Skips every second short file: 1, 9, 17 and so on, while 5, 13 and 21 get the typed tag.
      // The long untagged files leave 2 or 6 here and are never skipped.
      answer.skipped = i % 8 == 1;
      answer.artist = "Typed";
      answer.title = "U" + std::to_string(i);
      tagDialog.answers.push_back(answer);
    }
    ++turn.outcomes;
    expected.push_back(turn);
  }

  run();

  EXPECT_EQ(tagDialog.fileNames, asked);
  EXPECT_EQ(boxes.shown, shown);
  EXPECT_EQ(turns, expected);
  // One file of each outcome: 2 is long and gets the typed tag, 1 is skipped and keeps its name,
  // and 5 gets its typed tag in spite of the error box before it.
  EXPECT_TRUE(exists(source / "Typed - U2.mp3"));
  EXPECT_TRUE(exists(source / numbered(1)));
  EXPECT_TRUE(exists(source / "Typed - U5.mp3"));
}

// With WhenStuck::Skip the box still comes but no dialog follows it, so tagDialogs stays 0 in each
// expected turn. File 3 is the first short one and gives {4, 1, 0}.
TEST_F(RunOrderTest, BoxesOfFilesReadAheadComeAtTheirTurnWithoutAsking) {
  settings.action = FileAction::Rename;
  settings.whenStuck = WhenStuck::Skip;
  constexpr int Files = 100;
  std::vector<Turn> expected;
  std::vector<ScriptedBoxes::Shown> shown;
  Turn turn{0, 0, 0};
  for (int i = 0; i < Files; ++i) {
    const std::string path = source / numbered(i);
    if (i % 5 == 3) {
      // The sizes run from 23 for file 3 to 118 for file 98, below the 128 bytes of an ID3v1 tag,
      // so each of these files is too short to seek to one.
      writeFile(path, untaggedFile(20 + i));
      shown.push_back({MessageKind::Error, "Error seeking in file " + path + "!"});
      ++turn.boxes;
    } else {
      writeFile(path, taggedFile({"T" + std::to_string(i), "A", "", "", "", 0}));
    }
    ++turn.outcomes;
    expected.push_back(turn);
  }

  run();

  EXPECT_EQ(boxes.shown, shown);
  EXPECT_EQ(turns, expected);
  // These two checks are ASSERTs because the lines after them index the list and dereference the
  // optional, which must not happen if either is empty.
  ASSERT_EQ(boxes.faults.size(), shown.size());
  ASSERT_TRUE(boxes.faults[0].has_value());
  EXPECT_EQ(boxes.faults[0]->path, source / numbered(3));
  EXPECT_NE(boxes.faults[0]->error, 0);
}

// Files past the 37th may already have been read when the abort comes. They must still keep their
// names and stay out of the log.
TEST_F(RunOrderTest, AnAbortLeavesTheFilesBeforeItDoneAndNoneAfter) {
  settings.action = FileAction::Rename;
  constexpr int Files = 200;
  constexpr std::size_t Done = 37;
  std::vector<std::string> left;
  std::vector<std::string> expected;
  for (int i = 0; i < Files; ++i) {
    const std::string title = "T" + std::to_string(i);
    writeFile(source / numbered(i), taggedFile({title, "A", "", "", "", 0}));
    if (static_cast<std::size_t>(i) < Done) {
      left.push_back("A - " + title + ".mp3");
      expected.push_back(
          at(source / numbered(i) + " RENAMED TO " + source / ("A - " + title + ".mp3")));
    } else {
      left.push_back(numbered(i));
    }
  }
  // Creation order is not listing order: "A - T10.mp3" sorts before "A - T2.mp3".
  std::sort(left.begin(), left.end());
  stopAfter = Done;

  run();

  EXPECT_EQ(events(), expected);
  EXPECT_EQ(listNames(source.path()), left);
  // The total comes first and the files done last. The 163 files never reached count in the total
  // only.
  EXPECT_EQ(status.counts(), "200/0/37");
  EXPECT_EQ(turns.size(), Done);
}

// The walk comes to a.mp3 first and renames it, which leaves the link dangling. A tag read through
// the link before that and kept for its turn would hide this, and no box would come.
TEST_F(RunOrderTest, ALinkIsLookedAtAtItsTurnNotWhenReadAhead) {
  settings.action = FileAction::Rename;
  writeFile(source / "a.mp3", taggedFile(Abba));
  if (!platform_testing::makeSymlink(source / "a.mp3", source / "link.mp3")) GTEST_SKIP() << platform_testing::WhyNoSymlinks;

  run();

  // The file went before the link's turn: the link leads nowhere then.
  const std::string link = source / "link.mp3";
  EXPECT_EQ(boxes.shown,
            (std::vector<ScriptedBoxes::Shown>{{MessageKind::Error, "Error opening file " + link + "!"},
                                               {MessageKind::Error, "Error seeking in file " + link + "!"},
                                               {MessageKind::Error, "Error reading file " + link + "!"}}));
  // The failed link keeps its own name and is not removed.
  EXPECT_EQ(listNames(source.path()), (std::vector<std::string>{AbbaName, "link.mp3"}));
}

// Both names lead to one file on disk, so the tag written through a.mp3 is b.mp3's too. A result
// read ahead for b.mp3 before the dialog was answered would say untagged, and using it would open
// a second tag dialog.
TEST_F(RunOrderTest, ATagTypedForOneNameOfAFileIsReadUnderItsOtherName) {
  settings.action = FileAction::Rename;
  settings.whenStuck = WhenStuck::Ask;
  writeFile(source / "a.mp3", untaggedFile());
  if (!platform_testing::makeHardLink(source / "a.mp3", source / "b.mp3")) GTEST_SKIP() << "no hard links here";
  TagAnswer answer;
  answer.artist = "Abba";
  answer.title = "Waterloo";
  tagDialog.answers.push_back(answer);
  // No name is given when the clash on AbbaName is put to the user, so b.mp3 stays as it is.
  nameDialog.answers.push_back(std::nullopt);

  run();

  // b.mp3 holds the typed tag by its turn: it asks for a name, not a tag.
  EXPECT_EQ(tagDialog.fileNames, (std::vector<std::string>{"a.mp3"}));
  EXPECT_EQ(nameDialog.shownNames, (std::vector<std::string>{AbbaName}));
  EXPECT_EQ(listNames(source.path()), (std::vector<std::string>{AbbaName, "b.mp3"}));
}

// File 5 shares title T0 with file 0 but is made with 1485 instead of 1000. A copy prepared early
// for file 5 must neither take the name nor replace the bytes of file 0's copy.
TEST_F(RunOrderTest, CopiesAmongClashingNamesHoldTheFirstListedFilesBytes) {
  settings.action = FileAction::Copy;
  constexpr int Files = 60;
  constexpr int Names = 5;
  std::vector<std::string> expected;
  for (int i = 0; i < Files; ++i) {
    const std::string title = "T" + std::to_string(i % Names);
    writeFile(source / numbered(i), taggedFile({title, "A", "", "", "", 0}, 1000 + 97 * i));
    const std::string newPath = target / ("A - " + title + ".mp3");
    expected.push_back(at(source / numbered(i) + (i < Names ? " COPIED TO " + newPath
                                                           : " SKIPPED: " + newPath +
                                                                 " already exists!")));
  }

  run();

  EXPECT_EQ(events(), expected);
  std::vector<std::string> copies;
  for (int i = 0; i < Names; ++i) {
    const std::string name = "A - T" + std::to_string(i) + ".mp3";
    copies.push_back(name);
    EXPECT_TRUE(HasBytes(target / name,
                         taggedFile({"T" + std::to_string(i), "A", "", "", "", 0}, 1000 + 97 * i)));
  }
  // The exact listing also catches a leftover from a copy that was begun but not used.
  EXPECT_EQ(listNames(target.path()), copies);
}

// Copies of file 9 and later may have been started before the abort. None may remain in the target
// when the run returns, under its final name or another.
TEST_F(RunOrderTest, AnAbortedCopyLeavesExactlyTheCopiesBeforeIt) {
  settings.action = FileAction::Copy;
  constexpr int Files = 50;
  constexpr std::size_t Done = 9;
  std::vector<std::string> copies;
  for (int i = 0; i < Files; ++i) {
    const std::string title = "T" + std::to_string(i);
    writeFile(source / numbered(i), taggedFile({title, "A", "", "", "", 0}, 20000 + i));
    if (static_cast<std::size_t>(i) < Done) copies.push_back("A - " + title + ".mp3");
  }
  std::sort(copies.begin(), copies.end());
  stopAfter = Done;

  run();

  EXPECT_EQ(listNames(target.path()), copies);
  EXPECT_EQ(status.counts(), "50/0/9");
  EXPECT_EQ(listNames(source.path()).size(), static_cast<std::size_t>(Files));
}

class FullDiskTest : public RunOrderTest, public ::testing::WithParamInterface<FileAction> {};

TEST_P(FullDiskTest, TheCopiesMadeAreThoseOfOneFileAtATime) {
  SmallTmpfs disk(target / "small", "size=256k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  settings.action = GetParam();
  const bool move = GetParam() == FileAction::Move;
  settings.toDir = disk.path();
  // 40 KiB and 4 KiB files: six large ones fill most of the 64 pages, after
  // which only the small ones still fit, as long as no copy of a later file
  // holds room meanwhile.
  const std::vector<std::size_t> sizes = {40, 40, 40, 40, 40, 40, 40, 4, 40, 4, 40, 40, 4};
  std::vector<std::string> expected;
  std::vector<std::string> copies;
  std::vector<std::string> left;
  std::size_t pages = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::string title = "T" + std::to_string(i);
    const int n = static_cast<int>(i);
    // The tag makes up the last 128 bytes, so each file fills whole 4 KiB pages and the count
    // below is exact.
    writeFile(source / numbered(n),
              taggedFile({title, "A", "", "", "", 0}, sizes[i] * 1024 - 128));
    const std::string newPath = disk.path() + Sep + "A - " + title + ".mp3";
    // Six large files take 60 pages and the seventh would need 70, so it fails. The small files 7,
    // 9 and 12 then bring the count to 61, 62 and 63. A failed copy has to give its pages back, or
    // these would not fit.
    if (pages + sizes[i] / 4 <= 64) {
      pages += sizes[i] / 4;
      expected.push_back(
          at(source / numbered(n) + (move ? " MOVED TO " : " COPIED TO ") + newPath));
      copies.push_back("A - " + title + ".mp3");
      if (!move) left.push_back(numbered(n));
    } else {
      expected.push_back(at(source / numbered(n) + " INTERNAL ERROR (" +
                            std::to_string(ENOSPC) + ") ON " + newPath));
      // A file that could not be written stays in the source folder even when moving, since
      // removing it would lose the only copy.
      left.push_back(numbered(n));
    }
  }
  std::sort(copies.begin(), copies.end());

  run();

  EXPECT_EQ(events(), expected);
  EXPECT_EQ(listNames(disk.path()), copies);
  EXPECT_EQ(listNames(source.path()), left);
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, FullDiskTest,
                         ::testing::Values(FileAction::Copy, FileAction::Move),
                         [](const auto& info) {
                           return std::string(info.param == FileAction::Copy ? "Copy" : "Move");
                         });

// The mounted disk is a file system of its own, so a plain rename cannot reach it and the bytes
// have to be copied before the source goes. Files 5 to 39 lose their names to files 0 to 4 and
// must keep their sources.
TEST_F(RunOrderTest, MovesToAnotherVolumeTakeTheFirstListedFileAndLeaveTheOthers) {
  SmallTmpfs disk(target / "other", "size=4m");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  settings.action = FileAction::Move;
  settings.toDir = disk.path();
  constexpr int Files = 40;
  constexpr int Names = 5;
  std::vector<std::string> expected;
  std::vector<std::string> left;
  for (int i = 0; i < Files; ++i) {
    const std::string title = "T" + std::to_string(i % Names);
    writeFile(source / numbered(i), taggedFile({title, "A", "", "", "", 0}, 3000 + 51 * i));
    const std::string newPath = disk.path() + Sep + "A - " + title + ".mp3";
    expected.push_back(at(source / numbered(i) + (i < Names ? " MOVED TO " + newPath
                                                           : " SKIPPED: " + newPath +
                                                                 " already exists!")));
    if (i >= Names) left.push_back(numbered(i));
  }

  run();

  EXPECT_EQ(events(), expected);
  EXPECT_EQ(listNames(source.path()), left);
  std::vector<std::string> moved;
  for (int i = 0; i < Names; ++i) {
    const std::string name = "A - T" + std::to_string(i) + ".mp3";
    moved.push_back(name);
    EXPECT_TRUE(HasBytes(disk.path() + Sep + name,
                         taggedFile({"T" + std::to_string(i), "A", "", "", "", 0}, 3000 + 51 * i)));
  }
  // Only the five winners may be there, with no remains of a copy made for a skipped file.
  EXPECT_EQ(listNames(disk.path()), moved);
}

}  // namespace
}  // namespace run_tests
