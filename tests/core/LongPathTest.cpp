#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;
using testing_support::writeFile;

namespace {

class LongPath : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "a.mp3", "a");
    writeFile(dir / "b.mp3", "b");
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    writeFile(dir / "sub/c.mp3", "c");
  }
  TempDir dir;
};

TEST_F(LongPath, LongNameIsTheStoredNameAlone) {
  EXPECT_EQ(LongNameOf(dir / "a.mp3"), "a.mp3");
  EXPECT_EQ(LongNameOf(dir / "sub"), "sub");
  EXPECT_EQ(LongNameOf(dir / "missing.mp3"), "");
  EXPECT_EQ(LongNameOf(dir / "sub/"), "") << "a path ending in a separator names nothing";
  EXPECT_EQ(LongNameOf("/"), "");
}

TEST_F(LongPath, ExpandRewritesEveryElementAfterASeparator) {
  struct Row {
    std::string path;
    std::string expanded;
  };
  const std::string d = dir.path();
  const Row rows[] = {
      {d + "/a.mp3", d + "/a.mp3"},
      {d + "/sub/c.mp3", d + "/sub/c.mp3"},
      {d + "/new.mp3", d + "/"},        // not there yet: the folder and one separator
      {d + "/sub/", d + "/sub/"},       // the empty element after the separator
      {d + "/gone/new.mp3", d + "//"},  // every missing element becomes empty
      {"a.mp3", "a.mp3"},               // no separator: unchanged, no lookup
      {"", ""},
      {"/", "/"},
      {"/" + d + "/a.mp3", "/" + d + "/a.mp3"},  // a doubled separator at the root
  };
  for (const Row& row : rows) EXPECT_EQ(ExpandLongPath(row.path), row.expanded) << row.path;
}

TEST_F(LongPath, SameFileByTextOrByEntry) {
  struct Row {
    std::string oldPath;
    std::string newPath;
    bool same;
  };
  const std::string d = dir.path();
  ASSERT_EQ(link((dir / "a.mp3").c_str(), (dir / "hard.mp3").c_str()), 0);
  ASSERT_EQ(symlink("b.mp3", (dir / "soft.mp3").c_str()), 0);
  writeFile(dir / "blank.mp3", "one file");
  writeFile(dir / "blank.mp3 ", "another file");
  const Row rows[] = {
      {d + "/a.mp3", d + "/a.mp3", true},
      {"\tfolder/", "folder/ ", true},  // trimmed after expanding
      {d + "/a.mp3", d + "/b.mp3", false},
      {d + "/a.mp3", d + "/new.mp3", false},  // a new name never matches an old file
      {d + "/a.mp3", d + "/A.mp3", false},    // letter case tells files apart here
      // Two names of one file, or a link and its file, are two entries: a
      // rename or copy from one onto the other would do nothing.
      {d + "/a.mp3", d + "/hard.mp3", false},
      {d + "/soft.mp3", d + "/b.mp3", false},
      {d + "/b.mp3", d + "/soft.mp3", false},
      {d + "/blank.mp3 ", d + "/blank.mp3", false},  // two files, equal but for a blank
      // One entry under two spellings, as on a file system that ignores case.
      {d + "/b.mp3", "/" + d + "/b.mp3", true},
      {d + "/b.mp3", d + "/sub/../b.mp3", true},
      // Names that do not exist both expand to the folder alone.
      {d + "/new.mp3", d + "/other.mp3", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SameLongPath(row.oldPath, row.newPath), row.same)
        << row.oldPath << " / " << row.newPath;
  }
}

TEST_F(LongPath, DifferentFilesDifferingInCaseAreNotTheSame) {
  writeFile(dir / "A.mp3", "A");
  EXPECT_FALSE(SameLongPath(dir / "a.mp3", dir / "A.mp3"));
}

}  // namespace
