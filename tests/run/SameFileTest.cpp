// Links at the old or the new path: one file is its own target only when the
// two paths are one directory entry, so a run never reports work it did not do.

#include "run/CommandLine.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

/// How the second name of the tagged file is made.
enum class Link { Symbolic, Hard };

struct LinkCase {
  const char* label;
  FileAction action;
  Link link;
  bool linkAtNewName;  // the link is the new name; else the walk meets it
};

class LinkTest : public BatchRunTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  /// False where the platform cannot make a link of that kind.
  static bool makeLink(Link kind, const std::string& to, const std::string& at) {
    return kind == Link::Symbolic ? platform_testing::makeSymlink(to, at)
                                  : platform_testing::makeHardLink(to, at);
  }
};

TEST_P(LinkTest, ALinkIsNeverTheFileItNames) {
  const LinkCase& c = GetParam();
  settings.action = c.action;
  const std::string bytes = taggedFile(Abba);
  const std::string folder = c.action == FileAction::Copy ? target.path() : source.path();
  std::vector<std::string> expected;
  if (c.linkAtNewName) {
    // The new name already names the source, through a link.
    writeFile(source / "a.mp3", bytes);
    if (!makeLink(c.link, source / "a.mp3", folder + Sep + AbbaName)) {
      ASSERT_NE(platform_testing::WhyPosixOnly, nullptr) << "no link made";
      GTEST_SKIP() << platform_testing::WhyPosixOnly;
    }
    expected = {at(source / "a.mp3" + " SKIPPED: " + folder + Sep + AbbaName + " already exists!")};
  } else {
    // The walk meets the file under its new name, and under a link's name.
    writeFile(source / AbbaName, bytes);
    if (!makeLink(c.link, source / AbbaName, source / "a.mp3")) {
      ASSERT_NE(platform_testing::WhyPosixOnly, nullptr) << "no link made";
      GTEST_SKIP() << platform_testing::WhyPosixOnly;
    }
    expected = {at(source / "a.mp3" + " SKIPPED: " + folder + Sep + AbbaName + " already exists!"),
                at(source / AbbaName + " RENAMED TO " + (source / AbbaName))};
  }

  run();

  EXPECT_THAT(events(), ::testing::UnorderedElementsAreArray(expected));
  EXPECT_EQ(status.counts(), c.linkAtNewName ? "1/1/0" : "2/1/1");
  EXPECT_TRUE(HasBytes(source / (c.linkAtNewName ? "a.mp3" : AbbaName), bytes));
  const std::vector<std::string> inSource = c.action == FileAction::Copy
                                                ? std::vector<std::string>{"a.mp3"}
                                                : std::vector<std::string>{AbbaName, "a.mp3"};
  EXPECT_EQ(listNames(source.path()), inSource);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        LinkCase{"CopyOntoSymlinkToTheSource", FileAction::Copy, Link::Symbolic, true},
        LinkCase{"CopyOntoHardLinkOfTheSource", FileAction::Copy, Link::Hard, true},
        LinkCase{"RenameSymlinkToTheNewName", FileAction::Rename, Link::Symbolic, false},
        LinkCase{"RenameHardLinkOfTheNewName", FileAction::Rename, Link::Hard, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, CommandLineLinkToAFileOfTheNewNameIsNotRenamedToIt) {
  for (const Link kind : {Link::Symbolic, Link::Hard}) {
    SCOPED_TRACE(kind == Link::Symbolic ? "symbolic" : "hard");
    TempDir folder;
    const std::string bytes = taggedFile(Abba);
    writeFile(folder / AbbaName, bytes);
    const std::string argument = folder / "a.mp3";
    const bool made = kind == Link::Symbolic
                          ? platform_testing::makeSymlink(AbbaName, argument)
                          : platform_testing::makeHardLink(folder / AbbaName, argument);
    // Symbolic links need a privilege on Windows.
    if (!made && platform_testing::WhyPosixOnly != nullptr) continue;
    ASSERT_TRUE(made);
    ScriptedStatus lineStatus;
    ScriptedBoxes lineBoxes;
    ScriptedNameDialog lineNames;
    lineNames.answers = {std::nullopt};
    const RunServices lineServices{lineStatus, lineBoxes, tagDialog, lineNames, clock};

    RenameArguments({argument}, "/", settings, lineServices);

    // The name is taken by another entry: asked for, skipped, nothing reported.
    EXPECT_THAT(lineNames.shownNames, ElementsAre(AbbaName));
    EXPECT_THAT(lineBoxes.shown, IsEmpty());
    EXPECT_EQ(lineStatus.counts(), "1/1/0");
    EXPECT_THAT(listNames(folder.path()), ElementsAre(AbbaName, "a.mp3"));
    EXPECT_TRUE(HasBytes(folder / AbbaName, bytes));
  }
}

}  // namespace
}  // namespace run_tests
