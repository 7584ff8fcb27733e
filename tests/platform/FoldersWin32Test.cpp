// Folders on Windows.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "tests/support/Fixtures.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// True for a text of exactly three characters such as "C:\", the one form here that may keep its
// separator at the end. The first character is not checked to be a letter.
bool isDriveRoot(const std::string& folder) {
  return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\';
}

TEST(Win32Folders, FolderTextsEndInASeparatorOnlyAtADriveRoot) {
  const std::string current = platform::currentFolder();
  ASSERT_GE(current.size(), 3u);
  EXPECT_EQ(current[1], ':');
  // Depends on where the tests are started, so either form is accepted: a drive root with its
  // separator, or any other folder without one.
  EXPECT_TRUE(isDriveRoot(current) || current.back() != '\\') << current;
  const std::string home = platform::homeFolder();
  EXPECT_TRUE(platform::canEnter(home)) << home;
  EXPECT_TRUE(isDriveRoot(home) || home.back() != '\\') << home;
}

// The log's path before anything is stored, and for a stored one that cannot
// be read.
TEST(Win32Folders, LogPathsAreTheFixedOnes) {
  EXPECT_EQ(platform::startLogPath(), "c:\\sound\\test\\Orvanta.log");
  EXPECT_EQ(platform::fallbackLogPath(), "c:\\Orvanta.log");
}

TEST(Win32Folders, SubfoldersAndWhatCanBeEntered) {
  TempDir dir;
  for (const char* name : {"b", "A", "\xc3\x84rger"}) testing_support::makeFolder(dir / name);
  writeFile(dir / "file.mp3", "x");
  // The folders are made in another order than listed here. "A" is 0x41, "b" 0x62 and the umlaut
  // starts with 0xc3 in UTF-8; the file is left out.
  EXPECT_EQ(platform::subfolders(dir.path()), (std::vector<std::string>{"A", "b", "\xc3\x84rger"}));
  EXPECT_TRUE(platform::canEnter(dir.path()));
  EXPECT_TRUE(platform::canEnter(dir / "b")) << "an empty folder";
  EXPECT_FALSE(platform::canEnter(dir / "file.mp3"));
  // A missing folder gives a plain false, as a file does.
  EXPECT_FALSE(platform::canEnter(dir / "missing"));
}

}  // namespace
