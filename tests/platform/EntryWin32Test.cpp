// Entries as Windows keeps them: attribute bits, short 8.3 names, letter
// case and hard links.

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/NameBuilder.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::AttrArchive;
using platform::AttrDirectory;
using platform::AttrHidden;
using platform::AttrReadOnly;
using platform::AttrSystem;
using testing_support::TempDir;
using testing_support::writeFile;

/// Wine reports every file as archive, whatever was set.
int withWinesArchive(int attributes) {
  // Widening goes on the expected value, not on the value read, so on Windows itself a stray
  // archive bit still fails the comparison. Under Wine an expected 0 becomes AttrArchive.
  return platform_testing::underWine() ? attributes | AttrArchive : attributes;
}

std::wstring wide(const std::string& path) { return testing_support::fsPath(path).wstring(); }

// Goes straight to the Win32 call, so that attributesOf is measured against bits that
// setAttributes had no part in. SetFileAttributesW replaces the whole set of settable bits instead
// of adding to it. ASSERT_TRUE returns from this helper alone; the calling test goes on after a
// failure.
void setRaw(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(wide(path).c_str(), attributes)) << path;
}

/// The short 8.3 path of `path`, or "" where the volume keeps none.
std::string shortPathOf(const std::string& path) {
  wchar_t buffer[MAX_PATH];
  // On success the result is the length without the terminator. A buffer that is too small gives
  // the size needed, terminator included, and failure gives 0, so the buffer may be read only for
  // a length from 1 to MAX_PATH - 1.
  const DWORD length = GetShortPathNameW(wide(path).c_str(), buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return testing_support::utf8Of(std::filesystem::path(std::wstring(buffer, length)));
}

TEST(Win32Attributes, TheRealBitsOfFilesAndFolders) {
  TempDir dir;
  // The bits to set are Windows' own and the expected ones are the platform layer's, kept apart so
  // that the translation itself is tested. FILE_ATTRIBUTE_NORMAL stands for "no attributes" and
  // must read as 0, not as a bit of its own.
  const struct {
    const char* name;
    DWORD set;
    int expected;
  } rows[] = {
      {"plain.mp3", FILE_ATTRIBUTE_ARCHIVE, AttrArchive},
      {"none.mp3", FILE_ATTRIBUTE_NORMAL, 0},
      {"locked.mp3", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, AttrReadOnly | AttrArchive},
      {"hidden.mp3", FILE_ATTRIBUTE_HIDDEN, AttrHidden},
      {"system.mp3", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN, AttrSystem | AttrHidden},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeFile(dir / row.name, "x");
    setRaw(dir / row.name, row.set);
    EXPECT_EQ(platform::attributesOf(dir / row.name), withWinesArchive(row.expected));
    EXPECT_TRUE(platform::fileExists(dir / row.name));
  }
  testing_support::makeFolder(dir / "folder.mp3");
  // Masked, since a folder may carry further bits beside the directory one.
  EXPECT_EQ(platform::attributesOf(dir / "folder.mp3") & AttrDirectory, AttrDirectory);
  EXPECT_FALSE(platform::fileExists(dir / "folder.mp3"));
  // A missing entry gives -1 because 0 is already the valid answer for a file without attributes.
  EXPECT_EQ(platform::attributesOf(dir / "missing.mp3"), -1);
  EXPECT_FALSE(platform::fileExists(dir / "missing.mp3"));
}

TEST(Win32Attributes, ArchiveAndNoneClearReadOnlyHiddenAndSystem) {
  TempDir dir;
  // Both passes use the same file name. The second writeFile can open it again because the first
  // pass took the read-only bit away.
  for (const unsigned wanted : {unsigned{AttrArchive}, 0u}) {
    SCOPED_TRACE(wanted);
    writeFile(dir / "song.mp3", "x");
    // The archive bit is left out here, so the first pass shows it being added as well as the
    // three others being cleared.
    setRaw(dir / "song.mp3",
           FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(platform::setAttributes(dir / "song.mp3", wanted));
    EXPECT_EQ(platform::attributesOf(dir / "song.mp3"), withWinesArchive(static_cast<int>(wanted)));
    // Writable again: the tag can be appended.
    EXPECT_TRUE(testing_support::isWritable(dir / "song.mp3"));
  }
  testing_support::makeFolder(dir / "folder.mp3");
  // Setting attributes on a folder has to succeed and leave it a folder; the directory bit is not
  // one that a caller can take away.
  ASSERT_TRUE(platform::setAttributes(dir / "folder.mp3", AttrArchive));
  EXPECT_EQ(platform::attributesOf(dir / "folder.mp3") & AttrDirectory, AttrDirectory);
  EXPECT_FALSE(platform::setAttributes(dir / "missing.mp3", AttrArchive));
}

TEST(Win32Names, ShortNamesLeadToTheLongName) {
  TempDir dir;
  testing_support::makeFolder(dir / "A long folder name");
  // Both the folder and the file have names too long for 8.3, so either part of the short path may
  // differ. LongNameOf is checked for the last part, ExpandLongPath for the folder as well.
  const std::string longPath = dir / "A long folder name/A long song name.mp3";
  writeFile(longPath, "x");
  const std::string shortPath = shortPathOf(longPath);
  // GetShortPathNameW succeeds even where no short names exist and then hands back the long ones,
  // so an unchanged path counts as "none" just as an empty one does.
  if (shortPath.empty() || shortPath == longPath)
    GTEST_SKIP() << "this volume keeps no short 8.3 names";
  EXPECT_EQ(LongNameOf(shortPath), "A long song name.mp3");
  EXPECT_EQ(ExpandLongPath(shortPath), ExpandLongPath(longPath));
  EXPECT_TRUE(SameLongPath(shortPath, longPath));
  EXPECT_TRUE(platform::sameEntry(shortPath, longPath));
}

TEST(Win32Names, TheStoredNameKeepsItsLetterCase) {
  TempDir dir;
  writeFile(dir / "Song.mp3", "x");
  // The answer must be the spelling on the disk, not an echo of the argument: both SONG.MP3 and
  // song.mp3 find the file created as Song.mp3.
  EXPECT_EQ(platform::storedName(dir / "SONG.MP3"), "Song.mp3");
  EXPECT_EQ(platform::storedName(dir / "song.mp3"), "Song.mp3");
  EXPECT_TRUE(platform::fileExists(dir / "sONG.mP3"));
  // A wildcard names no entry, though a search would expand it.
  EXPECT_EQ(platform::storedName(dir / "*.mp3"), "");
  // As a search pattern this would match Song.mp3, with the question mark standing for the "o".
  EXPECT_EQ(platform::storedName(dir / "S?ng.mp3"), "");
  // A path that ends in a separator has no last name to look up, and neither has the root of a
  // drive.
  EXPECT_EQ(platform::storedName(dir.path() + "\\"), "");
  EXPECT_EQ(platform::storedName("C:\\"), "");
  // No such file exists yet, so the name must come back empty. The next letter after the escape
  // must not be a hex digit, or the compiler would read it as part of the escape; "r" ends it.
  EXPECT_EQ(platform::storedName(dir / "\xc3\x84rger.mp3"), "");
  writeFile(dir / "\xc3\x84rger \xe6\x97\xa5\xe6\x9c\xac.mp3", "x");
  EXPECT_EQ(platform::storedName(dir / "\xc3\x84rger \xe6\x97\xa5\xe6\x9c\xac.mp3"),
            "\xc3\x84rger \xe6\x97\xa5\xe6\x9c\xac.mp3");
}

TEST(Win32Names, OneFileWhateverTheLetterCaseOfItsPath) {
  TempDir dir;
  writeFile(dir / "song.mp3", "x");
  writeFile(dir / "other.mp3", "x");
  ASSERT_TRUE(platform_testing::makeHardLink(dir / "other.mp3", dir / "hard.mp3"));
  std::string lowerDrive = dir.path();
  // Works for an upper-case letter at the start of the path: "C" becomes "c", as 67 - 65 + 97 =
  // 99.
  lowerDrive[0] = static_cast<char>(lowerDrive[0] - 'A' + 'a');
  EXPECT_TRUE(platform::sameEntry(dir / "song.mp3", dir / "SONG.MP3"));
  EXPECT_TRUE(SameLongPath(dir / "song.mp3", dir / "Song.Mp3"));
  EXPECT_TRUE(SameLongPath(dir / "song.mp3", lowerDrive + "\\song.mp3"));
  EXPECT_FALSE(SameLongPath(dir / "song.mp3", dir / "other.mp3"));
  // Two hard links of one file are two names the user sees: renaming one onto
  // the other would do nothing.
  EXPECT_FALSE(platform::sameEntry(dir / "other.mp3", dir / "hard.mp3"));
  // Both names lead to the same data, so a comparison by file identity alone would call them
  // equal. The names have to count too.
  EXPECT_FALSE(SameLongPath(dir / "other.mp3", dir / "hard.mp3"));
  EXPECT_FALSE(platform::sameEntry(dir / "song.mp3", dir / "missing.mp3"));
}

TEST(Win32Names, AbsolutePaths) {
  EXPECT_TRUE(platform::isAbsolutePath("C:\\Music\\a.mp3"));
  EXPECT_TRUE(platform::isAbsolutePath("d:/a.mp3"));
  EXPECT_TRUE(platform::isAbsolutePath("\\\\server\\share\\a.mp3"));
  EXPECT_FALSE(platform::isAbsolutePath("a.mp3"));
  EXPECT_FALSE(platform::isAbsolutePath("Music\\a.mp3"));
  // A drive letter without a separator is relative to the current folder of that drive, so it does
  // not count as absolute, while "d:/a.mp3" does.
  EXPECT_FALSE(platform::isAbsolutePath("C:a.mp3"));
  EXPECT_FALSE(platform::isAbsolutePath(""));
}

}  // namespace
