// What a script must be able to tell from success, each on the real binary
// and real files: a run log on a full disk, names whose bytes are not UTF-8,
// a bar on terminals of several widths, lists of files, the settings shown.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TagBytes.h"

namespace cli_tests {
namespace {

// Collects six bits a digit and emits a byte once eight are waiting. "TWE=" gives 19, 22 and 4:
// after the second digit 12 bits hold 'M' and 4 spare, after the third 10 bits hold 'a' and 2
// spare, which the padding drops.
std::string FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

// Song i by Band, so that the default pattern names it "Band - Song i.mp3". The tag is the block
// at the end.
void WriteSongs(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i)
    writeFile(folder + "/" + std::to_string(i) + ".mp3",
              "audio" + tagBlock({"Song " + std::to_string(i), "Band", "", "", "", 1}));
}

// Moving on by one character counts overlapping matches too: "aa" is in "aaa" twice.
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The songs lie outside the small disk, so the renames succeed while the log's lines fail.
TEST(LogFaultTest, ALogThatStopsTakingLinesIsSaidOnceAndTheRunGoesOn) {
  TempDir home;
  // Mounting needs rights that the test may not have, hence the skip.
  SmallTmpfs disk(home / "disk", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  constexpr int Files = 30;
  WriteSongs(home / "music", Files);
  // The log is created, and then not one line fits.
  writeFile(disk.path() + "/run.log", "");
  disk.fill();

  const Finished done =
      runCli(home, {"--json", "-a", "rename", "-l", disk.path() + "/run.log", home / "music"});
  // The status reports the lost log although all 30 files were processed and none skipped.
  EXPECT_EQ(done.status, ExitProblems) << done.err;
  EXPECT_EQ(CountOf(done.err, "orvanta-cli: "), 1u) << done.err;
  EXPECT_NE(done.err.find("run.log could not be written (No space left on device)"),
            std::string::npos)
      << done.err;
  const nlohmann::json summary = nlohmann::json::parse(summaryLine(done.out));
  EXPECT_EQ(summary["processed"], Files);
  EXPECT_EQ(summary["skipped"], 0);
  EXPECT_EQ(listNames(home / "music").size(), static_cast<std::size_t>(Files));
  EXPECT_TRUE(exists(home / "music/Band - Song 0.mp3"));
}

TEST(ReadFaultTest, AFileThatCannotBeReadFailsInTheSystemsWords) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the program as another user";
  TempDir home;
  const std::string music = home / "music";
  std::filesystem::create_directories(music);
  // The program runs as the user nobody here, and a rename needs write permission on the folder,
  // which root owns.
  chmod(music.c_str(), 0777);
  const std::map<std::string, std::string> expected{
      {"locked.mp3", "failed"}, {"short.mp3", "no-tag"}, {"open.mp3", "renamed"}};
  writeFile(music + "/locked.mp3", taggedFile({"Locked", "Band", "", "", "", 1}));
  // Owned by root with mode 0600, so the user nobody cannot open it.
  chmod((music + "/locked.mp3").c_str(), 0600);
  // Three bytes cannot hold the 128-byte block, which is a missing tag and no failure.
  writeFile(music + "/short.mp3", "abc");
  writeFile(music + "/open.mp3", taggedFile({"Open", "Band", "", "", "", 1}));

  // Built directly, since runCli has no way to pass asNobody; the two empty strings leave folder
  // and input as they are.
  const Finished done =
      CliProcess(home, {"--json", "-a", "rename", "--no-log", music}, "", "", true).wait();
  // The child ends with 126 when it cannot change its user; a result from it would say nothing
  // about the files.
  ASSERT_NE(done.status, 126) << "could not become nobody";
  EXPECT_EQ(done.status, ExitProblems) << done.err;
  std::map<std::string, std::string> statuses;
  for (const std::string& line : resultLines(done.out)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    const std::string source = object["source"];
    const std::string name = source.substr(source.rfind('/') + 1);
    statuses[name] = object["status"];
    if (name != "locked.mp3") continue;
    EXPECT_EQ(object["error"], EACCES);
    EXPECT_EQ(object["message"], "failed: Permission denied");
  }
  // Comparing whole maps also catches a file that is missing from the results or reported beyond
  // the three.
  EXPECT_EQ(statuses, expected);
  // One message for the file that cannot be opened, in the system's words.
  EXPECT_EQ(CountOf(done.err, "locked.mp3"), 1u) << done.err;
  EXPECT_NE(done.err.find("orvanta-cli: " + music +
                          "/locked.mp3: Permission denied (cannot open the file)\n"),
            std::string::npos)
      << done.err;
}

struct FolderCase {
  const char* name;
  const char* folder;  // under the home
  const char* words;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) { return out << c.name; }

class FolderFaultTest : public ::testing::TestWithParam<FolderCase> {};

// The file plain.mp3 serves as a folder in one case, the other names nothing. Standard error is
// compared whole, so a second message would fail too.
TEST_P(FolderFaultTest, IsSaidInTheSystemsWordsWithoutTheWalksNumbers) {
  TempDir home;
  writeFile(home / "plain.mp3", taggedFile({"A", "B", "", "", "", 1}));
  const std::string folder = home / GetParam().folder;
  const Finished done = runCli(home, {"--no-log", "-a", "rename", folder});
  EXPECT_EQ(done.status, ExitUsage);
  EXPECT_EQ(done.err, "orvanta-cli: " + folder + ": " + GetParam().words +
                          " (cannot read the folder)\n");
  // A run that could not start still ends its output with a summary, of zeros.
  EXPECT_EQ(summaryLine(done.out), "Total 0, skipped 0, processed 0");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderFaultTest,
    ::testing::Values(FolderCase{"AFileGivenAsFolder", "plain.mp3", "Not a directory"},
                      FolderCase{"AFolderThatIsNotThere", "gone", "No such file or directory"}));

// The source stays on the ordinary disk, so reading works and putting the copy in place is what
// fails.
TEST(DiskFaultTest, AFullTargetDiskIsSaidInTheSystemsWords) {
  TempDir home;
  SmallTmpfs disk(home / "disk", "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  WriteSongs(home / "music", 1);
  disk.fill();
  const Finished done =
      runCli(home, {"--json", "--no-log", "-a", "copy", "-t", disk.path(), home / "music"});
  EXPECT_EQ(done.status, ExitProblems);
  const std::string target = disk.path() + "/Band - Song 0.mp3";
  EXPECT_EQ(done.err, "orvanta-cli: " + target +
                          ": No space left on device (cannot put the file there)\n");
  // at() throws on an output without result lines, where [] would be undefined.
  const nlohmann::json result = nlohmann::json::parse(resultLines(done.out).at(0));
  EXPECT_EQ(result["status"], "failed");
  EXPECT_EQ(result["error"], ENOSPC);
  EXPECT_EQ(result["target"], target);
}

TEST(JsonTest, NamesThatAreNotUtf8ComeBackByteForByte) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  std::filesystem::create_directories(home / "copies");
  // 0xE9 is an accented e in Latin-1; in UTF-8 it would need two continuation bytes, and ".m" are
  // none.
  const std::string latin1 = home / "music/caf\xE9.mp3";
  writeFile(latin1, taggedFile({"Title", "Artist", "", "", "", 1}));
  writeFile(home / "music/plain.mp3", taggedFile({"Other", "Artist", "", "", "", 1}));

  const Finished done = runCli(
      home, {"--json", "-a", "copy", "-t", home / "copies", "--no-log", home / "music"});
  ASSERT_EQ(done.status, ExitDone) << done.err;
  int files = 0;
  for (const std::string& line : resultLines(done.out)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    ASSERT_EQ(object["type"], "file");
    ++files;
    const std::string source = object["source"];
    if (object.contains("source_base64")) {
      // JSON text has to be UTF-8, so the exact bytes travel in base64 next to a readable source.
      EXPECT_EQ(FromBase64(object["source_base64"]), latin1);
      // EF BF BD is U+FFFD, put in place of the byte that does not decode.
      EXPECT_NE(source.find("caf\xEF\xBF\xBD.mp3"), std::string::npos) << source;
    } else {
      EXPECT_TRUE(exists(source)) << source;
    }
    // The new names come from the tag, which is text.
    EXPECT_FALSE(object.contains("target_base64"));
    EXPECT_TRUE(exists(object["target"].get<std::string>()));
  }
  EXPECT_EQ(files, 2);
  // Of the two files one has such a name; the field is absent for the other.
  EXPECT_EQ(CountOf(done.out, "source_base64"), 1u) << done.out;
  EXPECT_EQ(nlohmann::json::parse(summaryLine(done.out))["type"], "summary");
}

/// What the program drew on a terminal of `columns` columns, and how it ended.
struct Drawn {
  // Stays -1 when the terminal could not be opened or the program did not exit by itself.
  int status = -1;
  std::string shown;
};

/// With `typeCtrlC`, Ctrl+C is typed on the terminal once the bar shows.
Drawn RunOnTerminal(const TempDir& home, const std::vector<std::string>& arguments, int columns,
                    bool typeCtrlC = false) {
  const std::string outPath = home / "out.txt";
  const std::string homeVar = "HOME=" + home.path();
  const std::string configVar = "XDG_CONFIG_HOME=" + home.path() + "/.config";
  // Held until execve, since argv points into these strings.
  std::vector<std::string> texts{ORVANTA_CLI};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  int terminal = -1;
  // The child gets the new terminal as its standard input, output and error, with the window size
  // the bar is measured against.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    // Standard error stays on the terminal; the results go to a file.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const char* envp[] = {homeVar.c_str(), configVar.c_str(), "LC_ALL=C", nullptr};
    execve(argv[0], argv.data(), const_cast<char**>(envp));
    // Reached when execve fails. _exit leaves out the exit handlers and buffers inherited from the
    // test.
    _exit(127);
  }
  Drawn drawn;
  char buffer[4096];
  bool typed = false;
  // On Linux the read fails once the child's side of the terminal is closed, which ends the loop.
  // Reading comes before waitpid because a full terminal buffer would stall the child.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
    drawn.shown.append(buffer, n);
    // A draw starts with a carriage return and "[". Byte 3 is Ctrl+C, which the terminal turns
    // into SIGINT; it is typed once.
    if (typeCtrlC && !typed && drawn.shown.find("\r[") != std::string::npos)
      typed = write(terminal, "\x03", 1) == 1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(terminal);
  drawn.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return drawn;
}

class BarWidthTest : public ::testing::TestWithParam<int> {};

TEST_P(BarWidthTest, EveryDrawFitsTheLineOrThereIsNone) {
  const int columns = GetParam();
  TempDir home;
  WriteSongs(home / "music", 2000);
  const Drawn drawn = RunOnTerminal(
      home, {"-a", "copy", "-t", home / "copies", "--no-log", home / "music"}, columns);
  ASSERT_EQ(drawn.status, ExitDone) << drawn.shown;
  // Nothing but the bar went to the terminal, so a line end means a draw
  // that wrapped.
  EXPECT_EQ(drawn.shown.find('\n'), std::string::npos) << drawn.shown.substr(0, 400);
  const std::string erase = "\x1b[K";
  std::size_t draws = 0;
  for (std::size_t at = drawn.shown.find("\r["); at != std::string::npos;
       at = drawn.shown.find("\r[", at + 1)) {
    const std::size_t end = drawn.shown.find(erase, at);
    ASSERT_NE(end, std::string::npos);
    // end - at counts the carriage return, which takes no column. The rest must be below the
    // width: on 80 columns at most 79 characters, so that the line does not wrap.
    EXPECT_LT(end - at - 1, static_cast<std::size_t>(columns)) << drawn.shown.substr(at, end - at);
    ++draws;
  }
  // Too narrow for a bar of ten places: none.
  if (columns < 24)
    EXPECT_EQ(draws, 0u);
  else
    EXPECT_GE(draws, 1u);
}

// 12 and 25 lie on either side of the limit of 24, so both outcomes are covered.
INSTANTIATE_TEST_SUITE_P(Columns, BarWidthTest, ::testing::Values(12, 25, 40, 80, 200));

TEST(BarTest, CtrlCOnTheTerminalTakesTheBarAwayAndEndsWith130) {
  TempDir home;
  WriteSongs(home / "music", 3000);
  const Drawn drawn = RunOnTerminal(
      home, {"-a", "copy", "-t", home / "copies", "--no-log", home / "music"}, 80, true);
  EXPECT_EQ(drawn.status, ExitInterrupted) << drawn.shown.substr(0, 400);
  // The terminal's "^C" lands on the bar's line, which goes with it.
  const std::string erase = "\r\x1b[K";
  ASSERT_GE(drawn.shown.size(), erase.size());
  EXPECT_EQ(drawn.shown.substr(drawn.shown.size() - erase.size()), erase);
  const std::string summary = summaryLine(readFile(home / "out.txt"));
  // The last 13 characters are ", interrupted": comma, space and 11 letters.
  EXPECT_EQ(summary.substr(summary.size() - 13), ", interrupted") << summary;
}

struct ListCase {
  const char* name;
  std::vector<std::string> options;
  /// The list: "|" ends each name.
  std::string list;
  // Ends names with a zero byte instead of a newline, so a name may contain a newline itself.
  bool nul;
  // Feeds the list through standard input, with "-" as its name.
  bool fromInput;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.name; }

class FileListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FileListTest, RenamesEveryFileTheListNames) {
  const ListCase& c = GetParam();
  TempDir home;
  std::filesystem::create_directories(home / "music");
  writeFile(home / "music/-dash.mp3", taggedFile({"Dash", "Band", "", "", "", 1}));
  writeFile(home / "music/new\nline.mp3", taggedFile({"Line", "Band", "", "", "", 1}));
  writeFile(home / "music/plain.mp3", taggedFile({"Plain", "Band", "", "", "", 1}));
  std::string list;
  // "plain.mp3|-dash.mp3" gives two names of which the last has no end mark, which must still
  // count.
  for (const char ch : c.list) list += ch == '|' ? (c.nul ? '\0' : '\n') : ch;
  writeFile(home / "list", list);
  std::vector<std::string> arguments{"--json"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(c.fromInput ? "-" : home / "list");
  // Started in the music folder, because the names in the lists are relative.
  const Finished done =
      runCli(home, arguments, home / "music", c.fromInput ? home / "list" : "");
  ASSERT_EQ(done.status, ExitDone) << done.err;
  // Each list names two files; the empty name in "-dash.mp3||plain.mp3" gives no result line.
  EXPECT_EQ(resultLines(done.out).size(), 2u) << done.out;
  // plain.mp3 is the file that the four lists share.
  EXPECT_TRUE(exists(home / "music/Band - Plain.mp3"));
  EXPECT_FALSE(exists(home / "music/plain.mp3"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FileListTest,
    ::testing::Values(
        ListCase{"Lines", {"--files-from"}, "plain.mp3|-dash.mp3|", false, false},
        ListCase{"LinesOnInput", {"--files-from"}, "-dash.mp3||plain.mp3", false, true},
        ListCase{"NulSeparated", {"-0", "--files-from"}, "new\nline.mp3|plain.mp3|", true, false},
        ListCase{"NulSeparatedOnInput", {"--null", "--files-from"}, "plain.mp3|-dash.mp3", true,
                 true}));

TEST(FileListTest, DashesEndTheOptionsBeforeNamesThatLookLikeOptions) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  writeFile(home / "music/-a.mp3", taggedFile({"Dash", "Band", "", "", "", 1}));
  // Without "--" the name could be taken for the option -a.
  const Finished done = runCli(home, {"--files", "--", "-a.mp3"}, home / "music");
  EXPECT_EQ(done.status, ExitDone) << done.err;
  EXPECT_TRUE(exists(home / "music/Band - Dash.mp3"));
}

TEST(VerboseTest, ShowsTheSettingsTheRunUses) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  writeFile(home / "music/a.mp3", taggedFile({"A", "B", "", "", "", 1}));
  const Finished json = runCli(home, {"-v", "--json", "-n", "-a", "copy", "-t", home / "out",
                                      "-s", "replace:+", "-p", "%T", home / "music"});
  ASSERT_EQ(json.status, ExitDone) << json.err;
  const nlohmann::json settings = nlohmann::json::parse(linesOf(json.out).front());
  // The whole object is compared, so a key added to the settings must be added here.
  EXPECT_EQ(settings, (nlohmann::json{{"type", "settings"},
                                      {"source", home / "music"},
                                      {"target", home / "out"},
                                      {"action", "copy"},
                                      {"pattern", "%T"},
                                      {"spaces", "replace:+"},
                                      {"tags", "2,1"},
                                      {"log", nullptr}}));

  const Finished text =
      runCli(home, {"-v", "-n", "-a", "rename", "--no-log", home / "music"});
  ASSERT_EQ(text.status, ExitDone) << text.err;
  // The / binds before the +, so the path is joined first and the text put around it.
  EXPECT_NE(text.err.find("orvanta-cli: source: " + home / "music" + "\n"), std::string::npos)
      << text.err;
  EXPECT_NE(text.err.find("orvanta-cli: action: rename\n"), std::string::npos) << text.err;
  // One result and the summary; the settings went to standard error, unlike with --json.
  EXPECT_EQ(linesOf(text.out).size(), 2u) << "the result lines stay on standard output";
}

}  // namespace
}  // namespace cli_tests
