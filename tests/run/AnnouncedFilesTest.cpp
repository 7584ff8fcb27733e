// The files a run announced, found by the paths the run gives: each with its
// own identity, none that was not listed, none once changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "run/AnnouncedFiles.h"
#include "run/Paths.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

/// Sorted names as an earlier listing gave them, with the numbers given or
/// none (each file then looked at).
class NamesGiven final : public AnnouncedFiles::Listing {
 public:
  // Names must come in ascending byte order, because positionOf() searches them by halves.
  explicit NamesGiven(std::vector<std::string> names, std::vector<std::uint64_t> numbers = {})
      : m_names(std::move(names)), m_numbers(std::move(numbers)) {
    // Without this, number() would read past the end whenever a test gives names alone. A longer
    // list of numbers is cut to the names.
    m_numbers.resize(m_names.size(), 0);
  }
  std::size_t count() const override { return m_names.size(); }
  std::string_view name(std::size_t position) const override { return m_names[position]; }
  std::uint64_t number(std::size_t position) const override { return m_numbers[position]; }
  // lower_bound may stop at a different name, hence the comparison. A name that is not listed
  // gives count(), one past the last position: among gone, kept and sub, "lost.mp3" stops at
  // sub.mp3 and returns 3.
  std::size_t positionOf(std::string_view name) const override {
    const auto found = std::lower_bound(m_names.begin(), m_names.end(), name);
    return found != m_names.end() && *found == name
               ? static_cast<std::size_t>(found - m_names.begin())
               : m_names.size();
  }

 private:
  std::vector<std::string> m_names;
  std::vector<std::uint64_t> m_numbers;
};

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
  // Shares its name with a listed file, so a lookup that went by the last part of the path alone
  // would wrongly find it below.
  writeFile(dir / "music/sub/a.mp3", "in the subfolder");
  writeFile(dir / "other.mp3", "beside the folder");
  const bool linked = platform_testing::makeSymlink(dir / "music/a.mp3", dir / "music/link.mp3");

  const std::string folder = dir / "music";
  AnnouncedFiles announced;
  std::map<std::string, platform::FileIdentity> told;
  // emplace() gives false for a name already present, so a file announced twice fails here, while
  // the size check after it catches a folder or link announced as a file.
  announced.add(folder, [&told](std::string_view name, const platform::FileIdentity& identity) {
    EXPECT_TRUE(told.emplace(name, identity).second) << name;
  });
  EXPECT_EQ(told.size(), names.size());

  for (const std::string& name : names) {
    const std::string path = JoinPath(folder, name);
    const platform::FileIdentity identity = announced.find(path);
    EXPECT_TRUE(identity.sameFile(platform::identityOf(path))) << name;
    EXPECT_TRUE(identity.sameFile(told[name])) << name;
  }
  // Near misses: another case, a cut name, an empty name, a folder, files in the subfolder and
  // beside the folder, a doubled separator, no separator at all ("musica.mp3") and a bare name.
  // Paths are matched as texts, so even the doubled separator finds nothing.
  for (const std::string& path :
       {JoinPath(folder, "A.mp3"), JoinPath(folder, "a.mp"), JoinPath(folder, ""),
        JoinPath(folder, "sub"), JoinPath(JoinPath(folder, "sub"), "a.mp3"),
        JoinPath(dir.path(), "other.mp3"), JoinPath(folder + platform::PathSeparator, "a.mp3"),
        folder + "a.mp3", std::string("a.mp3")})
    EXPECT_FALSE(announced.find(path).found()) << path;
  if (linked) {
    EXPECT_FALSE(announced.find(JoinPath(folder, "link.mp3")).found());
  }

  // Forgets this one path. "a" and "a.mp3x", which share its beginning and sort on either side of
  // it, must stay known. The file is still on disk, so find() has to answer from what was
  // announced.
  announced.changed(JoinPath(folder, "a.mp3"));
  EXPECT_FALSE(announced.find(JoinPath(folder, "a.mp3")).found());
  EXPECT_TRUE(announced.find(JoinPath(folder, "a.mp3x")).found());
  EXPECT_TRUE(announced.find(JoinPath(folder, "a")).found());
}

TEST(AnnouncedFiles, AFolderOfThousandsKnowsEachFileByItsOwnNumber) {
  TempDir dir;
  constexpr int Files = 3000;
  for (int i = 0; i < Files; ++i) writeFile(dir / ("track" + std::to_string(i) + ".mp3"), "x");
  AnnouncedFiles announced;
  std::set<std::string> told;
  announced.add(dir.path(), [&told](std::string_view name, const platform::FileIdentity&) {
    told.emplace(name);
  });
  EXPECT_EQ(told.size(), static_cast<std::size_t>(Files));
  for (int i = 0; i < Files; ++i) {
    const std::string path = dir / ("track" + std::to_string(i) + ".mp3");
    ASSERT_TRUE(announced.find(path).sameFile(platform::identityOf(path))) << path;
  }
  // The files end at track2999.mp3, so this is the first number not made.
  EXPECT_FALSE(announced.find(dir / "track3000.mp3").found());
  // Steps of 7 from 0 to 2996 try 429 names that differ from a real one in the last character
  // alone.
  for (int i = 0; i <= Files; i += 7)
    ASSERT_FALSE(announced.find(dir / ("track" + std::to_string(i) + ".mp4")).found()) << i;
}

TEST(AnnouncedFiles, OnlyTheRegularFilesBothListingsGiveAreAnnouncedAndKnown) {
  // The names of an earlier listing, such as a walk's: one still there, one
  // gone since, a folder; a file it did not list is neither.
  TempDir dir;
  writeFile(dir / "kept.mp3", "1");
  writeFile(dir / "unlisted.mp3", "2");
  testing_support::makeFolder(dir / "sub.mp3");
  const NamesGiven listed({"gone.mp3", "kept.mp3", "sub.mp3"});
  AnnouncedFiles announced;
  std::vector<std::string> told;
  announced.add(
      dir.path(),
      [&told](std::string_view name, const platform::FileIdentity&) { told.emplace_back(name); },
      &listed);
  EXPECT_EQ(told, std::vector<std::string>{"kept.mp3"});
  EXPECT_TRUE(announced.find(dir / "kept.mp3").sameFile(platform::identityOf(dir / "kept.mp3")));
  for (const char* name : {"unlisted.mp3", "gone.mp3", "sub.mp3"})
    EXPECT_FALSE(announced.find(dir / name).found()) << name;
}

TEST(AnnouncedFiles, ListedNumbersStandOnlyWhereTheFilesShowThemTheirOwn) {
  // A listing that numbers files otherwise than they are (as FUSE may): each
  // is looked at. A place given for a name elsewhere is not trusted.
  TempDir dir;
  std::vector<std::string> names;
  // Counting from 100 keeps every name at three digits, t100.mp3 to t199.mp3, so the order of
  // making is also the byte order NamesGiven needs; counting from 0 would put t2 before t10.
  for (int i = 0; i < 100; ++i) names.push_back("t" + std::to_string(100 + i) + ".mp3");
  for (const std::string& name : names) writeFile(dir / name, name);
  // Shift 0 hands over the true file numbers; 1 << 40 makes every number wrong by the same amount.
  // Both rounds must end alike.
  for (const std::uint64_t shift : {std::uint64_t{0}, std::uint64_t{1} << 40}) {
    SCOPED_TRACE(shift);
    std::vector<std::uint64_t> numbers;
    for (const std::string& name : names)
      numbers.push_back(platform::identityOf(dir / name).file + shift);
    const NamesGiven listed(names, numbers);
    AnnouncedFiles announced;
    std::map<std::string, platform::FileIdentity> told;
    announced.add(
        dir.path(),
        [&told](std::string_view name, const platform::FileIdentity& identity) {
          told.emplace(name, identity);
        },
        &listed);
    ASSERT_EQ(told.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      const platform::FileIdentity own = platform::identityOf(dir / names[i]);
      EXPECT_TRUE(told[names[i]].sameFile(own)) << names[i];
      // The position is wrong on purpose: file 0 is looked up at 1, and file 99 at 0, whose file
      // has been taken by then. The name must decide, and the identity returned is still the
      // file's own.
      EXPECT_TRUE(announced.takeListed(dir / names[i], (i + 1) % names.size()).sameFile(own));
      // takeListed() also removes what it returns, so a later lookup of the path finds nothing.
      EXPECT_FALSE(announced.find(dir / names[i]).found()) << names[i];
    }
  }
}

TEST(AnnouncedFiles, AFolderListedAgainIsListedAsItIsNow) {
  TempDir dir;
  writeFile(dir / "one.mp3", "1");
  AnnouncedFiles announced;
  std::size_t told = 0;
  const auto count = [&told](std::string_view, const platform::FileIdentity&) { ++told; };
  announced.add(dir.path(), count);
  announced.changed(dir / "one.mp3");
  writeFile(dir / "two.mp3", "2");
  // Starts the count afresh, since add() announces the whole folder again, one.mp3 included, and
  // not just what is new; without the reset the total would be 3.
  told = 0;
  announced.add(dir.path(), count);
  EXPECT_EQ(told, 2u);
  EXPECT_TRUE(announced.find(dir / "one.mp3").found());
  EXPECT_TRUE(announced.find(dir / "two.mp3").found());
}

}  // namespace
