// Undo from the journals the real orvanta-cli keeps: the last run, a kept
// run by its name, the list of kept runs, and runs ended by SIGKILL, SIGTERM
// or SIGHUP at random moments.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/TagBytes.h"

namespace cli_tests {
namespace {

// Maps each file name to its full bytes, so comparing two snapshots with == shows a missing,
// extra, renamed or altered file. A folder that doesn't exist gives an empty map, the same as an
// empty folder, so checks on a target that was never created still hold.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!exists(folder)) return files;
  for (const std::string& name : listNames(folder)) files[name] = readFile(folder + "/" + name);
  return files;
}

// The index goes into both the audio bytes and the tag, so no two files are alike and contents
// that end up under the wrong name fail a comparison.
void MakeMusic(const std::string& folder, int files) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < files; ++i)
    writeFile(folder + "/" + std::to_string(i) + ".mp3",
              "audio " + std::to_string(i) + tagBlock({"Song " + std::to_string(i), "Band", "", "", "", 1}));
}

// Two runs are journaled, a copy and then a rename of the same sources. They are undone newest
// first, the second one by name.
TEST(JournalUndo, TakesBackTheLastRunOrAKeptOneByName) {
  TempDir home;
  MakeMusic(home / "music", 3);
  const auto original = Contents(home / "music");
  ASSERT_EQ(runCli(home, {"-a", "copy", "--no-log", "-t", home / "out", home / "music"}).status,
            ExitDone);
  ASSERT_EQ(runCli(home, {"-a", "rename", "--no-log", home / "music"}).status, ExitDone);
  const Finished listed = runCli(home, {"undo", "--list"});
  const std::vector<std::string> runs = linesOf(listed.out);
  // Has to be an ASSERT, because runs[0] and runs[1] are read below. The list is oldest first: the
  // copy, then the rename.
  ASSERT_EQ(runs.size(), 2u) << listed.out;
  EXPECT_NE(runs[0].find("  cli  copy  3 files  " + home / "music"), std::string::npos) << runs[0];
  EXPECT_NE(runs[1].find("  cli  rename  3 files  "), std::string::npos) << runs[1];

  // The last run: the renames.
  EXPECT_EQ(runCli(home, {"undo"}).status, ExitDone);
  EXPECT_EQ(Contents(home / "music"), original);
  // An undo without a name takes back one run only, so the earlier copy is still in place.
  EXPECT_EQ(listNames(home / "out").size(), 3u);
  // The copy, by its name in the list.
  const std::string copyRun = runs[0].substr(0, runs[0].find(' '));
  const Finished undone = runCli(home, {"undo", copyRun});
  EXPECT_EQ(undone.status, ExitDone) << undone.out << undone.err;
  EXPECT_TRUE(listNames(home / "out").empty());
  // The undo of the copy is a run of its own, and taking it back copies again.
  EXPECT_EQ(runCli(home, {"undo"}).status, ExitDone);
  EXPECT_EQ(listNames(home / "out").size(), 3u);
  EXPECT_EQ(Contents(home / "music"), original);
}

TEST(JournalUndo, AFileListIsJournaledToo) {
  TempDir home;
  MakeMusic(home / "music", 2);
  const auto original = Contents(home / "music");
  ASSERT_EQ(runCli(home, {"--files", home / "music/0.mp3", home / "music/1.mp3"}).status, ExitDone);
  // Proves that the run changed something; otherwise the comparison after the undo would pass even
  // if undo did nothing.
  EXPECT_NE(Contents(home / "music"), original);
  EXPECT_EQ(runCli(home, {"undo"}).status, ExitDone);
  EXPECT_EQ(Contents(home / "music"), original);
}

// One pairing of an action, passed to -a as it stands, with the signal that ends the run.
struct SignalRound {
  const char* action;
  int signal;
};

TEST(JournalUndo, AfterARunEndedByASignalAtARandomMomentUndoRestoresEveryFile) {
  // The fixed seed repeats the same delays each time, though how far the process gets within a
  // delay still varies with the machine.
  std::mt19937 random{20261225};
  const SignalRound kinds[] = {{"rename", SIGKILL}, {"copy", SIGKILL}, {"move", SIGKILL},
                               {"rename", SIGTERM}, {"copy", SIGTERM}, {"move", SIGTERM},
                               {"rename", SIGHUP},  {"copy", SIGHUP},  {"move", SIGHUP}};
  constexpr int RoundsEach = 4;
  for (const SignalRound& kind : kinds) {
    for (int round = 0; round < RoundsEach; ++round) {
      SCOPED_TRACE(std::string(kind.action) + " signal " + std::to_string(kind.signal) +
                   " round " + std::to_string(round));
      // A new home for each round, so the plain undo below can't pick up a run from an earlier
      // round.
      TempDir home;
      MakeMusic(home / "music", 200);
      const auto original = Contents(home / "music");
      std::vector<std::string> arguments{"-a", kind.action, "-l", home / "run.log"};
      // Rename works in place; only copy and move are given a target.
      if (std::string(kind.action) != "rename") {
        arguments.push_back("-t");
        arguments.push_back(home / "out");
      }
      arguments.push_back(home / "music");
      CliProcess process(home, arguments);
      // Waits 0 to 39999 microseconds, so the signal may land before the journal begins, in the
      // middle of the work, or after the last file.
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
      kill(process.pid(), kind.signal);
      // The process must be gone before undo starts, or both could be working on the same files.
      process.wait();

      const Finished undone = runCli(home, {"undo"});
      if (undone.status == ExitUsage) {
        // Ended before its journal began: then it changed nothing.
        EXPECT_EQ(Contents(home / "music"), original) << undone.err;
      } else {
        EXPECT_EQ(undone.status, ExitDone) << undone.out << undone.err;
      }
      EXPECT_EQ(Contents(home / "music"), original);
      // Also holds for rename, and for runs ended before the target was created, since a missing
      // folder reads as empty.
      EXPECT_TRUE(Contents(home / "out").empty());
    }
  }
}

/// A folder on another file system than the temporary folder's (the tmpfs
/// of /dev/shm), or "" where there is none.
std::string OtherFileSystem() {
  struct stat shm;
  struct stat temporary;
  // Order matters: each stat result is read only after its call succeeded. Equal device numbers
  // mean a single file system, where a move wouldn't cross any boundary.
  if (stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode) || access("/dev/shm", W_OK) != 0 ||
      stat(testing_support::temporaryFolder().c_str(), &temporary) != 0 ||
      temporary.st_dev == shm.st_dev)
    return {};
  return "/dev/shm";
}

// rename() can't cross file systems, so such a move has to copy the data and then remove the
// source. A kill in between can leave a file in both places or a partial copy in the target.
TEST(JournalUndo, AMoveAcrossFileSystemsKilledAtAnyMomentIsUndoneWhole) {
  const std::string other = OtherFileSystem();
  if (other.empty()) GTEST_SKIP() << "no writable /dev/shm apart from the temporary folder";
  constexpr int Files = 40;
  constexpr int Rounds = 16;
  // The source lies on the other file system and the target under home, which is what makes the
  // move cross over.
  const auto move = [](const TempDir& home, const TempDir& music) {
    return std::vector<std::string>{"-a", "move", "--no-log", "-t", home / "out", music.path()};
  };
  // A whole run first: the kills are spread over the time a run takes here.
  std::chrono::microseconds whole;
  {
    TempDir home;
    TempDir music(other);
    MakeMusic(music.path(), Files);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runCli(home, move(home, music)).status, ExitDone);
    // Covers process start and exit as well, as the delays below are also counted from the launch.
    whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                  start);
    ASSERT_TRUE(listNames(music.path()).empty());
  }
  std::mt19937 random{20261226};
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir home;
    TempDir music(other);
    MakeMusic(music.path(), Files);
    const auto original = Contents(music.path());
    CliProcess process(home, move(home, music));
    // Each round gets its own slice of the measured time. With whole at 32000 and 16 rounds, share
    // is 2000 and round 3 sleeps 6000 to 8000 microseconds. The + 1 includes the slice's upper end
    // and avoids a modulo by zero when share is 0.
    const auto share = whole.count() / Rounds;
    std::this_thread::sleep_for(
        std::chrono::microseconds(share * round + static_cast<long>(random() % (share + 1))));
    kill(process.pid(), SIGKILL);
    process.wait();

    // Each file back once, whole, and no copy left in the target.
    const Finished undone = runCli(home, {"undo"});
    // ExitUsage is accepted for a kill that came before the journal began; the two checks that
    // follow must hold in either case.
    EXPECT_TRUE(undone.status == ExitDone || undone.status == ExitUsage)
        << undone.out << undone.err;
    EXPECT_EQ(Contents(music.path()), original) << undone.out;
    EXPECT_TRUE(Contents(home / "out").empty()) << undone.out;
  }
}

}  // namespace
}  // namespace cli_tests
