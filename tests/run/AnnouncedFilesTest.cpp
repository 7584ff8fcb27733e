// The files a run announced, found by the paths the run gives: each with its
// own identity, none that was not listed, none once changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "run/AnnouncedFiles.h"
#include "run/Paths.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

TEST(AnnouncedFiles, FindsEachListedFileWithItsOwnIdentityAndNoOther) {
  TempDir dir;
  testing_support::makeFolder(dir / "music");
  testing_support::makeFolder(dir / "music/sub");
  // Names that are prefixes of each other and that sort apart in bytes and in
  // listed order, each file of another size.
  const std::vector<std::string> names = {"a",     "a.mp3",  "a.mp3x", "B.mp3",
                                          "Ä.mp3", "10.mp3", "9.mp3"};
  for (std::size_t i = 0; i < names.size(); ++i)
    writeFile(dir / ("music/" + names[i]), std::string(i + 1, 'x'));
  writeFile(dir / "music/sub/a.mp3", "in the subfolder");
  writeFile(dir / "other.mp3", "beside the folder");
  const bool linked = platform_testing::makeSymlink(dir / "music/a.mp3", dir / "music/link.mp3");

  const std::string folder = dir / "music";
  AnnouncedFiles announced;
  const AnnouncedFiles::Folder& listed = announced.add(folder);
  EXPECT_EQ(listed.size(), names.size());

  for (const std::string& name : names) {
    const std::string path = JoinPath(folder, name);
    const platform::FileIdentity* identity = announced.find(path);
    ASSERT_NE(identity, nullptr) << name;
    EXPECT_TRUE(identity->sameFile(platform::identityOf(path))) << name;
    // The listing tells no size: 0 (unknown) unless the file was looked at.
    if (identity->size != 0) {
      EXPECT_EQ(identity->size, platform::identityOf(path).size) << name;
    }
  }
  for (const std::string& path :
       {JoinPath(folder, "A.mp3"), JoinPath(folder, "a.mp"), JoinPath(folder, ""),
        JoinPath(folder, "sub"), JoinPath(JoinPath(folder, "sub"), "a.mp3"),
        JoinPath(dir.path(), "other.mp3"), JoinPath(folder + platform::PathSeparator, "a.mp3"),
        folder + "a.mp3", std::string("a.mp3")})
    EXPECT_EQ(announced.find(path), nullptr) << path;
  if (linked) {
    EXPECT_EQ(announced.find(JoinPath(folder, "link.mp3")), nullptr);
  }

  announced.changed(JoinPath(folder, "a.mp3"));
  EXPECT_EQ(announced.find(JoinPath(folder, "a.mp3")), nullptr);
  EXPECT_NE(announced.find(JoinPath(folder, "a.mp3x")), nullptr);
  EXPECT_NE(announced.find(JoinPath(folder, "a")), nullptr);
}

TEST(AnnouncedFiles, AFolderListedAgainIsListedAsItIsNow) {
  TempDir dir;
  writeFile(dir / "one.mp3", "1");
  AnnouncedFiles announced;
  announced.add(dir.path());
  announced.changed(dir / "one.mp3");
  writeFile(dir / "two.mp3", "2");
  EXPECT_EQ(announced.add(dir.path()).size(), 2u);
  EXPECT_NE(announced.find(dir / "one.mp3"), nullptr);
  EXPECT_NE(announced.find(dir / "two.mp3"), nullptr);
}

}  // namespace
