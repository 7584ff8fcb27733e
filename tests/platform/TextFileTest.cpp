/*
 * Checks the life of a log file through TextFile: create empties or makes the file and keeps other
 * writers out, writeLine adds a line that is on disk at once, and close lets the next writer in.
 * Failures show as a false result, with the cause in error().
 */
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/TextFile.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::TextFile;
using platform_testing::IsFolderCode;
using platform_testing::MissingFolderCode;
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
  // The byte e4 alone is not valid UTF-8, so this shows that text is neither checked nor
  // converted.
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
  // The old content goes at create, not at the first line.
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "");
  ASSERT_TRUE(log.writeLine("new"));
  EXPECT_TRUE(log.close());
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "new\r\n");
}

TEST(TextFile, OneWriterAtATime) {
  TempDir dir;
  TextFile first;
  ASSERT_TRUE(first.create(dir / "Orvanta.log"));
  ASSERT_TRUE(first.writeLine("first"));
  TextFile second;
  // Refused before it empties the file: the first writer's lines stay.
  EXPECT_FALSE(second.create(dir / "Orvanta.log"));
  EXPECT_NE(second.error(), 0);
  EXPECT_FALSE(second.isOpen());
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "first\r\n");
  // Closing the first writer is what lets the same second object succeed, and only then is the
  // file emptied.
  EXPECT_TRUE(first.close());
  ASSERT_TRUE(second.create(dir / "Orvanta.log"));
  EXPECT_EQ(readFile(dir / "Orvanta.log"), "");
}

TEST(TextFile, EveryStepReportsFailure) {
  TempDir dir;
  TextFile log;
  EXPECT_FALSE(log.create(dir / "missing/Orvanta.log"));
  EXPECT_EQ(log.error(), MissingFolderCode);
  // An empty path gives the same code as a missing folder.
  EXPECT_FALSE(log.create(""));
  EXPECT_EQ(log.error(), MissingFolderCode);
  EXPECT_FALSE(log.create(dir.path()));
  EXPECT_EQ(log.error(), IsFolderCode);
  EXPECT_FALSE(log.isOpen());
  // With no file open, both writing and closing report failure.
  EXPECT_FALSE(log.writeLine("nowhere"));
  EXPECT_FALSE(log.close());
}

TEST(TextFile, AFullDiskFailsTheLine) {
  TempDir dir;
  platform_testing::SmallTmpfs disk(dir / "full", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  disk.fill();
  TextFile log;
  // Creating still works on the full disk, as an empty file needs no data block; the first line is
  // what fails.
  ASSERT_TRUE(log.create(disk.path() + "/Orvanta.log"));
  EXPECT_FALSE(log.writeLine("no room"));
  EXPECT_EQ(log.error(), ENOSPC);
  log.close();
}

}  // namespace
