/*
 * Exercises File on real files: opening in each mode, seeking from the end, reading in sequence
 * and at an offset, and writing. Each test builds its own temporary folder, opens a file in it and
 * checks the return value, the error code or the bytes that come back. Reads and writes share one
 * position, so several tests seek first and then let a later read or write show where that
 * position stands. Tests that write close the File before they read the result back by path.
 */
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::File;
using platform_testing::bytesOf;
using platform_testing::sizeOf;
using testing_support::exists;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(File, NeverCreatesAFileAndRefusesWhatIsNotAFile) {
  TempDir dir;
  testing_support::makeFolder(dir / "folder.mp3");
  // False where the pipe could not be made; the pipe checks below are then left out.
  const bool fifo = platform_testing::makeFifo(dir / "pipe.mp3");
  for (const auto mode : {File::Mode::Read, File::Mode::Write}) {
    File file;
    EXPECT_FALSE(file.open(dir / "missing.mp3", mode));
    EXPECT_EQ(file.error(), platform_testing::MissingFileCode);
    EXPECT_FALSE(file.isOpen());
    // A refused open must leave nothing behind, in Write mode too, where a creating open would
    // have made the file.
    EXPECT_FALSE(exists(dir / "missing.mp3"));
    EXPECT_FALSE(file.open(dir / "folder.mp3", mode));
    EXPECT_EQ(file.error(), platform_testing::IsFolderCode);
    // A FIFO must neither hang the open nor count as a song.
    if (fifo) {
      // On POSIX a non-blocking open of a pipe for reading succeeds without a writer, so the
      // EINVAL expected for Read is a refusal of the entry's kind, not a failure to open.
      EXPECT_FALSE(file.open(dir / "pipe.mp3", mode));
      // A pipe with no reader refuses a writer by itself.
      EXPECT_EQ(file.error(), mode == File::Mode::Read ? EINVAL : ENXIO);
    }
  }
}

TEST(File, SeekingBeforeTheStartFailsAndKeepsThePosition) {
  TempDir dir;
  const std::string bytes = bytesOf(50, 'a');
  writeFile(dir / "short.mp3", bytes);
  File file;
  ASSERT_TRUE(file.open(dir / "short.mp3", File::Mode::Read));
  // 128 back from the end of 50 bytes would be offset -78.
  EXPECT_FALSE(file.seekFromEnd(-128));
  EXPECT_EQ(file.error(), platform_testing::SeekBeforeStartCode);
  std::array<char, 128> block{};
  // The position is still 0 after the failed seek: a request for 128 bytes gives all 50, and the
  // next read gives 0 for the end of the file.
  ASSERT_EQ(file.read(block.data(), block.size()), 50);
  EXPECT_EQ(std::string(block.data(), 50), bytes);
  EXPECT_EQ(file.read(block.data(), block.size()), 0);
}

TEST(File, ReadsTheLastBytes) {
  TempDir dir;
  const std::string bytes = bytesOf(300, 'q');
  writeFile(dir / "song.mp3", bytes);
  File file;
  ASSERT_TRUE(file.open(dir / "song.mp3", File::Mode::Read));
  ASSERT_TRUE(file.seekFromEnd(-128));
  std::array<char, 128> block{};
  ASSERT_EQ(file.read(block.data(), block.size()), 128);
  // The last 128 of 300 bytes start at offset 300 - 128 = 172.
  EXPECT_EQ(std::string(block.data(), block.size()), bytes.substr(172));
  // Exactly at the start is not before it.
  ASSERT_TRUE(file.seekFromEnd(-300));
  ASSERT_EQ(file.read(block.data(), 3), 3);
  EXPECT_EQ(std::string(block.data(), 3), bytes.substr(0, 3));
}

TEST(File, ReadsAtAnOffsetWithoutMovingThePosition) {
  TempDir dir;
  const std::string bytes = bytesOf(300, 'r');
  writeFile(dir / "song.mp3", bytes);
  File file;
  ASSERT_TRUE(file.open(dir / "song.mp3", File::Mode::Read));
  // Puts the position at 172, away from the offsets used by readAt below, so that a readAt that
  // moved it would show in the last read.
  ASSERT_TRUE(file.seekFromEnd(-128));
  std::array<char, 128> block{};
  ASSERT_EQ(file.readAt(0, block.data(), 10), 10);
  EXPECT_EQ(std::string(block.data(), 10), bytes.substr(0, 10));
  // Past the end the count is short, then nothing; a negative offset fails.
  EXPECT_EQ(file.readAt(290, block.data(), 20), 10);
  // Offset 400 is past all 300 bytes: that counts as the end, 0, and not as a failure, -1.
  EXPECT_EQ(file.readAt(400, block.data(), 20), 0);
  EXPECT_EQ(file.readAt(-1, block.data(), 20), -1);
  // Still the 128 bytes from offset 172, after four calls of readAt, one of them failed.
  ASSERT_EQ(file.read(block.data(), block.size()), 128);
  EXPECT_EQ(std::string(block.data(), block.size()), bytes.substr(172));
  file.close();
  EXPECT_EQ(file.readAt(0, block.data(), 1), -1);
}

TEST(File, ReadingAFileOpenedForWritingFails) {
  TempDir dir;
  writeFile(dir / "song.mp3", "abc");
  File file;
  ASSERT_TRUE(file.open(dir / "song.mp3", File::Mode::Write));
  char byte = 0;
  // Must be -1; a 0 would look like the end of the file to a caller.
  EXPECT_EQ(file.read(&byte, 1), -1);
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.read(&byte, 1), -1);
  EXPECT_FALSE(file.write("x", 1));
}

TEST(File, AppendsAtTheEnd) {
  TempDir dir;
  writeFile(dir / "song.mp3", "audio");
  File file;
  ASSERT_TRUE(file.open(dir / "song.mp3", File::Mode::Write));
  // Opening for writing must keep the five bytes already there. The seek goes to offset 5, and the
  // three new bytes make the file eight long.
  ASSERT_TRUE(file.seekFromEnd(0));
  ASSERT_TRUE(file.write("TAG", 3));
  file.close();
  EXPECT_EQ(readFile(dir / "song.mp3"), "audioTAG");
}

TEST(File, WritingToAReadOnlyOpenFails) {
  TempDir dir;
  writeFile(dir / "song.mp3", "audio");
  File file;
  ASSERT_TRUE(file.open(dir / "song.mp3", File::Mode::Read));
  EXPECT_FALSE(file.write("TAG", 3));
  file.close();
  // A refused write must also leave the content as it was.
  EXPECT_EQ(readFile(dir / "song.mp3"), "audio");
}

TEST(File, AWriteThatRunsOutOfSpaceIsCutBack) {
  TempDir dir;
  platform_testing::SmallTmpfs small(dir / "small", "size=64k");
  if (!small.mounted()) GTEST_SKIP() << small.why();
  // An end in the middle of a page, so that part of a large write does land
  // before the disk is full.
  const std::string audio = bytesOf(1000, 's');
  writeFile(small.path() + "/song.mp3", audio);
  const std::string big = bytesOf(256 * 1024, 'b');
  File file;
  ASSERT_TRUE(file.open(small.path() + "/song.mp3", File::Mode::Write));
  ASSERT_TRUE(file.seekFromEnd(0));
  // 256 KiB cannot fit on a volume of 64 KiB, so this write fails part way. The bytes that did
  // land must be taken off again, which leaves the 1000 from before.
  EXPECT_FALSE(file.write(big.data(), big.size()));
  EXPECT_EQ(file.error(), ENOSPC);
  EXPECT_EQ(sizeOf(small.path() + "/song.mp3"), 1000);
  // The position went back too, so a second attempt does not leave a hole.
  ASSERT_TRUE(file.write("TAG", 3));
  file.close();
  // Had the position stayed where the failed write stopped, zero bytes would stand between the
  // audio and the tag.
  EXPECT_EQ(readFile(small.path() + "/song.mp3"), audio + "TAG");
}

}  // namespace
