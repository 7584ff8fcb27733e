// What the window keeps of a run for its Results list comes back as given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/KeptOutcomes.h"

namespace {

// The rows vary what could be lost in keeping: empty paths, a folder name of 300 characters, a
// nonzero error number beside zeros.
TEST(KeptOutcomesTest, GivesBackEveryOutcomeAsAddedAndNothingAfterAClear) {
  const std::string longFolder = "/" + std::string(300, 'f');
  const std::vector<FileOutcome> given = {
      {"/m/a.mp3", "/m/Abba - Waterloo.mp3", FileStatus::Renamed, 0},
      {"/m/untagged.mp3", "", FileStatus::NoTag, 0},
      {"", "", FileStatus::Unchanged, 0},
      {longFolder + "/b.mp3", longFolder + "/B.mp3", FileStatus::Copied, 0},
      {"/m/\xc3\xa4\xff.mp3", "/t/x.mp3", FileStatus::Failed, 36},
      {"/m/c.mp3", "/t/c.mp3", FileStatus::Taken, 0},
      {"/m/d.mp3", "/t/d.mp3", FileStatus::Moved, 0},
  };
  KeptOutcomes kept;
  // Fewer than the seven outcomes added below, so the list also has to grow past what was
  // reserved.
  kept.reserve(2);
  for (const FileOutcome& outcome : given) kept.add(outcome);
  EXPECT_EQ(kept.all(), given);

  kept.clear();
  EXPECT_TRUE(kept.all().empty());
  // Has to come back alone, with nothing left of the first seven. Its path holds the byte \xff,
  // which UTF-8 never uses, so paths must be kept byte for byte.
  kept.add(given[4]);
  EXPECT_EQ(kept.all(), std::vector<FileOutcome>{given[4]});
}

}  // namespace
