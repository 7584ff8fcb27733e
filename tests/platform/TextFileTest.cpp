#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/TextFile.h"
#include "tests/platform/Fixtures.h"

namespace {

using platform::TextFile;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(TextFile, EndsEveryLineWithCrLfAndWritesItThroughAtOnce) {
  TempDir dir;
  TextFile log;
  ASSERT_TRUE(log.create(dir / "Orvanta.log"));
  EXPECT_TRUE(log.isOpen());
  ASSERT_TRUE(log.writeLine("first"));
  // Already on disk while the file is open: a killed run keeps its log.
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "first\r\n");
  ASSERT_TRUE(log.writeLine(""));
  ASSERT_TRUE(log.writeLine("\xe4 byte for byte"));
  EXPECT_TRUE(log.close());
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "first\r\n\r\n\xe4 byte for byte\r\n");
}

TEST(TextFile, ReplacesAnOldFile) {
  TempDir dir;
  writeFile(dir / "Orvanta.log", std::string(1000, 'o'));
  TextFile log;
  ASSERT_TRUE(log.create(dir / "Orvanta.log"));
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "");
  ASSERT_TRUE(log.writeLine("new"));
  EXPECT_TRUE(log.close());
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "new\r\n");
}

TEST(TextFile, ANewFileFollowsTheUmask) {
  TempDir dir;
  const mode_t old = umask(022);
  TextFile log;
  ASSERT_TRUE(log.create(dir / "Orvanta.log"));
  umask(old);
  EXPECT_EQ(platform_testing::modeOf(dir / "Orvanta.log"), 0644u);
}

TEST(TextFile, EveryStepReportsFailure) {
  TempDir dir;
  TextFile log;
  EXPECT_FALSE(log.create(dir / "missing/Orvanta.log"));
  EXPECT_EQ(log.error(), ENOENT);
  EXPECT_FALSE(log.create(""));
  EXPECT_EQ(log.error(), ENOENT);
  EXPECT_FALSE(log.create(dir.path()));
  EXPECT_EQ(log.error(), EISDIR);
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(log.writeLine("nowhere"));
  EXPECT_FALSE(log.close());
}

TEST(TextFile, AFullDiskFailsTheLine) {
  TempDir dir;
  platform_testing::SmallTmpfs disk(dir / "full", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  disk.fill();
  TextFile log;
  ASSERT_TRUE(log.create(disk.path() + "/Orvanta.log"));
  EXPECT_FALSE(log.writeLine("no room"));
  EXPECT_EQ(log.error(), ENOSPC);
  log.close();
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
