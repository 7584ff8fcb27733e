/*
 * Runs copy, move and rename on real POSIX folders and checks the error code, the bytes and what
 * is left in each folder. A table of the three operations drives the rules they share; later tests
 * take the copy, the no-replace placement step and the move between devices one by one. The thread
 * through them is that a target is never replaced and that a failed operation leaves neither a
 * partial file nor a lost source. Tests that need root, /dev/shm, a small mounted file system or
 * fanotify skip themselves where these are not to be had.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/PosixIo.h"
#include "tests/platform/Watchers.h"
#include "tests/support/PosixFixtures.h"

namespace {

using platform::OpResult;
using platform_testing::bytesOf;
using platform_testing::modeOf;
using platform_testing::noTemporaryIn;
using platform_testing::statOf;
using testing_support::exists;
using testing_support::listNames;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
using Names = std::vector<std::string>;

// One row of the shared tests. The three operations have the same signature and, in these tests,
// the same error codes, so keepsSource is the one expectation that differs between them.
struct Operation {
  const char* name;
  std::function<OpResult(const std::string&, const std::string&)> run;
  bool keepsSource;
};

const Operation operations[] = {
    {"copy", platform::copyFile, true},
    {"move", platform::moveFile, false},
    {"rename", platform::renameFile, false},
};

// The plain POSIX rename call silently replaces an existing file, so move and rename cannot rely
// on it alone to pass this.
TEST(FileOperations, NeverReplaceAnExistingFile) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    writeFile(dir / "old.mp3", "source bytes");
    writeFile(dir / "new.mp3", "somebody's song");
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / "new.mp3").error, EEXIST);
    EXPECT_EQ(readFile(dir / "old.mp3"), "source bytes");
    EXPECT_EQ(readFile(dir / "new.mp3"), "somebody's song");
    // The comparison depends on order: the names are listed alphabetically although old.mp3 was
    // created first. A temporary file left behind would show as an extra name.
    EXPECT_EQ(listNames(dir.path()), (Names{"new.mp3", "old.mp3"}));
  }
}

TEST(FileOperations, ALinkOrAFolderAtTheTargetIsNeverReplacedEither) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    writeFile(dir / "old.mp3", "source bytes");
    // A test for existence that follows links finds nothing behind this one and would take the
    // name for free, though the link itself occupies it.
    ASSERT_EQ(symlink("nowhere", (dir / "dangling.mp3").c_str()), 0);
    mkdir((dir / "folder.mp3").c_str(), 0755);
    EXPECT_FALSE(operation.run(dir / "old.mp3", dir / "dangling.mp3").ok());
    EXPECT_FALSE(operation.run(dir / "old.mp3", dir / "folder.mp3").ok());
    EXPECT_EQ(readFile(dir / "old.mp3"), "source bytes");
    EXPECT_EQ(listNames(dir.path()), (Names{"dangling.mp3", "folder.mp3", "old.mp3"}));
    // The folder must stay empty: a folder as target means "taken", not "put the file inside" as
    // the mv command would have it.
    EXPECT_EQ(listNames(dir / "folder.mp3"), Names{});
  }
}

TEST(FileOperations, DoTheirJobOnOneDevice) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    mkdir((dir / "to").c_str(), 0755);
    // 300000 is not a multiple of 4096 (73 blocks make 299008, with 992 bytes over), so a short
    // last block is copied too.
    const std::string bytes = bytesOf(300000, 'm');
    writeFile(dir / "old.mp3", bytes);
    // A mode that the usual umask of 022 does not produce by itself, so a copy that forgets the
    // mode shows. The same goes for the old time set next, which comes after writeFile because
    // writing would renew it.
    chmod((dir / "old.mp3").c_str(), 0640);
    const auto mtime = platform_testing::setOldMtime(dir / "old.mp3");
    ASSERT_TRUE(operation.run(dir / "old.mp3", dir / "to/new.mp3").ok());
    EXPECT_EQ(readFile(dir / "to/new.mp3"), bytes);
    EXPECT_EQ(modeOf(dir / "to/new.mp3"), 0640u);
    EXPECT_EQ(statOf(dir / "to/new.mp3").st_mtim.tv_sec, mtime.tv_sec);
    // The nanoseconds are compared as well: a copy that kept whole seconds would pass the line
    // above.
    EXPECT_EQ(statOf(dir / "to/new.mp3").st_mtim.tv_nsec, mtime.tv_nsec);
    EXPECT_EQ(exists(dir / "old.mp3"), operation.keepsSource);
    EXPECT_EQ(listNames(dir / "to"), Names{"new.mp3"});
  }
}

TEST(FileOperations, ReportTheFailedCallsCode) {
  // With ".mp3" the name has 304 bytes, over the 255 that Linux file systems commonly allow for
  // one name.
  const std::string tooLong(300, 'n');
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    writeFile(dir / "old.mp3", "bytes");
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / (tooLong + ".mp3")).error, ENAMETOOLONG);
    EXPECT_EQ(operation.run(dir / "missing.mp3", dir / "new.mp3").error, ENOENT);
    // A missing target folder gives the same code as a missing source; POSIX has a single ENOENT
    // for both.
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / "no-folder/new.mp3").error, ENOENT);
    EXPECT_EQ(listNames(dir.path()), Names{"old.mp3"});
    EXPECT_EQ(readFile(dir / "old.mp3"), "bytes");
  }
}

TEST(CopyFile, KeepsModeAndTimesOfAReadOnlySourceAndLeavesNoTemporaryFile) {
  TempDir dir;
  writeFile(dir / "old.mp3", "read-only song");
  // The copy must end up read-only and yet be filled with data. Giving it this mode first and then
  // opening it by name for writing would fail for an ordinary user.
  chmod((dir / "old.mp3").c_str(), 0444);
  const auto mtime = platform_testing::setOldMtime(dir / "old.mp3");
  ASSERT_TRUE(platform::copyFile(dir / "old.mp3", dir / "new.mp3").ok());
  EXPECT_EQ(modeOf(dir / "new.mp3"), 0444u);
  EXPECT_EQ(statOf(dir / "new.mp3").st_mtim.tv_nsec, mtime.tv_nsec);
  EXPECT_EQ(readFile(dir / "new.mp3"), "read-only song");
  EXPECT_EQ(listNames(dir.path()), (Names{"new.mp3", "old.mp3"}));
}

TEST(CopyFile, AnEmptyFileIsCopiedToo) {
  TempDir dir;
  // The first read already returns 0. That has to count as the end of the data, not as a failure,
  // and the target must still be created.
  writeFile(dir / "old.mp3", "");
  ASSERT_TRUE(platform::copyFile(dir / "old.mp3", dir / "new.mp3").ok());
  EXPECT_EQ(readFile(dir / "new.mp3"), "");
}

TEST(CopyFile, RefusesWhatIsNotAFileAndLeavesNothing) {
  TempDir dir;
  mkdir((dir / "folder.mp3").c_str(), 0755);
  // Opening a pipe for reading normally blocks until somebody writes to it. A copy that opened it
  // that way would hang this test instead of failing it.
  mkfifo((dir / "pipe.mp3").c_str(), 0644);
  EXPECT_EQ(platform::copyFile(dir / "folder.mp3", dir / "a.mp3").error, EISDIR);
  EXPECT_FALSE(platform::copyFile(dir / "pipe.mp3", dir / "b.mp3").ok());
  EXPECT_EQ(listNames(dir.path()), (Names{"folder.mp3", "pipe.mp3"}));
}

TEST(CopyFile, ATargetThatAppearsAfterTheExistenceTestIsStillNotReplaced) {
  // The copy's own placement step, without the quick test ahead of it, meets
  // a target that somebody created meanwhile.
  TempDir dir;
  writeFile(dir / "old.mp3", bytesOf(100000, 'o'));
  writeFile(dir / "new.mp3", "arrived meanwhile");
  // Called directly because copyFile might notice the target early and never reach this step. It
  // returns a bare error number, not an OpResult.
  EXPECT_EQ(platform::posix::copyNoReplace(dir / "old.mp3", dir / "new.mp3"), EEXIST);
  EXPECT_EQ(readFile(dir / "new.mp3"), "arrived meanwhile");
  EXPECT_EQ(listNames(dir.path()), (Names{"new.mp3", "old.mp3"}));
}

TEST(CopyFile, NothingButTheFinishedFileEverAppearsInTheTargetFolder) {
  // Copy and a move to another device write the data unnamed and give the
  // file its name only when it is whole.
  TempDir dir;
  // Stays null where there is no /dev/shm; the second half of the test checks for that before
  // using it.
  std::unique_ptr<TempDir> other;
  if (exists("/dev/shm")) other = std::make_unique<TempDir>("/dev/shm");
  mkdir((dir / "to").c_str(), 0755);
  writeFile(dir / "old.mp3", bytesOf(300000, 'u'));
  {
    // Opened before the copy starts, so that a name that appears and vanishes again is recorded as
    // well. A listing afterwards would miss it.
    platform_testing::FolderWatch watch(dir / "to");
    ASSERT_GE(watch.fd(), 0);
    ASSERT_TRUE(platform::copyFile(dir / "old.mp3", dir / "to/new.mp3").ok());
    // Writing under a temporary name and renaming it at the end would leave the folder just as
    // tidy, but would report a second name here.
    EXPECT_EQ(watch.names(), Names{"new.mp3"});
  }
  // On one device a move is a mere rename and would prove nothing about copying. This returns
  // instead of skipping because the copy above has already been checked.
  if (other == nullptr || statOf(other->path()).st_dev == statOf(dir.path()).st_dev) return;
  platform_testing::FolderWatch watch(other->path());
  ASSERT_TRUE(platform::moveFile(dir / "old.mp3", *other / "moved.mp3").ok());
  EXPECT_EQ(watch.names(), Names{"moved.mp3"});
}

TEST(CopyFile, AKilledCopyLeavesNothingButAWholeFile) {
  TempDir dir;
  mkdir((dir / "to").c_str(), 0755);
  // 48 << 20 is 50331648 bytes, big enough to give the kill a fair chance of landing while the
  // copy is at work.
  const std::string bytes = bytesOf(48 << 20, 'k');
  writeFile(dir / "big.mp3", bytes);
  // Set up before the fork; a watch opened afterwards could miss the child's first entry.
  platform_testing::FolderWatch watch(dir / "to");
  ASSERT_GE(watch.fd(), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the destructors and the test framework's own shutdown. With a normal exit the
  // child could clean up things that belong to the parent, such as the temporary folder.
  if (child == 0) _exit(platform::copyFile(dir / "big.mp3", dir / "to/new.mp3").error);
  // Killed the moment anything shows in the target folder.
  const std::vector<std::string> seen = watch.names(20000);
  // The child may have finished by now. Until waitpid collects it, its process number cannot be
  // given to another process, so the signal cannot hit a stranger.
  kill(child, SIGKILL);
  int status = 0;
  // Wait for the child to be gone before listing the folder, or it might still be changing it.
  waitpid(child, &status, 0);
  EXPECT_FALSE(seen.empty()) << "the copy never got anywhere";
  const Names left = listNames(dir / "to");
  // Either outcome passes: no file at all, or the whole file under its final name. Which one comes
  // depends on when the signal lands.
  if (!left.empty()) {
    EXPECT_EQ(left, Names{"new.mp3"});
    // Compared inside EXPECT_TRUE so that a failure does not print 48 MiB of bytes.
    EXPECT_TRUE(readFile(dir / "to/new.mp3") == bytes) << "a partial file under the new name";
  }
}

TEST(PlaceNoReplace, BothWaysRefuseATakenNameAndKeepBothFiles) {
  using Place = std::function<int(int, const std::string&, const std::string&)>;
  // Two ways to the same promise: return 0 with the old name gone, or an error number with both
  // files untouched. They take names relative to a folder descriptor, here the same one for both
  // sides.
  const Place ways[] = {
      [](int dir, const std::string& from, const std::string& to) {
        return platform::posix::placeNoReplace(dir, from, dir, to);
      },
      [](int dir, const std::string& from, const std::string& to) {
        return platform::posix::linkThenUnlink(dir, from, dir, to);
      },
  };
  for (const auto& place : ways) {
    TempDir dir;
    // O_PATH gives a descriptor that cannot read the folder but serves as the starting point for
    // the calls that take names relative to it.
    const platform::posix::UniqueFd folder(open(dir.path().c_str(), O_PATH | O_DIRECTORY));
    writeFile(dir / ".orvanta-temp.tmp", "finished copy");
    writeFile(dir / "new.mp3", "arrived meanwhile");
    EXPECT_EQ(place(folder.get(), ".orvanta-temp.tmp", "new.mp3"), EEXIST);
    EXPECT_EQ(readFile(dir / "new.mp3"), "arrived meanwhile");
    // After a refusal the finished copy is still there under its temporary name; whoever called
    // the placement decides what becomes of it. The next call uses that same file again.
    EXPECT_EQ(readFile(dir / ".orvanta-temp.tmp"), "finished copy");

    EXPECT_EQ(place(folder.get(), ".orvanta-temp.tmp", "free.mp3"), 0);
    EXPECT_EQ(readFile(dir / "free.mp3"), "finished copy");
    EXPECT_EQ(listNames(dir.path()), (Names{"free.mp3", "new.mp3"}));
  }
}

TEST(LinkThenUnlink, TakesTheNewNameBackWhenTheOldOneCannotGo) {
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  mkdir((dir / "from").c_str(), 0777);
  mkdir((dir / "to").c_str(), 0755);
  // The umask cuts down the mode given to mkdir, so the full 0777 needs a chmod. The user nobody
  // must be able to create the new name here, or the link would already fail and the step under
  // test would not be reached.
  chmod((dir / "to").c_str(), 0777);
  writeFile(dir / "from/old.mp3", "song");
  // Linux may refuse a hard link to a file that the user neither owns nor can read and write. Mode
  // and owner are both set so that the link succeeds.
  chmod((dir / "from/old.mp3").c_str(), 0666);
  ASSERT_EQ(chown((dir / "from/old.mp3").c_str(), 65534, 65534), 0);
  // nobody owns the file, so may link it, but may not take its old name out
  // of a folder it cannot write.
  chmod((dir / "from").c_str(), 0555);
  const int code = platform_testing::asNobody([&] {
    return platform::posix::linkThenUnlink(AT_FDCWD, dir / "from/old.mp3", AT_FDCWD,
                                           dir / "to/new.mp3");
  });
  if (code == platform_testing::CannotDropPrivileges)
    GTEST_SKIP() << "needs root to try this as the user nobody";
  // Making the link works, removing the old name fails. The code must be the one from that failed
  // removal, not from the clean-up that follows it, and the empty "to" folder shows that the new
  // name was taken back.
  EXPECT_EQ(code, EACCES);
  EXPECT_EQ(readFile(dir / "from/old.mp3"), "song");
  EXPECT_EQ(listNames(dir / "to"), Names{});
}

/// Two folders on different devices: /dev/shm against the usual temporary
/// folder.
class CrossDevice : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests below may use m_other without
  // checking it for null.
  void SetUp() override {
    if (!exists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    m_other = std::make_unique<TempDir>("/dev/shm");
    // Device numbers are compared, not paths: the usual temporary folder can itself lie on the
    // same file system as /dev/shm, and a move would then never have to copy.
    if (statOf(m_here.path()).st_dev == statOf(m_other->path()).st_dev)
      GTEST_SKIP() << "/dev/shm and " << m_here.path() << " are on one device";
  }
  TempDir m_here;
  std::unique_ptr<TempDir> m_other;
};

TEST_F(CrossDevice, MoveCopiesKeepingModeAndTimeThenRemovesTheSource) {
  const std::string bytes = bytesOf(500000, 'x');
  writeFile(m_here / "old.mp3", bytes);
  // Others may read but the group may not, a combination that no ordinary default gives.
  chmod((m_here / "old.mp3").c_str(), 0604);
  const auto mtime = platform_testing::setOldMtime(m_here / "old.mp3");
  const std::string target = *m_other / "new.mp3";
  ASSERT_TRUE(platform::moveFile(m_here / "old.mp3", target).ok());
  EXPECT_EQ(readFile(target), bytes);
  EXPECT_EQ(modeOf(target), 0604u);
  EXPECT_EQ(statOf(target).st_mtim.tv_sec, mtime.tv_sec);
  EXPECT_EQ(statOf(target).st_mtim.tv_nsec, mtime.tv_nsec);
  EXPECT_FALSE(exists(m_here / "old.mp3"));
  EXPECT_EQ(listNames(m_other->path()), Names{"new.mp3"});
}

/// What another process does to the source folder while a move copies.
struct PlantedRename {
  const char* label;
  bool otherFileTakesTheName;  // after the source was renamed away
};

class CrossDeviceRace : public CrossDevice, public ::testing::WithParamInterface<PlantedRename> {};

// The removal at the end of a move must go by the file that was copied, not by its name. If the
// name no longer leads to that file, nothing may be removed and the copy has to go.
TEST_P(CrossDeviceRace, AMoveRemovesOnlyTheFileItCopied) {
  const PlantedRename& c = GetParam();
  const std::string song = bytesOf(400000, 'p');
  writeFile(m_here / "P.mp3", song);
  writeFile(m_here / "R.mp3", "somebody else's song");
  // The moment the move opens P to copy it, P becomes Q (and R becomes P).
  platform_testing::OpenGate gate(m_here / "P.mp3", 1, [&] {
    rename((m_here / "P.mp3").c_str(), (m_here / "Q.mp3").c_str());
    if (c.otherFileTakesTheName) rename((m_here / "R.mp3").c_str(), (m_here / "P.mp3").c_str());
  });
  if (!gate.works()) GTEST_SKIP() << "needs fanotify permission events (root) to plant the rename";

  // ENOENT in both cases: the file that was copied is no longer at P.mp3, whether the name is free
  // or now belongs to another file.
  EXPECT_EQ(platform::moveFile(m_here / "P.mp3", *m_other / "new.mp3").error, ENOENT);

  EXPECT_EQ(readFile(m_here / "Q.mp3"), song);
  if (c.otherFileTakesTheName) {
    EXPECT_EQ(readFile(m_here / "P.mp3"), "somebody else's song");
    EXPECT_EQ(listNames(m_here.path()), (Names{"P.mp3", "Q.mp3"}));
  } else {
    EXPECT_EQ(readFile(m_here / "R.mp3"), "somebody else's song");
    EXPECT_EQ(listNames(m_here.path()), (Names{"Q.mp3", "R.mp3"}));
  }
  // The copy was complete but is withdrawn, since otherwise the song would exist twice after a
  // move that reported failure.
  EXPECT_EQ(listNames(m_other->path()), Names{});
}

// The labels become part of the test names, so they must differ from each other and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Planted, CrossDeviceRace,
                         ::testing::Values(PlantedRename{"SourceRenamedAway", false},
                                           PlantedRename{"AnotherFileTakesItsName", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CrossDevice, MovingALinkMovesTheDataAndLeavesTheFileItNamed) {
  writeFile(m_here / "real.mp3", "linked song");
  ASSERT_EQ(symlink("real.mp3", (m_here / "link.mp3").c_str()), 0);
  // Reading follows the link and removal does not. The new file therefore holds the song's data,
  // and what disappears is link.mp3, not real.mp3.
  ASSERT_TRUE(platform::moveFile(m_here / "link.mp3", *m_other / "new.mp3").ok());
  EXPECT_EQ(readFile(*m_other / "new.mp3"), "linked song");
  EXPECT_EQ(listNames(m_here.path()), Names{"real.mp3"});
  EXPECT_EQ(readFile(m_here / "real.mp3"), "linked song");
}

TEST_F(CrossDevice, RenameDoesNotCrossDevices) {
  writeFile(m_here / "old.mp3", "song");
  // The system's own refusal is passed on. Unlike moveFile, a rename does not fall back to
  // copying.
  EXPECT_EQ(platform::renameFile(m_here / "old.mp3", *m_other / "new.mp3").error, EXDEV);
  EXPECT_EQ(readFile(m_here / "old.mp3"), "song");
  EXPECT_EQ(listNames(m_other->path()), Names{});
}

TEST_F(CrossDevice, MoveNeverReplacesATargetOnTheOtherDevice) {
  writeFile(m_here / "old.mp3", "song");
  writeFile(*m_other / "new.mp3", "already here");
  EXPECT_EQ(platform::moveFile(m_here / "old.mp3", *m_other / "new.mp3").error, EEXIST);
  EXPECT_EQ(readFile(m_here / "old.mp3"), "song");
  EXPECT_EQ(readFile(*m_other / "new.mp3"), "already here");
  EXPECT_EQ(listNames(m_other->path()), Names{"new.mp3"});
}

TEST_F(CrossDevice, AMoveWhoseSourceCannotGoLeavesNoCopy) {
  chmod(m_here.path().c_str(), 0755);
  // Open to everybody, so that the copy itself succeeds as nobody and the move fails at its last
  // step, the removal of the source.
  chmod(m_other->path().c_str(), 0777);
  mkdir((m_here / "locked").c_str(), 0755);
  writeFile(m_here / "locked/old.mp3", "song");
  // Removing a name needs write permission on its folder, not on the file. This comes after
  // writeFile, which needs that permission itself when the tests do not run as root.
  chmod((m_here / "locked").c_str(), 0555);
  const int code = platform_testing::asNobody(
      [&] { return platform::moveFile(m_here / "locked/old.mp3", *m_other / "new.mp3").error; });
  if (code == platform_testing::CannotDropPrivileges)
    GTEST_SKIP() << "needs root to try this as the user nobody";
  EXPECT_EQ(code, EACCES);
  EXPECT_EQ(readFile(m_here / "locked/old.mp3"), "song");
  // The source could not go, so the finished copy must: the song stays in one place.
  EXPECT_EQ(listNames(m_other->path()), Names{});
}

TEST(FullDisk, CopyAndMoveFailWithTheCodeAndLeaveNothingBehind) {
  TempDir dir;
  // 64k is 65536 bytes, less than a third of the 200000 that the copy needs, so the space runs out
  // in the middle of the data.
  platform_testing::SmallTmpfs small(dir / "small", "size=64k");
  if (!small.mounted()) GTEST_SKIP() << small.why();
  const std::string bytes = bytesOf(200000, 'f');
  writeFile(dir / "old.mp3", bytes);
  EXPECT_EQ(platform::copyFile(dir / "old.mp3", small.path() + "/copy.mp3").error, ENOSPC);
  EXPECT_EQ(listNames(small.path()), Names{});
  EXPECT_EQ(platform::moveFile(dir / "old.mp3", small.path() + "/moved.mp3").error, ENOSPC);
  EXPECT_EQ(listNames(small.path()), Names{});
  EXPECT_EQ(readFile(dir / "old.mp3"), bytes);
  // The space freed again: a small file fits afterwards.
  writeFile(dir / "small.mp3", "fits");
  // This would fail as well if the two failed attempts still held on to their space, even if no
  // name for it were left in the folder.
  EXPECT_TRUE(platform::copyFile(dir / "small.mp3", small.path() + "/small.mp3").ok());
  EXPECT_EQ(listNames(small.path()), Names{"small.mp3"});
  // A taken name is refused before any data are written, so the answer is
  // "exists", not "disk full".
  EXPECT_EQ(platform::copyFile(dir / "old.mp3", small.path() + "/small.mp3").error, EEXIST);
  EXPECT_EQ(platform::moveFile(dir / "old.mp3", small.path() + "/small.mp3").error, EEXIST);
  EXPECT_EQ(readFile(small.path() + "/small.mp3"), "fits");
}

TEST(ReadOnlyFolder, CopyAndMoveIntoItFailWithAccessDeniedAndLeaveNothing) {
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  // Nobody may enter and list the folder but not create anything in it.
  mkdir((dir / "closed").c_str(), 0555);
  writeFile(dir / "old.mp3", "song");
  chmod((dir / "old.mp3").c_str(), 0644);
  const int copied = platform_testing::asNobody(
      [&] { return platform::copyFile(dir / "old.mp3", dir / "closed/new.mp3").error; });
  if (copied == platform_testing::CannotDropPrivileges)
    GTEST_SKIP() << "needs root to try this as the user nobody";
  EXPECT_EQ(copied, EACCES);
  // No second check for missing privileges is needed; the first call has shown that the switch to
  // nobody works.
  const int moved = platform_testing::asNobody(
      [&] { return platform::moveFile(dir / "old.mp3", dir / "closed/new.mp3").error; });
  EXPECT_EQ(moved, EACCES);
  EXPECT_EQ(listNames(dir / "closed"), Names{});
  EXPECT_EQ(readFile(dir / "old.mp3"), "song");
  EXPECT_TRUE(noTemporaryIn(dir.path()));
}

TEST(ReadOnlyFolder, AnUnreadableSourceIsNotCopied) {
  TempDir dir;
  // The folder is open to writing, so the refusal can come only from the source, which its owner
  // alone may read.
  chmod(dir.path().c_str(), 0777);
  writeFile(dir / "old.mp3", "secret");
  chmod((dir / "old.mp3").c_str(), 0600);
  const int code = platform_testing::asNobody(
      [&] { return platform::copyFile(dir / "old.mp3", dir / "new.mp3").error; });
  if (code == platform_testing::CannotDropPrivileges)
    GTEST_SKIP() << "needs root to try this as the user nobody";
  EXPECT_EQ(code, EACCES);
  EXPECT_EQ(listNames(dir.path()), Names{"old.mp3"});
}

}  // namespace
