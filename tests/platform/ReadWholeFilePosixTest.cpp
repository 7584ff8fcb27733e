// The whole-file reader's failures that carry the system's code.

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(ReadWholeFile, AnyOtherFailureCarriesTheSystemsCode) {
  testing_support::TempDir dir;
  testing_support::writeFile(dir / "song.mp3", "ID3");
  std::string bytes;
  // A path that goes on below a file.
  const platform::ReadResult read =
      platform::readWholeFile(dir / "song.mp3" + "/x.mp3", platform::NoSizeLimit, bytes);
  EXPECT_EQ(read.status, platform::ReadStatus::Failed);
  EXPECT_EQ(read.error, ENOTDIR);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
