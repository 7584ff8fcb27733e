// A run whose new files land in the source folder: the walk may list them
// after the current entry, and each file is still handled exactly once.

#include <cstdio>

#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

/// The separator as a text, for the target spelt with one more.
const char* const Separator = platform::PathSeparator == '\\' ? "\\" : "/";

struct IntoSourceCase {
  const char* label;
  FileAction action;
  const char* targetSuffix;  // appended to the source folder text as the target
  const char* verb;
  bool sourceStays;
  bool alreadyNamedIsTaken;  // a Move never tests for the same file
};

class WalkOnceTest : public BatchRunTest, public ::testing::WithParamInterface<IntoSourceCase> {};

TEST_P(WalkOnceTest, EachFileIsHandledOnceAndTheBarEndsAtItsMaximum) {
  const IntoSourceCase& c = GetParam();
  settings.action = c.action;
  settings.toDir = source.path() + c.targetSuffix;
  const std::string folder = c.action == FileAction::Rename ? source.path() : settings.toDir;
  constexpr int Files = 1500;  // more than one directory read holds
  std::vector<std::string> expected;
  std::vector<std::string> names;
  for (int i = 0; i < Files; ++i) {
    char title[16];
    std::snprintf(title, sizeof title, "T%04d", i);
    const std::string old = "f" + std::to_string(i) + ".mp3";
    writeFile(source / old, taggedFile({title, "A", "", "", "", 0}, 200 + i));
    const std::string name = std::string("A - ") + title + ".mp3";
    expected.push_back(at(source / old + c.verb + folder + Sep + name));
    names.push_back(name);
    if (c.sourceStays) names.push_back(old);
  }
  // One file already carries its name: it gets its line, once.
  const std::string named = "A - Named.mp3";
  writeFile(source / named, taggedFile({"Named", "A", "", "", "", 0}));
  expected.push_back(at(source / named + (c.alreadyNamedIsTaken ? " SKIPPED: " + folder + Sep +
                                                                      named + " already exists!"
                                                                : c.verb + folder + Sep + named)));
  names.push_back(named);
  std::sort(names.begin(), names.end());

  run();

  EXPECT_THAT(events(), ::testing::UnorderedElementsAreArray(expected));
  const std::string skipped = c.alreadyNamedIsTaken ? "1" : "0";
  const std::string processed = std::to_string(c.alreadyNamedIsTaken ? Files : Files + 1);
  EXPECT_EQ(status.counts(), std::to_string(Files + 1) + "/" + skipped + "/" + processed);
  EXPECT_EQ(status.last.total, Files + 1);
  EXPECT_EQ(status.steps, Files + 1);
  EXPECT_EQ(listNames(source.path()), names);
}

INSTANTIATE_TEST_SUITE_P(
    IntoTheSourceFolder, WalkOnceTest,
    ::testing::Values(
        IntoSourceCase{"Rename", FileAction::Rename, "", " RENAMED TO ", false, false},
        IntoSourceCase{"CopyInOneFolder", FileAction::Copy, "", " COPIED TO ", true, false},
        // The same folder under another text is still the source folder.
        IntoSourceCase{"CopyToTheSourceSpeltOtherwise", FileAction::Copy, Separator, " COPIED TO ",
                       true, false},
        IntoSourceCase{"MoveToTheSourceSpeltOtherwise", FileAction::Move, Separator, " MOVED TO ",
                       false, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace run_tests
