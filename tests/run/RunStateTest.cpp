// The run around the files: the walk's failures, Abort, what the front end
// is told and when, and a log that cannot be written.

#include <cerrno>

#include "tests/run/RunFixture.h"
#include "tests/support/SmallTmpfs.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One way for the walk to fail: what is put in the source folder, and what the box, the log line
// and the counts must then say. An error of 0 means the box comes without a system fault.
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

// Puts the folder in place of the first '@' only, and returns a text without one unchanged. The
// search is not repeated, so an '@' inside the folder's own path does no harm.
std::string WithFolder(std::string text, const std::string& folder) {
  const std::size_t at = text.find('@');
  return at == std::string::npos ? text : text.replace(at, 1, folder);
}

class WalkTest : public BatchRunTest, public ::testing::WithParamInterface<WalkCase> {};

// A walk failure must still give a complete run: one box, one log line between an exact header and
// footer, one walk failure and the end reported, but no step for a file.
TEST_P(WalkTest, ProcessingWalkThatCannotStartEndsTheRun) {
  const WalkCase& c = GetParam();
  for (const std::string& name : c.directories) std::filesystem::create_directory(source / name);
  for (const std::string& name : c.files) writeFile(source / name, taggedFile(Abba));
  // The folder is only named here, not created, which is how the "gone" case gets a missing
  // directory.
  if (!c.folder.empty()) settings.fromDir = source / c.folder;

  run();

  EXPECT_THAT(boxes.shown,
              ElementsAre(ScriptedBoxes::Shown{c.kind, WithFolder(c.box, settings.fromDir)}));
  if (c.error != 0) {
    EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{settings.fromDir, c.error}));
  } else {
    // The list must hold one empty entry, not be empty: the box was shown, but without a fault.
    EXPECT_THAT(boxes.faults, ElementsAre(std::nullopt));
  }
  EXPECT_THAT(events(), ElementsAre(at(WithFolder(c.line, settings.fromDir))));
  EXPECT_EQ(status.counts(), c.total + "/0/0");
  EXPECT_EQ(status.steps, 0);
  EXPECT_EQ(status.walkFailures.size(), 1u);
  EXPECT_TRUE(status.end);
}

// "a.mp3.txt" and "mp3" show that the name has to end in the extension, dot included. In the last
// case the folders' names do match, in either letter case, so the total is 2, yet there is no file
// to process and the error differs from that of an empty folder. The number in the message is
// fixed, while the fault carries the platform's own code.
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
                                                    platform_testing::MissingFolderCode},
                                           WalkCase{"OnlyDirectories",
                                                    {"x.mp3", "Y.Mp3"},
                                                    {},
                                                    "",
                                                    "2",
                                                    MessageKind::Error,
                                                    "Error (18) opening the directory @!",
                                                    "INTERNAL ERROR (18) opening the directory @!",
                                                    platform_testing::OnlyFoldersWalkCode}),
                         [](const auto& info) { return std::string(info.param.label); });

// The hook asks for the abort after the first file, so that file is finished and counted, and
// b.mp3 and c.mp3 are never started.
TEST_F(BatchRunTest, AbortStopsBeforeTheNextFile) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) writeFile(source / name, taggedFile(Abba));
  status.onKeepResponsive = [] { return true; };

  run();

  EXPECT_EQ(status.counts(), "3/0/1");
  EXPECT_EQ(status.steps, 1);
  EXPECT_EQ(events().size(), 1u);  // the footer is checked there too
  EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName));
  EXPECT_TRUE(status.end);

  // The next run handles every file; the third file of three finds the name
  // taken.
  status.onKeepResponsive = nullptr;
  // The copy from the first run still holds the name that all three files want, so none is copied
  // and the middle count becomes 3.
  run();
  EXPECT_EQ(status.counts(), "3/3/0");
}

struct StatusCase {
  const char* label;
  FileAction action;
  bool log;
};

// Runs the same two files with and without a log, so that what the front end is told is shown not
// to depend on logging.
class StatusTest : public BatchRunTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, TheFrontEndIsToldOfTheStartEachFileAndTheEnd) {
  const StatusCase& c = GetParam();
  settings.action = c.action;
  settings.log = c.log;
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "b.mp3", taggedFile(Queen));
  // Each file's turn comes after the file is done, within the run.
  std::vector<std::pair<std::size_t, bool>> seen;
  // Notes at each call how many outcomes are in and whether the end was already reported. The
  // expected {1, false} and {2, false} mean that an outcome comes before its turn and the end
  // comes after the last turn.
  status.onKeepResponsive = [&] {
    EXPECT_EQ(status.starts, 1);
    seen.emplace_back(status.outcomes.size(), status.end.has_value());
    return false;
  };

  run();

  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, bool>>{{1, false}, {2, false}}));
  // Stops the test if no end was reported, since the lines below dereference it.
  ASSERT_TRUE(status.end);
  EXPECT_EQ(status.end->counts, (RunCounts{2, 0, 2}));
  EXPECT_FALSE(status.end->moveBecameRename);
  EXPECT_FALSE(status.end->loggingSwitchedOff);
  EXPECT_EQ(exists(settings.logPath), c.log);
}

INSTANTIATE_TEST_SUITE_P(States, StatusTest,
                         ::testing::Values(StatusCase{"CopyWithLog", FileAction::Copy, true},
                                           StatusCase{"RenameWithoutLog", FileAction::Rename,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Covers a log path in a folder that does not exist and an empty path. Either way the run must
// warn once, copy the file and report that logging was switched off.
TEST_F(BatchRunTest, LogThatCannotBeCreatedTurnsLoggingOff) {
  for (const std::string& path : {logs / "missing/Orvanta.log", std::string()}) {
    SCOPED_TRACE(path);
    boxes.shown.clear();
    boxes.faults.clear();
    // Each pass starts afresh: the copy left by the first would make the second find the name
    // taken, and its count would no longer be "1/0/1".
    std::filesystem::remove_all(target / AbbaName);
    settings.log = true;
    settings.logPath = path;
    writeFile(source / "a.mp3", taggedFile(Abba));

    run();

    EXPECT_THAT(boxes.shown, ElementsAre(ScriptedBoxes::Shown{
                                 MessageKind::Warning, "Could not create log file: " + path +
                                                           ". Continuing without a logfile."}));
    EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{path, platform_testing::MissingFolderCode}));
    ASSERT_TRUE(status.end);
    EXPECT_TRUE(status.end->loggingSwitchedOff);
    EXPECT_EQ(status.counts(), "1/0/1");
    EXPECT_TRUE(exists(target / AbbaName));
    // The missing folder of the log path must not be created on the way.
    EXPECT_THAT(listNames(logs.path()), IsEmpty());
  }
}

// Here the log file can be created and only its writes fail, unlike in the test above. The warning
// must come once, although two files and the footer would each have something to write.
TEST_F(BatchRunTest, LogThatCannotBeWrittenIsDroppedAndTheRunGoesOnWithOneWarning) {
  SmallTmpfs disk(logs / "full", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  disk.fill();  // every write of the log fails with a full disk
  settings.logPath = disk.path() + "/Orvanta.log";
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "b.mp3", taggedFile(Queen));

  run();

  EXPECT_THAT(boxes.shown,
              ElementsAre(ScriptedBoxes::Shown{MessageKind::Warning,
                                               "Could not write log file: " + settings.logPath +
                                                   ". The log ends before the run did."}));
  EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{settings.logPath, ENOSPC}));
  EXPECT_EQ(status.counts(), "2/0/2");
  EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName, QueenName));
  ASSERT_TRUE(status.end);
  // The flag stands for a log that could not be created, so it stays false when the log is lost
  // while writing.
  EXPECT_FALSE(status.end->loggingSwitchedOff);
}

// The old log's 5000 bytes are longer than the new one. If the file were overwritten without being
// cut, a tail of x would remain after the footer, and if it were appended to, they would stand
// before the header. The empty source folder keeps the new log to a single event.
TEST_F(BatchRunTest, NextRunReplacesTheLog) {
  writeFile(settings.logPath, std::string(5000, 'x'));
  run();
  EXPECT_EQ(logText(),
            WholeLog(AfternoonStamp, {at("ABORTED: No mp3-file found in " + source.path() + "!")}));
}

}  // namespace
}  // namespace run_tests
