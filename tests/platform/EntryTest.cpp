/*
 * Runs the path lookups, folder listings, permission changes and identity tests of platform on
 * real POSIX entries in temporary folders. The fixture builds one set of files, folders and links
 * anew for each of its tests, and the other tests make their own. Listings are checked against a
 * second way of finding the same files, and permission changes against the mode read back from
 * disk. Links recur because the calls differ on them: existence and entry identity concern the
 * link itself, attributes and folder identity follow it, and a permission change refuses it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/PosixFixtures.h"

namespace {

using platform::AttrArchive;
using platform::AttrDirectory;
using platform::AttrReadOnly;
using platform_testing::modeOf;
using testing_support::TempDir;
using testing_support::writeFile;

/// One entry of every kind and what the lookups say about it.
class Entries : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(m_dir / "song.mp3", "x");
    writeFile(m_dir / "locked.mp3", "x");
    // Locked only after the write, since a file of mode 0444 cannot be opened for writing by an
    // ordinary user.
    chmod((m_dir / "locked.mp3").c_str(), 0444);
    mkdir((m_dir / "folder").c_str(), 0755);
    mkdir((m_dir / "locked-folder").c_str(), 0555);
    // Link targets are relative and resolve from the link's own folder, wherever the temporary
    // folder lies. A failed assertion here keeps the test body from running.
    ASSERT_EQ(symlink("song.mp3", (m_dir / "to-song.mp3").c_str()), 0);
    ASSERT_EQ(symlink("folder", (m_dir / "to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (m_dir / "dangling.mp3").c_str()), 0);
  }
  TempDir m_dir;
};

struct EntryRow {
  const char* path;  // inside the folder
  // Empty when nothing is found or the path ends in a slash.
  const char* storedName;
  // True for a name taken by anything but a directory, so a dangling link counts and a folder does
  // not.
  bool fileExists;
  // Signed, because -1 stands for no entry; otherwise the attribute bits.
  int attributes;
};

TEST_F(Entries, StoredNameExistenceAndAttributes) {
  // A trailing slash separates the lookups: "folder/" has no last name to give but still resolves
  // to a directory, while "song.mp3/" fails altogether because a file cannot be passed through.
  const EntryRow rows[] = {
      {"song.mp3", "song.mp3", true, AttrArchive},
      {"locked.mp3", "locked.mp3", true, AttrArchive | AttrReadOnly},
      {"folder", "folder", false, AttrDirectory},
      {"folder/", "", false, AttrDirectory},
      {"locked-folder", "locked-folder", false, AttrDirectory | AttrReadOnly},
      {"to-song.mp3", "to-song.mp3", true, AttrArchive},
      // lstat sees the link itself, which is not a directory: a name taken.
      {"to-folder", "to-folder", true, AttrDirectory},
      {"dangling.mp3", "dangling.mp3", true, AttrArchive},
      {"missing.mp3", "", false, -1},
      {"song.mp3/", "", false, -1},
      {"folder/../song.mp3", "song.mp3", true, AttrArchive},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string path = m_dir / row.path;
    EXPECT_EQ(platform::storedName(path), row.storedName);
    EXPECT_EQ(platform::fileExists(path), row.fileExists);
    EXPECT_EQ(platform::attributesOf(path), row.attributes);
  }
  // Neither the empty path nor the root has a last name.
  EXPECT_EQ(platform::storedName(""), "");
  EXPECT_EQ(platform::storedName("/"), "");
  EXPECT_FALSE(platform::fileExists(""));
}

TEST_F(Entries, TheListingNamesTheRegularFilesByTheirOwnNumbers) {
  // More files than one sample of the listing's numbers covers.
  for (int i = 0; i < 150; ++i) writeFile(m_dir / ("n" + std::to_string(i) + ".mp3"), "x");
  std::map<std::string, platform::FileIdentity> looked;
  for (const auto& [name, identity] : platform::filesIn(m_dir.path())) looked[name] = identity;
  std::map<std::string, platform::FileIdentity> listed;
  // The name is copied into the key, so the map does not depend on the view outliving the
  // callback.
  const auto add = [&listed](std::string_view name, const platform::FileIdentity& identity) {
    listed[std::string(name)] = identity;
  };
  // Where the sample finds the listing's numbers are not the files' own, the
  // files are looked at after all, as the journal does.
  if (!platform::forEachListedFileIn(m_dir.path(), add)) {
    // Drops whatever was stored before the false answer, so that no number from the listing mixes
    // with those looked up.
    listed.clear();
    platform::forEachFileIn(m_dir.path(), add);
  }
  // Equal sizes, together with every looked-up name being found below, make the two sets of names
  // equal.
  ASSERT_EQ(listed.size(), looked.size());
  EXPECT_TRUE(listed.contains("locked.mp3"));
  // Links and folders are no regular files of the folder.
  EXPECT_FALSE(listed.contains("to-song.mp3"));
  EXPECT_FALSE(listed.contains("folder"));
  for (const auto& [name, identity] : looked) {
    SCOPED_TRACE(name);
    // Must precede the subscript, which would add an empty identity for a missing name.
    ASSERT_TRUE(listed.contains(name));
    EXPECT_TRUE(listed[name].sameFile(identity));
  }
  listed.clear();
  // A missing folder gives true and no callbacks, so a caller does not fall back to looking at
  // files.
  EXPECT_TRUE(platform::forEachListedFileIn(m_dir / "missing", add));
  EXPECT_TRUE(listed.empty());
}

TEST_F(Entries, TheListedNamesAreThoseOfTheRegularFiles) {
  std::set<std::string> looked;
  for (const auto& [name, identity] : platform::filesIn(m_dir.path())) looked.insert(name);
  std::set<std::string> listed;
  // This listing gives names without identities, so only the sets of names can be compared.
  platform::forEachListedName(m_dir.path(),
                              [&listed](std::string_view name) { listed.emplace(name); });
  // Links and folders are left out; the locked file is named all the same.
  EXPECT_EQ(listed, looked);
  EXPECT_TRUE(listed.contains("locked.mp3"));
  listed.clear();
  platform::forEachListedName(m_dir / "missing",
                              [&listed](std::string_view name) { listed.emplace(name); });
  EXPECT_TRUE(listed.empty());
}

TEST(SetAttributes, ArchiveAndNoneBothClearReadOnlyAndKeepEveryOtherBit) {
  // Clearing read-only adds the owner's write bit and nothing else: 0444 | 0200 is 0644, and 01444
  // keeps its sticky bit as 01644. Group and others gain no write permission, and 0640 stays as it
  // is.
  const struct {
    unsigned before;
    unsigned after;
  } rows[] = {{0444, 0644}, {0400, 0600}, {0550, 0750}, {0640, 0640}, {0000, 0200}, {01444, 01644}};
  // Neither value holds AttrReadOnly, so both ask for a writable file.
  for (const unsigned attributes : {unsigned{AttrArchive}, 0u}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::to_string(attributes) + " on mode " + std::to_string(row.before));
      TempDir dir;
      writeFile(dir / "song.mp3", "x");
      chmod((dir / "song.mp3").c_str(), row.before);
      EXPECT_TRUE(platform::setAttributes(dir / "song.mp3", attributes));
      EXPECT_EQ(modeOf(dir / "song.mp3"), row.after);
      EXPECT_EQ(platform::attributesOf(dir / "song.mp3"), AttrArchive);
    }
  }
}

TEST(SetKnownAttributes, WorksFromTheBitsTheCallerKnows) {
  // The change follows from comparing the wanted read-only bit with the known one, not with the
  // disk. In the last row both lack it, so the call succeeds and the mode stays 0444; a caller
  // with outdated bits gets no change.
  const struct {
    unsigned mode;
    unsigned attributes;
    unsigned known;
    unsigned after;
  } rows[] = {
      {0444, AttrArchive, AttrArchive | AttrReadOnly, 0644},
      {0444, 0, AttrArchive | AttrReadOnly, 0644},
      {0664, AttrArchive | AttrReadOnly, AttrArchive, 0444},
      {0640, AttrArchive, AttrArchive, 0640},
      // Known as writable: nothing is looked up or changed.
      {0444, 0, AttrArchive, 0444},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " known as " + std::to_string(row.known));
    TempDir dir;
    writeFile(dir / "song.mp3", "x");
    chmod((dir / "song.mp3").c_str(), row.mode);
    EXPECT_TRUE(platform::setKnownAttributes(dir / "song.mp3", row.attributes, row.known));
    EXPECT_EQ(modeOf(dir / "song.mp3"), row.after);
  }
}

TEST(SetAttributes, ReadOnlyTakesAwayWritePermission) {
  TempDir dir;
  writeFile(dir / "song.mp3", "x");
  chmod((dir / "song.mp3").c_str(), 0664);
  EXPECT_TRUE(platform::setAttributes(dir / "song.mp3", AttrReadOnly | AttrArchive));
  // All write bits go, not just the owner's: 0664 without 0222 is 0444. Making the file writable
  // again would give 0644, so the group's write bit does not come back.
  EXPECT_EQ(modeOf(dir / "song.mp3"), 0444u);
}

TEST(SetAttributes, NeverChangesAPermissionThroughALink) {
  TempDir dir;
  writeFile(dir / "elsewhere.mp3", "x");
  // Starts without write permission, so a change that went through the link would show as 0644.
  chmod((dir / "elsewhere.mp3").c_str(), 0444);
  ASSERT_EQ(symlink("elsewhere.mp3", (dir / "link.mp3").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling.mp3").c_str()), 0);
  EXPECT_FALSE(platform::setAttributes(dir / "link.mp3", AttrArchive));
  EXPECT_FALSE(platform::setAttributes(dir / "link.mp3", 0));
  EXPECT_EQ(modeOf(dir / "elsewhere.mp3"), 0444u);
  // With no file behind the name there is nothing to change, and the call reports failure.
  EXPECT_FALSE(platform::setAttributes(dir / "dangling.mp3", AttrArchive));
  EXPECT_FALSE(platform::setAttributes(dir / "missing.mp3", AttrArchive));
}

TEST(SetAttributes, AFolderGetsWritableToo) {
  TempDir dir;
  mkdir((dir / "folder.mp3").c_str(), 0555);
  EXPECT_TRUE(platform::setAttributes(dir / "folder.mp3", AttrArchive));
  // Folders follow the same rule as files: 0555 | 0200 is 0755.
  EXPECT_EQ(modeOf(dir / "folder.mp3"), 0755u);
}

TEST(SameEntry, OneEntryLookedAtWithoutFollowingLinks) {
  TempDir dir;
  writeFile(dir / "a.mp3", "same bytes");
  writeFile(dir / "b.mp3", "same bytes");
  writeFile(dir / "c.mp3", "linked twice");
  // Both names share one device and inode number, so comparing those alone would call them the
  // same entry; the name within the folder has to count too.
  ASSERT_EQ(link((dir / "c.mp3").c_str(), (dir / "hard.mp3").c_str()), 0);
  ASSERT_EQ(symlink("a.mp3", (dir / "soft.mp3").c_str()), 0);
  // Exists so that "sub/.." resolves in the paths below.
  mkdir((dir / "sub").c_str(), 0755);
  EXPECT_TRUE(platform::sameEntry(dir / "a.mp3", dir / "a.mp3"));
  EXPECT_TRUE(platform::sameEntry(dir / "a.mp3", dir / "sub/../a.mp3"));
  EXPECT_TRUE(platform::sameEntry(dir / "soft.mp3", dir / "sub/../soft.mp3"));
  // A link and its file, and two hard links of one file, are two entries.
  EXPECT_FALSE(platform::sameEntry(dir / "a.mp3", dir / "soft.mp3"));
  EXPECT_FALSE(platform::sameEntry(dir / "soft.mp3", dir / "a.mp3"));
  EXPECT_FALSE(platform::sameEntry(dir / "c.mp3", dir / "hard.mp3"));
  EXPECT_FALSE(platform::sameEntry(dir / "hard.mp3", dir / "c.mp3"));
  // Equal contents do not make two files one entry.
  EXPECT_FALSE(platform::sameEntry(dir / "a.mp3", dir / "b.mp3"));
  EXPECT_FALSE(platform::sameEntry(dir / "a.mp3", dir / "missing.mp3"));
  // Identical text is not enough: the entry has to exist.
  EXPECT_FALSE(platform::sameEntry(dir / "missing.mp3", dir / "missing.mp3"));
}

TEST(SameFolder, OneFolderUnderAnyText) {
  TempDir dir;
  mkdir((dir / "sub").c_str(), 0755);
  mkdir((dir / "other").c_str(), 0755);
  ASSERT_EQ(symlink("sub", (dir / "to-sub").c_str()), 0);
  writeFile(dir / "song.mp3", "x");
  EXPECT_TRUE(platform::sameFolder(dir / "sub", dir / "sub"));
  EXPECT_TRUE(platform::sameFolder(dir / "sub", dir / "sub/"));
  EXPECT_TRUE(platform::sameFolder(dir / "sub", dir / "other/../sub"));
  // Unlike sameEntry, this follows the link, so a folder and a link to it are one.
  EXPECT_TRUE(platform::sameFolder(dir / "to-sub", dir / "sub"));
  EXPECT_FALSE(platform::sameFolder(dir / "sub", dir / "other"));
  // The same path twice is still false when it names a file, or nothing at all.
  EXPECT_FALSE(platform::sameFolder(dir / "song.mp3", dir / "song.mp3"));
  EXPECT_FALSE(platform::sameFolder(dir / "missing", dir / "missing"));
}

}  // namespace
