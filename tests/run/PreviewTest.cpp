// A preview run: nothing on disk changes, and it tells the front end what
// the real run of the same settings then does.

#include <filesystem>
#include <map>

#include "run/CommandLine.h"
#include "tests/run/RunFixture.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Every entry under a folder with what it holds: the bytes of a file, the
/// kind and the permission bits of each entry.
using Tree = std::map<std::string, std::string>;

Tree TreeOf(const std::string& folder) {
  namespace fs = std::filesystem;
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fsPath(folder))) {
    const std::string path = utf8Of(entry.path());
    const fs::file_status status = entry.symlink_status();
    std::string& what = tree[path.substr(folder.size())];
    what = std::to_string(static_cast<int>(status.type())) + " " +
           std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_regular_file(status)) what += readFile(path);
  }
  return tree;
}

enum class Layout {
  /// Every file gets a free name.
  Flat,
  /// Two files want one name, one has no tag, one has its name already, one
  /// new name is taken by a file and one by a folder.
  Clashes,
};

struct PreviewCase {
  const char* label;
  FileAction action;
  bool sameFolders;
  Layout layout;
};

class PreviewTest : public BatchRunTest, public ::testing::WithParamInterface<PreviewCase> {
 protected:
  /// The folder the new files go to.
  std::string newFolder() const {
    const PreviewCase& c = GetParam();
    return c.action == FileAction::Rename || c.sameFolders ? source.path() : target.path();
  }

  void makeFiles() {
    writeFile(source / "a.mp3", taggedFile(Abba));
    writeFile(source / "q.mp3", taggedFile(Queen, 3000));
    writeFile(source / "r.mp3", taggedFile({"Song", "Band", "", "", "", 0}));
    setReadOnly(source / "r.mp3", true);
    if (GetParam().layout == Layout::Flat) return;
    writeFile(source / "b.mp3", taggedFile(Abba, 500));
    writeFile(source / "u.mp3", untaggedFile());
    writeFile(source / "Nina - Tune.mp3", taggedFile({"Tune", "Nina", "", "", "", 0}));
    writeFile(source / "c.mp3", taggedFile({"Late", "Walk", "", "", "", 0}));
    // The new names of q.mp3 and c.mp3 are taken where the new files go.
    if (newFolder() != source.path()) writeFile(target / QueenName, "someone else's song");
    if (newFolder() == source.path()) writeFile(source / QueenName, "someone else's song");
    std::filesystem::create_directory(fsPath(newFolder() + Sep + "Walk - Late.mp3"));
  }
};

TEST_P(PreviewTest, ChangesNothingAndTellsWhatTheRunThenDoes) {
  const PreviewCase& c = GetParam();
  const TempDir home;
  const platform_testing::ScopedVariable config("XDG_CONFIG_HOME", home / "config");
  const platform_testing::ScopedVariable state("XDG_STATE_HOME", home / "state");
  ASSERT_TRUE(makeFolder(home / "config"));
  ASSERT_TRUE(makeFolder(home / "config/Orvanta"));
  ASSERT_TRUE(makeFolder(home / "state"));
  writeFile(home / "config/Orvanta/Config.reg", "REGEDIT4\r\n");
  settings.action = c.action;
  if (c.sameFolders) settings.toDir = settings.fromDir;
  settings.whenStuck = WhenStuck::Ask;  // a preview asks no one all the same
  writeFile(settings.logPath, "the log of an earlier run\r\n");
  makeFiles();
  const auto disk = [&] {
    return std::vector<Tree>{TreeOf(source.path()), TreeOf(target.path()), TreeOf(logs.path()),
                             TreeOf(home.path())};
  };
  const std::vector<Tree> before = disk();

  settings.preview = true;
  run();

  EXPECT_EQ(disk(), before);
  EXPECT_THAT(tagDialog.fileNames, IsEmpty());
  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
  ASSERT_TRUE(status.end);
  EXPECT_FALSE(status.end->moveBecameRename);
  EXPECT_FALSE(status.end->loggingSwitchedOff);
  const std::vector<FileOutcome> predicted = status.outcomes;
  const RunCounts predictedCounts = status.end->counts;
  // The operation that fails says so, as the real one does.
  const std::vector<ScriptedBoxes::Shown> predictedBoxes = boxes.shown;
  boxes.shown.clear();

  settings.preview = false;
  settings.whenStuck = WhenStuck::Skip;
  status = ScriptedStatus();
  run();

  EXPECT_EQ(predicted, status.outcomes);
  EXPECT_EQ(predictedCounts, status.end->counts);
  EXPECT_EQ(predictedBoxes, boxes.shown);
  EXPECT_EQ(status.end->moveBecameRename, c.sameFolders && c.action == FileAction::Move);
  // The real run did change the disk: the comparison above is no idle one.
  EXPECT_NE(disk(), before);
  // In one folder the file that takes Queen's name is met too.
  const std::size_t files = c.layout == Layout::Flat ? 3 : newFolder() == source.path() ? 8 : 7;
  EXPECT_EQ(status.outcomes.size(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PreviewTest,
    ::testing::Values(
        PreviewCase{"Copy", FileAction::Copy, false, Layout::Flat},
        PreviewCase{"Move", FileAction::Move, false, Layout::Flat},
        PreviewCase{"Rename", FileAction::Rename, false, Layout::Flat},
        PreviewCase{"CopyInOneFolder", FileAction::Copy, true, Layout::Flat},
        PreviewCase{"MoveInOneFolder", FileAction::Move, true, Layout::Flat},
        PreviewCase{"CopyWithClashes", FileAction::Copy, false, Layout::Clashes},
        PreviewCase{"MoveWithClashes", FileAction::Move, false, Layout::Clashes},
        PreviewCase{"RenameWithClashes", FileAction::Rename, false, Layout::Clashes},
        PreviewCase{"CopyInOneFolderWithClashes", FileAction::Copy, true, Layout::Clashes},
        PreviewCase{"MoveInOneFolderWithClashes", FileAction::Move, true, Layout::Clashes}),
    [](const auto& info) { return std::string(info.param.label); });

// The files named on a command line, previewed: nothing renamed, no tag
// appended, no one asked, no success shown; the real renaming then does
// what the preview said.
TEST_F(BatchRunTest, ACommandLinePreviewChangesNothingAndTellsWhatTheRenamingDoes) {
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(source / "u.mp3", untaggedFile());
  writeFile(source / "b.mp3", taggedFile(Abba, 200));
  const std::vector<std::string> arguments = {source / "a.mp3", source / "u.mp3", source / "b.mp3",
                                              source / "gone.mp3"};
  const Tree before = TreeOf(source.path());
  tagDialog.answers = {TagAnswer{}};
  nameDialog.answers = {std::nullopt};
  RunServices showing = services;
  showing.successBoxes = true;

  settings.preview = true;
  RenameArguments(arguments, "/", settings, showing);

  EXPECT_EQ(TreeOf(source.path()), before);
  EXPECT_THAT(boxes.shown, ElementsAre(ScriptedBoxes::Shown{
                               MessageKind::Error, source / "gone.mp3" + " does not exist!"}));
  EXPECT_THAT(tagDialog.fileNames, IsEmpty());
  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
  const std::vector<FileOutcome> predicted = status.outcomes;
  ASSERT_EQ(predicted.size(), 4u);

  // The real renaming, where no one gives a tag or a name either.
  TagAnswer skip;
  skip.skipped = true;
  tagDialog.answers = {skip};
  settings.preview = false;
  status = ScriptedStatus();
  RenameArguments(arguments, "/", settings, services);

  EXPECT_EQ(predicted, status.outcomes);
}

}  // namespace
}  // namespace run_tests
