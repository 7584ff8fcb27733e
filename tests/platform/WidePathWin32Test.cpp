// Paths on Windows that the plain form of the wide API does not take: paths
// of MAX_PATH characters and more, and names that UTF-8 cannot hold.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DirWalk.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/TextFile.h"
#include "platform/Win32Io.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::win32::longPathOf;
using platform::win32::narrow;
using platform::win32::widePath;
using testing_support::listNames;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
using Names = std::vector<std::string>;

TEST(Win32LongPaths, OnlyAPathTooLongForThePlainFormGetsTheLongForm) {
  const std::wstring folder(240, L'f');
  const std::wstring deep = L"C:\\" + folder + L"\\" + folder;
  const struct {
    std::wstring given;
    std::wstring taken;
  } rows[] = {
      {L"C:\\Music\\a.mp3", L"C:\\Music\\a.mp3"},
      // Short paths keep the system's reading: "/" and a trailing dot stand.
      {L"C:/Music/a.mp3.", L"C:/Music/a.mp3."},
      {deep + L"\\a.mp3", L"\\\\?\\" + deep + L"\\a.mp3"},
      // The long form is taken as it stands, so the system's reading is done
      // first: separators, "." and "..", trailing dots and blanks.
      {L"C:/" + folder + L"/x/../" + folder + L"/./a.mp3. ", L"\\\\?\\" + deep + L"\\a.mp3"},
      {L"\\\\server\\share\\" + folder + L"\\a.mp3",
       L"\\\\?\\UNC\\server\\share\\" + folder + L"\\a.mp3"},
      {L"\\\\?\\" + deep, L"\\\\?\\" + deep},
  };
  for (const auto& row : rows) EXPECT_EQ(longPathOf(row.given), row.taken);
}

/// The names in `folder`, sorted, by the long form of the path (the
/// standard library's listing does not take long paths).
Names namesIn(const std::string& folder) {
  Names names;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(widePath(folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = narrow(data.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

/// Removes `folder` with everything in it, by the long form.
void removeTree(const std::string& folder) {
  for (const std::string& name : namesIn(folder)) {
    const std::string path = folder + "\\" + name;
    SetFileAttributesW(widePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(widePath(path).c_str())) removeTree(path);
  }
  RemoveDirectoryW(widePath(folder).c_str());
}

/// A folder past MAX_PATH in a temporary folder, removed by the long form,
/// which the standard library's removal does not take.
class DeepFolder : public ::testing::Test {
 protected:
  DeepFolder() : deep(dir.path()) {
    while (deep.size() < MAX_PATH + 10) deep += "\\" + std::string(40, 'd');
  }
  ~DeepFolder() override { removeTree(dir / std::string(40, 'd')); }

  TempDir dir;
  std::string deep;
};

// Every operation, with the folder alone already past MAX_PATH and the new
// name's temporary file in it.
TEST_F(DeepFolder, FilesInItAreWalkedReadCopiedMovedAndRenamed) {
  ASSERT_TRUE(platform::makeFolderTree(deep)) << deep.size();
  const std::string song = deep + "\\song.mp3";
  writeFile(song, "bytes");
  ASSERT_TRUE(platform::fileExists(song));
  EXPECT_EQ(platform::storedName(song), "song.mp3");
  EXPECT_TRUE(platform::canEnter(deep));
  platform::DirWalk walk;
  std::string name;
  EXPECT_EQ(walk.first(deep + "\\*.mp3", 0, name), 0);
  EXPECT_EQ(name, "song.mp3");
  walk.close();
  platform::File file;
  ASSERT_TRUE(file.open(song, platform::File::Mode::Read));
  char bytes[5];
  EXPECT_EQ(file.read(bytes, sizeof bytes), 5);
  file.close();

  ASSERT_EQ(platform::copyFile(song, deep + "\\copy.mp3").error, 0);
  ASSERT_EQ(platform::renameFile(deep + "\\copy.mp3", deep + "\\renamed.mp3").error, 0);
  ASSERT_TRUE(platform::makeFolderTree(deep + "\\to"));
  ASSERT_EQ(platform::moveFile(deep + "\\renamed.mp3", deep + "\\to\\moved.mp3").error, 0);
  EXPECT_TRUE(platform::setAttributes(deep + "\\to\\moved.mp3", platform::AttrArchive));
  EXPECT_EQ(readFile(deep + "\\to\\moved.mp3"), "bytes");
  EXPECT_EQ(platform::subfolders(deep), Names{"to"});
  EXPECT_EQ(namesIn(deep), (Names{"song.mp3", "to"}));

  platform::TextFile log;
  ASSERT_TRUE(log.create(deep + "\\Orvanta.log"));
  log.close();
  EXPECT_EQ(platform::removeFile(deep + "\\Orvanta.log").error, 0);
}

TEST(Win32Names, ALoneSurrogateIsKeptApartFromTheReplacementCharacter) {
  EXPECT_EQ(narrow(L"a\xD800.mp3"), "a\xED\xA0\x80.mp3");
  EXPECT_EQ(narrow(L"\xDC00"), "\xED\xB0\x80");
  // A pair is one character, and U+FFFD is a character of its own.
  EXPECT_EQ(narrow(L"\xD83C\xDFB5\xFFFD"), "\xF0\x9F\x8E\xB5\xEF\xBF\xBD");
  EXPECT_EQ(widePath("a\xED\xA0\x80.mp3"), L"|");
  EXPECT_EQ(widePath("\xF0\x9F\x8E\xB5.mp3"), L"\xD83C\xDFB5.mp3");
}

// The name a walk would report for "a<U+D800>.mp3" reaches nothing, never
// the file whose name holds U+FFFD.
TEST(Win32Names, ANameWithALoneSurrogateNamesNoOtherEntry) {
  TempDir dir;
  const std::string other = dir / "a\xEF\xBF\xBD.mp3";
  writeFile(other, "another song");
  const std::string lone = dir.path() + "\\" + narrow(L"a\xD800.mp3");
  EXPECT_FALSE(platform::fileExists(lone));
  EXPECT_EQ(platform::attributesOf(lone), -1);
  EXPECT_EQ(platform::storedName(lone), "");
  platform::File file;
  EXPECT_FALSE(file.open(lone, platform::File::Mode::Write));
  EXPECT_EQ(file.error(), ERROR_INVALID_NAME);
  EXPECT_EQ(platform::copyFile(other, lone).error, ERROR_INVALID_NAME);
  EXPECT_FALSE(platform::renameFile(lone, dir / "b.mp3").ok());
  EXPECT_FALSE(platform::moveFile(lone, dir / "b.mp3").ok());
  EXPECT_FALSE(platform::removeFile(lone).ok());
  EXPECT_EQ(listNames(dir.path()), Names{"a\xEF\xBF\xBD.mp3"});
  EXPECT_EQ(readFile(other), "another song");
}

}  // namespace
