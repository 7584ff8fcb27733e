// The run around the files: the walk's failures, Abort, the window's states
// and a log that cannot be written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/run/RunFixture.h"
#include "tests/support/SmallTmpfs.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct WalkCase {
  const char* label;
  std::vector<std::string> directories;  // made in the source folder
  std::vector<std::string> files;
  std::string folder;  // "" for the source folder, else a name inside it
  std::string total;
  MessageKind kind;
  std::string box;   // the folder text stands for "@"
  std::string line;  // the same
  int error = 0;     // the system error the box names with the folder, if any
};

std::string WithFolder(std::string text, const std::string& folder) {
  const std::size_t at = text.find('@');
  return at == std::string::npos ? text : text.replace(at, 1, folder);
}

class WalkTest : public BatchRunTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, ProcessingWalkThatCannotStartEndsTheRun) {
  const WalkCase& c = GetParam();
  for (const std::string& name : c.directories) std::filesystem::create_directory(source / name);
  for (const std::string& name : c.files) writeFile(source / name, taggedFile(Abba));
  if (!c.folder.empty()) window.from = source / c.folder;

  run();

  EXPECT_THAT(boxes.shown,
              ElementsAre(ScriptedBoxes::Shown{c.kind, WithFolder(c.box, window.from)}));
  if (c.error != 0) {
    EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{window.from, c.error}));
  } else {
    EXPECT_THAT(boxes.faults, ElementsAre(std::nullopt));
  }
  EXPECT_THAT(events(), ElementsAre(at(WithFolder(c.line, window.from))));
  EXPECT_EQ(window.counts(), c.total + "/0/0");
  EXPECT_EQ(window.position, 0);
  EXPECT_EQ(window.eventRounds, 0);
  EXPECT_TRUE(flags.CanQuit);
  EXPECT_TRUE(window.visible[RunControl::Start1]);
  EXPECT_FALSE(window.visible[RunControl::Cancel1]);
}

INSTANTIATE_TEST_SUITE_P(Codes, WalkTest,
                         ::testing::Values(WalkCase{"EmptyFolder",
                                                    {},
                                                    {},
                                                    "",
                                                    "0",
                                                    MessageKind::Warning,
                                                    "No mp3-file found in @!",
                                                    "ABORTED: No mp3-file found in @!"},
                                           WalkCase{"NoMp3Files",
                                                    {},
                                                    {"a.mp3.txt", "mp3"},
                                                    "",
                                                    "0",
                                                    MessageKind::Warning,
                                                    "No mp3-file found in @!",
                                                    "ABORTED: No mp3-file found in @!"},
                                           WalkCase{"MissingFolder",
                                                    {},
                                                    {},
                                                    "gone",
                                                    "0",
                                                    MessageKind::Error,
                                                    "Error (3) opening the directory @!",
                                                    "INTERNAL ERROR (3) opening the directory @!",
                                                    ENOENT},
                                           WalkCase{"OnlyDirectories",
                                                    {"x.mp3", "Y.Mp3"},
                                                    {},
                                                    "",
                                                    "2",
                                                    MessageKind::Error,
                                                    "Error (18) opening the directory @!",
                                                    "INTERNAL ERROR (18) opening the directory @!",
                                                    EISDIR}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, AbortStopsBeforeTheNextFile) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) writeFile(source / name, taggedFile(Abba));
  window.onProcessEvents = [&] { flags.AbortRequested = true; };

  run();

  EXPECT_EQ(window.counts(), "3/0/1");
  EXPECT_EQ(window.eventRounds, 1);
  EXPECT_EQ(window.position, 1);
  EXPECT_EQ(events().size(), 1u);  // the footer is checked there too
  EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName));
  EXPECT_TRUE(flags.AbortRequested);
  EXPECT_TRUE(flags.CanQuit);

  // The next run clears the flag and handles every file; the third file of
  // three finds the name taken.
  window.onProcessEvents = nullptr;
  run();
  EXPECT_FALSE(flags.AbortRequested);
  EXPECT_EQ(window.counts(), "3/3/0");
}

/// What a run shows while it is in progress, taken when it lets events run.
struct Snapshot {
  std::map<RunControl, bool> enabled;
  std::map<RunControl, bool> visible;
  bool canQuit;
  int repaints;
};

constexpr RunControl Settings[] = {
    RunControl::FromGroupBox1,   RunControl::NameGroupBox1,  RunControl::SpacesGroupBox1,
    RunControl::CopyMoveRename1, RunControl::SkipAsk1,       RunControl::FromDir1,
    RunControl::ToDir1,          RunControl::NewNameEdit1,   RunControl::SpacesNoChange1,
    RunControl::SpacesRemove1,   RunControl::SpacesReplace1, RunControl::SpacesEdit1,
    RunControl::LogCheckBox1,
};

struct StateCase {
  const char* label;
  int action;
  bool log;
};

class RunStateTest : public BatchRunTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RunStateTest, ControlsAreLockedDuringTheRunAndRestoredAfter) {
  const StateCase& c = GetParam();
  window.action = c.action;
  window.log = c.log;
  // The window's own rule has SpacesEdit1 disabled without "Replace spaces by:".
  window.enabled[RunControl::SpacesEdit1] = false;
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "b.mp3", taggedFile(Queen));
  std::vector<Snapshot> seen;
  window.onProcessEvents = [&] {
    seen.push_back({window.enabled, window.visible, flags.CanQuit, window.repaints});
  };

  run();

  ASSERT_EQ(seen.size(), 2u);
  for (const Snapshot& mid : seen) {
    EXPECT_FALSE(mid.enabled.at(RunControl::ToGroupBox1));
    for (const RunControl control : Settings) EXPECT_FALSE(mid.enabled.at(control));
    EXPECT_EQ(mid.enabled.at(RunControl::LogButton1), c.log);
    EXPECT_TRUE(mid.enabled.at(RunControl::Quit1));
    EXPECT_FALSE(mid.visible.at(RunControl::Start1));
    EXPECT_TRUE(mid.visible.at(RunControl::Cancel1));
    EXPECT_FALSE(mid.canQuit);
  }
  // Once at the start, then once per file before its events run.
  EXPECT_EQ(seen[0].repaints, 2);
  EXPECT_EQ(seen[1].repaints, 3);

  EXPECT_EQ(window.enabled[RunControl::ToGroupBox1], c.action != ActionRename);
  for (const RunControl control : Settings) EXPECT_TRUE(window.enabled[control]);
  EXPECT_EQ(window.enabled[RunControl::LogButton1], c.log);
  EXPECT_TRUE(window.enabled[RunControl::Quit1]);
  EXPECT_TRUE(window.visible[RunControl::Start1]);
  EXPECT_FALSE(window.visible[RunControl::Cancel1]);
  EXPECT_TRUE(flags.CanQuit);
  EXPECT_EQ(exists(window.logFile), c.log);
  EXPECT_EQ(window.position, 2);
  EXPECT_EQ(window.maximum, 2);
}

INSTANTIATE_TEST_SUITE_P(States, RunStateTest,
                         ::testing::Values(StateCase{"CopyWithLog", ActionCopy, true},
                                           StateCase{"RenameWithoutLog", ActionRename, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, LogThatCannotBeCreatedTurnsLoggingOff) {
  for (const std::string& path : {logs / "missing/Orvanta.log", std::string()}) {
    SCOPED_TRACE(path);
    boxes.shown.clear();
    boxes.faults.clear();
    std::filesystem::remove_all(target / AbbaName);
    window.log = true;
    window.logFile = path;
    writeFile(source / "a.mp3", taggedFile(Abba));

    run();

    EXPECT_THAT(boxes.shown, ElementsAre(ScriptedBoxes::Shown{
                                 MessageKind::Warning, "Could not create log file: " + path +
                                                           ". Continuing without a logfile."}));
    EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{path, ENOENT}));
    EXPECT_FALSE(window.log);
    EXPECT_FALSE(window.enabled[RunControl::LogButton1]);
    EXPECT_EQ(window.counts(), "1/0/1");
    EXPECT_TRUE(exists(target / AbbaName));
    EXPECT_THAT(listNames(logs.path()), IsEmpty());
  }
}

TEST_F(BatchRunTest, LogPathOfAFifoADeviceOrASongIsRefusedAndTheRunGoesOn) {
  ASSERT_EQ(mkfifo((logs / "Orvanta.fifo").c_str(), 0644), 0);
  // A reader on the FIFO: a log opened there would take the lines.
  const int reader = open((logs / "Orvanta.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string song = taggedFile(Queen);
  writeFile(logs / "Song.MP3", song);
  for (const std::string& path :
       {logs / "Orvanta.fifo", std::string("/dev/null"), logs / "Song.MP3", logs / "new.mp3"}) {
    SCOPED_TRACE(path);
    boxes.shown.clear();
    boxes.faults.clear();
    std::filesystem::remove_all(target / AbbaName);
    window.log = true;
    window.logFile = path;
    writeFile(source / "a.mp3", taggedFile(Abba));

    run();

    EXPECT_THAT(boxes.shown, ElementsAre(ScriptedBoxes::Shown{
                                 MessageKind::Warning, "Could not create log file: " + path +
                                                           ". Continuing without a logfile."}));
    // Refused by the program, not by the system: no system error to name.
    EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{path, 0}));
    EXPECT_FALSE(window.log);
    EXPECT_EQ(window.counts(), "1/0/1");
    EXPECT_TRUE(exists(target / AbbaName));
  }
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "log lines went into the FIFO";
  close(reader);
  EXPECT_TRUE(HasBytes(logs / "Song.MP3", song));
  EXPECT_EQ(listNames(logs.path()), (std::vector<std::string>{"Orvanta.fifo", "Song.MP3"}));
}

TEST_F(BatchRunTest, LogThatCannotBeWrittenIsDroppedAndTheRunGoesOn) {
  SmallTmpfs disk(logs / "full", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  disk.fill();  // every write of the log fails with a full disk
  window.logFile = disk.path() + "/Orvanta.log";
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "b.mp3", taggedFile(Queen));

  run();

  EXPECT_THAT(boxes.shown, IsEmpty());
  EXPECT_EQ(window.counts(), "2/0/2");
  EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName, QueenName));
  EXPECT_TRUE(window.log);
  EXPECT_TRUE(flags.CanQuit);
  EXPECT_TRUE(window.visible[RunControl::Start1]);
  EXPECT_TRUE(window.enabled[RunControl::CopyMoveRename1]);
}

TEST_F(BatchRunTest, NextRunReplacesTheLog) {
  writeFile(window.logFile, std::string(5000, 'x'));
  run();
  EXPECT_EQ(logText(),
            WholeLog(AfternoonStamp, {at("ABORTED: No mp3-file found in " + source.path() + "!")}));
}

}  // namespace
}  // namespace run_tests
