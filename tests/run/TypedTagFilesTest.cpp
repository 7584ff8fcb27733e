// Files whose tag the user typed with texts the block cannot hold: the new
// ID3v2 tag carries over the other frames a peer tagger left in the file,
// an old tag that cannot come through whole stays as it is, and undo takes
// each action back from the run's journal.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/ID3v2Tag.h"
#include "core/Latin1.h"
#include "run/Journal.h"
#include "run/JournaledFiles.h"
#include "run/Undo.h"
#include "tests/run/RunFixture.h"
#include "tests/support/ID3v2Bytes.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string DataFolder = std::string(ORVANTA_TEST_DATA) + "/id3v2/";

/// The MP3 frames of a tagger's file, without its tag.
std::string Audio() {
  // The first ID3v2HeaderSize bytes are enough for ID3v2TagSize to work out the length of the
  // whole tag, so the cut falls on the first byte after it.
  const std::string bytes = readFile(DataFolder + "v23-latin1-id3v2.mp3");
  return bytes.substr(ID3v2TagSize(bytes.substr(0, ID3v2HeaderSize)));
}

bool Installed(const std::string& tool) {
  // The shell's `command -v` exits with 0 when it finds the tool. The name goes into the command
  // unquoted, so it has to be a plain word.
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// What a command prints, bounded in time.
std::string Output(const std::string& command) {
  // Standard error is merged into the text, so a Python traceback shows up in a failed comparison
  // instead of vanishing. A pipe that cannot be opened gives "", which no expected output here
  // equals.
  std::string text;
  FILE* pipe = popen(("timeout 60 " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "";
  char buffer[4096];
  // fread does not end the buffer with a zero, so the count it returns sets how much is appended.
  // A count of 0 ends the loop.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  pclose(pipe);
  return text;
}

std::string TagOf(const std::string& bytes) {
  return bytes.substr(0, ID3v2TagSize(bytes.substr(0, ID3v2HeaderSize)));
}

// Neither text can be written in Latin-1, which is what makes the run write an ID3v2 tag besides
// the block. No genre is set here, and CyrillicBlock expects 255 in its place.
TagAnswer Cyrillic() {
  TagAnswer answer;
  answer.artist = "Кино";
  answer.title = "Группа крови";
  return answer;
}
const std::string CyrillicName = "Кино - Группа крови.mp3";

std::string CyrillicBlock() {
  // The title comes before the artist here, the reverse of the order in the file name. The
  // expected texts go through utf8ToLatin1, so the test does not spell out what becomes of letters
  // Latin-1 lacks.
  return tagBlock({utf8ToLatin1("Группа крови"), utf8ToLatin1("Кино"), "", "", "", 255});
}

struct TaggerCase {
  // GoogleTest builds the test's name from this label, so it may hold only letters, digits and
  // underscores.
  const char* label;
  const char* tool;
  const char* command;  // @FILE@ and @COVER@ stand for the paths
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TaggerCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const TaggerCase& row, std::ostream* out) { *out << row.label; }

class TypedTagFrames : public BatchRunTest, public ::testing::WithParamInterface<TaggerCase> {};

TEST_P(TypedTagFrames, TheTaggersOtherFramesComeThroughByteForByte) {
  if (!ID3v2Available()) GTEST_SKIP() << "built without TagLib: no ID3v2 writer";
  const TaggerCase& row = GetParam();
  if (!Installed(row.tool)) GTEST_SKIP() << row.tool << " is not installed (scripts/setup.sh installs it)";
  const std::string path = source / "u.mp3";
  const std::string cover = logs / "cover.png";
  writeFile(path, Audio());
  // A long run of 0xFF is where ID3v2 unsynchronisation would insert zero bytes, so a rewritten
  // picture would not compare equal. The payload is also longer than 127 bytes, where the plain
  // frame sizes of 2.3 and the seven-bit ones of 2.4 are spelt differently.
  writeFile(cover, "\x89PNG\r\n\x1a\n" + std::string(2000, '\xFF') + std::string(100, '\0'));
  std::string command = row.command;
  // Each placeholder is replaced until find meets none. The single quotes keep a path with spaces
  // one argument of the shell command.
  for (const auto& [word, value] : {std::pair<std::string, std::string>{"@FILE@", path}, {"@COVER@", cover}})
    for (std::size_t at; (at = command.find(word)) != std::string::npos;)
      command.replace(at, word.size(), "'" + value + "'");
  // `timeout` exits with a code other than 0 when the minute is up, so a tagger that hangs fails
  // here too.
  ASSERT_EQ(std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str()), 0) << command;
  // Read after the tagger and before the run: this is the input that the new file is compared
  // with.
  const std::string before = readFile(path);
  const std::string oldTag = TagOf(before);
  ASSERT_FALSE(oldTag.empty());
  settings.whenStuck = WhenStuck::Ask;
  tagDialog.answers = {Cyrillic()};

  run();

  EXPECT_EQ(status.counts(), "1/0/1");
  const std::string made = readFile(target / CyrillicName);
  const std::string newTag = TagOf(made);
  ASSERT_EQ(made.substr(0, 4), std::string("ID3\x04", 4));
  // The new file is exactly three parts: the new tag, what followed the old tag, and the block. A
  // leftover of the old tag or a gap between the parts would break the equality.
  EXPECT_EQ(made, newTag + before.substr(oldTag.size()) + CyrillicBlock());
  // Every frame of the old tag, in its order, after the two typed ones.
  const std::vector<Id3FrameBytes> oldFrames = id3Frames(oldTag);
  const std::vector<Id3FrameBytes> newFrames = id3Frames(newTag);
  // The sum holds because none of the tagger commands sets a title or an artist, so no old frame
  // is replaced by a typed one. Old frame 0 is therefore compared with new frame 2, and so on.
  ASSERT_EQ(newFrames.size(), oldFrames.size() + 2);
  EXPECT_EQ(newFrames[0].id, "TIT2");
  EXPECT_EQ(newFrames[1].id, "TPE1");
  for (std::size_t i = 0; i < oldFrames.size(); ++i) {
    EXPECT_EQ(newFrames[i + 2].id, oldFrames[i].id);
    // The payloads are compared and not the frame headers, since 2.3 and 2.4 write the size in a
    // header differently.
    EXPECT_EQ(newFrames[i + 2].payload, oldFrames[i].payload) << oldFrames[i].id;
  }
  // The peer reads the same frames from both files.
  const std::string compare =
      "/usr/bin/python3 -c \"import sys; from mutagen.id3 import ID3; old = ID3(sys.argv[1]); "
      "new = ID3(sys.argv[2]); print(new['TPE1'], '/', new['TIT2']); "
      "print([k for k in old.keys() if k not in ('TIT2', 'TPE1') and repr(old[k]) != repr(new.get(k))])\" '" +
      path + "' '" + target / CyrillicName + "'";
  // mid3v2 comes with mutagen, which the script imports. A frame missing from the new file reads
  // as None there and so gets listed; "[]" means that no frame differs.
  if (Installed("mid3v2")) {
    EXPECT_EQ(Output(compare), "Кино / Группа крови\n[]\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Taggers, TypedTagFrames,
    ::testing::Values(
        TaggerCase{"eyeD3_v23_picture_user_text", "eyeD3",
                   "eyeD3 --quiet --to-v2.3 --add-image @COVER@:FRONT_COVER:Front "
                   "--user-text-frame 'REPLAYGAIN_TRACK_GAIN:-6.50 dB' --text-frame TCOM:Someone @FILE@"},
        TaggerCase{"mid3v2_v24_picture_user_text_lyrics", "mid3v2",
                   "mid3v2 --picture @COVER@:Front:3:image/png --TXXX 'REPLAYGAIN_TRACK_GAIN:-6.50 dB' "
                   "--USLT 'words of the song' @FILE@"},
        TaggerCase{"id3v2_v23_user_text", "id3v2",
                   "id3v2 -2 --TXXX 'REPLAYGAIN_TRACK_GAIN:-6.50 dB' --TALB 'An Album' @FILE@"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, AnOldTagThatCannotComeThroughWholeStaysAsItIs) {
  if (!ID3v2Available()) GTEST_SKIP() << "built without TagLib: no ID3v2 writer";
  // A 2.2 tag: its frames have no 2.4 form that keeps their bytes.
  const std::string old = id3Tag(2, {id3Frame(2, "PIC", std::string("\0PNG\x03\0picture", 13))});
  const std::string bytes = old + untaggedFile(3000);
  writeFile(source / "u.mp3", bytes);
  settings.whenStuck = WhenStuck::Ask;
  tagDialog.answers = {Cyrillic()};

  run();

  // The file still counts as processed, although the typed texts reach it only through the block.
  EXPECT_EQ(status.counts(), "1/0/1");
  EXPECT_TRUE(HasBytes(target / CyrillicName, bytes + CyrillicBlock()))
      << "the old tag kept, the block appended";
  EXPECT_THAT(events(), ElementsAre(at(source / "u.mp3" + " COPIED TO " + target / CyrillicName),
                                    at("TAG APPENDED TO " + target / CyrillicName)));
}

class Collected final : public UndoReport {
 public:
  void outcome(const UndoOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UndoOutcome> outcomes;
};

struct UndoCase {
  const char* label;
  FileAction action;
  UndoStatus status;
};

void PrintTo(const UndoCase& row, std::ostream* out) { *out << row.label; }

/// A typed-tag run through the journal the front ends keep, then undo from
/// that journal.
class TypedTagJournal : public BatchRunTest {
 protected:
  // An ASSERT in here leaves this helper but not the test that called it, so a caller has to check
  // the outcome itself before relying on it.
  void runJournaled(FileAction action) {
    // Old enough that any later write gives the file another time.
    writeFile(source / "u.mp3", Source);
    std::filesystem::last_write_time(source / "u.mp3", std::filesystem::file_time_type::clock::now() -
                                                           std::chrono::hours(48));
    writeFile(source / "notes.txt", "not a file of the run");
    settings.action = action;
    settings.whenStuck = WhenStuck::Ask;
    tagDialog.answers = {Cyrillic()};
    // The journal is started before the run writes through it and finished before undo() reads it
    // back. Declared ahead of `files`, it also outlives the object that refers to it.
    JournalWriter journal;
    ASSERT_TRUE(journal.start(logs / "runs", JournalRun{}));
    JournaledFiles files(SystemFiles(), journal, true);
    RunBatch(settings, {status, boxes, tagDialog, nameDialog, clock, files});
    journal.finish();
  }

  long undo() {
    const std::vector<std::string> journals = listNames(logs / "runs");
    EXPECT_EQ(journals.size(), 1u);
    JournalRun run;
    std::vector<JournalFile> files;
    // at(0) throws when no journal was written, since the EXPECT above does not stop the function.
    EXPECT_TRUE(ReadJournal(logs / ("runs/" + journals.at(0)), run, files));
    return UndoJournal(run, files, SystemFiles(), report);
  }

  std::string newPath() const {
    // This depends on settings.action, which runJournaled sets, so it gives the right folder only
    // after that call.
    return (settings.action == FileAction::Rename ? source : target) / CyrillicName;
  }

  // The tag has neither title nor artist, so the run has to ask. The lengths count the embedded
  // zeros: 1 + 9 + 1 + 1 + 1 = 13 for the picture's head, and 21 + 1 + 8 = 30 for the user text.
  const std::string Source =
      id3Tag(4, {id3Frame(4, "APIC", std::string("\0image/png\0\x03\0", 13) + "\x89PNG"),
                 id3Text(4, "TXXX", Utf8, std::string("REPLAYGAIN_TRACK_GAIN\0-6.50 dB", 30))}) +
      untaggedFile(3000);
  Collected report;
};

class TypedTagUndo : public TypedTagJournal, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(TypedTagUndo, TakesTheRunBack) {
  if (!ID3v2Available()) GTEST_SKIP() << "built without TagLib: no ID3v2 writer";
  runJournaled(GetParam().action);
  ASSERT_EQ(status.counts(), "1/0/1");
  const std::string made = readFile(newPath());
  // This makes sure that the front of the file was rewritten; otherwise undo would be tried only
  // on a file with a block added at its end.
  ASSERT_EQ(made.substr(0, 4), std::string("ID3\x04", 4));

  EXPECT_EQ(undo(), 0);

  ASSERT_EQ(report.outcomes.size(), 1u);
  EXPECT_EQ(report.outcomes[0].path, newPath());
  EXPECT_EQ(report.outcomes[0].status, GetParam().status);
  // The target ends up empty for all three actions: the copy is removed, the moved file goes back,
  // and a rename never put anything there.
  EXPECT_THAT(listNames(target.path()), IsEmpty());
  EXPECT_THAT(listNames(source.path()), ElementsAre("notes.txt", "u.mp3"));
  // A copy goes and leaves the source as it was; a moved or renamed file
  // comes back with the tags the run gave it, as the run left it.
  EXPECT_TRUE(HasBytes(source / "u.mp3", GetParam().action == FileAction::Copy ? Source : made));
  EXPECT_TRUE(HasBytes(source / "notes.txt", "not a file of the run"));
}

TEST_F(TypedTagJournal, KeepsACopyWrittenToSinceTheRun) {
  if (!ID3v2Available()) GTEST_SKIP() << "built without TagLib: no ID3v2 writer";
  runJournaled(FileAction::Copy);
  // The same size, one byte of the audio changed: only its time tells.
  std::string edited = readFile(newPath());
  // The block takes the last 128 bytes, so this byte lies 72 before it, in the audio. Flipping one
  // bit is sure to change it and leaves the size alone.
  edited[edited.size() - 200] ^= 1;
  writeFile(newPath(), edited);

  // One file could not be taken back, hence 1, where a run undone in full gives 0.
  EXPECT_EQ(undo(), 1);

  ASSERT_EQ(report.outcomes.size(), 1u);
  EXPECT_EQ(report.outcomes[0].status, UndoStatus::Changed);
  EXPECT_TRUE(HasBytes(newPath(), edited));
  EXPECT_TRUE(HasBytes(source / "u.mp3", Source));
}

INSTANTIATE_TEST_SUITE_P(Actions, TypedTagUndo,
                         ::testing::Values(UndoCase{"Copy", FileAction::Copy, UndoStatus::Removed},
                                           UndoCase{"Move", FileAction::Move, UndoStatus::Moved},
                                           UndoCase{"Rename", FileAction::Rename, UndoStatus::Renamed}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace run_tests
