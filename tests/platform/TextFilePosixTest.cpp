// The run log's file where only POSIX has what the test needs: permission
// bits and FIFOs.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/TextFile.h"
#include "tests/support/PosixFixtures.h"

namespace {

using platform::TextFile;
using testing_support::TempDir;

TEST(TextFile, ANewFileFollowsTheUmask) {
  testing_support::TempDir dir;
  const mode_t old = umask(022);
  platform::TextFile log;
  ASSERT_TRUE(log.create(dir / "Orvanta.log"));
  umask(old);
  EXPECT_EQ(platform_testing::modeOf(dir / "Orvanta.log"), 0644u);
}

TEST(TextFile, OnlyARegularFileIsTakenAndNothingElseIsWaitedFor) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "lonely.fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir / "read.fifo").c_str(), 0644), 0);
  const int reader = open((dir / "read.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // In a child with an alarm clock, so that an open that waits for a reader
  // that never comes fails the test instead of hanging it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);
    int refused = 0;
    for (const std::string& path :
         {dir / "lonely.fifo", dir / "read.fifo", std::string("/dev/null")}) {
      TextFile log;
      if (!log.create(path)) ++refused;
    }
    _exit(refused);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung on a FIFO and was stopped by its alarm";
  EXPECT_EQ(WEXITSTATUS(status), 3);
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "something was written into the FIFO";
  close(reader);
}

}  // namespace
