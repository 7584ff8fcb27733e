/*
 * Checks reading the 128-byte tag at the end of a file, asking the user for one when it is
 * missing, and appending it. The tests write files into a temporary folder, queue the answers for
 * the scripted dialog before the read that uses them, and then compare the result, the block and
 * the boxes shown. The block starts with another file's tag, so anything left over from it is
 * noticed. Tests on file permissions run in a child process under another user.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "tests/core/Blocks.h"
#include "tests/support/Scripted.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TempDir.h"

using core_tests::blockOf;
using core_tests::bytesOf;
using testing_support::readFile;
using testing_support::ScriptedBoxes;
using testing_support::ScriptedTagDialog;
using testing_support::tagBlock;
using testing_support::TagFields;
using testing_support::TempDir;
using testing_support::writeFile;
using Shown = ScriptedBoxes::Shown;

namespace {

// The genre is set here, so a tag read back can be compared in all 128 bytes.
TagFields songFields(char pad = ' ') {
  TagFields f;
  f.title = "Title";
  f.artist = "Artist";
  f.album = "Album";
  f.year = "2001";
  f.comment = "Comment";
  f.genre = 17;
  f.pad = pad;
  return f;
}

/// The tag of the file read before: the reader must never judge a file by it.
TagFields previousFields() {
  TagFields f;
  f.title = "Previous Title";
  f.artist = "Previous Artist";
  f.album = "Previous Album";
  f.year = "1970";
  f.comment = "Previous Comment";
  f.genre = 3;
  return f;
}

// Three letters, 124 blanks and a zero genre byte make 128 bytes. This is the block after a
// skipped dialog; confirming without a genre leaves 0xFF in the last byte instead.
const std::string blankTag = "TAG" + std::string(124, ' ') + '\0';

Shown error(const std::string& text) { return {MessageKind::Error, text}; }

// The order is part of what is tested: a file that cannot be opened is still taken through seeking
// and reading, and each step shows its box.
std::vector<Shown> openSeekReadBoxes(const std::string& path) {
  return {error("Error opening file " + path + "!"), error("Error seeking in file " + path + "!"),
          error("Error reading file " + path + "!")};
}

/// The three boxes' faults: each names the path and the open's error.
std::vector<std::optional<SystemFault>> openSeekReadFaults(const std::string& path, int error) {
  return std::vector<std::optional<SystemFault>>(3, SystemFault{path, error});
}

// An answer confirmed with OK, its texts empty unless a test fills them. A genre of -1 means that
// none was chosen.
TagAnswer ok(int genre = -1) {
  TagAnswer answer;
  answer.genre = genre;
  return answer;
}

// GoogleTest makes a new object for each test, but within one test the block, the boxes and the
// dialog carry over from one read to the next, as they would in a run over several files.
class ReadTag : public testing::Test {
 protected:
  // Gives 0 when the file has a tag, 1 when the user entered one and -1 when there is none. With
  // ask set to false the dialog must not open.
  int read(const std::string& path, bool ask) {
    return ReadID3Tag(path, block, ask, dialog, boxes);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    writeFile(dir / name, bytes);
    return dir / name;
  }

  TempDir dir;
  ScriptedBoxes boxes;
  ScriptedTagDialog dialog;
  TID3Tag block = blockOf(tagBlock(previousFields()));
};

TEST_F(ReadTag, LastBlockStartingWithTagIsTheTag) {
  const std::string path = file("song.mp3", testing_support::taggedFile(songFields()));
  for (const bool ask : {false, true}) {
    EXPECT_EQ(read(path, ask), 0);
    EXPECT_EQ(bytesOf(block), tagBlock(songFields()));
  }
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(dialog.fileNames.empty());
}

// The smallest tagged file: 128 bytes back from the end is exactly its start, so the seek succeeds
// and no box appears.
TEST_F(ReadTag, FileOfExactlyOneBlockIsTagged) {
  const std::string path = file("tag-only.mp3", tagBlock(songFields()));
  EXPECT_EQ(read(path, true), 0);
  EXPECT_EQ(bytesOf(block), tagBlock(songFields()));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReadTag, TagCountsWhateverTheRestHolds) {
  // Just the three letters decide. The other 125 bytes are 0xFF, which is no sensible text, and
  // still the block is taken as it is.
  const std::string bytes = "TAG" + std::string(125, '\xff');
  const std::string path = file("odd.mp3", testing_support::untaggedFile(300) + bytes);
  EXPECT_EQ(read(path, true), 0);
  EXPECT_EQ(bytesOf(block), bytes);
}

TEST_F(ReadTag, NulPaddedFieldsNameTheFile) {
  const std::string path = file("nul.mp3", testing_support::taggedFile(songFields('\0')));
  EXPECT_EQ(read(path, false), 0);
  EXPECT_EQ(BuildNewName(block, "%A - %T (%Y)", " "), "Artist - Title (2001).mp3");
}

TEST_F(ReadTag, OnlyUpperCaseTagCounts) {
  for (const char* identifier : {"tag", "Tag", "TAg", "tAG", "TA ", "ID3", "\0\0\0"}) {
    // The length is given because the last identifier consists of NUL bytes, which would otherwise
    // end the string at once.
    const std::string last = tagBlock(songFields(), std::string(identifier, 3));
    const std::string path = file("other.mp3", testing_support::untaggedFile() + last);
    EXPECT_EQ(read(path, false), -1) << identifier;
    EXPECT_EQ(bytesOf(block), last) << "the block keeps what was read";
  }
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(dialog.fileNames.empty()) << "no dialog without asking";
}

// Going back 128 bytes fails in a file of 50, so reading starts at the front. The 50 bytes land at
// the start of the block and the 78 behind them must be zero.
TEST_F(ReadTag, ShortFileLandsAtTheFrontAfterTheSeekingBox) {
  const std::string bytes = testing_support::untaggedFile(50);
  const std::string path = file("short.mp3", bytes);
  EXPECT_EQ(read(path, false), -1);
  EXPECT_EQ(boxes.shown, std::vector<Shown>{error("Error seeking in file " + path + "!")});
  // The rest of the block holds nothing of the previous file's tag.
  EXPECT_EQ(bytesOf(block), bytes + std::string(78, '\0'));
}

TEST_F(ReadTag, ShortFileStartingWithTagBorrowsNothingFromThePreviousTag) {
  TagFields f = songFields();
  // Three letters, 30 bytes of title, 30 of artist and seven of album make 70. The album is
  // complete, since "Album" has five letters, while year and comment must come out empty and not
  // as "1970" and "Previous Comment".
  const std::string bytes = tagBlock(f).substr(0, 70);  // up to seven album bytes
  const std::string path = file("short-tag.mp3", bytes);
  EXPECT_EQ(read(path, false), 0);
  EXPECT_EQ(boxes.shown, std::vector<Shown>{error("Error seeking in file " + path + "!")});
  EXPECT_EQ(BuildNewName(block, "%A-%T-%B-%Y-%C", " "), "Artist-Title-Album--.mp3");
}

// The seek fails, but reading no bytes is no reading error, so there is one box and not two.
TEST_F(ReadTag, EmptyFileIsUntagged) {
  const std::string path = file("empty.mp3", "");
  EXPECT_EQ(read(path, false), -1);
  EXPECT_EQ(boxes.shown, std::vector<Shown>{error("Error seeking in file " + path + "!")});
}

TEST_F(ReadTag, MissingFileShowsThreeBoxesAndIsUntagged) {
  const std::string path = dir / "missing.mp3";
  EXPECT_EQ(read(path, false), -1) << "never judged by the previous file's tag";
  EXPECT_EQ(boxes.shown, openSeekReadBoxes(path));
  EXPECT_EQ(boxes.faults, openSeekReadFaults(path, ENOENT));
  EXPECT_TRUE(dialog.fileNames.empty());
}

TEST_F(ReadTag, MissingFileAsksAfterTheBoxes) {
  const std::string path = dir / "missing.mp3";
  // Asking goes on even though the file could not be opened, so an answer has to be queued.
  TagAnswer skip;
  skip.skipped = true;
  dialog.answers.push_back(skip);
  EXPECT_EQ(read(path, true), -1);
  EXPECT_EQ(boxes.shown, openSeekReadBoxes(path));
  EXPECT_EQ(dialog.fileNames, std::vector<std::string>{""}) << "no stored name for a missing file";
  // The blank tag has replaced the previous one although nothing was read.
  EXPECT_EQ(bytesOf(block), blankTag);
}

TEST_F(ReadTag, FolderIsUntaggedAfterTheReadingBox) {
  const std::string path = dir / "folder.mp3";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(read(path, false), -1);
  // Only the last box is checked, because whether seeking in a folder fails depends on the file
  // system. The assertion also guards back(), which needs an element.
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), error("Error reading file " + path + "!"));
  EXPECT_EQ(boxes.faults.back(), (SystemFault{path, EISDIR}));
}

/// Runs `body` in a child process as the unprivileged user "nobody" and
/// returns its exit code, or -1 when the child could not drop its privileges.
int runAsNobody(const std::function<int()>& body) {
  // The child works on a copy of the test's memory. What the body changes in boxes or dialog is
  // lost to the parent, so the body has to check it there and report through its exit code.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, since after setuid the process would no longer be allowed to change
    // it. The code 99 is kept for this failure, so a body must not return it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    // _exit ends the child without running exit handlers or flushing output buffers copied from
    // the parent, which would print text twice.
    _exit(body());
  }
  int status = 0;
  // -2 stands for a failed fork or wait and for a child ended by a signal.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

TEST_F(ReadTag, FileWithoutReadPermissionIsUntagged) {
  const std::string path = file("locked.mp3", testing_support::taggedFile(songFields()));
  // The other user must be able to pass through the folder, so that the refusal comes from the
  // file's own mode.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Root may read a file whatever its mode says, so the check would fail for a test run as root
  // without the change of user.
  const int outcome = runAsNobody([&] {
    if (read(path, false) != -1) return 1;
    if (boxes.shown != openSeekReadBoxes(path)) return 2;
    if (boxes.faults != openSeekReadFaults(path, EACCES)) return 3;
    return 0;
  });
  if (outcome == -1) GTEST_SKIP() << "cannot switch to the user nobody";
  EXPECT_EQ(outcome, 0) << "1: judged tagged, 2: not the three boxes, 3: not access denied";
}

TEST_F(ReadTag, SkipLeavesTheBlankTag) {
  const std::string path = file("untagged.mp3", testing_support::untaggedFile());
  TagAnswer skip;
  skip.skipped = true;
  // The typed artist and the genre must not reach the block once the dialog is skipped.
  skip.artist = "typed before skipping";
  skip.genre = 5;
  dialog.answers.push_back(skip);
  EXPECT_EQ(read(path, true), -1);
  EXPECT_EQ(bytesOf(block), blankTag);
  EXPECT_EQ(dialog.fileNames, std::vector<std::string>{"untagged.mp3"});
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReadTag, OkWithEmptyBoxesAndNoGenre) {
  const std::string path = file("untagged.mp3", testing_support::untaggedFile());
  dialog.answers.push_back(ok(-1));
  EXPECT_EQ(read(path, true), 1);
  // No genre is stored as 0xFF, the byte value of -1, and the empty texts leave their fields
  // blank.
  EXPECT_EQ(bytesOf(block), "TAG" + std::string(124, ' ') + '\xff');
}

TEST_F(ReadTag, TypedTextsGoIntoTheirFieldsUntrimmed) {
  const std::string path = file("untagged.mp3", testing_support::untaggedFile());
  TagAnswer answer = ok(9);
  answer.artist = "ABC";
  answer.title = std::string(35, 't');  // a suggestion longer than the box allows
  answer.album = " padded ";
  answer.year = "99";
  answer.comment = std::string(30, 'c');
  dialog.answers.push_back(answer);
  EXPECT_EQ(read(path, true), 1);

  // The title is cut from 35 to 30 letters, short texts are filled up with blanks, and the blanks
  // around "padded" stay. The parts add up to 128: 3, 30, 3 + 27, 8 + 22, 4, 30 and 1.
  const std::string expected = "TAG" + std::string(30, 't') + "ABC" + std::string(27, ' ') +
                               " padded " + std::string(22, ' ') + "99  " + std::string(30, 'c') +
                               '\x09';
  EXPECT_EQ(bytesOf(block), expected);
}

TEST_F(ReadTag, TypedTextsAreStoredAsLatin1) {
  struct Row {
    std::string typed;
    std::string stored;
  };
  const std::string thirtyE(30, '\xe9');
  std::string sixtyBytes;
  // Thirty characters of two bytes each. The text has to be converted before it is cut: cutting
  // the UTF-8 text at 30 bytes would keep just 15 of them.
  for (int i = 0; i < 30; ++i) sixtyBytes += "\xc3\xa9";
  const Row rows[] = {
      {"Caf\xc3\xa9", "Caf\xe9"},
      {sixtyBytes, thirtyE},               // 30 characters fill a 30-byte field
      {sixtyBytes + "\xc3\xa9", thirtyE},  // the 31st is dropped
      {"\xe6\x97\xa5\xe6\x9c\xac", "??"},  // not in ISO-8859-1
      {"ok\xff", "ok?"},                   // not UTF-8 at all
  };
  const std::string path = file("untagged.mp3", testing_support::untaggedFile());
  for (const Row& row : rows) {
    TagAnswer answer = ok();
    answer.artist = row.typed;
    dialog.answers.push_back(answer);
    EXPECT_EQ(read(path, true), 1);
    std::string field = row.stored;
    field.resize(30, ' ');
    EXPECT_EQ(std::string(block.Artist, 30), field) << row.typed;
  }
}

TEST_F(ReadTag, ChosenGenreIsItsTablePosition) {
  // The byte stored is the position in this list, so reordering its entries would change the
  // meaning of existing tags.
  const std::vector<std::string> genres = SplitCommaText(ID3Genres);
  const std::string path = file("untagged.mp3", testing_support::untaggedFile());
  struct Row {
    int position;
    const char* name;
    unsigned char genre;
  };
  for (const Row& row : {Row{0, "Blues", 0}, Row{78, "Rock & Roll", 78},
                         Row{125, "Dance Hall", 125}, Row{-1, nullptr, 255}}) {
    // No table entry belongs to position -1, and turning it into a size would index far outside
    // the list.
    if (row.name != nullptr) {
      EXPECT_EQ(genres[static_cast<std::size_t>(row.position)], row.name);
    }
    dialog.answers.push_back(ok(row.position));
    EXPECT_EQ(read(path, true), 1);
    EXPECT_EQ(block.Genre, row.genre) << row.position;
  }
}

TEST_F(ReadTag, EnteredTagNamesTheFileAndReadsBackAfterAppending) {
  const std::string audio = testing_support::untaggedFile();
  const std::string path = file("untagged.mp3", audio);
  TagAnswer answer = ok(78);
  answer.artist = "Caf\xc3\xa9 Band";
  answer.title = "Song";
  dialog.answers.push_back(answer);
  ASSERT_EQ(read(path, true), 1);
  EXPECT_EQ(BuildNewName(block, "%A - %T", " "), "Caf\xc3\xa9 Band - Song.mp3");

  const std::string entered = bytesOf(block);
  // The appender takes the block as it stands, so the entered tag has to be in it before the call.
  AppendID3Tag(path, block);
  EXPECT_EQ(readFile(path), audio + entered);

  // Puts the other tag back into the block, so the bytes compared below can come only from the
  // file.
  block = blockOf(tagBlock(previousFields()));
  EXPECT_EQ(read(path, true), 0);
  EXPECT_EQ(bytesOf(block), entered);
  EXPECT_TRUE(boxes.shown.empty());
}

// The file already ends with a tag, and the new block goes behind it, leaving two. Whoever calls
// the appender must find out first whether a tag is needed.
TEST_F(ReadTag, AppendWritesOneBlockAtTheEndWithoutLookingForATag) {
  const std::string before = testing_support::taggedFile(songFields(), 1000);
  const std::string path = file("tagged.mp3", before);
  AppendID3Tag(path, block);
  EXPECT_EQ(readFile(path), before + tagBlock(previousFields()));
}

TEST_F(ReadTag, AppendToWhatCannotBeOpenedDoesNothing) {
  const std::string missing = dir / "missing.mp3";
  AppendID3Tag(missing, block);
  EXPECT_FALSE(testing_support::exists(missing)) << "the appender never creates a file";

  const std::string folder = dir / "folder.mp3";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  AppendID3Tag(folder, block);
  EXPECT_TRUE(testing_support::listNames(folder).empty());
}

TEST_F(ReadTag, AppendWithoutWritePermissionLeavesTheFile) {
  const std::string before = testing_support::untaggedFile();
  const std::string path = file("read-only.mp3", before);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Run as the other user because root could write to the file in spite of its mode. The body
  // checks nothing itself; exit code 0 shows that the appender returned normally.
  const int outcome = runAsNobody([&] {
    AppendID3Tag(path, block);
    return 0;
  });
  if (outcome == -1) GTEST_SKIP() << "cannot switch to the user nobody";
  EXPECT_EQ(outcome, 0);
  // Read in the parent, which sees what the child left on disk, unlike changes to memory.
  EXPECT_EQ(readFile(path), before);
}

}  // namespace
