// The option table against the runs it gives: each command line, over a
// store or none, gives the settings, folders and log of its runs.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "tests/support/Fixtures.h"

namespace cli_tests {
namespace {

/// A store as the window might have left it.
StoredSettings Stored() {
  StoredSettings s;
  s.NewName = "%T";
  s.SpacesNoChange = false;
  s.SpacesRemove = true;
  s.SpacesReplace = false;
  s.SpacesEdit = "-";
  s.CopyMoveRename = IndexOf(FileAction::Move);
  s.LogCheckBox = true;
  s.LogLabel = "/logs/stored.log";
  // Folders that exist everywhere, so the stored ones are kept.
  s.FromDir = "/";
  s.ToDir = "/tmp";
  return s;
}

struct PlanCase {
  const char* name;
  std::vector<std::string> arguments;
  bool stored;
  RunSettings settings;
  std::vector<std::string> folders;
  bool log;
  std::string logPath;
};

std::ostream& operator<<(std::ostream& out, const PlanCase& c) { return out << c.name; }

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

const std::string DefaultLog = StoredSettings::DefaultLogPath();

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, GivesTheRun) {
  if (platform_testing::WhyPosixOnly != nullptr)
    GTEST_SKIP()
        << "POSIX only: the table's paths are POSIX paths; a Windows path starts at a drive";
  const PlanCase& c = GetParam();
  std::vector<const char*> argv{"orvanta-cli"};
  for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options), std::nullopt);
  const BatchPlan plan =
      MakePlan(options, c.stored ? std::optional(Stored()) : std::nullopt, "/start/here");
  EXPECT_EQ(plan.settings.fromDir, c.settings.fromDir);
  EXPECT_EQ(plan.settings.toDir, c.settings.toDir);
  EXPECT_EQ(plan.settings.pattern, c.settings.pattern);
  EXPECT_EQ(plan.settings.spaces, c.settings.spaces);
  EXPECT_EQ(plan.settings.spacesEdit, c.settings.spacesEdit);
  EXPECT_EQ(plan.settings.action, c.settings.action);
  EXPECT_EQ(plan.folders, c.folders);
  EXPECT_EQ(plan.log, c.log);
  EXPECT_EQ(plan.logPath, c.logPath);
}

INSTANTIATE_TEST_SUITE_P(
    Options, PlanTest,
    ::testing::Values(
        PlanCase{"NothingStoredNothingGiven",
                 {},
                 false,
                 Settings("/start/here", "/start/here", "%A - %T", SpacesChoice::NoChange, "_",
                          FileAction::Copy),
                 {"/start/here"},
                 true,
                 DefaultLog},
        PlanCase{"StoredDefaults",
                 {},
                 true,
                 Settings("/", "/tmp", "%T", SpacesChoice::Remove, "-", FileAction::Move),
                 {"/"},
                 true,
                 "/logs/stored.log"},
        PlanCase{"EveryOptionOverrides",
                 {"-t", "out", "-p", "%A", "-a", "rename", "-s", "replace:+", "-l", "x.log",
                  "music", "/abs/../other/"},
                 true,
                 Settings("/start/here/music", "/start/here/out", "%A", SpacesChoice::Replace, "+",
                          FileAction::Rename),
                 {"/start/here/music", "/other"},
                 true,
                 "/start/here/x.log"},
        PlanCase{"LongNames",
                 {"--to", "/t", "--pattern", "%T", "--action", "copy", "--spaces", "keep",
                  "--no-log", "."},
                 true,
                 Settings("/start/here", "/t", "%T", SpacesChoice::NoChange, "-", FileAction::Copy),
                 {"/start/here"},
                 false,
                 "/logs/stored.log"},
        PlanCase{"SpacesRemove",
                 {"-s", "remove"},
                 false,
                 Settings("/start/here", "/start/here", "%A - %T", SpacesChoice::Remove, "_",
                          FileAction::Copy),
                 {"/start/here"},
                 true,
                 DefaultLog},
        PlanCase{"FilesKeepTheStoredFolder",
                 {"--files", "a.mp3", "b.mp3"},
                 true,
                 Settings("/", "/tmp", "%T", SpacesChoice::Remove, "-", FileAction::Move),
                 {"/"},
                 true,
                 "/logs/stored.log"}));

TEST(PlanTest, StoredFolderThatCannotBeEnteredLeavesTheStartFolder) {
  StoredSettings stored = Stored();
  stored.FromDir = "/no/such/folder";
  const BatchPlan plan = MakePlan(CliOptions{}, stored, "/start/here");
  EXPECT_EQ(plan.settings.fromDir, "/start/here");
  EXPECT_EQ(plan.stored.FromDir, "/start/here");
}

TEST(PlanTest, StoredSpacesFlagsApplyInTurn) {
  StoredSettings stored = Stored();
  stored.SpacesNoChange = stored.SpacesRemove = stored.SpacesReplace = false;
  EXPECT_EQ(MakePlan(CliOptions{}, stored, "/").settings.spaces, SpacesChoice::None);
  stored.SpacesNoChange = stored.SpacesRemove = stored.SpacesReplace = true;
  EXPECT_EQ(MakePlan(CliOptions{}, stored, "/").settings.spaces, SpacesChoice::Replace);
}

TEST(PlanTest, SaveStoresTheOptionsOverWhatWasStored) {
  const char* argv[] = {"orvanta-cli", "-a", "rename", "-s", "keep", "--save"};
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(6, argv, options), std::nullopt);
  const StoredSettings saved = MakePlan(options, Stored(), "/").stored;
  EXPECT_EQ(saved.CopyMoveRename, IndexOf(FileAction::Rename));
  EXPECT_TRUE(saved.SpacesNoChange);
  EXPECT_FALSE(saved.SpacesRemove);
  EXPECT_FALSE(saved.SpacesReplace);
  EXPECT_EQ(saved.NewName, "%T");
  EXPECT_EQ(saved.LogLabel, "/logs/stored.log");
}

TEST(PlanTest, SaveWithoutAStoreKeepsTheSpacesTheRunUsed) {
  const char* argv[] = {"orvanta-cli", "--save"};
  CliOptions options;
  ASSERT_EQ(ParseCommandLine(2, argv, options), std::nullopt);
  const BatchPlan plan = MakePlan(options, std::nullopt, "/");
  ASSERT_EQ(plan.settings.spaces, SpacesChoice::NoChange);
  EXPECT_EQ(LoadedSpaces(SpacesChoice::NoChange, plan.stored), SpacesChoice::NoChange);
}

class UsageErrorTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageErrorTest, EndsWithStatusTwo) {
  std::vector<const char*> argv{"orvanta-cli"};
  for (const std::string& argument : GetParam()) argv.push_back(argument.c_str());
  CliOptions options;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options), ExitUsage);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("error: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Options, UsageErrorTest,
                         ::testing::Values(std::vector<std::string>{"--bogus"},
                                           std::vector<std::string>{"-a", "delete"},
                                           std::vector<std::string>{"-s", "replace:"},
                                           std::vector<std::string>{"-s", "squash"},
                                           std::vector<std::string>{"-l", "x.log", "--no-log"},
                                           std::vector<std::string>{"-n", "--save"},
                                           std::vector<std::string>{"--files", "a.mp3", "-t"},
                                           std::vector<std::string>{"undo", "--list", "run.log"}));

TEST(OptionsTest, HelpAndVersionEndWithStatusZero) {
  for (const char* flag : {"--help", "-h", "--version"}) {
    const char* argv[] = {"orvanta-cli", flag};
    CliOptions options;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ParseCommandLine(2, argv, options), ExitDone) << flag;
    EXPECT_FALSE(::testing::internal::GetCapturedStdout().empty()) << flag;
  }
}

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
