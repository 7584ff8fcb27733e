// Path texts on Windows: drive and share roots, both separators read.

#include <string>

#include <gtest/gtest.h>

#include "platform/Path.h"

namespace {

// The last field is the last element in one test and the expected entry name in the other, where
// empty means no match.
struct SplitRow {
  const char* path;
  const char* folder;
  const char* last;
};

TEST(Win32Path, FolderAndLastElement) {
  // A drive root keeps its separator, "C:\", because "C:" alone means something else on Windows; a
  // share root is written without one.
  const SplitRow rows[] = {
      {"C:\\music\\a.mp3", "C:\\music", "a.mp3"},
      {"C:\\a.mp3", "C:\\", "a.mp3"},
      {"C:/music/a.mp3", "C:/music", "a.mp3"},
      {"\\\\server\\share\\a.mp3", "\\\\server\\share", "a.mp3"},
      {"a.mp3", ".", "a.mp3"},
  };
  for (const SplitRow& row : rows) {
    EXPECT_EQ(platform::folderOf(row.path), row.folder) << row.path;
    EXPECT_EQ(platform::lastElementOf(row.path), row.last) << row.path;
  }
}

struct AbsoluteRow {
  const char* path;
  const char* base;
  const char* absolute;
};

TEST(Win32Path, TheNameOfAnEntryRightInAFolder) {
  // Either separator may follow the folder, and either one further on shows that the entry lies
  // deeper and gives an empty name.
  const SplitRow rows[] = {
      {"C:\\music\\a.mp3", "C:\\music", "a.mp3"},
      {"C:\\music/a.mp3", "C:\\music", "a.mp3"},
      {"C:\\music\\rock\\a.mp3", "C:\\music", ""},
      {"C:\\music\\rock/a.mp3", "C:\\music", ""},
      {"C:\\music/rock\\a.mp3", "C:\\music", ""},
  };
  for (const SplitRow& row : rows)
    EXPECT_EQ(platform::entryNameIn(row.path, row.folder), row.last) << row.path;
}

TEST(Win32Path, AbsoluteAgainstABaseOnTheTextAlone) {
  // ".." stops at the drive or share root. "\other" has no drive of its own and takes that of the
  // base. Forward slashes come out as backslashes: "D:/x/./y/.." becomes "D:\x".
  const AbsoluteRow rows[] = {
      {"a.mp3", "C:\\music", "C:\\music\\a.mp3"},
      {"..\\..\\..", "C:\\music", "C:\\"},
      {"D:/x/./y/..", "C:\\music", "D:\\x"},
      {"\\other", "C:\\music", "C:\\other"},
      {"..\\..", "\\\\server\\share\\music", "\\\\server\\share"},
      {"rock", "C:\\", "C:\\rock"},
  };
  for (const AbsoluteRow& row : rows)
    EXPECT_EQ(platform::absolutePath(row.path, row.base), row.absolute) << row.path;
  EXPECT_TRUE(platform::isAbsolutePath("C:\\x"));
  EXPECT_TRUE(platform::isAbsolutePath("\\\\server\\share"));
  // "C:x" is relative to the current folder of drive C, and "\x" to the root of the current drive,
  // so neither is absolute.
  EXPECT_FALSE(platform::isAbsolutePath("C:x"));
  EXPECT_FALSE(platform::isAbsolutePath("\\x"));
}

}  // namespace
