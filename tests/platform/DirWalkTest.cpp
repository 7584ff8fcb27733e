#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DirWalk.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::AttrAll;
using platform::AttrArchive;
using platform::DirWalk;
using platform::WalkFolderMissing;
using platform::WalkNoMoreEntries;
using platform::WalkNothingMatches;
using platform_testing::makeSymlink;
using platform_testing::setMode;
using platform_testing::WhyPosixOnly;
using testing_support::makeFolder;
using testing_support::TempDir;
using testing_support::writeFile;

/// Every name a walk gives, or the code of its first step.
struct WalkResult {
  int firstCode = 0;
  std::vector<std::string> names;
  int endCode = 0;
};

WalkResult walkAll(const std::string& pattern, unsigned filter) {
  WalkResult result;
  DirWalk walk;
  std::string name;
  result.firstCode = walk.first(pattern, filter, name);
  if (result.firstCode != 0) return result;
  int code = 0;
  do {
    result.names.push_back(name);
    code = walk.next(name);
  } while (code == 0);
  result.endCode = code;
  std::sort(result.names.begin(), result.names.end());
  return result;
}

/// The files' names in the order the walk gives them.
std::vector<std::string> walkInOrder(DirWalk& walk, const std::string& pattern) {
  std::string name;
  std::vector<std::string> walked;
  for (int code = walk.first(pattern, AttrArchive, name); code == 0; code = walk.next(name))
    walked.push_back(name);
  return walked;
}

TEST(DirWalk, CodesForNothingMatchingAMissingFolderAndNothingPassingTheFilter) {
  TempDir dir;
  writeFile(dir / "notes.txt", "x");
  makeFolder(dir / "empty");
  makeFolder(dir / "only-dirs");
  makeFolder(dir / "only-dirs/one.mp3");
  makeFolder(dir / "only-dirs/Two.MP3");

  EXPECT_EQ(walkAll(dir / "*.mp3", AttrArchive).firstCode, WalkNothingMatches);
  EXPECT_EQ(walkAll(dir / "empty/*.mp3", AttrAll).firstCode, WalkNothingMatches);
  EXPECT_EQ(walkAll(dir / "gone/*.mp3", AttrAll).firstCode, WalkFolderMissing);
  EXPECT_EQ(walkAll(dir / "notes.txt/*.mp3", AttrAll).firstCode, WalkFolderMissing);
  EXPECT_EQ(walkAll(dir / "only-dirs/*.mp3", AttrArchive).firstCode, WalkNoMoreEntries);

  // The counting walk names every attribute, so it does see the folders.
  const WalkResult counted = walkAll(dir / "only-dirs/*.mp3", AttrAll);
  EXPECT_EQ(counted.firstCode, 0);
  EXPECT_EQ(counted.names, (std::vector<std::string>{"Two.MP3", "one.mp3"}));
  EXPECT_EQ(counted.endCode, WalkNoMoreEntries);
}

TEST(DirWalk, NextKeepsAnsweringNoMoreEntriesAtTheEndAndWithoutAStart) {
  TempDir dir;
  writeFile(dir / "a.mp3", "x");
  DirWalk walk;
  std::string name;
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries);
  ASSERT_EQ(walk.first(dir / "*.mp3", AttrArchive, name), 0);
  EXPECT_EQ(name, "a.mp3");
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries);
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries);
  walk.close();
  walk.close();
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries);
}

struct MatchRow {
  const char* wildcard;
  const char* name;
  bool matches;
};

TEST(DirWalk, MatchesTheWildcardWithLettersInAnyCase) {
  const MatchRow rows[] = {
      {"*.mp3", "song.mp3", true},
      {"*.mp3", "A.MP3", true},
      {"*.mp3", "b.Mp3", true},
      {"*.MP3", "c.mp3", true},
      {"*.mp3", ".mp3", true},
      {"*.mp3", "x.mp3.mp3", true},
      {"*.mp3", "song.mp3x", false},
      {"*.mp3", "song.mp", false},
      {"*.mp3", "mp3", false},
      {"*.mp3", "song_mp3", false},
      {"?.mp3", "a.mp3", true},
      {"?.mp3", "ab.mp3", false},
      {"a*b*c.mp3", "aXbYbZc.mp3", true},
      {"a*b*c.mp3", "aXcYb.mp3", false},
      {"*", "anything", true},
      {"*3", "song.mp3", true},
      {"*.mp?", "song.MP4", true},
      {"*.mp?", "song.mp", false},
      {"**.mp3", "song.mp3", true},
      {"*.mp3*", "song.mp3x", true},
      {"*.mp3", "\xc3\x84rger.MP3", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.wildcard) + " against " + row.name);
    TempDir dir;
    writeFile(dir / row.name, "x");
    const WalkResult result = walkAll(dir / row.wildcard, AttrAll);
    if (row.matches) {
      EXPECT_EQ(result.firstCode, 0);
      EXPECT_EQ(result.names, std::vector<std::string>{row.name});
    } else {
      EXPECT_EQ(result.firstCode, WalkNothingMatches);
    }
  }
}

TEST(DirWalk, DotEntriesNeverMatch) {
  TempDir dir;
  EXPECT_EQ(walkAll(dir / "*", AttrAll).firstCode, WalkNothingMatches);
  EXPECT_EQ(walkAll(dir / ".*", AttrAll).firstCode, WalkNothingMatches);
}

/// A folder with one entry of every kind the walk tells apart.
class DirWalkFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WhyPosixOnly != nullptr) GTEST_SKIP() << WhyPosixOnly;
    writeFile(m_dir / "plain.mp3", "x");
    writeFile(m_dir / "locked.mp3", "x");
    setMode(m_dir / "locked.mp3", 0444);
    writeFile(m_dir / ".dotted.mp3", "x");
    makeFolder(m_dir / "folder.mp3");
    makeSymlink("folder.mp3", m_dir / "to-folder.mp3");
    makeSymlink("plain.mp3", m_dir / "to-file.mp3");
    makeSymlink("nowhere", m_dir / "dangling.mp3");
    writeFile(m_dir / "other.txt", "x");
  }
  TempDir m_dir;
};

TEST_F(DirWalkFilter, AllAttributesListEveryMatchingEntry) {
  const WalkResult result = walkAll(m_dir / "*.mp3", AttrAll);
  ASSERT_EQ(result.firstCode, 0);
  EXPECT_EQ(result.names,
            (std::vector<std::string>{".dotted.mp3", "dangling.mp3", "folder.mp3", "locked.mp3",
                                      "plain.mp3", "to-file.mp3", "to-folder.mp3"}));
  EXPECT_EQ(result.endCode, WalkNoMoreEntries);
}

TEST_F(DirWalkFilter, ArchiveAlonePassesOverFoldersButKeepsReadOnlyAndDotFiles) {
  const WalkResult result = walkAll(m_dir / "*.mp3", AttrArchive);
  ASSERT_EQ(result.firstCode, 0);
  EXPECT_EQ(result.names, (std::vector<std::string>{".dotted.mp3", "dangling.mp3", "locked.mp3",
                                                    "plain.mp3", "to-file.mp3"}));
  EXPECT_EQ(result.endCode, WalkNoMoreEntries);
}

TEST_F(DirWalkFilter, AFilterWithoutArchiveStillPassesPlainFiles) {
  // Only hidden, system, volume and directory cause an entry to be passed over.
  const WalkResult result = walkAll(m_dir / "*.mp3", 0);
  EXPECT_EQ(result.names.size(), 5u);
}

TEST_F(DirWalkFilter, EachEntryComesWithTheAttributesTheWalkFound) {
  DirWalk walk;
  std::string name;
  std::map<std::string, unsigned> found;
  for (int code = walk.first(m_dir.path() + "/*.mp3", AttrAll, name); code == 0;
       code = walk.next(name))
    found[name] = walk.attributes();
  EXPECT_EQ(found["plain.mp3"], AttrArchive);
  EXPECT_EQ(found["locked.mp3"], AttrArchive | platform::AttrReadOnly);
  EXPECT_EQ(found["folder.mp3"], platform::AttrDirectory);
  // A link counts as what it points to; a dangling one as a file.
  EXPECT_EQ(found["to-folder.mp3"], platform::AttrDirectory);
  EXPECT_EQ(found["to-file.mp3"], AttrArchive);
  EXPECT_EQ(found["dangling.mp3"], AttrArchive);
}

TEST_F(DirWalkFilter, TakingTheListedAttributesLooksOnlyWhereTheListingToldTooLittle) {
  // A plain file the listing names as one is not looked at: its permissions,
  // and so its read-only bit, stay unknown; folders and links are looked at.
  setMode(m_dir / "folder.mp3", 0555);
  DirWalk walk;
  walk.takeListedAttributes();
  std::string name;
  std::map<std::string, unsigned> found;
  for (int code = walk.first(m_dir.path() + "/*.mp3", AttrAll, name); code == 0;
       code = walk.next(name))
    found[name] = walk.attributes();
  EXPECT_EQ(found.size(), 7u);
  EXPECT_EQ(found["plain.mp3"], AttrArchive);
  EXPECT_EQ(found["locked.mp3"], AttrArchive);
  EXPECT_EQ(found["folder.mp3"], platform::AttrDirectory | platform::AttrReadOnly);
  EXPECT_EQ(found["to-folder.mp3"], platform::AttrDirectory | platform::AttrReadOnly);
  EXPECT_EQ(found["to-file.mp3"], AttrArchive);
  EXPECT_EQ(found["dangling.mp3"], AttrArchive);
}

TEST_F(DirWalkFilter, WalkingAgainLooksAtEachListedNameAnewUnderTheNewRules) {
  // What a run does: a count over everything, taking what the listing told,
  // then the walk that handles the files, over the same listing.
  DirWalk walk;
  walk.takeListedAttributes();
  const std::string pattern = m_dir.path() + "/*.mp3";
  std::string name;
  int counted = 0;
  for (int code = walk.first(pattern, AttrAll, name); code == 0; code = walk.next(name))
    ++counted;
  EXPECT_EQ(counted, 7);
  ASSERT_EQ(std::rename((m_dir / "plain.mp3").c_str(), (m_dir / "renamed.txt").c_str()), 0);
  writeFile(m_dir / "added.mp3", "x");
  walk.takeListedAttributes(false);
  std::map<std::string, unsigned> found;
  for (int code = walk.again(pattern, AttrArchive, name); code == 0; code = walk.next(name))
    found[name] = walk.attributes();
  // The one gone is not reported, the one added since is not met, folders
  // are left out, and the read-only file is looked at this time.
  EXPECT_EQ(found, (std::map<std::string, unsigned>{{".dotted.mp3", AttrArchive},
                                                    {"dangling.mp3", AttrArchive},
                                                    {"locked.mp3", AttrArchive | platform::AttrReadOnly},
                                                    {"to-file.mp3", AttrArchive}}));
  EXPECT_EQ(walk.result().code, WalkNoMoreEntries);
}

TEST(DirWalk, WalkingAgainAfterAFirstStepThatFoundNothingTakesTheStepAgain) {
  TempDir dir;
  writeFile(dir / "notes.txt", "x");
  DirWalk walk;
  std::string name;
  EXPECT_EQ(walk.first(dir / "*.mp3", AttrArchive, name), WalkNothingMatches);
  EXPECT_EQ(walk.again(dir / "*.mp3", AttrArchive, name), WalkNothingMatches);
  writeFile(dir / "song.mp3", "x");
  ASSERT_EQ(walk.again(dir / "*.mp3", AttrArchive, name), 0);
  EXPECT_EQ(name, "song.mp3");
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries);
  EXPECT_EQ(walk.again(dir / "*.mp3", AttrArchive, name), 0);
  EXPECT_EQ(name, "song.mp3");
}

TEST(DirWalk, PassesOverTheNamesItIsToldToWithoutLookingAtThem) {
  TempDir dir;
  for (int i = 0; i < 50; ++i) writeFile(dir / ("song" + std::to_string(i) + ".mp3"), "x");
  DirWalk walk;
  std::string name;
  ASSERT_EQ(walk.first(dir.path() + "/*.mp3", AttrArchive, name), 0);
  std::set<std::string> seen{name};
  // What a rename run does: new names the walk may list later, and one
  // listed entry that is still to come.
  for (int i = 0; i < 20; ++i) {
    const std::string made = "new" + std::to_string(i) + ".mp3";
    writeFile(dir / made, "x");
    walk.passOver(made);
  }
  const std::string later = name == "song7.mp3" ? "song8.mp3" : "song7.mp3";
  walk.passOver(later);
  int code = 0;
  while ((code = walk.next(name)) == 0) seen.insert(name);
  EXPECT_EQ(code, WalkNoMoreEntries);
  EXPECT_EQ(seen.size(), 49u);
  EXPECT_EQ(seen.count(later), 0u);
  for (const auto& each : seen) EXPECT_EQ(each.rfind("song", 0), 0u) << each;
}

TEST(DirWalk, PassingOverIsExactForEveryListedNameAndOnlyForThose) {
  TempDir dir;
  // Enough names that a quick test of a name's bytes cannot stand in for
  // the listing, of every kind the order tells apart.
  std::vector<std::string> listed;
  for (int i = 0; i < 600; ++i) {
    const std::string number = std::to_string(i);
    const char* const forms[] = {"song", "Song ", "0", "Ärger ", "жук", "Ωmega "};
    listed.push_back(forms[i % 6] + number + ".mp3");
  }
  for (const auto& each : listed) writeFile(dir / each, "x");
  DirWalk walk;
  std::string name;
  ASSERT_EQ(walk.first(dir.path() + "/*.mp3", AttrArchive, name), 0);
  const std::string firstName = name;
  // Names next to the listed ones in the order, or alike but for case or
  // a leading zero: each hides nothing.
  for (const auto& each : listed) {
    walk.passOver("SONG" + each.substr(4));
    walk.passOver("0" + each);
    walk.passOver(each + ".mp3");
  }
  std::vector<std::string> walked;
  while (walk.next(name) == 0) walked.push_back(name);
  EXPECT_EQ(walked.size(), listed.size() - 1);

  ASSERT_EQ(walk.again(dir.path() + "/*.mp3", AttrArchive, name), 0);
  EXPECT_EQ(name, firstName);
  for (const auto& each : listed) walk.passOver(each);
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries) << name;
}

TEST(DirWalk, TheRootFolderPatternHasTheRootAsItsFolder) {
  if (WhyPosixOnly != nullptr) GTEST_SKIP() << WhyPosixOnly;
  // The root's folder text is "/", so the joined pattern carries two slashes.
  const WalkResult mp3s = walkAll("//*.mp3", AttrArchive);
  EXPECT_TRUE(mp3s.firstCode == 0 || mp3s.firstCode == WalkNothingMatches ||
              mp3s.firstCode == WalkNoMoreEntries)
      << mp3s.firstCode;
  for (const auto& name : mp3s.names) EXPECT_EQ(name.find('/'), std::string::npos);

  const WalkResult everything = walkAll("//*", AttrAll);
  ASSERT_EQ(everything.firstCode, 0);
  const std::set<std::string> names(everything.names.begin(), everything.names.end());
  EXPECT_EQ(names.count("tmp"), 1u);
  EXPECT_EQ(names.count("."), 0u);
  EXPECT_EQ(names.count(".."), 0u);
}

TEST(DirWalk, EntriesRenamedAwayDuringTheWalkAreNotReported) {
  TempDir dir;
  for (int i = 0; i < 50; ++i) writeFile(dir / ("song" + std::to_string(i) + ".mp3"), "x");
  DirWalk walk;
  std::string name;
  ASSERT_EQ(walk.first(dir / "*.mp3", AttrArchive, name), 0);
  // The listing may already be buffered; renamed entries must still not come.
  for (int i = 0; i < 50; ++i) {
    const std::string old = "song" + std::to_string(i) + ".mp3";
    if (old != name) std::rename((dir / old).c_str(), (dir / (old + ".done")).c_str());
  }
  EXPECT_EQ(walk.next(name), WalkNoMoreEntries);
}

TEST(DirWalk, EntriesRenamedDuringTheWalkExistWhenReported) {
  TempDir dir;
  for (int i = 0; i < 50; ++i) writeFile(dir / ("song" + std::to_string(i) + ".mp3"), "x");
  DirWalk walk;
  std::string name;
  int code = walk.first(dir / "*.mp3", AttrArchive, name);
  int handled = 0;
  while (code == 0 && handled < 500) {
    ASSERT_TRUE(platform::fileExists(dir / name)) << name;
    // What a rename run does: the file in hand gets a new matching name.
    const std::string renamed = "new-" + name;
    ASSERT_EQ(std::rename((dir / name).c_str(), (dir / renamed).c_str()), 0);
    ++handled;
    code = walk.next(name);
  }
  EXPECT_EQ(code, WalkNoMoreEntries);
  EXPECT_GE(handled, 50);
  EXPECT_LT(handled, 500);
}

TEST(DirWalk, GivesTheNamesInTheOrderFolderListsShow) {
  TempDir dir;
  std::vector<std::string> listed = {"01 intro.mp3", "a.mp3",       "B.mp3",
                                     "b.mp3",        "track2.mp3",  "Track9.mp3",
                                     "track10.mp3",  "Ärger.mp3",   "Жук.mp3"};
  // Where letter case makes no other name, "B.mp3" and "b.mp3" are one file.
  if (platform::NamesIgnoreCase) std::erase(listed, "B.mp3");
  // Made in another order than they are listed, so the folder's own order
  // (creation, hashes) cannot pass for it.
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) writeFile(dir / *it, "x");
  makeFolder(dir / "sub");
  writeFile(dir / "sub/x.mp3", "x");
  DirWalk walk;
  EXPECT_EQ(walkInOrder(walk, dir / "*.mp3"), listed);
}

TEST(DirWalk, AListingOfManyLongNamesGivesEachWholeAndInOrder) {
  // More bytes of names than the walk keeps in one block of its store.
  TempDir dir;
  const std::string tail(100, 'x');
  std::vector<std::string> listed;
  for (int i = 0; i < 700; ++i) listed.push_back("track" + std::to_string(i) + tail + ".mp3");
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) writeFile(dir / *it, "x");
  DirWalk walk;
  EXPECT_EQ(walkInOrder(walk, dir / "*.mp3"), listed);
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(walk.listedName(i), listed[i]);
}

TEST(DirWalk, AFolderThatCannotBeReadGivesItsError) {
  TempDir dir;
  setMode(dir.path(), 0755);
  makeFolder(dir / "closed");
  setMode(dir / "closed", 0311);
  writeFile(dir / "closed/a.mp3", "x");
  const int code = platform_testing::asNobody([&] {
    std::string name;
    return DirWalk().first(dir / "closed/*.mp3", AttrArchive, name);
  });
  if (code == platform_testing::CannotDropPrivileges)
    GTEST_SKIP() << platform_testing::WhyNotAsNobody;
  EXPECT_EQ(code, EACCES);
}

}  // namespace
