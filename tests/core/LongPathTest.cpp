#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

using testing_support::Sep;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

/// Windows drops trailing blanks from names and takes "a" and "A" for one
/// letter.
constexpr bool OnWindows = platform::NamesIgnoreCase;

class LongPath : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "a.mp3", "a");
    writeFile(dir / "b.mp3", "b");
    ASSERT_TRUE(testing_support::makeFolder(dir / "sub"));
    writeFile(dir / "sub/c.mp3", "c");
  }
  TempDir dir;
};

TEST_F(LongPath, LongNameIsTheStoredNameAlone) {
  EXPECT_EQ(LongNameOf(dir / "a.mp3"), "a.mp3");
  EXPECT_EQ(LongNameOf(dir / "sub"), "sub");
  EXPECT_EQ(LongNameOf(dir / "missing.mp3"), "");
  EXPECT_EQ(LongNameOf(dir / "sub/"), "") << "a path ending in a separator names nothing";
  EXPECT_EQ(LongNameOf(Sep), "");
}

TEST_F(LongPath, ExpandRewritesEveryElementAfterASeparator) {
  struct Row {
    std::string path;
    std::string expanded;
  };
  const std::string d = dir.path();
  std::vector<Row> rows = {
      {d + Sep + "a.mp3", d + Sep + "a.mp3"},
      {d + Sep + "sub" + Sep + "c.mp3", d + Sep + "sub" + Sep + "c.mp3"},
      {d + Sep + "new.mp3", d + Sep},  // not there yet: the folder and one separator
      {d + Sep + "sub" + Sep, d + Sep + "sub" + Sep},       // the empty element after the separator
      {d + Sep + "gone" + Sep + "new.mp3", d + Sep + Sep},  // every missing element becomes empty
      {"a.mp3", "a.mp3"},                                   // no separator: unchanged, no lookup
      {"", ""},
      {Sep, Sep},
  };
  // A doubled separator at the root.
  if (!OnWindows) rows.push_back({"/" + d + "/a.mp3", "/" + d + "/a.mp3"});
  for (const Row& row : rows) EXPECT_EQ(ExpandLongPath(row.path), row.expanded) << row.path;
}

TEST_F(LongPath, SameFileByTextOrByEntry) {
  struct Row {
    std::string oldPath;
    std::string newPath;
    bool same;
  };
  const std::string d = dir.path();
  ASSERT_TRUE(platform_testing::makeHardLink(dir / "a.mp3", dir / "hard.mp3"));
  // Symbolic links need a privilege on Windows.
  const bool soft = platform_testing::makeSymlink("b.mp3", dir / "soft.mp3");
  writeFile(dir / "blank.mp3", "one file");
  // On Windows both names are one.
  writeFile(dir / "blank.mp3 ", "another file");
  std::vector<Row> rows = {
      {d + Sep + "a.mp3", d + Sep + "a.mp3", true},
      {"\tfolder" + Sep, "folder" + Sep + " ", true},  // trimmed after expanding
      {d + Sep + "a.mp3", d + Sep + "b.mp3", false},
      {d + Sep + "a.mp3", d + Sep + "new.mp3", false},  // a new name never matches an old file
      // Letter case tells files apart on POSIX; on Windows it never does.
      {d + Sep + "a.mp3", d + Sep + "A.mp3", OnWindows},
      // Two names of one file, or a link and its file, are two entries: a
      // rename or copy from one onto the other would do nothing.
      {d + Sep + "a.mp3", d + Sep + "hard.mp3", false},
      // Two files, equal but for a blank; on Windows one file.
      {d + Sep + "blank.mp3 ", d + Sep + "blank.mp3", OnWindows},
      // One entry under two spellings, as on a file system that ignores case.
      {d + Sep + "b.mp3", d + Sep + "sub" + Sep + ".." + Sep + "b.mp3", true},
      // Names that do not exist both expand to the folder alone.
      {d + Sep + "new.mp3", d + Sep + "other.mp3", true},
  };
  if (soft) {
    rows.push_back({d + Sep + "soft.mp3", d + Sep + "b.mp3", false});
    rows.push_back({d + Sep + "b.mp3", d + Sep + "soft.mp3", false});
  }
  if (!OnWindows) rows.push_back({d + "/b.mp3", "/" + d + "/b.mp3", true});
  for (const Row& row : rows) {
    EXPECT_EQ(SameLongPath(row.oldPath, row.newPath), row.same)
        << row.oldPath << " / " << row.newPath;
  }
}

TEST_F(LongPath, DifferentFilesDifferingInCaseAreNotTheSame) {
  if (OnWindows) GTEST_SKIP() << "Windows keeps no two names that differ in letter case alone";
  writeFile(dir / "A.mp3", "A");
  EXPECT_FALSE(SameLongPath(dir / "a.mp3", dir / "A.mp3"));
}

}  // namespace
