// The real orvanta-cli on real folders: a preview changes nothing and is what
// the run then does, the JSON reads back, the exit statuses, the settings
// store, and Ctrl+C as a real signal.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/TagBytes.h"

namespace cli_tests {
namespace {

/// Every entry below `folder` with its mode, modification time and a hash
/// of its bytes, so that a preview can be shown to have changed nothing.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Keys are paths, so an entry added or removed shows up as well as a changed one. Access times
  // are left out, since a preview may read files.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st;
    // lstat describes a symbolic link itself and not what it points to.
    lstat(entry.path().c_str(), &st);
    // Folders and other entries get the hash of an empty text, so for them mode and time count.
    const std::string bytes = entry.is_regular_file() ? readFile(entry.path().string()) : "";
    files[entry.path().string()] =
        std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
        std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

/// A home with a music folder where the runs meet every case: tagged files,
/// two of one name, a file already named as its tag says, a name that the
/// run itself takes away and gives again, a file without a tag, a
/// read-only file and a sub-folder.
class MusicFolder : public ::testing::Test {
 protected:
  // Seven files lie in the folder itself and one in sub, eight in all. Seven have a tag; the order
  // of the walk decides which of one.mp3 and two.mp3 gets the shared name.
  MusicFolder() {
    std::filesystem::create_directories(musicPath + "/sub");
    writeFile(in("one.mp3"), taggedFile({"Waterloo", "Abba", "", "1974", "", 13}));
    // Same artist and title, so the same new name; the year differs, which keeps the two files'
    // bytes apart.
    writeFile(in("two.mp3"), taggedFile({"Waterloo", "Abba", "", "1976", "", 13}));
    writeFile(in("Queen - Bohemian Rhapsody.mp3"),
              taggedFile({"Bohemian Rhapsody", "Queen", "", "", "", 17}));
    // x.mp3's new name is y's old one: free or taken by the order of the walk.
    writeFile(in("x.mp3"), taggedFile({"y", "Chain", "", "", "", 1}));
    writeFile(in("Chain - y.mp3"), taggedFile({"z", "Chain", "", "", "", 1}));
    writeFile(in("untagged.mp3"), untaggedFile());
    writeFile(in("locked.mp3"), taggedFile({"Locked", "Safe", "", "", "", 2}));
    // Read-only for its bytes: renaming asks for write permission on the folder, not on the file.
    chmod(in("locked.mp3").c_str(), 0444);
    writeFile(in("sub/deep.mp3"), taggedFile({"Deep", "Below", "", "", "", 3}));
  }

  std::string in(const std::string& name) const { return musicPath + "/" + name; }

  // Declared before musicPath, whose initializer reads it; members are built in the order of
  // declaration.
  TempDir home;
  TempDir out;
  const std::string musicPath = home / "music";
};

struct ActionCase {
  const char* action;
  bool recursive;
};

std::ostream& operator<<(std::ostream& out, const ActionCase& c) {
  return out << c.action << (c.recursive ? " recursive" : "");
}

// MusicFolder is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class PreviewTest : public MusicFolder, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PreviewTest, ChangesNothingAndIsWhatTheRunDoes) {
  // -t is passed for rename too, so the three actions share one command line.
  std::vector<std::string> arguments{"-a", GetParam().action, "-t",     out.path(),
                                     "-l", home / "run.log",  "--json", musicPath};
  if (GetParam().recursive) arguments.push_back("-r");
  std::vector<std::string> preview = arguments;
  preview.push_back("-n");

  // Two snapshots, since a copy or move writes to the target and the log goes to the home.
  const auto before = Snapshot(home.path());
  const auto targetBefore = Snapshot(out.path());
  const Finished shown = runCli(home, preview);
  EXPECT_EQ(Snapshot(home.path()), before) << "the preview changed a file";
  EXPECT_EQ(Snapshot(out.path()), targetBefore) << "the preview changed a file";
  EXPECT_FALSE(exists(home / "run.log"));
  EXPECT_FALSE(exists(home / ".config"));

  // The same command without -n, on files the preview left alone, so the two outputs must agree
  // line by line.
  const Finished done = runCli(home, arguments);
  EXPECT_EQ(resultLines(shown.out), resultLines(done.out));
  nlohmann::json shownSummary = nlohmann::json::parse(summaryLine(shown.out));
  const nlohmann::json doneSummary = nlohmann::json::parse(summaryLine(done.out));
  EXPECT_EQ(shownSummary["preview"], true);
  EXPECT_EQ(doneSummary["preview"], false);
  // The preview flag is the one field allowed to differ; it is made equal so that the rest can be
  // compared as a whole.
  shownSummary["preview"] = false;
  EXPECT_EQ(shownSummary, doneSummary);
  EXPECT_EQ(shown.status, done.status);
  // Two empty outputs would also be equal; this makes sure that the files were reported.
  EXPECT_GE(linesOf(done.out).size(), 7u);
  // Holds for a copy too, which leaves the sources alone but writes run.log into the home.
  EXPECT_NE(Snapshot(home.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Actions, PreviewTest,
                         ::testing::Values(ActionCase{"copy", false}, ActionCase{"move", false},
                                           ActionCase{"rename", false}, ActionCase{"copy", true},
                                           ActionCase{"move", true}, ActionCase{"rename", true}));

// Nothing is copied in a preview, so the second Waterloo must be found taken by remembering the
// name promised to the first. Which file is second depends on the walk, hence the counts.
TEST_F(MusicFolder, PreviewShowsANameTakenByAnEarlierFileAsTaken) {
  const Finished shown = runCli(home, {"-n", "-a", "copy", "-t", out.path(), musicPath});
  int waterloo = 0;
  int taken = 0;
  for (const std::string& line : linesOf(shown.out)) {
    if (line.find("-> " + out.path() + "/Abba - Waterloo.mp3") == std::string::npos) continue;
    ++waterloo;
    if (line.find(": skipped: taken") != std::string::npos) ++taken;
  }
  EXPECT_EQ(waterloo, 2);
  EXPECT_EQ(taken, 1);
}

TEST_F(MusicFolder, JsonReadsBackAndMatchesTheDisk) {
  const Finished done =
      runCli(home, {"--json", "-a", "copy", "-t", out.path(), "--no-log", "-r", musicPath});
  // Two of the files are skipped, which is enough for the problem status.
  EXPECT_EQ(done.status, ExitProblems);
  const std::vector<std::string> lines = linesOf(done.out);
  ASSERT_FALSE(lines.empty());
  std::map<std::string, int> statuses;
  // Stops before the last line, which is the summary and has other keys.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const nlohmann::json object = nlohmann::json::parse(lines[i]);
    ASSERT_TRUE(object.is_object());
    EXPECT_EQ(object["type"], "file");
    // The keys are present on each file's line, with null where there is nothing to say, so a
    // script need not test for them.
    for (const char* key : {"source", "target", "status", "error", "message"})
      EXPECT_TRUE(object.contains(key)) << key << " in " << lines[i];
    const std::string status = object["status"];
    ++statuses[status];
    // "taken" and "no-tag" are decisions of the run and carry no system error number.
    EXPECT_TRUE(object["error"].is_null());
    if (status == "copied") {
      EXPECT_TRUE(exists(object["target"].get<std::string>()));
      EXPECT_EQ(readFile(object["target"]), readFile(object["source"]));
    }
    if (status == "no-tag") {
      EXPECT_TRUE(object["target"].is_null());
    }
  }
  // Eight files: one Waterloo is taken and the untagged one has no name, so six are copied. x.mp3
  // and Chain - y.mp3 do not clash, because the copies go to another folder.
  EXPECT_EQ(statuses["copied"], 6);
  EXPECT_EQ(statuses["taken"], 1);
  EXPECT_EQ(statuses["no-tag"], 1);
  // The sub-folder is made again below the target.
  EXPECT_TRUE(exists(out / "sub/Below - Deep.mp3"));

  const nlohmann::json summary = nlohmann::json::parse(lines.back());
  EXPECT_EQ(summary, (nlohmann::json{{"type", "summary"},
                                     {"total", 8},
                                     {"skipped", 2},
                                     {"processed", 6},
                                     {"interrupted", false},
                                     {"preview", false}}));
  EXPECT_EQ(done.err.find("\x1b"), std::string::npos) << "a bar on a stream that is no terminal";
}

TEST_F(MusicFolder, QuietShowsTheProblemsAloneAndJsonEveryFileStill) {
  // With -n the folder stays as it is, so the three runs below see the same files.
  const std::vector<std::string> run{"-a", "rename", "--no-log", "-n", musicPath};
  const auto with = [&](std::vector<std::string> more) {
    // Puts the common arguments in front, the extra options behind them.
    more.insert(more.begin(), run.begin(), run.end());
    const Finished done = runCli(home, more);
    EXPECT_EQ(done.status, ExitProblems) << done.err;
    return linesOf(done.out);
  };
  const std::vector<std::string> every = with({});
  std::vector<std::string> problems;
  for (const std::string& line : every) {
    if (line.find(": skipped: ") != std::string::npos || line.find(": failed: ") != std::string::npos)
      problems.push_back(line);
  }
  // The file without a tag, and one of the two that want one name.
  ASSERT_EQ(problems.size(), 2u) << testing::PrintToString(every);
  // -q keeps the summary, so it is added to the problems expected.
  problems.push_back(every.back());
  EXPECT_EQ(with({"-q"}), problems);
  const std::vector<std::string> json = with({"-q", "--json"});
  // Under --json the quiet option takes no line away: there are as many as in the full text
  // output.
  ASSERT_EQ(json.size(), every.size());
  for (std::size_t i = 0; i + 1 < json.size(); ++i)
    EXPECT_EQ(nlohmann::json::parse(json[i])["type"], "file") << json[i];
}

TEST_F(MusicFolder, FailureCarriesTheSystemsNumber) {
  // A folder at the new path is not a taken name: the copy is tried, and fails.
  std::filesystem::create_directories(out / "Queen - Bohemian Rhapsody.mp3");
  // The preview runs first: after the real copy the other names in the target would be taken.
  const Finished shown = runCli(home, {"-n", "--json", "-a", "copy", "-t", out.path(), musicPath});
  const Finished done = runCli(home, {"--json", "-a", "copy", "-t", out.path(), musicPath});
  // A preview refuses the folder's place as the copy does.
  EXPECT_EQ(resultLines(shown.out), resultLines(done.out));
  int failed = 0;
  for (const std::string& line : linesOf(done.out)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    // value() falls back to an empty text for the summary line, which has no status.
    if (object.value("status", "") != "failed") continue;
    ++failed;
    // 17 is EEXIST on Linux, the number behind "File exists" in the message below.
    EXPECT_EQ(object["error"], 17);
    EXPECT_EQ(object["target"], out / "Queen - Bohemian Rhapsody.mp3");
  }
  EXPECT_EQ(failed, 1);
  // The system's words first, then what could not be done.
  EXPECT_NE(done.err.find("orvanta-cli: " + out / "Queen - Bohemian Rhapsody.mp3" +
                          ": File exists (cannot put the file there)\n"),
            std::string::npos)
      << done.err;
  EXPECT_EQ(done.status, ExitProblems);
}

/// One option of the table and what the run it gives does to one file.
struct OptionRun {
  const char* name;
  std::vector<std::string> options;
  const char* status;
  /// The new path, "@" standing for the source folder, "%" for the target
  /// and "#" for the home.
  const char* target;
  // Whether the run leaves a log, be it the stored one or the one given with -l.
  bool log;
};

std::ostream& operator<<(std::ostream& out, const OptionRun& c) { return out << c.name; }

class OptionRunTest : public ::testing::TestWithParam<OptionRun> {};

TEST_P(OptionRunTest, RunsAsTheOptionSays) {
  TempDir home;
  const std::string music = home / "music";
  const std::string target = home / "target";
  std::filesystem::create_directories(music);
  std::filesystem::create_directories(target);
  // The stored settings: a copy into the target, the default pattern, a log.
  std::filesystem::create_directories(home / ".config/Orvanta");
  // CopyMoveRename 0 is the copy, and LogCheckBox 1 with LogLabel turns on stored.log. The cases
  // start from these values.
  writeFile(home / ".config/Orvanta/Config.reg",
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\r\n"
            "\"NewName\"=\"%A - %T\"\r\n"
            "\"CopyMoveRename\"=dword:00000000\r\n"
            "\"LogCheckBox\"=dword:00000001\r\n"
            "\"LogLabel\"=\"" +
                home.path() +
                "/stored.log\"\r\n"
                "\"FromDir\"=\"" +
                music + "\"\r\n\"ToDir\"=\"" + target + "\"\r\n");
  // Blanks inside artist and title, so that the treatment of spaces shows in the name; album and
  // year serve the %B and %Y case.
  writeFile(music + "/a.mp3", taggedFile({"Water loo", "Ab ba", "Gold", "1974", "", 13}));

  std::vector<std::string> arguments{"--json"};
  // "@" in front stands for the home, whose path is not known when the table is built.
  for (const std::string& option : GetParam().options)
    arguments.push_back(option[0] == '@' ? home.path() + "/" + option.substr(1) : option);
  const Finished done = runCli(home, arguments);
  ASSERT_EQ(done.status, ExitDone) << done.err;
  const std::vector<std::string> lines = linesOf(done.out);
  // One result and the summary.
  ASSERT_EQ(lines.size(), 2u) << done.out;
  const nlohmann::json result = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(result["status"], GetParam().status);
  std::string expected = GetParam().target;
  // The paths put in start with "/", so at most one of the three replacements applies. "%/x.mp3"
  // becomes the target folder plus "/x.mp3".
  if (expected[0] == '@') expected = music + expected.substr(1);
  if (expected[0] == '%') expected = target + expected.substr(1);
  if (expected[0] == '#') expected = home.path() + expected.substr(1);
  EXPECT_EQ(result["target"], expected);
  EXPECT_TRUE(exists(expected));
  // Looks for both logs, so a case without logging proves that neither was made.
  EXPECT_EQ(exists(home / "stored.log") || exists(home / "given.log"), GetParam().log);
}

// The treatment of spaces reaches the pattern's own blanks around the dash: "Ab ba - Water loo"
// becomes "Abba-Waterloo" or "Ab_ba_-_Water_loo". --files renames in place and keeps no log,
// although the stored settings ask for a copy and a log.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionRunTest,
    ::testing::Values(
        OptionRun{"StoredSettings", {}, "copied", "%/Ab ba - Water loo.mp3", true},
        OptionRun{"Pattern", {"-p", "%Y %B %T"}, "copied", "%/1974 Gold Water loo.mp3", true},
        OptionRun{"SpacesRemove", {"-s", "remove"}, "copied", "%/Abba-Waterloo.mp3", true},
        OptionRun{
            "SpacesReplace", {"--spaces", "replace:_"}, "copied", "%/Ab_ba_-_Water_loo.mp3", true},
        OptionRun{"SpacesKeep", {"-s", "keep"}, "copied", "%/Ab ba - Water loo.mp3", true},
        OptionRun{"Rename", {"-a", "rename"}, "renamed", "@/Ab ba - Water loo.mp3", true},
        OptionRun{"Move", {"--action", "move"}, "moved", "%/Ab ba - Water loo.mp3", true},
        OptionRun{"Target",
                  {"-t", "@elsewhere/deeper"},
                  "copied",
                  "#/elsewhere/deeper/Ab ba - Water loo.mp3",
                  true},
        OptionRun{"Folder", {"@music"}, "copied", "%/Ab ba - Water loo.mp3", true},
        OptionRun{"NoLog", {"--no-log"}, "copied", "%/Ab ba - Water loo.mp3", false},
        OptionRun{"Log", {"-l", "@given.log"}, "copied", "%/Ab ba - Water loo.mp3", true},
        OptionRun{
            "Files", {"--files", "@music/a.mp3"}, "renamed", "@/Ab ba - Water loo.mp3", false}));

struct StatusCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c) { return out << c.name; }

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

// The folder mixed holds a tagged and an untagged file, so one of the two is skipped.
TEST_P(ExitStatusTest, Ends) {
  TempDir home;
  std::filesystem::create_directories(home / "tagged");
  std::filesystem::create_directories(home / "mixed");
  std::filesystem::create_directories(home / "empty");
  writeFile(home / "tagged/a.mp3", taggedFile({"A", "B", "", "", "", 1}));
  writeFile(home / "mixed/a.mp3", taggedFile({"A", "B", "", "", "", 1}));
  writeFile(home / "mixed/b.mp3", untaggedFile());
  writeFile(home / "not-a-log.txt", "hello\r\n");
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(argument[0] == '@' ? home.path() + "/" + argument.substr(1) : argument);
  EXPECT_EQ(runCli(home, arguments).status, GetParam().status);
}

// 0 is a run without problems, an empty folder included; 1 a run that skipped or failed a file; 2
// a command that could not begin. A missing folder is therefore 2, a missing file given with
// --files 1.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ExitStatusTest,
    ::testing::Values(StatusCase{"EveryFileProcessed", {"-a", "rename", "--no-log", "@tagged"}, 0},
                      StatusCase{"NothingToDo", {"-a", "rename", "--no-log", "@empty"}, 0},
                      StatusCase{"AFileSkipped", {"-a", "rename", "--no-log", "@mixed"}, 1},
                      StatusCase{"PreviewOfASkip", {"-n", "-a", "rename", "@mixed"}, 1},
                      StatusCase{"FolderMissing", {"--no-log", "@missing"}, 2},
                      StatusCase{"UsageError", {"--action", "shred", "@tagged"}, 2},
                      StatusCase{"FileMissing", {"--files", "@missing.mp3"}, 1},
                      StatusCase{"FilesRenamed", {"--files", "@tagged/a.mp3"}, 0},
                      StatusCase{"UndoOfAMissingLog", {"undo", "@missing.log"}, 2},
                      StatusCase{"UndoOfAnotherFile", {"undo", "@not-a-log.txt"}, 2}));

/// A command line that is refused: status 2, one message that starts with
/// the program's name, and not a file changed.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  /// What the message says.
  const char* says;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ChangesNothing) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  writeFile(home / "music/a.mp3", taggedFile({"A", "B", "", "", "", 1}));
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(argument[0] == '@' ? home.path() + "/" + argument.substr(1) : argument);
  // Taken after the test's own files are made, so that a log, a settings folder or a target
  // created by the refused command would show.
  const auto before = Snapshot(home.path());
  // Started in the music folder, where a copy "next to itself" would land.
  const Finished done = runCli(home, arguments, home / "music");
  EXPECT_EQ(done.status, ExitUsage) << done.err;
  // rfind with position 0 tests for a prefix: it looks at the start and nowhere else.
  EXPECT_EQ(done.err.rfind("orvanta-cli: ", 0), 0u) << done.err;
  EXPECT_NE(done.err.find(GetParam().says), std::string::npos) << done.err;
  EXPECT_EQ(done.out, "");
  EXPECT_EQ(Snapshot(home.path()), before);
}

// The last field is a fragment of the message, such as the option at fault or the one to use
// instead.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"NoFolderAndNoneStored", {}, "no FOLDER given"},
        RefusalCase{"CopyIntoItsOwnFolder", {"-a", "copy", "-t", "@music", "@music"}, "-a rename"},
        RefusalCase{"MoveIntoItsOwnFolder", {"-a", "move", "@music"}, "-a rename"},
        RefusalCase{"FilesWithActionAndTarget",
                    {"--files", "@music/a.mp3", "-a", "copy", "-t", "@out"},
                    "--to and --action"},
        RefusalCase{"FilesWithLog", {"--files", "@music/a.mp3", "-l", "@run.log"}, "--log"},
        RefusalCase{"ReplaceByTwoCharacters", {"-s", "replace:ab", "-a", "rename", "@music"},
                    "one character"},
        RefusalCase{"FlagGivenAValue", {"--dry-run=yes", "-a", "rename", "@music"}, "dry-run"},
        RefusalCase{"LogThatCannotBeCreated",
                    {"-a", "rename", "-l", "@nonexistent/dir/run.log", "@music"},
                    "run.log: No such file or directory"},
        RefusalCase{"ListThatCannotBeRead", {"--files-from", "@missing.txt"}, "missing.txt"}));

// Action 2 is the rename and the log is off, so a run with these settings needs no option but the
// folder.
const std::string StoreText =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\r\n"
    "\"NewName\"=\"%T by %A\"\r\n"
    "\"CopyMoveRename\"=dword:00000002\r\n"
    "\"LogCheckBox\"=dword:00000000\r\n";

TEST(SettingsTest, DefaultsComeFromTheStoreWhichStaysAsItWas) {
  TempDir home;
  std::filesystem::create_directories(home / ".config/Orvanta");
  std::filesystem::create_directories(home / "music");
  const std::string store = home / ".config/Orvanta/Config.reg";
  writeFile(store, StoreText);
  writeFile(home / "music/a.mp3", taggedFile({"Title", "Artist", "", "", "", 1}));
  const auto before = Snapshot(home / ".config");

  const Finished done = runCli(home, {home / "music"});
  EXPECT_EQ(done.status, ExitDone) << done.err;
  EXPECT_TRUE(exists(home / "music/Title by Artist.mp3"));
  // Compares the store file alone; other entries in the folder are not looked at. The modification
  // time is part of the value, so writing the same bytes again would fail.
  EXPECT_EQ(Snapshot(home / ".config")[store], before.at(store));
}

TEST(SettingsTest, APreviewLeavesTheSettingsFolderAsItWas) {
  TempDir home;
  std::filesystem::create_directories(home / ".config/Orvanta");
  std::filesystem::create_directories(home / "music");
  writeFile(home / ".config/Orvanta/Config.reg", StoreText);
  writeFile(home / "music/a.mp3", taggedFile({"Title", "Artist", "", "", "", 1}));
  const auto before = Snapshot(home / ".config");

  const Finished shown = runCli(home, {"-n", home / "music"});
  EXPECT_EQ(shown.status, ExitDone) << shown.err;
  // Here the whole folder must match, names and times included, which is stricter than for a real
  // run.
  EXPECT_EQ(Snapshot(home / ".config"), before);
}

TEST(SettingsTest, NothingIsWrittenWhereNothingIsStored) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  // The music folder is empty, since what counts is the settings folder that must not appear.
  runCli(home, {"-a", "rename", "--no-log", home / "music"});
  EXPECT_FALSE(exists(home / ".config"));
}

TEST(SettingsTest, SaveStoresTheOptionsForTheWindow) {
  TempDir home;
  std::filesystem::create_directories(home / ".config/Orvanta");
  std::filesystem::create_directories(home / "music");
  writeFile(home / ".config/Orvanta/Config.reg", StoreText);
  // The store starts with pattern "%T by %A" and action 2; both are replaced, and the source
  // folder is added, while LogCheckBox keeps its 0.
  runCli(home, {"--save", "-p", "%A_%T", "-a", "copy", "-t", home / "copies", home / "music"});
  const std::string stored = readFile(home / ".config/Orvanta/Config.reg");
  EXPECT_NE(stored.find("\"NewName\"=\"%A_%T\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"CopyMoveRename\"=dword:00000000"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"FromDir\"=\"" + home.path() + "/music\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"LogCheckBox\"=dword:00000000"), std::string::npos) << stored;
}

// The parameter chooses JSON or text output.
class InterruptTest : public ::testing::TestWithParam<bool> {};

TEST_P(InterruptTest, CtrlCStopsAfterTheFileInHandAndTheSummaryFollows) {
  const bool json = GetParam();
  TempDir home;
  std::filesystem::create_directories(home / "music");
  // Enough files that the run is still busy when the signal arrives; the checks below need
  // processed to stay under this number.
  constexpr int Files = 4000;
  for (int i = 0; i < Files; ++i) {
    TagFields fields{"Song " + std::to_string(i), "Band", "", "", "", 1};
    writeFile(home.path() + "/music/" + std::to_string(i) + ".mp3", "audio" + tagBlock(fields));
  }
  std::vector<std::string> arguments{"-a", "rename", "-l", home / "run.log", home / "music"};
  if (json) arguments.push_back("--json");
  // Started without waiting, so the test can signal it while it works.
  CliProcess process(home, arguments);
  // Wait for the first results: the run is under way.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A signal sent before the program has set up its handler could end it, so the first output is
  // awaited, for at most 30 seconds.
  while (process.outSoFar().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(process.pid(), SIGINT);
  const Finished done = process.wait();

  // A process killed by a signal has no exit status and shows as -1 here.
  ASSERT_EQ(done.status, ExitInterrupted) << "ended by the signal, not by the run";
  const std::vector<std::string> lines = linesOf(done.out);
  ASSERT_FALSE(lines.empty());
  const std::string summary = lines.back();
  int processed = 0;
  if (json) {
    const nlohmann::json object = nlohmann::json::parse(summary);
    EXPECT_EQ(object["type"], "summary");
    // The total counts the files found, also those the run did not reach.
    EXPECT_EQ(object["total"], Files);
    EXPECT_EQ(object["skipped"], 0);
    EXPECT_EQ(object["interrupted"], true);
    processed = object["processed"];
  } else {
    EXPECT_EQ(summary.rfind("Total " + std::to_string(Files) + ", skipped 0, processed ", 0), 0u)
        << summary;
    const std::string interrupted = ", interrupted";
    // Checked before it is cut off, because the number is read from what remains.
    ASSERT_EQ(summary.substr(summary.size() - interrupted.size()), interrupted) << summary;
    const std::string counts = summary.substr(0, summary.size() - interrupted.size());
    // "Total 4000, skipped 0, processed 812" has its last space before 812, which is what stoi
    // gets.
    processed = std::stoi(counts.substr(counts.rfind(' ') + 1));
  }
  EXPECT_LT(processed, Files);
  // The summary is the extra line.
  EXPECT_EQ(static_cast<int>(lines.size()) - 1, processed) << "one line per file handled";
  // Every file handled is complete: renamed, or still under its old name.
  EXPECT_EQ(listNames(home / "music").size(), static_cast<std::size_t>(Files));
  const std::string log = readFile(home / "run.log");
  // The log gets its closing line even though the run was cut short.
  EXPECT_NE(log.find("Log file end: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TextAndJson, InterruptTest, ::testing::Bool());

class EndingSignalTest : public ::testing::TestWithParam<int> {};

// SIGTERM and SIGHUP end a process by default, so an exit status of its own shows that the program
// handled them.
TEST_P(EndingSignalTest, StopsAfterTheFileInHandAsCtrlCDoes) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  constexpr int Files = 4000;
  for (int i = 0; i < Files; ++i)
    writeFile(home.path() + "/music/" + std::to_string(i) + ".mp3",
              "audio" + tagBlock({"Song " + std::to_string(i), "Band", "", "", "", 1}));
  CliProcess process(home, {"-a", "rename", "-l", home / "run.log", home / "music"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (process.outSoFar().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(process.pid(), GetParam());
  const Finished done = process.wait();

  ASSERT_NE(done.status, -1) << "ended by the signal, not by the run";
  // The exact number is left open; it just may not claim that the run was finished.
  EXPECT_NE(done.status, ExitDone);
  const std::vector<std::string> lines = linesOf(done.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Total " + std::to_string(Files) + ", skipped 0, processed ", 0), 0u)
      << lines.back();
  EXPECT_EQ(listNames(home / "music").size(), static_cast<std::size_t>(Files));
  EXPECT_NE(readFile(home / "run.log").find("Log file end: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGHUP));

TEST(RecursiveTest, ATargetInsideTheSourceIsLeftOutWhateverPathNamesIt) {
  TempDir home;
  std::filesystem::create_directories(home / "music/sub");
  std::filesystem::create_directories(home / "music/out");
  writeFile(home / "music/top.mp3", taggedFile({"Top", "Band", "", "", "", 1}));
  writeFile(home / "music/sub/deep.mp3", taggedFile({"Deep", "Band", "", "", "", 1}));
  // home/link/out and home/music/out are one folder, which comparing the paths as text would miss.
  std::filesystem::create_directory_symlink(home / "music", home / "link");
  // The target already holds a copy from an earlier run.
  writeFile(home / "music/out/Band - Old.mp3", taggedFile({"Old", "Band", "", "", "", 1}));
  // The move follows the copy on the same tree and finds its names taken in the target, so the
  // count below holds for both.
  for (const char* action : {"copy", "move"}) {
    SCOPED_TRACE(action);
    const Finished done =
        runCli(home, {"-a", action, "-r", "--no-log", "-t", home / "link/out", home / "music"});
    // An out inside out would mean that the walk entered the target and copied its own results.
    EXPECT_FALSE(exists(home / "music/out/out")) << done.out;
    // The old copy, "Band - Top.mp3" and the folder sub.
    EXPECT_EQ(listNames(home / "music/out").size(), 3u) << done.out;
  }
}

TEST(ProgressTest, ABarOnATerminalRedrawnAtMostTwentyTimesASecondAndGoneAtTheEnd) {
  TempDir home;
  std::filesystem::create_directories(home / "music");
  constexpr int Files = 3000;
  for (int i = 0; i < Files; ++i)
    writeFile(home.path() + "/music/" + std::to_string(i) + ".mp3",
              "audio" + tagBlock({"Song " + std::to_string(i), "Band", "", "", "", 1}));
  const std::string outPath = home / "out.txt";
  const std::string homeVar = "HOME=" + home.path();
  const std::string configVar = "XDG_CONFIG_HOME=" + home.path();
  const std::string folder = home / "music";
  const std::string target = home / "copies";
  struct winsize size {};
  size.ws_col = 100;
  size.ws_row = 24;
  int terminal = -1;
  // Taken before the fork, so the measured time covers the program's whole life and the draw limit
  // is not set too low.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard error stays on the terminal; the results go to a file.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    // The pointers lead to strings built before the fork, which the child holds a copy of until
    // execve.
    const char* argv[] = {ORVANTA_CLI,    "-a",       "copy",         "-t",
                          target.c_str(), "--no-log", folder.c_str(), nullptr};
    const char* envp[] = {homeVar.c_str(), configVar.c_str(), nullptr};
    execve(argv[0], const_cast<char**>(argv), const_cast<char**>(envp));
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  // Drained to the end before waitpid, for a full terminal buffer would block the program; on
  // Linux the read fails when the last user closes its side.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(terminal);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ExitDone);

  std::size_t draws = 0;
  // A carriage return and "[" open a draw, so the erasing sequence at the end is not counted.
  for (std::size_t at = shown.find("\r["); at != std::string::npos; at = shown.find("\r[", at + 1))
    ++draws;
  EXPECT_GE(draws, 1u) << shown;
  // Twenty a second, plus one for the draw at the very start: in half a second at most 11.
  EXPECT_LE(static_cast<double>(draws), 20 * seconds + 1) << draws << " draws in " << seconds;
  EXPECT_NE(shown.find(" files/s"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/" + std::to_string(Files) + " "), std::string::npos) << shown;
  // The last thing on the terminal takes the bar away.
  const std::string erase = "\r\x1b[K";
  // Keeps the subtraction in the next line from wrapping below zero.
  ASSERT_GE(shown.size(), erase.size());
  EXPECT_EQ(shown.substr(shown.size() - erase.size()), erase);
  // The results all went to standard output, none into the bar.
  EXPECT_EQ(linesOf(readFile(outPath)).size(), static_cast<std::size_t>(Files + 1));
}

}  // namespace
}  // namespace cli_tests
