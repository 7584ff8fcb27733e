// The one reader of whole files: what it reports for each kind of entry, and
// the size limit at and past its edge.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::ReadStatus;
using testing_support::TempDir;
using testing_support::writeFile;

struct Row {
  const char* name;  // under the temporary folder
  std::int64_t maxBytes;
  ReadStatus status;
  std::string bytes;  // what the string holds afterwards
};

TEST(ReadWholeFile, StatusForEachKindOfEntryAndTheSizeLimit) {
  TempDir dir;
  const std::string content("ID3\0\r\nTAG", 9);
  writeFile(dir / "song.mp3", content);
  writeFile(dir / "empty.mp3", "");
  testing_support::makeFolder(dir / "folder.mp3");
  const Row rows[] = {
      {"song.mp3", platform::NoSizeLimit, ReadStatus::Read, content},
      {"song.mp3", 9, ReadStatus::Read, content},
      {"song.mp3", 8, ReadStatus::TooLarge, ""},
      {"empty.mp3", 0, ReadStatus::Read, ""},
      {"missing.mp3", platform::NoSizeLimit, ReadStatus::NotFound, ""},
      {"missing/song.mp3", platform::NoSizeLimit, ReadStatus::NotFound, ""},
      {"folder.mp3", platform::NoSizeLimit, ReadStatus::NotRegular, ""},
  };
  for (const Row& row : rows) {
    // Whatever the string held before is gone, read or not.
    std::string bytes = "left over";
    const platform::ReadResult read = platform::readWholeFile(dir / row.name, row.maxBytes, bytes);
    EXPECT_EQ(read.status, row.status) << row.name << " " << row.maxBytes;
    EXPECT_EQ(bytes, row.bytes) << row.name << " " << row.maxBytes;
  }
}

TEST(ReadWholeFile, APipeIsRefusedWithoutWaitingForAWriter) {
  TempDir dir;
  if (!platform_testing::makeFifo(dir / "pipe.mp3")) GTEST_SKIP() << "no FIFOs here";
  std::string bytes;
  EXPECT_EQ(platform::readWholeFile(dir / "pipe.mp3", platform::NoSizeLimit, bytes).status,
            ReadStatus::NotRegular);
}

}  // namespace
