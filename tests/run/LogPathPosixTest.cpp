// Log paths that name a FIFO, a device or a song through a link: only POSIX
// has them all to offer.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;

TEST_F(BatchRunTest, LogPathOfAFifoADeviceOrASongIsRefusedAndTheRunGoesOn) {
  ASSERT_EQ(mkfifo((logs / "Orvanta.fifo").c_str(), 0644), 0);
  // A reader on the FIFO: a log opened there would take the lines.
  const int reader = open((logs / "Orvanta.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string song = taggedFile(Queen);
  writeFile(logs / "Song.MP3", song);
  // A log name of its own that leads to the song.
  ASSERT_EQ(symlink("Song.MP3", (logs / "run.log").c_str()), 0);
  for (const std::string& path : {logs / "Orvanta.fifo", std::string("/dev/null"),
                                  logs / "Song.MP3", logs / "new.mp3", logs / "run.log"}) {
    SCOPED_TRACE(path);
    boxes.shown.clear();
    boxes.faults.clear();
    std::filesystem::remove_all(target / AbbaName);
    settings.log = true;
    settings.logPath = path;
    writeFile(source / "a.mp3", taggedFile(Abba));

    run();

    EXPECT_THAT(boxes.shown, ElementsAre(ScriptedBoxes::Shown{
                                 MessageKind::Warning, "Could not create log file: " + path +
                                                           ". Continuing without a logfile."}));
    // Refused by the program, not by the system: no system error to name.
    EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{path, 0}));
    ASSERT_TRUE(status.end);
    EXPECT_TRUE(status.end->loggingSwitchedOff);
    EXPECT_EQ(status.counts(), "1/0/1");
    EXPECT_TRUE(exists(target / AbbaName));
  }
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "log lines went into the FIFO";
  close(reader);
  EXPECT_TRUE(HasBytes(logs / "Song.MP3", song));
  EXPECT_EQ(listNames(logs.path()),
            (std::vector<std::string>{"Orvanta.fifo", "Song.MP3", "run.log"}));
}

}  // namespace
}  // namespace run_tests
