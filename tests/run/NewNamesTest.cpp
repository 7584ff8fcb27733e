// New names as the target's file system can hold them, and the order in which
// a folder's files get theirs: the preview and the run agree on both.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <algorithm>

#include "core/Latin1.h"
#include "core/NameFit.h"
#include "platform/NameLimits.h"
#include "run/FileOps.h"
#include "tests/run/RunFixture.h"
#include "tests/support/ID3v2Bytes.h"

namespace run_tests {
namespace {

// Checks the new names a run chooses, mostly by doing the same settings twice: previewThenRun goes
// through PreviewFileOps first and the real disk second, and targetsOf turns each run's outcomes
// into text to compare. The tests cover names cut to the folder's limit, a path too long for the
// system, and files that want one name; the one on device names does the real run alone. Where a
// machine lacks mutagen or a volume it can mount, the test that needs it is skipped.
bool mutagenInstalled() {
  return std::system("/usr/bin/python3 -c 'import mutagen' >/dev/null 2>&1") == 0;
}

/// Tags `path` (an MP3 stream) with both tags by mutagen, the texts UTF-8.
bool tagWithMutagen(const std::string& path, const std::string& artist, const std::string& title) {
  // Holds no double quote, since the shell command wraps it in them. Encoding 3 is UTF-8, and v1=2
  // makes mutagen write an ID3v1 tag even where there was none.
  const std::string script =
      "import sys; from mutagen.id3 import ID3, TIT2, TPE1; t = ID3(); "
      "t.add(TPE1(encoding=3, text=sys.argv[2])); t.add(TIT2(encoding=3, text=sys.argv[3])); "
      "t.save(sys.argv[1], v1=2)";
  // Path, artist and title go in single quotes and must hold none themselves. A Python that hangs
  // is ended after 60 seconds, which counts as a failure.
  const std::string command = "timeout 60 /usr/bin/python3 -c \"" + script + "\" '" + path +
                              "' '" + artist + "' '" + title + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// 404 bytes without a tag; the tests append a tag block or have mutagen add the tags.
const std::string Stream = std::string("\xFF\xFB\x90\x64", 4) + std::string(400, '\0');

// Adds whole copies only, so no character is split: "Кино" takes 8 bytes, and 300 allows 37
// copies, 296 bytes. The text must not be empty, or the loop would not end.
std::string repeated(const std::string& text, std::size_t bytes) {
  std::string out;
  while (out.size() + text.size() <= bytes) out += text;
  return out;
}

/// The targets of a run's outcomes, in order, with their statuses.
std::vector<std::string> targetsOf(const ScriptedStatus& status) {
  std::vector<std::string> targets;
  for (const FileOutcome& outcome : status.outcomes)
    targets.push_back(outcome.target + " " + std::to_string(static_cast<int>(outcome.status)));
  return targets;
}

class NewNames : public BatchRunTest {
 protected:
  /// Runs the settings as a preview, then for real; gives the preview's
  /// targets, the run's in `ran`.
  std::vector<std::string> previewThenRun(std::vector<std::string>& ran) {
    // The preview has a status of its own but shares the boxes and dialogs with the run, so
    // boxes.shown gathers the messages of both. It must come first, as the real run changes the
    // files.
    PreviewFileOps preview;
    ScriptedStatus previewStatus;
    RunServices previewing{previewStatus, boxes, tagDialog, nameDialog, clock, preview};
    RunSettings quiet = settings;
    // Keeps the preview out of the log, so events() gives the real run's lines alone.
    quiet.log = false;
    RunBatch(quiet, previewing);
    run();
    ran = targetsOf(status);
    return targetsOf(previewStatus);
  }
};

TEST_F(NewNames, FieldsOf300BytesAreCutToTheFolderLimitAlikeInThePreviewAndTheRun) {
  if (!mutagenInstalled()) GTEST_SKIP() << "mutagen is not installed (scripts/setup.sh installs it)";
  const std::string artist = repeated("Кино", 300);
  const std::string title = repeated("Группа крови ", 300);
  writeFile(source / "one.mp3", Stream);
  ASSERT_TRUE(tagWithMutagen(source / "one.mp3", artist, title));
  settings.action = FileAction::Rename;
  std::vector<std::string> ran;
  // EXPECT_EQ takes ran by reference, so it compares the value the call has just filled in.
  EXPECT_EQ(previewThenRun(ran), ran);
  const std::vector<std::string> names = listNames(source.path());
  ASSERT_EQ(names.size(), 1u);
  const std::string& name = names[0];
  EXPECT_LE(name.size(), platform::nameLimits(source.path()).maxBytes);
  EXPECT_EQ(name.substr(name.size() - 4), ".mp3");
  // Searching backwards from position 0 tests the start alone. 200 bytes are 25 whole copies of
  // "Кино".
  EXPECT_EQ(name.rfind(artist.substr(0, 200), 0), 0u) << "the start of the name is the artist's";
  const std::string base = name.substr(0, name.size() - 4);
  EXPECT_NE(base.back(), ' ') << "no blank at the cut";
  for (std::string_view rest = base; !rest.empty();) {
    const std::size_t length = utf8SequenceLength(rest);
    // Also keeps the loop moving: a length of 0 would remove nothing and repeat for ever.
    ASSERT_GT(length, 0u) << "cut inside a character";
    rest.remove_prefix(length);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(NewNames, APathBeyondTheSystemsLimitIsRefusedNamingTheLimit) {
  if (platform_testing::WhyPosixOnly != nullptr) GTEST_SKIP() << platform_testing::WhyPosixOnly;
  // Folders nested until the folder's path leaves no room for the new name.
  std::string deep = target.path();
  // Each folder name has at most 200 bytes, so no single name is too long. The path ends at 3990
  // or 3991 bytes, and the slash and new name add 135, which passes 4095.
  while (deep.size() < 3990) {
    deep += "/" + std::string(std::min<std::size_t>(200, 3990 - deep.size()), 'd');
    ASSERT_TRUE(makeFolder(deep)) << deep.size();
  }
  TagFields long_ = Abba;
  long_.title = std::string(30, 't');
  writeFile(source / "one.mp3", Stream + tagBlock(long_));
  settings.toDir = deep;
  settings.pattern = "%A - %T %T %T %T";
  std::vector<std::string> ran;
  EXPECT_EQ(previewThenRun(ran), ran);
  const std::string newPath = deep + "/Abba - " + std::string(30, 't') + " " +
                              std::string(30, 't') + " " + std::string(30, 't') + " " +
                              std::string(30, 't') + ".mp3";
  ASSERT_EQ(boxes.shown.size(), 2u) << "one box in the preview, one in the run";
  EXPECT_EQ(boxes.shown[1].text, TooLongText(newPath, platform::nameLimits(deep)));
  // Linux allows 4096 bytes for a path with its closing NUL, so 4095 are left for the text.
  EXPECT_NE(boxes.shown[1].text.find("4095 bytes"), std::string::npos) << boxes.shown[1].text;
  EXPECT_EQ(boxes.shown[0].text, boxes.shown[1].text);
  // 36 is ENAMETOOLONG on Linux.
  EXPECT_EQ(events(), std::vector<std::string>{at(source / "one.mp3" + " INTERNAL ERROR (36) ON " + newPath)});
  EXPECT_EQ(status.counts(), "1/1/0");
}

TEST_F(NewNames, ClashingNamesGoToTheFileListedFirstInThePreviewAndTheRun) {
  // Four files of one tag, made in another order than folder lists show them.
  for (const char* name : {"track10.mp3", "Track9.mp3", "b.mp3", "A.mp3"})
    writeFile(source / name, Stream + tagBlock(Abba));
  TagFields empty;
  empty.pad = '\0';
  writeFile(source / "blank.mp3", Stream + tagBlock(empty));
  settings.action = FileAction::Copy;
  std::vector<std::string> ran;
  const std::vector<std::string> previewed = previewThenRun(ran);
  EXPECT_EQ(previewed, ran);
  ASSERT_EQ(status.outcomes.size(), 5u);
  // The order ignores case and compares digits as numbers, so Track9 comes before track10. By
  // plain bytes Track9.mp3 would come before b.mp3.
  const std::vector<std::string> order = {"A.mp3", "b.mp3", "blank.mp3", "Track9.mp3",
                                          "track10.mp3"};
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(status.outcomes[i].source, source / order[i]);
  EXPECT_EQ(status.outcomes[0].status, FileStatus::Copied);
  EXPECT_EQ(status.outcomes[2].status, FileStatus::NoTag) << "no name of empty fields";
  // A.mp3 is listed first and gets the name; the other three with the same tag find it taken.
  for (const std::size_t taken : {1u, 3u, 4u}) EXPECT_EQ(status.outcomes[taken].status, FileStatus::Taken);
  EXPECT_TRUE(HasBytes(target / AbbaName, Stream + tagBlock(Abba)));
  EXPECT_EQ(listNames(target.path()), std::vector<std::string>{AbbaName});
}

TEST_F(NewNames, DeviceNamesGetTheSpaceCharacterOnAFatVolume) {
  // Every volume keeps Windows' names on Windows; elsewhere a FAT one does.
  TempDir mounts;
  // Declared outside the loop so that the mount lasts through the run and the checks, and after
  // mounts so that it is destroyed before the folder it lies in.
  std::optional<FatVolume> volume;
  std::string folder = target.path();
  if (!platform::nameLimits(folder).windowsNames) {
    std::string why;
    // The first of these file systems that this machine can mount.
    for (const char* type : {"vfat", "exfat", "ntfs-3g", "exfat-fuse"}) {
      volume.reset();
      volume.emplace(mounts / type, type);
      if (volume->mounted()) break;
      // Keeps the reason before the next type replaces the volume; the skip message lists them
      // all.
      why += volume->why() + "; ";
    }
    if (!volume->mounted()) GTEST_SKIP() << why;
    folder = volume->path();
  }
  int number = 0;
  // \xB9 is a raised 1 in Latin-1, which Windows counts as a port number too. The new name holds
  // it as UTF-8, \xC2\xB9.
  for (const char* artist : {"CON", "nul", "COM1", "LPT\xB9"}) {
    TagFields device = Abba;
    device.artist = artist;
    device.title = "";
    // Windows cannot hold these names for the sources either.
    writeFile(source / ("song" + std::to_string(number++) + ".mp3"), Stream + tagBlock(device));
  }
  settings.toDir = folder;
  settings.pattern = "%A";
  run();
  EXPECT_EQ(status.counts(), "4/0/4");
  // The underscore goes before the extension because Windows reserves a device name even with one:
  // CON.mp3 is as bad as CON.
  for (const char* name : {"CON_.mp3", "nul_.mp3", "COM1_.mp3", "LPT\xC2\xB9_.mp3"})
    EXPECT_TRUE(exists(folder + Sep + name)) << name;
}

}  // namespace
}  // namespace run_tests
