// The walk on Windows: the real attribute bits and the filter, the system's
// codes, short names and drive roots.

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DirWalk.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::AttrAll;
using platform::AttrArchive;
using platform::AttrHidden;
using platform::AttrReadOnly;
using platform::AttrSystem;
using platform::DirWalk;
using testing_support::TempDir;
using testing_support::writeFile;
using Names = std::vector<std::string>;

/// Every name a walk gives, sorted, or its first code.
Names walkAll(const std::string& pattern, unsigned filter, int& firstCode) {
  Names names;
  DirWalk walk;
  std::string name;
  // The first code goes out through the reference because an empty list alone cannot tell "no name
  // matches" from "no match passes the filter".
  firstCode = walk.first(pattern, filter, name);
  for (int code = firstCode; code == 0; code = walk.next(name)) names.push_back(name);
  // Sorted by bytes, so the expected lists need not follow the order of the walk.
  std::sort(names.begin(), names.end());
  return names;
}

// SetFileAttributesW replaces the whole set of bits: a file given only FILE_ATTRIBUTE_READONLY
// loses its archive bit. A failed ASSERT_TRUE leaves this helper only, and the calling test goes
// on.
void setRaw(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(testing_support::fsPath(path).wstring().c_str(), attributes));
}

class Win32WalkFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"plain.mp3", "locked.mp3", "hidden.mp3", "system.mp3", "other.txt"})
      writeFile(m_dir / name, "x");
    setRaw(m_dir / "locked.mp3", FILE_ATTRIBUTE_READONLY);
    setRaw(m_dir / "hidden.mp3", FILE_ATTRIBUTE_HIDDEN);
    setRaw(m_dir / "system.mp3", FILE_ATTRIBUTE_SYSTEM);
    // Its name matches "*.mp3", so the directory bit alone can keep it out of a walk.
    testing_support::makeFolder(m_dir / "folder.mp3");
  }
  TempDir m_dir;
};

TEST_F(Win32WalkFilter, PassesOverWhatTheFilterDoesNotName) {
  // Hidden, system and directory entries need their bit in the filter; read-only and archive do
  // not. With AttrArchive | AttrHidden, hidden.mp3 joins locked.mp3 and plain.mp3, while
  // system.mp3 and folder.mp3 stay out.
  const struct {
    unsigned filter;
    Names names;
  } rows[] = {
      {AttrAll, {"folder.mp3", "hidden.mp3", "locked.mp3", "plain.mp3", "system.mp3"}},
      {AttrArchive, {"locked.mp3", "plain.mp3"}},
      {0, {"locked.mp3", "plain.mp3"}},
      {AttrReadOnly, {"locked.mp3", "plain.mp3"}},
      {AttrArchive | AttrHidden, {"hidden.mp3", "locked.mp3", "plain.mp3"}},
      {AttrArchive | AttrSystem, {"locked.mp3", "plain.mp3", "system.mp3"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.filter);
    int code = -1;
    EXPECT_EQ(walkAll(m_dir / "*.mp3", row.filter, code), row.names);
    EXPECT_EQ(code, 0);
  }
}

TEST_F(Win32WalkFilter, TheFindDataGiveTheAttributesALookGives) {
  // Taken from the listing, every entry has the bits a look at it finds.
  const auto attributes = [&](bool takeListed) {
    std::map<std::string, unsigned> found;
    DirWalk walk;
    // Has to come before first(), which already reads an entry.
    if (takeListed) walk.takeListedAttributes();
    std::string name;
    for (int code = walk.first(m_dir / "*.mp3", AttrAll, name); code == 0; code = walk.next(name))
      found[name] = walk.attributes();
    return found;
  };
  const std::map<std::string, unsigned> looked = attributes(false);
  // Guards the comparison below, which two empty maps would pass.
  EXPECT_EQ(looked.size(), 5u);
  EXPECT_EQ(looked.at("locked.mp3") & AttrReadOnly, AttrReadOnly);
  EXPECT_EQ(attributes(true), looked);
}

TEST_F(Win32WalkFilter, NothingPassingTheFilterIsCode18) {
  // These two were the last entries to pass AttrArchive. Five names still match the wildcard, so
  // the answer is 18 and not ERROR_FILE_NOT_FOUND.
  setRaw(m_dir / "plain.mp3", FILE_ATTRIBUTE_HIDDEN);
  setRaw(m_dir / "locked.mp3", FILE_ATTRIBUTE_SYSTEM);
  int code = -1;
  EXPECT_EQ(walkAll(m_dir / "*.mp3", AttrArchive, code), Names{});
  EXPECT_EQ(code, ERROR_NO_MORE_FILES);
}

TEST(Win32Walk, TheSystemsCodes) {
  TempDir dir;
  writeFile(dir / "notes.txt", "x");
  int code = -1;
  // The folder exists here and only the name finds nothing; the next walk fails on the folder
  // itself and gets another code.
  walkAll(dir / "*.mp3", AttrAll, code);
  EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
  walkAll(dir / "gone/*.mp3", AttrAll, code);
  EXPECT_EQ(code, ERROR_PATH_NOT_FOUND);
}

TEST(Win32Walk, OnlyTheLongNameIsMatched) {
  // "SONG~1.MP3", the short name of "song.mp3x", matches "*.mp3"; the long
  // name does not.
  TempDir dir;
  writeFile(dir / "song.mp3x", "x");
  // Holds ".mp3" in the middle: the wildcard has to match up to the end of the name.
  writeFile(dir / "a long name.mp3.bak", "x");
  int code = -1;
  EXPECT_EQ(walkAll(dir / "*.mp3", AttrAll, code), Names{});
  EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
}

TEST(Win32Walk, NamesOutsideTheAnsiCodePage) {
  TempDir dir;
  // UTF-8 bytes; the four-byte sequence becomes a surrogate pair in UTF-16, so the name must
  // survive conversion both ways.
  const std::string name = "\xe6\x97\xa5\xe6\x9c\xac \xd0\x96 \xf0\x9f\x8e\xb5.mp3";
  writeFile(dir / name, "x");
  int code = -1;
  EXPECT_EQ(walkAll(dir / "*.mp3", AttrArchive, code), Names{name});
  EXPECT_TRUE(platform::fileExists(dir / name));
}

TEST(Win32Walk, ADriveRootFolderTextJoinsWithADoubledSeparator) {
  wchar_t windows[MAX_PATH];
  // More than two characters, so the drive letter and colon taken below are there.
  ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 2u);
  // The folder text of a drive root ends in its separator: "C:\" + "\" + "*".
  const std::string root = testing_support::utf8Of(std::wstring(windows, 2)) + "\\";
  int code = -1;
  const Names names = walkAll(root + "\\*", AttrAll, code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& name) {
    // Compared without regard to case, since the folder's stored spelling may be "Windows" or
    // "WINDOWS".
    return CompareStringOrdinal(testing_support::fsPath(name).wstring().c_str(), -1, L"windows", -1,
                                TRUE) == CSTR_EQUAL;
  }));
}

}  // namespace
