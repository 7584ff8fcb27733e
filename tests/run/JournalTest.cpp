// The journal of a run, read back after a run killed at every moment of its
// work, and undo from it: every file back where it was, nothing removed that
// is not provably the run's own copy.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/FileCopy.h"
#include "run/FileOps.h"
#include "run/Journal.h"
#include "run/JournaledFiles.h"
#include "run/Undo.h"
#include "tests/support/TempDir.h"
#include "tests/support/Sanitized.h"

namespace {

using testing_support::exists;
using testing_support::listNames;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

/// The names and bytes of a folder's files.
std::map<std::string, std::string> Contents(const std::string& folder) {
  // Keyed by name, so two snapshots compare equal whatever order the folder was listed in. Times
  // and file identities are not part of it; tests that need them check them separately.
  std::map<std::string, std::string> files;
  for (const std::string& name : listNames(folder)) files[name] = readFile(folder + "/" + name);
  return files;
}

/// The real file system, but the process ends, as a killed one does, right
/// after the operation numbered `crashAfter` is done and before anything
/// else of the run happens.
class KilledAfter final : public SystemFileOps {
 public:
  explicit KilledAfter(int crashAfter) : m_left(crashAfter) {}
  platform::OpResult copy(const std::string& from, const std::string& to) override {
    return count(SystemFileOps::copy(from, to));
  }
  platform::OpResult move(const std::string& from, const std::string& to) override {
    return count(SystemFileOps::move(from, to));
  }
  platform::OpResult rename(const std::string& from, const std::string& to) override {
    return count(SystemFileOps::rename(from, to));
  }

 private:
  // The operation is the argument, so it has taken effect on disk before the count goes down; a
  // failed one counts too. _exit runs no destructors and the result never gets back to the caller,
  // so the outcome of this operation cannot be recorded. With 1 the process ends inside the first
  // operation; with a number larger than the operations made, the count never comes to zero.
  platform::OpResult count(platform::OpResult result) {
    // Status 0 marks the planned kill as a success for the waiting parent, which treats any other
    // status as a broken setup.
    if (--m_left == 0) _exit(0);
    return result;
  }
  int m_left;
};

// Keeps what undo reports, in the order it reports it, so a test can count the files undo dealt
// with and look at their status.
class Collected final : public UndoReport {
 public:
  void outcome(const UndoOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UndoOutcome> outcomes;
};

constexpr int Files = 5;

struct CrashCase {
  JournalOp op;
  /// The run ends after this many operations; more than Files: it ends
  /// properly.
  int crashAfter;
};

// Lets GoogleTest show a failing case by its values. The operation appears as its number in the
// enum.
std::ostream& operator<<(std::ostream& out, const CrashCase& c) {
  return out << static_cast<int>(c.op) << " killed after " << c.crashAfter;
}

// Each case has its own folder with music, where the songs are, and out, where copies and moves
// go. The run happens in a child process and the parent sees just what is left on disk, as an undo
// after a real crash does.
class JournalCrashTest : public ::testing::TestWithParam<CrashCase> {
 protected:
  JournalCrashTest() {
    testing_support::makeFolder(m_dir / "music");
    testing_support::makeFolder(m_dir / "out");
    // The number is part of the bytes, so two songs put back under each other's names would show
    // in the comparison.
    for (int i = 0; i < Files; ++i)
      writeFile(m_dir / ("music/" + std::to_string(i) + ".mp3"),
                "bytes of song " + std::to_string(i));
  }

  /// The run in a child process of its own, killed as the case says.
  void runAndKill() {
    // The child must leave through _exit on every path: if it returned, it would carry on with the
    // parent's test and destroy the fixture, folder included, a second time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KilledAfter inner(GetParam().crashAfter);
      JournalWriter journal;
      JournalRun run;
      run.frontEnd = "test";
      // A status other than 0 makes the parent's check fail, so a journal that could not be
      // started is not taken for a run killed early.
      if (!journal.start(m_dir / "runs", run)) _exit(2);
      JournaledFiles files(inner, journal, true);
      // A rename stays in the songs' own folder, while a copy or a move goes to out. The test can
      // therefore ask for out to be empty after undo, whichever operation the case has.
      const bool inPlace = GetParam().op == JournalOp::Rename;
      for (int i = 0; i < Files; ++i) {
        const std::string from = m_dir / ("music/" + std::to_string(i) + ".mp3");
        const std::string to =
            m_dir / ((inPlace ? "music/new " : "out/new ") + std::to_string(i) + ".mp3");
        // The calls go through the journaling wrapper to the counting file system inside it. For a
        // rename killed after 3, songs 0 to 2 have their new names, the third without a recorded
        // outcome, and songs 3 and 4 are never reached.
        if (GetParam().op == JournalOp::Copy) files.copy(from, to);
        if (GetParam().op == JournalOp::Move) files.move(from, to);
        if (GetParam().op == JournalOp::Rename) files.rename(from, to);
      }
      // Reached when crashAfter is more than Files. At exactly Files the process ends inside the
      // fifth operation, with all the work done but the journal left open.
      journal.finish();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Both the planned kill and a proper end exit with 0. A signal, or the 2 of a journal that did
    // not start, fails here.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  TempDir m_dir;
};

TEST_P(JournalCrashTest, UndoRestoresEveryFileWhereverTheRunEnded) {
  // Must be taken before the run, as it is the state undo has to bring back.
  const auto before = Contents(m_dir / "music");
  runAndKill();
  const std::vector<std::string> journals = listNames(m_dir / "runs");
  ASSERT_EQ(journals.size(), 1u);
  JournalRun run;
  std::vector<JournalFile> files;
  ASSERT_TRUE(ReadJournal(m_dir / ("runs/" + journals[0]), run, files));
  // A killed run must not read as ended: 5 operations of 5 still give false, 99 gives true.
  EXPECT_EQ(run.ended, GetParam().crashAfter > Files);

  SystemFileOps system;
  Collected report;
  EXPECT_EQ(UndoJournal(run, files, system, report), 0);
  EXPECT_EQ(Contents(m_dir / "music"), before);
  EXPECT_TRUE(listNames(m_dir / "out").empty());
  // One outcome is expected for each file the run changed, and none for those it never came to:
  // killed after 3 gives 3, while 99 is capped at the 5 files there are.
  const std::size_t changed = static_cast<std::size_t>(std::min(GetParam().crashAfter, Files));
  EXPECT_EQ(report.outcomes.size(), changed);
}

// The counts stand for the first operation, one in the middle, the last one with the journal still
// open (Files), and a run that ends properly (99).
INSTANTIATE_TEST_SUITE_P(
    States, JournalCrashTest,
    ::testing::Values(CrashCase{JournalOp::Rename, 1}, CrashCase{JournalOp::Rename, 3},
                      CrashCase{JournalOp::Rename, Files}, CrashCase{JournalOp::Rename, 99},
                      CrashCase{JournalOp::Move, 1}, CrashCase{JournalOp::Move, Files},
                      CrashCase{JournalOp::Move, 99}, CrashCase{JournalOp::Copy, 1},
                      CrashCase{JournalOp::Copy, 3}, CrashCase{JournalOp::Copy, 99}));

/// A file renamed twice in one run, the second time by its new name, as a
/// run over a folder listed twice does; killed after `crashAfter` renames.
void RenameTwice(const std::string& dir, int crashAfter) {
  // Runs in a forked child and never returns. Killed after 1 the song stands at b.mp3, after 2 at
  // c.mp3 with the second outcome unrecorded; with 99 both renames are recorded and the journal is
  // closed.
  KilledAfter inner(crashAfter);
  JournalWriter journal;
  JournalRun run;
  run.frontEnd = "test";
  if (!journal.start(dir + "/runs", run)) _exit(2);
  JournaledFiles files(inner, journal, true);
  files.rename(dir + "/music/a.mp3", dir + "/music/b.mp3");
  files.rename(dir + "/music/b.mp3", dir + "/music/c.mp3");
  journal.finish();
  _exit(0);
}

TEST(Journal, AFileRenamedTwiceGoesBackToItsFirstName) {
  // After two renames nothing stands at b.mp3, the name the first record gives as its result, so
  // the two records have to be undone as a chain and not each by itself.
  for (const int crashAfter : {1, 2, 99}) {
    SCOPED_TRACE(crashAfter);
    TempDir dir;
    testing_support::makeFolder(dir / "music");
    writeFile(dir / "music/a.mp3", "song");
    // A bystander the journal does not name; the comparison at the end also shows that undo left
    // it alone.
    writeFile(dir / "music/other.mp3", "other song");
    const auto before = Contents(dir / "music");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RenameTwice(dir.path(), crashAfter);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<std::string> journals = listNames(dir / "runs");
    ASSERT_EQ(journals.size(), 1u);
    JournalRun run;
    std::vector<JournalFile> files;
    ASSERT_TRUE(ReadJournal(dir / ("runs/" + journals[0]), run, files));
    SystemFileOps system;
    Collected report;
    EXPECT_EQ(UndoJournal(run, files, system, report), 0);
    EXPECT_EQ(Contents(dir / "music"), before);
  }
}

TEST(Journal, AMoveKilledAsItsSourceWentIsUndoneWithTheSourceItself) {
  TempDir dir;
  testing_support::makeFolder(dir / "music");
  testing_support::makeFolder(dir / "out");
  writeFile(dir / "music/a.mp3", "song");
  // Taken while the file still has its first name. A rename keeps the identity, so it can later
  // tell the original from a copy with the same bytes.
  const platform::FileIdentity source = platform::identityOf(dir / "music/a.mp3");
  JournalWriter journal;
  JournalRun run;
  run.frontEnd = "test";
  ASSERT_TRUE(journal.start(dir / "runs", run));
  JournalFile file;
  file.op = JournalOp::Move;
  file.from = dir / "music/a.mp3";
  file.to = dir / "out/b.mp3";
  file.source = source;
  // The record is written by hand and no outcome follows it, which is what a kill in the middle of
  // the move leaves in the journal.
  journal.intent(file, true);
  const std::string path = journal.path();
  journal.finish();
  // Killed with the copy made, of the source's time, and the source set
  // aside under a private name to be removed: the end never recorded.
  const std::string ended = readFile(path);
  // Cutting at the last end record leaves the start and the open intent. The writer has finished
  // by now, so it adds nothing after the rewrite.
  writeFile(path, ended.substr(0, ended.rfind("{\"end\"")));
  writeFile(dir / "out/b.mp3", "song");
  // Has to come after the write, which sets a new time, and before the rename below, while the
  // source can still be read under its old name.
  std::filesystem::last_write_time(dir.path() + "/out/b.mp3",
                                   std::filesystem::last_write_time(dir.path() + "/music/a.mp3"));
  // The intent names a.mp3 and b.mp3 but not this private name, so the journal alone does not say
  // where the source is now.
  std::filesystem::rename(dir.path() + "/music/a.mp3", dir.path() + "/music/.orvanta-k1ll3d.tmp");

  JournalRun read;
  std::vector<JournalFile> files;
  ASSERT_TRUE(ReadJournal(path, read, files));
  SystemFileOps system;
  Collected report;
  EXPECT_EQ(UndoJournal(read, files, system, report), 0);
  EXPECT_EQ(listNames(dir / "music"), (std::vector<std::string>{"a.mp3"}));
  // Bytes would prove nothing here, as the copy holds "song" too; the identity shows that the
  // source itself came back.
  EXPECT_TRUE(platform::identityOf(dir / "music/a.mp3").sameFile(source));
  EXPECT_TRUE(listNames(dir / "out").empty());
}

TEST(Journal, ReadsBackEveryPathByteForByteAndPassesOverACutLine) {
  TempDir dir;
  JournalWriter journal;
  JournalRun run;
  run.frontEnd = "cli";
  run.action = "copy";
  // The lone byte e9 is no valid UTF-8, so this folder cannot be written as plain JSON text.
  run.folder = dir / "m\xe9lodies";
  run.settings = {{"NewName", "%A - %T"}};
  ASSERT_TRUE(journal.start(dir / "runs", run));
  JournalFile file;
  file.op = JournalOp::Copy;
  file.from = dir / "m\xe9lodies/\x01 odd \"name\".mp3";
  file.to = dir / "out/Band - Song.mp3";
  // Made-up numbers, as no such file exists. The made identity below differs in its second number,
  // 9 against 2, so a reader that mixed up the two would be caught by the check on made.file.
  file.source = {1, 2, 3, 4};
  const long number = journal.intent(file, true);
  journal.done(number, 0, {1, 9, 3, 4});
  journal.tagged(number);
  journal.flush();
  // A power cut in the middle of the next record.
  const std::string path = journal.path();
  journal.finish();
  // The end record gives way to half a record without a closing brace or newline. Reading must
  // still succeed, with one file and a run that has not ended.
  const std::string cut = readFile(path);
  writeFile(path, cut.substr(0, cut.rfind("{\"end\"")) + "{\"intent\":2,\"op\":\"co");

  JournalRun read;
  std::vector<JournalFile> files;
  ASSERT_TRUE(ReadJournal(path, read, files));
  EXPECT_EQ(read.folder, run.folder);
  EXPECT_EQ(read.action, "copy");
  EXPECT_EQ(read.settings.at("NewName"), "%A - %T");
  EXPECT_FALSE(read.ended);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].from, file.from);
  EXPECT_EQ(files[0].to, file.to);
  EXPECT_TRUE(files[0].done);
  EXPECT_TRUE(files[0].tagged);
  EXPECT_EQ(files[0].made.file, 9u);
}

TEST(Journal, EveryKindOfRecordReadsBackEveryNameByteForByte) {
  // Each name in the announcement, an intent and an outcome; those that are
  // no UTF-8 (overlong forms, surrogates and code points past U+10FFFF are
  // not) go as hex, the rest as text with JSON's escapes.
  std::string controls;
  // Starts at 1 because a file name cannot hold a zero byte.
  for (char c = 1; c < 0x20; ++c) controls += c;
  const std::string names[] = {
      "plain.mp3",
      "\"quoted\" back\\slash.mp3",
      controls + "\x7f.mp3",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5.mp3",
      "latin1 \xe9.mp3",
      "overlong \xc0\x80.mp3",
      "overlong \xe0\x80\xaf.mp3",
      "surrogate \xed\xa0\x80.mp3",
      "too large \xf4\x90\x80\x80.mp3",
      "cut \xe2\x82",
      "lone \x80 continuation.mp3",
  };
  TempDir dir;
  const std::string folder = dir / "in \xff";
  testing_support::makeFolder(folder);
  for (const std::string& name : names) writeFile(folder + "/" + name, "x");
  JournalWriter journal;
  JournalRun run;
  run.frontEnd = "test";
  ASSERT_TRUE(journal.start(dir / "runs", run));
  AnnouncedFiles announcedFiles;
  // Folder order need not be the order of names, so the listing is kept as it was announced and
  // later indexes refer to it. The names are copied into strings, since a view may not outlast the
  // callback.
  std::vector<std::pair<std::string, platform::FileIdentity>> listing;
  // The callback hands each listed file both to the test's listing and to the journal, so the two
  // hold the same files in the same order.
  journal.announce(folder, JournalOp::Rename, folder, [&](const AnnouncedFiles::Each& each) {
    announcedFiles.add(folder, [&](std::string_view name, const platform::FileIdentity& identity) {
      listing.emplace_back(name, identity);
      each(name, identity);
    });
  });
  ASSERT_EQ(listing.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    JournalFile file;
    file.op = JournalOp::Move;
    file.from = dir / ("intent " + names[i]);
    file.to = dir / ("to " + names[i]);
    // The file number differs for each name, so a record read back in the wrong place is noticed,
    // and the -1 checks that a negative time survives.
    file.source = {7, 200 + i, 5, -1};
    journal.intent(file, false);
    const std::string& name = listing[i].first;
    // Folder, name and identity match an announced file, so this completes that file and does not
    // add one. The index serves as error code: 0 for the first, a different one for each of the
    // others.
    journal.outcome(JournalOp::Rename, folder + "/" + name, folder + "/new " + name,
                    listing[i].second, static_cast<int>(i));
  }
  const std::string path = journal.path();
  journal.finish();

  JournalRun read;
  std::vector<JournalFile> files;
  ASSERT_TRUE(ReadJournal(path, read, files));
  EXPECT_TRUE(read.ended);
  // The outcomes complete the announced files; the intents are files of
  // their own.
  ASSERT_EQ(files.size(), 2 * std::size(names));
  std::set<std::string> announcedNames;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    const std::string& name = listing[i].first;
    announcedNames.insert(name);
    // Intents and outcomes were written in turn, but the announced files come first when read
    // back: with 11 names, 0 to 10 are announced files and 11 to 21 are intents.
    const JournalFile& announced = files[i];
    EXPECT_EQ(announced.from, folder + "/" + name);
    EXPECT_EQ(announced.to, folder + "/new " + name);
    EXPECT_TRUE(announced.done);
    EXPECT_EQ(announced.error, static_cast<int>(i));
    EXPECT_TRUE(announced.source.sameFile(listing[i].second));
    const JournalFile& intended = files[std::size(names) + i];
    EXPECT_EQ(intended.op, JournalOp::Move);
    EXPECT_EQ(intended.from, dir / ("intent " + names[i]));
    EXPECT_EQ(intended.to, dir / ("to " + names[i]));
    EXPECT_EQ(intended.source.file, 200 + i);
    EXPECT_EQ(intended.source.modified, -1);
    // No outcome was written for the intents, so they must stay open although the journal itself
    // ended properly.
    EXPECT_FALSE(intended.done);
  }
  EXPECT_EQ(announcedNames, std::set<std::string>(std::begin(names), std::end(names)));
}

TEST(Journal, EachPathIsTheTextNlohmannJsonWritesWhereverItsOddBytesFall) {
  // Each byte that JSON escapes, that starts a UTF-8 sequence, or that is no
  // UTF-8, at every place of a path longer than a few words, and where it
  // ends one.
  const std::string odd[] = {"\x01", "\x1f", "\"", "\\", "\n", "\x7f", " ",
                             "\xc3\xa9", "\xe2\x82\xac", "\xff", "\xc3"};
  std::vector<std::string> paths;
  // With at 0 the odd bytes follow "/m/" directly, with 26 they end the path. That is 27 places
  // for each of 11 odd strings, 297 paths in all.
  for (const std::string& bytes : odd)
    for (std::size_t at = 0; at <= 26; ++at)
      paths.push_back("/m/" + std::string(at, 'a') + bytes + std::string(26 - at, 'b'));
  TempDir dir;
  JournalWriter journal;
  JournalRun run;
  run.frontEnd = "test";
  ASSERT_TRUE(journal.start(dir / "runs", run));
  // Without an intent or announcement before it, each outcome is written as one whole record,
  // carrying the paths, the source and the error together.
  for (const std::string& path : paths)
    journal.outcome(JournalOp::Rename, path, path + "x", {1, 2, 0, 0}, 0);
  const std::string written = journal.path();
  journal.finish();
  const std::string text = readFile(written);

  // The expected text of a path. dump throws type_error on bytes that are no UTF-8, and then the
  // whole path is given in hex, not just the odd byte: "/m/" begins it as 2f6d2f.
  const auto asJson = [](const std::string& path) {
    try {
      return nlohmann::json(path).dump();
    } catch (const nlohmann::json::type_error&) {
      std::string hex;
      for (const char c : path) {
        char digits[3];
        // Without the cast a byte such as ff could be sign-extended to ffffffff and give wrong
        // digits. The buffer holds two digits and the closing zero.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
      }
      return nlohmann::json{{"hex", hex}}.dump();
    }
  };
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Put together by hand because nlohmann::json sorts an object's keys, while the journal writes
    // them in this order. Records are numbered from 1, hence i + 1.
    const std::string record = "{\"intent\":" + std::to_string(i + 1) +
                               ",\"op\":\"rename\",\"from\":" + asJson(paths[i]) +
                               ",\"to\":" + asJson(paths[i] + "x") +
                               ",\"source\":[1,2,0,0],\"error\":0}\n";
    EXPECT_NE(text.find(record), std::string::npos) << record;
  }
}

TEST(Journal, KeepsTheNewestRunsWithinTheirCountAndSize) {
  TempDir dir;
  testing_support::makeFolder(dir / "runs");
  for (int i = 10; i < 20; ++i)
    writeFile(dir / ("runs/202601" + std::to_string(i) + "T000000000000Z-a.jsonl"),
              std::string(100, 'x'));
  writeFile(dir / "runs/notes.txt", "not a journal");
  // Ten journals of 100 bytes just meet the limit of 1000, so the count decides: the named one and
  // 15 to 19 make six, and 11 to 14 go. notes.txt stays and is not counted.
  PruneJournals(dir / "runs", 6, 1000, dir / "runs/20260110T000000000000Z-a.jsonl");
  // The oldest goes last of all when it is the one to keep; a count of six
  // leaves the five newest beside it.
  EXPECT_EQ(listNames(dir / "runs"),
            (std::vector<std::string>{"20260110T000000000000Z-a.jsonl",
                                      "20260115T000000000000Z-a.jsonl",
                                      "20260116T000000000000Z-a.jsonl",
                                      "20260117T000000000000Z-a.jsonl",
                                      "20260118T000000000000Z-a.jsonl",
                                      "20260119T000000000000Z-a.jsonl", "notes.txt"}));
  // Now the size decides: the two newest take 200 bytes, and a third would make 300, over the 250
  // allowed.
  PruneJournals(dir / "runs", 100, 250, "");
  EXPECT_EQ(listNames(dir / "runs"), (std::vector<std::string>{"20260118T000000000000Z-a.jsonl",
                                                               "20260119T000000000000Z-a.jsonl",
                                                               "notes.txt"}));
}

// tagged is what the caller says the run did to the copy, and holds is the answer expected for it.
struct CopyCase {
  const char* name;
  std::string copy;
  bool tagged;
  bool holds;
};

TEST(HoldsCopyOf, OnlyTheSourcesBytesOrThoseAndTheTagTheRunAppended) {
  TempDir dir;
  const std::string source(300000, 's');
  writeFile(dir / "source", source);
  // 128 bytes beginning with TAG, the form of an ID3v1 tag at the end of a file.
  const std::string tag = "TAG" + std::string(125, 't');
  // The same source plus tag appears twice, and the flag alone turns the answer: a tag counts as
  // the run's if the run is known to have appended one. Even then the surplus must be exactly one
  // tag, neither 128 other bytes nor 129.
  const CopyCase cases[] = {
      {"equal", source, false, true},
      {"last byte differs", source.substr(0, source.size() - 1) + "x", false, false},
      {"shorter", source.substr(1), false, false},
      {"longer by a byte", source + "x", false, false},
      {"tag the run appended", source + tag, true, true},
      {"tag the run did not append", source + tag, false, false},
      {"a block that is no tag", source + std::string(128, 'x'), true, false},
      {"a tag and more", source + tag + "x", true, false},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "copy", c.copy);
    EXPECT_EQ(HoldsCopyOf(dir / "copy", dir / "source", c.tagged), c.holds);
  }
}

TEST(RemoveCopy, AFileSavedOverTheCopyDuringTheCompareStays) {
  TempDir dir;
  writeFile(dir / "copy.mp3", "copied bytes");
  const platform::FileIdentity copy = platform::identityOf(dir / "copy.mp3");
  // A tagger saves its edit under the copy's name while the copy is checked:
  // the edit is a file of its own and survives, the checked copy goes.
  const platform::OpResult result =
      platform::removeFileIfItIs(dir / "copy.mp3", copy, [&](const std::string& aside) {
        // By now the copy has been set aside under another name, so this rename takes a free name
        // and overwrites nothing. The check goes on reading the file set aside and returns true,
        // which lets that one be removed.
        writeFile(dir / "edit.tmp", "edited bytes");
        std::rename((dir / "edit.tmp").c_str(), (dir / "copy.mp3").c_str());
        return readFile(aside) == "copied bytes";
      });
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(readFile(dir / "copy.mp3"), "edited bytes");
  // Neither the name used for setting aside nor edit.tmp may be left behind.
  EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"copy.mp3"});
}

TEST(RemoveCopy, AnEntryThatIsNotTheCopyGoesBackUnderItsName) {
  TempDir dir;
  writeFile(dir / "copy.mp3", "copied bytes");
  const platform::FileIdentity copy = platform::identityOf(dir / "copy.mp3");
  // Replaced before undo came: another file, which stays.
  writeFile(dir / "other", "someone else's");
  // The other file was written while the copy still existed, so the two cannot share an inode
  // number and the identities are sure to differ.
  std::rename((dir / "other").c_str(), (dir / "copy.mp3").c_str());
  // No check is passed, so the identity alone has to turn the removal down.
  EXPECT_EQ(platform::removeFileIfItIs(dir / "copy.mp3", copy, {}).error, platform::ErrorNoFile);
  EXPECT_EQ(readFile(dir / "copy.mp3"), "someone else's");
  // The right file whose bytes are not the copy's stays as well.
  const platform::FileIdentity now = platform::identityOf(dir / "copy.mp3");
  // This time the identity fits and the check says no. The file has to come back under its name,
  // with nothing left under a private one.
  EXPECT_EQ(platform::removeFileIfItIs(dir / "copy.mp3", now,
                                       [](const std::string&) { return false; })
                .error,
            platform::ErrorNoFile);
  EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"copy.mp3"});
}

TEST(UndoMemory, AGigabyteCopyIsComparedAndRemovedWithinTwoHundredMegabytes) {
  // RLIMIT_AS counts reserved address space, not just memory in use, and sanitizers reserve far
  // more than the limit set here.
  if (Sanitized) GTEST_SKIP() << "the sanitizer's own mappings do not fit a memory limit";
  TempDir dir;
  // Sparse files: the compare reads every byte, the disk holds almost none.
  constexpr off_t Size = off_t{1} << 30;
  for (const char* name : {"song.mp3", "copy.mp3"}) {
    writeFile(dir / name, "");
    // Growing an empty file leaves a hole that reads as zeros, so both files are 1073741824 equal
    // bytes.
    ASSERT_EQ(truncate((dir / name).c_str(), Size), 0);
  }
  // A finished copy as a journal would give it. The identities are taken after the files have
  // their full size, so they describe the files undo will find.
  JournalFile file;
  file.op = JournalOp::Copy;
  file.from = dir / "song.mp3";
  file.to = dir / "copy.mp3";
  file.source = platform::identityOf(file.from);
  file.done = true;
  file.made = platform::identityOf(file.to);
  // The limit cannot be raised again by an ordinary process, so it is set in a child and the test
  // program keeps its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 200 << 20 is 209715200 bytes of address space. Reading a whole file into memory, or mapping
    // it at once, would need five times that and fail.
    const rlimit limit{200UL << 20, 200UL << 20};
    setrlimit(RLIMIT_AS, &limit);
    SystemFileOps system;
    Collected report;
    JournalRun run;
    const long problems = UndoJournal(run, {file}, system, report);
    // A failed expectation in the child would not reach the parent's results, so the verdict
    // travels as the exit status. Running out of memory shows there too, as a signal or a status
    // other than 0.
    _exit(problems == 0 && report.outcomes.size() == 1 &&
                  report.outcomes[0].status == UndoStatus::Removed
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(exists(dir / "copy.mp3"));
  EXPECT_TRUE(exists(dir / "song.mp3"));
}

}  // namespace
