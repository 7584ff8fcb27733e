#include <sys/stat.h>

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
  TextFile log;
  if (!log.create("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(log.writeLine("no room"));
  EXPECT_EQ(log.error(), ENOSPC);
  log.close();
}

}  // namespace
