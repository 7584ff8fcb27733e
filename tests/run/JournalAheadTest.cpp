// A Copy, or a Move to another volume, whose copies are made ahead: the
// intents of the next copies reach the journal together, each before its
// copy is named, and an intent the run never acted on is closed, so undo
// leaves alone whatever comes to stand at its name later.

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "run/Journal.h"
#include "run/JournaledFiles.h"
#include "run/Undo.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

/// The journal the run keeps, as it is on file now.
std::vector<JournalFile> JournalNow(const std::string& folder, JournalRun& run) {
  std::vector<JournalFile> files;
  const std::vector<std::string> journals = listNames(folder);
  if (journals.size() != 1) {
    ADD_FAILURE() << journals.size() << " journals in " << folder;
    return files;
  }
  EXPECT_TRUE(ReadJournal(folder + "/" + journals.front(), run, files));
  return files;
}

/// The real file system; each copy made ahead finds its intent, and no
/// outcome for it, in the journal on file as it gets its name.
class NamedAfterItsIntent final : public SystemFileOps {
 public:
  explicit NamedAfterItsIntent(std::string journals) : m_journals(std::move(journals)) {}

  platform::OpResult copyReady(const std::string& from, const std::string& to,
                               platform::ReadyCopy& ready) override {
    check(JournalOp::Copy, from, to);
    return SystemFileOps::copyReady(from, to, ready);
  }
  platform::OpResult moveReady(const std::string& from, const std::string& to,
                               platform::ReadyCopy& ready) override {
    check(JournalOp::Move, from, to);
    return SystemFileOps::moveReady(from, to, ready);
  }

  int named = 0;

 private:
  void check(JournalOp op, const std::string& from, const std::string& to) {
    ++named;
    JournalRun run;
    int intents = 0;
    for (const JournalFile& file : JournalNow(m_journals, run))
      if (file.op == op && file.from == from && file.to == to && !file.done) ++intents;
    EXPECT_EQ(intents, 1) << from << " named " << to;
  }

  std::string m_journals;
};

class Undone final : public UndoReport {
 public:
  void outcome(const UndoOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UndoOutcome> outcomes;
};

class JournalAheadTest : public BatchRunTest {
 protected:
  JournalAheadTest() {
    status.onKeepResponsive = [this] {
      // The reads ahead are given time to come to the next files, so the
      // turn before the last plans their copies.
      if (++turns + 1 == stopAfter) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return turns == stopAfter;
    };
    for (int i = 0; i < Files; ++i)
      writeFile(source / ("f" + std::to_string(100 + i) + ".mp3"), bytesOf(i));
  }

  static std::string bytesOf(int i) {
    return taggedFile({"T" + std::to_string(i), "A", "", "", "", 0}, 30000 + 7 * i);
  }
  std::string newPath(int i) const {
    return settings.toDir + Sep + "A - T" + std::to_string(i) + ".mp3";
  }

  /// The run with its journal, as a front end keeps one.
  void runJournaled() {
    RunJournal journal(checked, "test", settings, false);
    ASSERT_TRUE(journal.kept());
    RunBatch(settings, {status, boxes, tagDialog, nameDialog, clock, journal.files()});
  }

  /// The run undone from its journal; what undo reported of each file.
  std::vector<UndoOutcome> undoTheRun() const {
    JournalRun run;
    const std::vector<JournalFile> files = JournalNow(journals, run);
    SystemFileOps system;
    Undone report;
    EXPECT_EQ(UndoJournal(run, files, system, report), 0);
    return report.outcomes;
  }

  static constexpr int Files = 40;
  TempDir home;
  const platform_testing::ScopedVariable state{"XDG_STATE_HOME", home / "state"};
  const std::string journals = home / "state/Orvanta/runs";
  NamedAfterItsIntent checked{journals};
  std::size_t turns = 0;
  std::size_t stopAfter = 0;
};

TEST_F(JournalAheadTest, EachCopyIsNamedOnlyAfterItsIntentIsOnFile) {
  settings.action = FileAction::Copy;
  // Two files to one name, one after the other: the second copy is not made.
  writeFile(source / "f103a.mp3", taggedFile({"T3", "A", "", "", "", 0}, 123));

  runJournaled();

  EXPECT_EQ(status.counts(), "41/1/40");
  EXPECT_GT(checked.named, 0);
  for (int i = 0; i < Files; ++i) EXPECT_TRUE(HasBytes(newPath(i), bytesOf(i)));
  EXPECT_EQ(undoTheRun().size(), static_cast<std::size_t>(Files));
  EXPECT_TRUE(listNames(target.path()).empty());
  EXPECT_EQ(listNames(source.path()).size(), static_cast<std::size_t>(Files + 1));
}

TEST_F(JournalAheadTest, ARenameAnnouncesTheFilesItsWalkListedAndNoOther) {
  settings.action = FileAction::Rename;
  writeFile(source / "notes.txt", "not walked");
  testing_support::makeFolder(source / "folder.mp3");

  runJournaled();

  EXPECT_EQ(status.counts(), "41/0/40");
  JournalRun run;
  const std::vector<JournalFile> files = JournalNow(journals, run);
  EXPECT_EQ(run.files, Files);
  std::set<std::string> renamed;
  for (const JournalFile& file : files) {
    EXPECT_EQ(file.op, JournalOp::Rename) << file.from;
    EXPECT_TRUE(file.done) << file.from;
    EXPECT_EQ(file.to, settings.fromDir + Sep + platform::lastElementOf(file.to)) << file.from;
    renamed.insert(file.from);
  }
  std::set<std::string> walked;
  for (int i = 0; i < Files; ++i) walked.insert(source / ("f" + std::to_string(100 + i) + ".mp3"));
  EXPECT_EQ(renamed, walked);
}

TEST_F(JournalAheadTest, AFileReplacedAfterTheListingIsRecordedAsItselfAndUndone) {
  // Another file put under a listed name after the listing, before the run
  // reads it: by itself, and as a file of two names, which the run reads
  // without the reads ahead.
  settings.action = FileAction::Rename;
  const std::string replaced = source / "f105.mp3";
  const std::string other = taggedFile({"T99", "A", "", "", "", 0}, 777);
  for (const bool twoNames : {false, true}) {
    SCOPED_TRACE(twoNames ? "a file of two names" : "a file of its own");
    for (const std::string& name : listNames(source.path())) std::filesystem::remove(source / name);
    std::filesystem::remove_all(journals);
    for (int i = 0; i < Files; ++i)
      writeFile(source / ("f" + std::to_string(100 + i) + ".mp3"), bytesOf(i));
    const std::string put = source / "put.tmp";
    status.onRunStarted = [&] {
      writeFile(put, other);
      if (twoNames) {
        ASSERT_TRUE(platform_testing::makeHardLink(put, source / "second.tmp"));
      }
      std::filesystem::rename(twoNames ? source / "second.tmp" : put, replaced);
    };

    runJournaled();

    EXPECT_EQ(status.counts(), "40/0/40");
    const std::string renamedTo = settings.fromDir + Sep + "A - T99.mp3";
    ASSERT_TRUE(HasBytes(renamedTo, other));
    JournalRun run;
    int records = 0;
    for (const JournalFile& file : JournalNow(journals, run)) {
      if (file.from != replaced || file.to.empty()) continue;
      ++records;
      EXPECT_EQ(file.to, renamedTo);
      EXPECT_TRUE(file.done);
      EXPECT_TRUE(file.source.sameFile(platform::identityOf(renamedTo)));
    }
    EXPECT_EQ(records, 1);

    for (const UndoOutcome& outcome : undoTheRun())
      EXPECT_EQ(outcome.status, UndoStatus::Renamed) << outcome.path;
    EXPECT_TRUE(HasBytes(replaced, other));
    for (int i = 0; i < Files; ++i) {
      if (i != 5) {
        EXPECT_TRUE(HasBytes(source / ("f" + std::to_string(100 + i) + ".mp3"), bytesOf(i)));
      }
    }
  }
}

TEST_F(JournalAheadTest, EachMoveToAnotherVolumeIsMadeOnlyAfterItsIntentIsOnFile) {
  SmallTmpfs disk(target / "other", "size=8m");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  settings.action = FileAction::Move;
  settings.toDir = disk.path();

  runJournaled();

  EXPECT_EQ(status.counts(), "40/0/40");
  EXPECT_GT(checked.named, 0);
  for (int i = 0; i < Files; ++i) EXPECT_TRUE(HasBytes(newPath(i), bytesOf(i)));
  undoTheRun();
  EXPECT_TRUE(listNames(disk.path()).empty());
  for (int i = 0; i < Files; ++i)
    EXPECT_TRUE(HasBytes(source / ("f" + std::to_string(100 + i) + ".mp3"), bytesOf(i)));
}

TEST_F(JournalAheadTest, AfterAnAbortUndoLeavesACopyTheRunNeverMadeWhereverItsIntentStood) {
  settings.action = FileAction::Copy;
  constexpr int Done = 9;
  stopAfter = Done;

  runJournaled();

  EXPECT_EQ(status.counts(), "40/0/9");
  ASSERT_EQ(listNames(target.path()).size(), static_cast<std::size_t>(Done));
  // The files the run never came to, copied by hand to the names it would
  // have given them.
  for (int i = Done; i < Files; ++i) writeFile(newPath(i), bytesOf(i));
  EXPECT_EQ(undoTheRun().size(), static_cast<std::size_t>(Done));
  for (int i = 0; i < Done; ++i) EXPECT_FALSE(exists(newPath(i)));
  for (int i = Done; i < Files; ++i) EXPECT_TRUE(HasBytes(newPath(i), bytesOf(i)));
}

}  // namespace
}  // namespace run_tests
