// A Move to another device while another process renames files in the source
// folder: the run removes only the file it copied.

#include <cerrno>
#include <cstdio>
#include <memory>

#include "tests/platform/Watchers.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

TEST_F(BatchRunTest, AMoveAcrossDevicesNeverRemovesAFileThatTookTheSourcesName) {
  if (!exists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  TempDir other("/dev/shm");
  struct stat here {};
  struct stat there {};
  stat(source.path().c_str(), &here);
  stat(other.path().c_str(), &there);
  if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm and the source are on one device";
  settings.action = FileAction::Move;
  settings.toDir = other.path();
  TempDir elsewhere;
  const std::string song = taggedFile(Abba);
  const std::string another = untaggedFile(900);
  writeFile(source / "P.mp3", song);
  writeFile(elsewhere / "R.mp3", another);
  // The tag reader opens P first; while the move opens it to copy it, P goes
  // away and R takes its name.
  platform_testing::OpenGate gate(source / "P.mp3", 2, [&] {
    std::rename((source / "P.mp3").c_str(), (elsewhere / "Q.mp3").c_str());
    std::rename((elsewhere / "R.mp3").c_str(), (source / "P.mp3").c_str());
  });
  if (!gate.works()) GTEST_SKIP() << "needs fanotify permission events (root) to plant the rename";

  run();

  EXPECT_THAT(boxes.shown,
              Contains(ScriptedBoxes::Shown{MessageKind::Error,
                                            "Internal error (" + std::to_string(ENOENT) + ")!"}));
  EXPECT_THAT(events(), Contains(at(source / "P.mp3" + " INTERNAL ERROR (" +
                                    std::to_string(ENOENT) + ") ON " + (other / AbbaName))));
  EXPECT_TRUE(HasBytes(elsewhere / "Q.mp3", song));
  EXPECT_TRUE(HasBytes(source / "P.mp3", another));
  EXPECT_THAT(listNames(other.path()), IsEmpty());
  EXPECT_EQ(status.last.processed, 0);
}

}  // namespace
}  // namespace run_tests
