// Path texts on POSIX: the folder and last element of a path, the name of an
// entry right in a folder, and paths made absolute with "." and ".." worked
// out on the text.

#include <string>

#include <gtest/gtest.h>

#include "platform/Path.h"

namespace {

// One row for two tests. In the first, folder and last are both results; in the second, folder is
// an argument and last is the expected name, empty if the path is not an entry right in that
// folder.
struct SplitRow {
  const char* path;
  const char* folder;
  const char* last;
};

TEST(Path, FolderAndLastElement) {
  const SplitRow rows[] = {
      {"/music/a.mp3", "/music", "a.mp3"},
      {"/a.mp3", "/", "a.mp3"},
      {"//*.mp3", "/", "*.mp3"},
      {"a.mp3", ".", "a.mp3"},
      {"music/a.mp3", "music", "a.mp3"},
      {"/music/", "/music", ""},
      {"/", "/", ""},
  };
  // The folder loses its trailing separator unless it is the root, and a path without any
  // separator lies in ".".
  for (const SplitRow& row : rows) {
    EXPECT_EQ(platform::folderOf(row.path), row.folder) << row.path;
    EXPECT_EQ(platform::lastElementOf(row.path), row.last) << row.path;
  }
}

TEST(Path, TheNameOfAnEntryRightInAFolder) {
  // The folder's text must be followed by one separator and a last element without any.
  // "/musical.mp3" starts with "/music" but goes on with 'i', so it gives nothing. A folder that
  // itself ends in a separator matches nothing, and that includes the root.
  const SplitRow rows[] = {
      {"/music/a.mp3", "/music", "a.mp3"},
      {"music/a b.mp3", "music", "a b.mp3"},
      {"./a.mp3", ".", "a.mp3"},
      {"/music/rock/a.mp3", "/music", ""},
      {"/music/rock/", "/music", ""},
      {"/music/", "/music", ""},
      {"/musical.mp3", "/music", ""},
      {"/music", "/music", ""},
      {"/music/a.mp3", "/music/", ""},
      {"/a.mp3", "/", ""},
      {"a.mp3", "", ""},
  };
  for (const SplitRow& row : rows)
    EXPECT_EQ(platform::entryNameIn(row.path, row.folder), row.last) << row.path << " in " << row.folder;
}

// A path, the folder it is relative to, and the expected result.
struct AbsoluteRow {
  const char* path;
  const char* base;
  const char* absolute;
};

TEST(Path, AbsoluteAgainstABaseOnTheTextAlone) {
  // ".." at the root stays at the root, an absolute path ignores the base, and an empty path gives
  // the base without its trailing separator. None of these folders need exist.
  const AbsoluteRow rows[] = {
      {"a.mp3", "/music", "/music/a.mp3"},
      {"./x/../a.mp3", "/music", "/music/a.mp3"},
      {"../..", "/music/rock", "/"},
      {"../../../..", "/music", "/"},
      {"/other//x/./", "/music", "/other/x"},
      {"", "/music/", "/music"},
      {"rock", "/", "/rock"},
      {"..", "/", "/"},
  };
  for (const AbsoluteRow& row : rows)
    EXPECT_EQ(platform::absolutePath(row.path, row.base), row.absolute) << row.path;
  EXPECT_TRUE(platform::isAbsolutePath("/x"));
  EXPECT_FALSE(platform::isAbsolutePath("x/y"));
  EXPECT_FALSE(platform::isAbsolutePath(""));
}

}  // namespace
