// The walk's outcome as a status: each status with the number messages show
// for it and the system's error behind it.

#include <string>

#include <gtest/gtest.h>

#include "platform/DirWalk.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::WalkStatus;
using testing_support::TempDir;

struct Row {
  const char* pattern;  // under the temporary folder
  WalkStatus status;
  int code;
  int systemError;  // behind a walk that found nothing
};

TEST(WalkStatus, EachOutcomeWithItsNumberAndTheSystemsError) {
  TempDir dir;
  testing_support::writeFile(dir / "song.mp3", "ID3");
  testing_support::makeFolder(dir / "empty");
  testing_support::makeFolder(dir / "only-dirs");
  testing_support::makeFolder(dir / "only-dirs/album.mp3");
  const Row rows[] = {
      {"*.mp3", WalkStatus::Found, 0, 0},
      {"empty/*.mp3", WalkStatus::NothingMatches, platform::WalkNothingMatches,
       platform_testing::MissingFileCode},
      {"gone/*.mp3", WalkStatus::FolderMissing, platform::WalkFolderMissing,
       platform_testing::MissingFolderCode},
      // The messages keep the walk's number; the words are the system's own.
      {"song.mp3/*.mp3", WalkStatus::FolderMissing, platform::WalkFolderMissing,
       platform_testing::FileAsFolderCode},
      {"only-dirs/*.mp3", WalkStatus::NoMoreEntries, platform::WalkNoMoreEntries,
       platform_testing::OnlyFoldersWalkCode},
  };
  for (const Row& row : rows) {
    platform::DirWalk walk;
    std::string name;
    const int code = walk.first(dir / row.pattern, platform::AttrArchive, name);
    EXPECT_EQ(walk.result().status, row.status) << row.pattern;
    EXPECT_EQ(walk.result().code, row.code) << row.pattern;
    EXPECT_EQ(code, row.code) << row.pattern;
    if (row.status != WalkStatus::Found) {
      EXPECT_EQ(walk.result().systemError(), row.systemError) << row.pattern;
    }
  }
}

TEST(WalkStatus, TheEndOfAWalkIsNoMoreEntries) {
  TempDir dir;
  testing_support::writeFile(dir / "song.mp3", "ID3");
  platform::DirWalk walk;
  std::string name;
  ASSERT_TRUE(walk.first(dir / "*.mp3", platform::AttrArchive, name) == 0 && walk.result().found());
  EXPECT_EQ(walk.next(name), platform::WalkNoMoreEntries);
  EXPECT_EQ(walk.result().status, WalkStatus::NoMoreEntries);
  // A closed walk has ended too.
  walk.close();
  walk.next(name);
  EXPECT_EQ(walk.result().status, WalkStatus::NoMoreEntries);
}

}  // namespace
