// Undo by the real orvanta-cli of runs of each action, of a folder changed
// since, and of logs with tags appended and with names that hold a marker.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "run/RunLog.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TagBytes.h"

namespace cli_tests {
namespace {

/// The names and bytes of the files in a folder.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listNames(folder)) files[name] = readFile(folder + "/" + name);
  return files;
}

/// The statuses of undo's JSON lines, without the summary, sorted: the
/// order of a run's lines is the folder's.
std::vector<std::string> Statuses(const std::string& out) {
  std::vector<std::string> statuses;
  for (const std::string& line : linesOf(out)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    if (object.contains("status")) statuses.push_back(object["status"]);
  }
  std::sort(statuses.begin(), statuses.end());
  return statuses;
}

/// A log as a run writes it, with the given events.
void WriteLog(const std::string& path, const std::vector<std::string>& events) {
  platform::SystemClock clock;
  RunLog log(clock);
  ASSERT_TRUE(log.create(path));
  log.writeHeader();
  for (const std::string& event : events) log.writeEvent(event);
  log.writeFooterAndClose();
}

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() {
    std::filesystem::create_directories(music);
    std::filesystem::create_directories(target);
    writeFile(music + "/a.mp3", taggedFile({"First", "Band", "", "", "", 1}));
    writeFile(music + "/b.mp3", taggedFile({"Second", "Band", "", "", "", 1}));
    writeFile(music + "/c.mp3", taggedFile({"Third", "Band", "", "", "", 1}));
    writeFile(music + "/untagged.mp3", untaggedFile());
    original = Contents(music);
  }

  Finished run(const std::string& action) {
    return runCli(home, {"-a", action, "-t", target, "-l", logPath, music});
  }

  TempDir home;
  const std::string music = home / "music";
  const std::string target = home / "target";
  const std::string logPath = home / "run.log";
  std::map<std::string, std::string> original;
};

class UndoActionTest : public UndoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UndoActionTest, TakesTheRunBack) {
  ASSERT_EQ(run(GetParam()).status, ExitProblems);  // the untagged file is skipped
  ASSERT_FALSE(Contents(music) == original && Contents(target).empty()) << "the run did nothing";
  const auto afterRun = Contents(music);
  const auto targetAfterRun = Contents(target);

  const Finished preview = runCli(home, {"undo", "-n", logPath});
  EXPECT_EQ(preview.status, ExitDone) << preview.err;
  EXPECT_EQ(Contents(music), afterRun) << "undo -n changed a file";
  EXPECT_EQ(Contents(target), targetAfterRun) << "undo -n changed a file";

  const Finished done = runCli(home, {"undo", logPath});
  EXPECT_EQ(done.status, ExitDone) << done.err;
  EXPECT_EQ(resultLines(done.out), resultLines(preview.out));
  EXPECT_EQ(Contents(music), original);
  EXPECT_TRUE(Contents(target).empty());
  EXPECT_EQ(summaryLine(done.out), "Total 3, skipped 0, processed 3");
  EXPECT_EQ(summaryLine(preview.out), std::string("Total 3, skipped 0, processed 3") + PreviewNote);
}

INSTANTIATE_TEST_SUITE_P(Actions, UndoActionTest, ::testing::Values("copy", "move", "rename"));

TEST_F(UndoTest, PartlyChangedFolderUndoesWhatItSafelyCan) {
  ASSERT_EQ(run("rename").status, ExitProblems);
  // Edited since: renamed back all the same, with its new bytes.
  writeFile(music + "/Band - First.mp3", "edited");
  // An old name taken since: that file stays where the run put it.
  writeFile(music + "/b.mp3", "a new file");
  // Gone since: nothing to take back.
  std::filesystem::remove(music + "/Band - Third.mp3");

  const Finished done = runCli(home, {"undo", "--json", logPath});
  EXPECT_EQ(done.status, ExitProblems);
  EXPECT_EQ(Statuses(done.out), (std::vector<std::string>{"missing", "renamed", "taken"}));
  EXPECT_EQ(readFile(music + "/a.mp3"), "edited");
  EXPECT_EQ(readFile(music + "/b.mp3"), "a new file");
  EXPECT_EQ(readFile(music + "/Band - Second.mp3"), original["b.mp3"]);
}

TEST_F(UndoTest, ACopyChangedSinceStays) {
  ASSERT_EQ(run("copy").status, ExitProblems);
  writeFile(target + "/Band - Second.mp3", "edited");
  std::filesystem::remove(music + "/c.mp3");

  const Finished done = runCli(home, {"undo", "--json", logPath});
  EXPECT_EQ(done.status, ExitProblems);
  // c's copy cannot be compared with a source that is gone.
  EXPECT_EQ(Statuses(done.out), (std::vector<std::string>{"changed", "missing", "removed"}));
  EXPECT_EQ(listNames(target), (std::vector<std::string>{"Band - Second.mp3", "Band - Third.mp3"}));
  EXPECT_EQ(Contents(music).size(), 3u);
}

TEST_F(UndoTest, ACopyThatIsItsSourceUnderAnotherNameStays) {
  // Logs not of a run: the "source" leads to the "copy", by a symbolic link
  // or as a second hard link. Equal bytes, but removing the copy would leave
  // a dangling link or take a name the user made.
  std::filesystem::create_symlink(music + "/a.mp3", music + "/link.mp3");
  std::filesystem::create_hard_link(music + "/b.mp3", music + "/hard.mp3");
  WriteLog(logPath, {music + "/link.mp3 COPIED TO " + music + "/a.mp3",
                     music + "/hard.mp3 COPIED TO " + music + "/b.mp3"});

  const Finished done = runCli(home, {"undo", "--json", logPath});
  EXPECT_EQ(done.status, ExitProblems);
  EXPECT_EQ(Statuses(done.out), (std::vector<std::string>{"changed", "changed"}));
  EXPECT_EQ(readFile(music + "/a.mp3"), original["a.mp3"]);
  EXPECT_EQ(readFile(music + "/b.mp3"), original["b.mp3"]);
}

TEST_F(UndoTest, LinesNoRunWritesTouchNothing) {
  // A log edited by hand: a "copy" that is a document's backup, a "rename"
  // of a file that is no MP3 file, and relative paths, which would be taken
  // from wherever undo is started.
  std::filesystem::create_directories(home / "docs");
  writeFile(home / "docs/letter.txt", "Dear");
  writeFile(home / "docs/letter.bak", "Dear");
  writeFile(home / "docs/notes.txt", "notes");
  writeFile(music + "/copy of a.mp3", readFile(music + "/a.mp3"));
  WriteLog(logPath, {home / "docs/letter.txt COPIED TO " + home / "docs/letter.bak",
                     home / "docs/old.txt RENAMED TO " + home / "docs/notes.txt",
                     "music/a.mp3 COPIED TO music/copy of a.mp3",
                     "music/b.mp3 RENAMED TO " + target + "/b.mp3"});

  const Finished done = runCli(home, {"undo", "--json", logPath}, home.path());
  EXPECT_EQ(done.status, ExitProblems);
  EXPECT_EQ(Statuses(done.out),
            (std::vector<std::string>{"foreign", "foreign", "foreign", "foreign"}));
  EXPECT_EQ(listNames(home / "docs"),
            (std::vector<std::string>{"letter.bak", "letter.txt", "notes.txt"}));
  EXPECT_TRUE(exists(music + "/copy of a.mp3"));
}

TEST_F(UndoTest, AppendedTagsAreTakenIntoAccount) {
  const std::string block = tagBlock({"Typed", "Person", "", "", "", 1});
  // A copy that got the typed tag: the source's bytes and the block.
  writeFile(target + "/Person - Typed.mp3", readFile(music + "/untagged.mp3") + block);
  // A renamed file that got one: it goes back, and keeps the tag.
  std::filesystem::rename(music + "/a.mp3", music + "/Person - Other.mp3");
  WriteLog(logPath, {music + "/untagged.mp3 COPIED TO " + target + "/Person - Typed.mp3",
                     "TAG APPENDED TO " + target + "/Person - Typed.mp3",
                     music + "/a.mp3 RENAMED TO " + music + "/Person - Other.mp3",
                     "TAG APPENDED TO " + music + "/Person - Other.mp3"});

  const Finished done = runCli(home, {"undo", logPath});
  EXPECT_EQ(done.status, ExitDone) << done.out << done.err;
  EXPECT_TRUE(listNames(target).empty());
  EXPECT_TRUE(exists(music + "/a.mp3"));
  EXPECT_NE(done.out.find("the tag appended to it stays"), std::string::npos) << done.out;
}

TEST_F(UndoTest, AMarkerInANameIsResolvedByTheFilesOrReported) {
  const std::string odd = music + "/x RENAMED TO y.mp3";
  writeFile(odd, taggedFile({"Odd", "Name", "", "", "", 1}));
  std::filesystem::rename(odd, music + "/Name - Odd.mp3");
  WriteLog(logPath, {odd + " RENAMED TO " + music + "/Name - Odd.mp3"});
  const Finished resolved = runCli(home, {"undo", "--json", logPath});
  EXPECT_EQ(Statuses(resolved.out), std::vector<std::string>{"renamed"});
  EXPECT_TRUE(exists(odd));

  // Neither reading stands once the file is gone: reported, not guessed.
  std::filesystem::remove(odd);
  const Finished reported = runCli(home, {"undo", "--json", logPath});
  EXPECT_EQ(Statuses(reported.out), std::vector<std::string>{"ambiguous"});
  EXPECT_EQ(reported.status, ExitProblems);
}

TEST_F(UndoTest, ANameWithALineFeedComesBack) {
  const std::string odd = music + "/line\nfeed.mp3";
  writeFile(odd, taggedFile({"Feed", "Line", "", "", "", 1}));
  ASSERT_EQ(runCli(home, {"-a", "rename", "-l", logPath, music}).status, ExitProblems);
  ASSERT_FALSE(exists(odd));
  const Finished done = runCli(home, {"undo", logPath});
  EXPECT_TRUE(exists(odd)) << done.out << done.err;
  EXPECT_EQ(Contents(music).size(), original.size() + 1);
}

}  // namespace
}  // namespace cli_tests
