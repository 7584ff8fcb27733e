/*
 * Checks the limits on names that nameLimits reports for a folder: an ordinary one, a missing one,
 * and volumes of Windows file systems mounted for the test. The last run as a parameterized test,
 * where each case mounts its volume types one after the other and those that cannot be mounted are
 * gathered into the reason for a skip.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/NameLimits.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::FatVolume;
using testing_support::TempDir;

TEST(NameLimits, AnOrdinaryFolderTakesNamesOf255Bytes) {
  TempDir dir;
  const platform::NameLimits limits = platform::nameLimits(dir.path());
#ifdef _WIN32
  EXPECT_EQ(limits.maxUnits, 255u);
  EXPECT_TRUE(limits.windowsNames);
#else
  EXPECT_EQ(limits.maxBytes, 255u);
  // Zero here: on such a folder the limit is the one in bytes.
  EXPECT_EQ(limits.maxUnits, 0u);
  EXPECT_FALSE(limits.windowsNames);
  // One less than Linux's PATH_MAX of 4096, which counts the terminating NUL.
  EXPECT_EQ(limits.maxPath, 4095u);
#endif
}

TEST(NameLimits, AFolderThatIsNotThereGivesTheUsualLimits) {
  TempDir dir;
  const platform::NameLimits limits = platform::nameLimits(dir / "gone");
  // Only a lower bound, so that a missing folder does not cut names shorter than usual.
  EXPECT_GE(limits.maxBytes, 255u);
}

struct VolumeCase {
  const char* label;
  std::vector<const char*> types;
};

// Found by GoogleTest through the argument's type; it prints the label for a case in messages.
void PrintTo(const VolumeCase& row, std::ostream* out) { *out << row.label; }

class WindowsVolumes : public testing::TestWithParam<VolumeCase> {};

TEST_P(WindowsVolumes, KeepWindowsNames) {
  TempDir dir;
  std::string why;
  for (const char* type : GetParam().types) {
    const FatVolume volume(dir / type, type);
    if (!volume.mounted()) {
      why += volume.why() + "; ";
      continue;
    }
    const platform::NameLimits limits = platform::nameLimits(volume.path());
    EXPECT_TRUE(limits.windowsNames) << type;
    EXPECT_EQ(limits.maxUnits, 255u) << type;
  }
  // Skips only after the loop, so that the types that did mount have been checked even when
  // another could not be.
  if (!why.empty()) GTEST_SKIP() << why;
}

// The FUSE drivers show statfs the FUSE type alone; the mount's own record
// tells what they hold.
INSTANTIATE_TEST_SUITE_P(Drivers, WindowsVolumes,
                         testing::Values(VolumeCase{"FatAndExFatInTheKernel", {"vfat", "exfat"}},
                                         VolumeCase{"NtfsAndExFatThroughFuse", {"ntfs-3g", "exfat-fuse"}}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.label; });

}  // namespace
