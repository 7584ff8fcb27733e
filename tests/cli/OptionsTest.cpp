// The option table against the runs it gives: each command line, over a
// store or none, gives the settings, folders and log of its runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "core/ID3v2Tag.h"
#include "platform/Folders.h"
#include "tests/support/Fixtures.h"

namespace cli_tests {
namespace {

/// The table's paths are written the POSIX way; on Windows a leading "/" is
/// the root of the current drive and "\\" separates, so every platform runs
/// the same rows on its own paths.
const std::string Root = platform::rootOf(platform::currentFolder()).text;

// Slashes are turned into the platform's separator first, because the test for a leading one
// compares with that separator. Only then is the leading one replaced by Root, so "/t" becomes the
// root of the current drive followed by "t" on Windows. A relative path gets no root, and an empty
// one comes back empty.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::PathSeparator);
  if (!path.empty() && path.front() == platform::PathSeparator) path = Root + path.substr(1);
  return path;
}

/// A folder that exists everywhere, beside the root.
const std::string Existing = testing_support::temporaryFolder();

/// A store as the window might have left it.
StoredSettings Stored() {
  // Pattern, spaces choice, spaces text and action differ from what a plan gives without a store
  // ("%A - %T", NoChange, "_", Copy), so a row shows which source its values came from.
  StoredSettings s;
  s.NewName = "%T";
  s.SpacesNoChange = false;
  s.SpacesRemove = true;
  s.SpacesReplace = false;
  s.SpacesEdit = "-";
  // The store keeps the action as an index, not as the enum value.
  s.CopyMoveRename = IndexOf(FileAction::Move);
  s.LogCheckBox = true;
  s.LogLabel = Native("/logs/stored.log");
  // Folders that exist everywhere, so the stored ones are kept.
  s.FromDir = Root;
  s.ToDir = Existing;
  return s;
}

// One row of the table: the words after the program name, whether Stored() is passed along, and
// the plan expected. The log's state and path have fields of their own because Settings() does not
// fill them in, so settings.log and settings.logPath of a row are never compared.
struct PlanCase {
  const char* name;
  std::vector<std::string> arguments;
  bool stored;
  RunSettings settings;
  std::vector<std::string> folders;
  bool log;
  std::string logPath;
};

// gtest prints a parameter through this operator, so a failing row shows its name and not the
// bytes of the struct. It has to stay in the namespace of PlanCase to be found.
std::ostream& operator<<(std::ostream& out, const PlanCase& c) { return out << c.name; }

// Sets only the six fields given here. The others, among them the log and the tag sources, keep
// what RunSettings starts with.
RunSettings Settings(std::string from, std::string to, std::string pattern, SpacesChoice spaces,
                     std::string edit, FileAction action) {
  RunSettings settings;
  settings.fromDir = std::move(from);
  settings.toDir = std::move(to);
  settings.pattern = std::move(pattern);
  settings.spaces = spaces;
  settings.spacesEdit = std::move(edit);
  settings.action = action;
  return settings;
}

// Asked of the program and not written out, so the rows without a store hold wherever the default
// log lies.
const std::string DefaultLog = StoredSettings::DefaultLogPath();

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, GivesTheRun) {
  const PlanCase& c = GetParam();
  // The pointers lead into the strings of the parameter, which outlive the parse. No null pointer
  // is added at the end, as main would have one, so the parser has to go by the count.
  std::vector<const char*> argv{"orvanta-cli"};
  for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
  CliOptions options;
  // nullopt means that the run goes on; a value is the status to end with, as the help and usage
  // tests below expect. The assertion stops here because a plan from half-parsed options would
  // tell nothing.
  ASSERT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options), std::nullopt);
  // The start folder is handed in, not taken from the process, so relative arguments have a fixed
  // base: "music" becomes "/start/here/music" wherever the tests run.
  const BatchPlan plan =
      MakePlan(options, c.stored ? std::optional(Stored()) : std::nullopt, Native("/start/here"));
  EXPECT_EQ(plan.settings.fromDir, c.settings.fromDir);
  EXPECT_EQ(plan.settings.toDir, c.settings.toDir);
  EXPECT_EQ(plan.settings.pattern, c.settings.pattern);
  EXPECT_EQ(plan.settings.spaces, c.settings.spaces);
  EXPECT_EQ(plan.settings.spacesEdit, c.settings.spacesEdit);
  EXPECT_EQ(plan.settings.action, c.settings.action);
  // The first folder is also the fromDir of the settings: with "music" and "/abs/../other/" given,
  // fromDir is the "music" one and the list holds both.
  EXPECT_EQ(plan.folders, c.folders);
  EXPECT_EQ(plan.settings.log, c.log);
  EXPECT_EQ(plan.settings.logPath, c.logPath);
}

// An option goes before the store, and the store before the built-in values. "/abs/../other/"
// comes out as "/other", with the dots resolved and the last separator dropped. "keep" changes the
// choice but leaves the stored "-" as the spaces text, while "replace:+" sets both. "--no-log"
// turns the log off and leaves its path. Files given by "--files" do not become folders, so the
// stored folder stays.
INSTANTIATE_TEST_SUITE_P(
    Options, PlanTest,
    ::testing::Values(
        PlanCase{"NothingStoredNothingGiven",
                 {},
                 false,
                 Settings(Native("/start/here"), Native("/start/here"), "%A - %T",
                          SpacesChoice::NoChange, "_", FileAction::Copy),
                 {Native("/start/here")},
                 true,
                 DefaultLog},
        PlanCase{"StoredDefaults",
                 {},
                 true,
                 Settings(Root, Existing, "%T", SpacesChoice::Remove, "-", FileAction::Move),
                 {Root},
                 true,
                 Native("/logs/stored.log")},
        PlanCase{"EveryOptionOverrides",
                 {"-t", "out", "-p", "%A", "-a", "rename", "-s", "replace:+", "-l", "x.log",
                  "music", Native("/abs/../other/")},
                 true,
                 Settings(Native("/start/here/music"), Native("/start/here/out"), "%A",
                          SpacesChoice::Replace, "+", FileAction::Rename),
                 {Native("/start/here/music"), Native("/other")},
                 true,
                 Native("/start/here/x.log")},
        PlanCase{"LongNames",
                 {"--to", Native("/t"), "--pattern", "%T", "--action", "copy", "--spaces", "keep",
                  "--no-log", "."},
                 true,
                 Settings(Native("/start/here"), Native("/t"), "%T", SpacesChoice::NoChange, "-",
                          FileAction::Copy),
                 {Native("/start/here")},
                 false,
                 Native("/logs/stored.log")},
        PlanCase{"SpacesRemove",
                 {"-s", "remove"},
                 false,
                 Settings(Native("/start/here"), Native("/start/here"), "%A - %T",
                          SpacesChoice::Remove, "_", FileAction::Copy),
                 {Native("/start/here")},
                 true,
                 DefaultLog},
        PlanCase{"FilesKeepTheStoredFolder",
                 {"--files", "a.mp3", "b.mp3"},
                 true,
                 Settings(Root, Existing, "%T", SpacesChoice::Remove, "-", FileAction::Move),
                 {Root},
                 true,
                 Native("/logs/stored.log")}));

// The replacement has to reach both halves of the plan: the settings of the run and the settings
// to be stored. Otherwise the store would go on naming a folder that the run did not use.
TEST(PlanTest, StoredFolderThatCannotBeEnteredLeavesTheStartFolder) {
  StoredSettings stored = Stored();
  stored.FromDir = Native("/no/such/folder");
  const BatchPlan plan = MakePlan(CliOptions{}, stored, Native("/start/here"));
  EXPECT_EQ(plan.settings.fromDir, Native("/start/here"));
  EXPECT_EQ(plan.stored.FromDir, Native("/start/here"));
}

// The store holds three separate flags, so it can say none or several at once. With none set the
// choice is None, which is not the same as NoChange; with all three set, Replace is what remains.
TEST(PlanTest, StoredSpacesFlagsApplyInTurn) {
  StoredSettings stored = Stored();
  stored.SpacesNoChange = stored.SpacesRemove = stored.SpacesReplace = false;
  EXPECT_EQ(MakePlan(CliOptions{}, stored, "/").settings.spaces, SpacesChoice::None);
  stored.SpacesNoChange = stored.SpacesRemove = stored.SpacesReplace = true;
  EXPECT_EQ(MakePlan(CliOptions{}, stored, "/").settings.spaces, SpacesChoice::Replace);
}

// One spaces choice is stored as three flags, so "keep" must set its own and also clear
// SpacesRemove, which Stored() had set. The pattern and the log path, for which no option is
// given, come through from the store.
TEST(PlanTest, SaveStoresTheOptionsOverWhatWasStored) {
  const char* argv[] = {"orvanta-cli", "-a", "rename", "-s", "keep", "--save"};
  CliOptions options;
  // The count includes the program name and must match the array, here six entries; change both
  // together.
  ASSERT_EQ(ParseCommandLine(6, argv, options), std::nullopt);
  const StoredSettings saved = MakePlan(options, Stored(), "/").stored;
  EXPECT_EQ(saved.CopyMoveRename, IndexOf(FileAction::Rename));
  EXPECT_TRUE(saved.SpacesNoChange);
  EXPECT_FALSE(saved.SpacesRemove);
  EXPECT_FALSE(saved.SpacesReplace);
  EXPECT_EQ(saved.NewName, "%T");
  EXPECT_EQ(saved.LogLabel, Native("/logs/stored.log"));
}

// A round trip: the flags stored for a run without a store have to load as the choice that run
// used. The assertion on the run's own choice comes first, so the last line compares with what
// really applied.
TEST(PlanTest, SaveWithoutAStoreKeepsTheSpacesTheRunUsed) {
  const char* argv[] = {"orvanta-cli", "--save"};
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(2, argv, options), std::nullopt);
  const BatchPlan plan = MakePlan(options, std::nullopt, "/");
  ASSERT_EQ(plan.settings.spaces, SpacesChoice::NoChange);
  EXPECT_EQ(LoadedSpaces(SpacesChoice::NoChange, plan.stored), SpacesChoice::NoChange);
}

TEST(PlanTest, TagsGiveTheRunsOrderAndAreStoredAsTheChoice) {
  // std::pair deduces const char* from the literals, so "1" and "1,2" give pairs of one type
  // although their arrays differ in length. That is what lets the list be looped over.
  for (const auto& [text, sources] :
       {std::pair{"1", TagSources::Block}, std::pair{"1,2", TagSources::BlockThenID3v2},
        std::pair{"2,1", TagSources::ID3v2ThenBlock}}) {
    const char* argv[] = {"orvanta-cli", "--tags", text, "--save"};
    // New options for each round, so nothing from an earlier "--tags" can carry over into the
    // next.
    CliOptions options;
    ASSERT_EQ(ParseCommandLine(4, argv, options), std::nullopt);
    const BatchPlan plan = MakePlan(options, Stored(), "/");
    EXPECT_EQ(plan.settings.tagSources, sources) << text;
    EXPECT_EQ(plan.stored.TagSources, sources) << text;
  }
  // With neither a store nor "--tags", the order is the one that "2,1" asks for.
  const char* argv[] = {"orvanta-cli"};
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(1, argv, options), std::nullopt);
  EXPECT_EQ(MakePlan(options, std::nullopt, "/").settings.tagSources, TagSources::ID3v2ThenBlock);
}

// The parameter is the list of words after the program name.
class UsageErrorTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageErrorTest, EndsWithStatusTwo) {
  std::vector<const char*> argv{"orvanta-cli"};
  for (const std::string& argument : GetParam()) argv.push_back(argument.c_str());
  CliOptions options;
  ::testing::internal::CaptureStderr();
  // Not an ASSERT: leaving the test here would skip the call that ends the capture, and gtest
  // allows only one capture of stderr at a time.
  EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options), ExitUsage);
  // rfind from position 0 can match only at the very start, so 0 means that the message begins
  // with the program name, and npos that it does not.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("orvanta-cli: ", 0), 0u);
}

// Besides unknown words, the rows hold bad values and options that exclude each other. The text
// after "replace:" is refused when it is empty, longer than one character as in "ab", or a "/".
// "--tags" takes neither "2" alone nor a blank after the comma. "--files" does not go with "-a",
// "-l" or "-r", nor "-q" with "-v".
INSTANTIATE_TEST_SUITE_P(Options, UsageErrorTest,
                         ::testing::Values(std::vector<std::string>{"--bogus"},
                                           std::vector<std::string>{"-a", "delete"},
                                           std::vector<std::string>{"-s", "replace:"},
                                           std::vector<std::string>{"-s", "squash"},
                                           std::vector<std::string>{"-l", "x.log", "--no-log"},
                                           std::vector<std::string>{"-n", "--save"},
                                           std::vector<std::string>{"--files", "a.mp3", "-t"},
                                           std::vector<std::string>{"-p", ""},
                                           std::vector<std::string>{"--pattern="},
                                           std::vector<std::string>{"--tags", "2"},
                                           std::vector<std::string>{"--tags", "1, 2"},
                                           std::vector<std::string>{"undo", "--list", "run.log"},
                                           std::vector<std::string>{"-s", "replace:ab"},
                                           std::vector<std::string>{"-s", "replace:/"},
                                           std::vector<std::string>{"--dry-run=yes"},
                                           std::vector<std::string>{"--files", "a.mp3", "-a",
                                                                    "copy"},
                                           std::vector<std::string>{"--files", "a.mp3", "-l",
                                                                    "x.log"},
                                           std::vector<std::string>{"--files", "a.mp3", "-r"},
                                           std::vector<std::string>{"--files-from", "-", "m"},
                                           std::vector<std::string>{"-0", "m"},
                                           std::vector<std::string>{"-q", "-v", "m"}));

// The words given, and the files and folders they should be sorted into.
struct FilesCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

std::ostream& operator<<(std::ostream& out, const FilesCase& c) { return out << c.name; }

class DashesTest : public ::testing::TestWithParam<FilesCase> {};

// Looks at the parsed options before any plan is made, so the names are expected just as typed,
// without the start folder in front.
TEST_P(DashesTest, EndTheOptions) {
  std::vector<const char*> argv{"orvanta-cli"};
  for (const std::string& argument : GetParam().arguments) argv.push_back(argument.c_str());
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options), std::nullopt);
  EXPECT_EQ(options.files, GetParam().files);
  EXPECT_EQ(options.folders, GetParam().folders);
}

// After "--" a word that begins with a dash is a name. Whether it is a file or a folder depends on
// a "--files" before the dashes: in the last row "--files" comes after them and is itself a folder
// name. Names from both sides of the dashes end up in one list, in the order given.
INSTANTIATE_TEST_SUITE_P(
    Options, DashesTest,
    ::testing::Values(FilesCase{"FilesAfterDashes", {"--files", "--", "-a.mp3", "--x"},
                                {"-a.mp3", "--x"}, {}},
                      FilesCase{"FilesBeforeAndAfter", {"--files", "b.mp3", "--", "-a.mp3"},
                                {"b.mp3", "-a.mp3"}, {}},
                      FilesCase{"FoldersAfterDashes", {"-n", "--", "-music", "--files"},
                                {}, {"-music", "--files"}}));

TEST(OptionsTest, HelpIsTrueAndFitsEightyColumns) {
  const std::string help = HelpText();
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> all;
    std::size_t start = 0;
    // Only text that ends in a line feed is collected, so a last line without one would be neither
    // listed nor measured.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
      all.push_back(help.substr(start, end - start));
    return all;
  }();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("Renames MP3 files by their ID3v1", 0), 0u) << lines.front();
  // The first line has to name ID3v2 exactly when the build can read it, so the test holds for
  // both kinds of build.
  EXPECT_EQ(lines.front().find("ID3v2") != std::string::npos, ID3v2Available()) << lines.front();
  // size() counts bytes, so a character outside ASCII would count as more than one column.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// The letters are those expected to be warned of, in the order of the warnings.
struct PatternCase {
  const char* pattern;
  std::vector<std::string> letters;
};

TEST(OptionsTest, PatternLettersThatNameNoFieldAreWarnedOfOnceEach) {
  // "%X" stands twice in the third pattern and is warned of once, before "%q". A doubled percent
  // sign and a single one at the end bring no warning.
  const PatternCase cases[] = {
      {"%A - %T", {}},
      {"%N %G %B %C %Y", {}},
      {"%X-%A-%X %q", {"%X", "%q"}},
      {"100%% %T", {}},
      {"%", {}},
  };
  for (const PatternCase& c : cases) {
    const std::vector<std::string> warnings = PatternWarnings(c.pattern);
    // Has to stop the test on a difference, because the loop below uses the index of a warning to
    // read the letters too.
    ASSERT_EQ(warnings.size(), c.letters.size()) << c.pattern;
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_EQ(warnings[i].rfind(c.letters[i] + " ", 0), 0u) << c.pattern << ": " << warnings[i];
  }
}

// The parser prints the text and hands back a status instead of ending the process, which is why
// the test can go on to the next flag.
TEST(OptionsTest, HelpAndVersionEndWithStatusZero) {
  for (const char* flag : {"--help", "-h", "--version"}) {
    const char* argv[] = {"orvanta-cli", flag};
    CliOptions options;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ParseCommandLine(2, argv, options), ExitDone) << flag;
    EXPECT_FALSE(::testing::internal::GetCapturedStdout().empty()) << flag;
  }
}

TEST(OptionsTest, HelpAskedForIsTheWholeHelpWrappedToEightyColumns) {
  const std::vector<std::vector<const char*>> asked = {
      {"orvanta-cli", "--help"}, {"orvanta-cli", "-h"}, {"orvanta-cli", "undo", "--help"}};
  for (std::vector<const char*> argv : asked) {
    CliOptions options;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options), ExitDone);
    const std::string help = ::testing::internal::GetCapturedStdout();
    // Made a std::string so that the comparison with "undo" is one of text; two const char
    // pointers would be compared by address.
    const std::string what = argv[1];
    // CLI11 orders an option's "Excludes:" by where the options are in
    // memory: the texts are compared, not the whole help.
    if (what == "undo") {
      EXPECT_EQ(help.rfind("take back a run", 0), 0u) << help;
    } else {
      EXPECT_EQ(help.rfind("Renames MP3 files by their ID3v1", 0), 0u) << help;
      // Finding the sentence whole, with an empty line before it, shows that the wrapping neither
      // joined it to the text above nor broke it.
      EXPECT_NE(help.find("\n\nSee orvanta-cli(1) for more, with examples."), std::string::npos)
          << help;
    }
    // Only the longest line is kept, so a help that is too wide is printed once and not for every
    // long line.
    std::size_t longest = 0;
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1)
      longest = std::max(longest, end - start);
    EXPECT_LE(longest, 80u) << help;
  }
}

// Behind "undo" the remaining word is the log, kept as typed.
TEST(OptionsTest, UndoTakesItsLog) {
  const char* argv[] = {"orvanta-cli", "undo", "-n", "--json", "run.log"};
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(5, argv, options), std::nullopt);
  EXPECT_TRUE(options.undo);
  EXPECT_TRUE(options.dryRun);
  EXPECT_TRUE(options.json);
  EXPECT_EQ(options.undoLog, "run.log");
}

}  // namespace
}  // namespace cli_tests
