// The run log's permission bits, which only POSIX has.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/TextFile.h"
#include "tests/support/PosixFixtures.h"

namespace {

TEST(TextFile, ANewFileFollowsTheUmask) {
  testing_support::TempDir dir;
  const mode_t old = umask(022);
  platform::TextFile log;
  ASSERT_TRUE(log.create(dir / "Orvanta.log"));
  umask(old);
  EXPECT_EQ(platform_testing::modeOf(dir / "Orvanta.log"), 0644u);
}

}  // namespace
