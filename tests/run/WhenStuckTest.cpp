// Files without a tag and new names that are taken, under "Skip the file"
// and "Ask me!".

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/ID3Tag.h"
#include "core/ID3v2Tag.h"
#include "core/Latin1.h"
#include "tests/run/RunFixture.h"
#include "tests/support/ID3v2Bytes.h"

namespace run_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Album, year and comment keep their defaults, as does `skipped`. The artist comes first here,
// while TagFields and tagBlock take the title first.
TagAnswer Typed(const std::string& artist, const std::string& title, int genre) {
  TagAnswer answer;
  answer.artist = artist;
  answer.title = title;
  answer.genre = genre;
  return answer;
}

// settings.whenStuck is left as the fixture sets it, which is to skip; the tests that want a
// dialog switch it to Ask.
TEST_F(BatchRunTest, UntaggedFileIsSkippedWithoutAsking) {
  const std::string bytes = untaggedFile();
  writeFile(source / "u.mp3", bytes);

  run();

  EXPECT_THAT(tagDialog.fileNames, IsEmpty());
  EXPECT_EQ(status.counts(), "1/1/0");
  // Without a tag there is no new name to report, so the line gives the source path twice.
  EXPECT_THAT(events(),
              ElementsAre(at(source / "u.mp3" + " SKIPPED: " + source / "u.mp3" + " has no tag!")));
  EXPECT_TRUE(HasBytes(source / "u.mp3", bytes));
  EXPECT_THAT(listNames(target.path()), IsEmpty());
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(BatchRunTest, ID3v2TagNamesTheFileOrIsOfferedWhenItGivesNoName) {
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 reader";
  // The title is 32 bytes long, two more than an ID3v1 field holds. A file name with the title in
  // full can therefore come only from the ID3v2 tag.
  const std::string whole = id3Tag(4, {id3Text(4, "TIT2", Utf8, "A Title Longer Than Thirty Bytes"),
                                       id3Text(4, "TPE1", Utf8, "Band")}) +
                            untaggedFile();
  const std::string titleOnly = id3Tag(3, {id3Text(3, "TIT2", Latin1, "Lonely")}) + untaggedFile();
  writeFile(source / "whole.mp3", whole);
  writeFile(source / "title.mp3", titleOnly);
  settings.whenStuck = WhenStuck::Ask;
  // One answer for two files: the file with both a title and an artist must not use it up.
  tagDialog.answers.push_back(Typed("Typed", "Lonely", 13));

  run();

  EXPECT_EQ(status.counts(), "2/0/2");
  // An ASSERT, because the lines below index element 0, which must exist.
  ASSERT_EQ(tagDialog.offered.size(), 1u) << "asked for the file whose tag gives no name only";
  EXPECT_EQ(tagDialog.fileNames[0], "title.mp3");
  // What the tag does give is passed on to the dialog, so the user need not type the title again.
  EXPECT_EQ(tagDialog.offered[0].title, "Lonely");
  EXPECT_TRUE(HasBytes(target / "Band - A Title Longer Than Thirty Bytes.mp3", whole))
      << "named from the ID3v2 tag, nothing appended";
  TagFields typed{"Lonely", "Typed", "", "", "", 13};
  // The typed texts fit the block, so the old ID3v2 tag stays in front untouched and only the 128
  // bytes are added at the end.
  EXPECT_TRUE(HasBytes(target / "Typed - Lonely.mp3", titleOnly + tagBlock(typed)));
  EXPECT_THAT(boxes.shown, IsEmpty());
}

struct TypedTagCase {
  const char* label;
  FileAction action;
  // The spaces on both sides belong to the text, since it is pasted straight between the old and
  // the new path.
  const char* verb;
};

class TypedTagTest : public BatchRunTest, public ::testing::WithParamInterface<TypedTagCase> {};

TEST_P(TypedTagTest, TypedTagNamesTheFileAndIsAppendedAfterTheOperation) {
  settings.action = GetParam().action;
  settings.whenStuck = WhenStuck::Ask;
  const std::string bytes = untaggedFile(3000);
  writeFile(source / "u.mp3", bytes);
  tagDialog.answers = {Typed("Nina", "Song", 13)};

  run();

  // A rename stays in the source folder; a copy or a move lands in the target.
  const std::string folder = settings.action == FileAction::Rename ? source.path() : target.path();
  const std::string newPath = folder + Sep + "Nina - Song.mp3";
  EXPECT_THAT(tagDialog.fileNames, ElementsAre("u.mp3"));
  // Short ASCII texts fit the block, so no ID3v2 tag is written. That is why this test needs no
  // ID3v2Available() check, unlike the next one.
  EXPECT_TRUE(HasBytes(newPath, bytes + tagBlock({"Song", "Nina", "", "", "", 13})));
  if (settings.action == FileAction::Copy) {
    // The block goes to the new file, so the source of a copy must not have grown.
    EXPECT_TRUE(HasBytes(source / "u.mp3", bytes));
  }
  if (settings.action != FileAction::Copy) {
    EXPECT_FALSE(exists(source / "u.mp3"));
  }
  EXPECT_EQ(status.counts(), "1/0/1");
  // The order matters: the operation is logged first, and the tag line then names the new path and
  // not the old one.
  EXPECT_THAT(events(), ElementsAre(at(source / "u.mp3" + GetParam().verb + newPath),
                                    at("TAG APPENDED TO " + newPath)));
}

/// What mid3v2 lists of the tag at `path`; "" when it is not installed.
std::string Mid3v2Listing(const std::string& path) {
  // "" also stands for a pipe that could not be opened, and the caller then leaves out its checks.
  // Error text of the tool is part of the listing, so a failing mid3v2 makes those checks fail
  // instead of passing unnoticed.
  if (std::system("command -v mid3v2 >/dev/null 2>&1") != 0) return "";
  std::string listing;
  FILE* pipe = popen(("mid3v2 -l '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return "";
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    listing.append(buffer, got);
  pclose(pipe);
  return listing;
}

TEST_P(TypedTagTest, TypedTextsTheBlockCannotHoldGoIntoAnID3v2TagOfTheNewFile) {
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 writer";
  settings.action = GetParam().action;
  settings.whenStuck = WhenStuck::Ask;
  const std::string audio = untaggedFile(3000);
  // An old tag that names nothing: it is replaced, not kept beside the new one.
  const std::string old = id3Tag(3, {id3Text(3, "TCOM", Latin1, "Old Composer")});
  // TCOM gives neither title nor artist, so the file still has no name and the dialog is opened.
  writeFile(source / "u.mp3", old + audio);
  // The texts miss the block for two reasons: the Cyrillic ones are not Latin-1, and the album has
  // 38 bytes where its field holds 30.
  TagAnswer answer = Typed("Нина", "Песня", 13);
  answer.album = "An Album Name Longer Than Thirty Bytes";
  answer.year = "1999";
  answer.comment = "Ещё";
  tagDialog.answers = {answer};

  run();

  const std::string folder = settings.action == FileAction::Rename ? source.path() : target.path();
  const std::string newPath = folder + Sep + "Нина - Песня.mp3";
  EXPECT_EQ(status.counts(), "1/0/1");
  EXPECT_THAT(events(), ElementsAre(at(source / "u.mp3" + GetParam().verb + newPath),
                                    at("TAG APPENDED TO " + newPath)));
  EXPECT_EQ(exists(source / "u.mp3"), settings.action == FileAction::Copy);
  const std::string bytes = readFile(newPath);
  // This lower bound comes first because the checks below cut pieces by offset, among them size()
  // - 128, which would wrap around on a shorter file.
  ASSERT_GE(bytes.size(), ID3v2HeaderSize + audio.size() + 128);
  EXPECT_EQ(bytes.substr(0, 4), std::string("ID3\x04", 4)) << "an ID3v2.4 tag first";
  const std::size_t tagSize = ID3v2TagSize(bytes.substr(0, ID3v2HeaderSize));
  // New tag, audio and block add up to the whole file, so no second tag can lie between them.
  ASSERT_EQ(bytes.size(), tagSize + audio.size() + 128) << "the old tag is gone";
  // The view is cut to the tag, so the parser cannot take texts from the block at the end. It
  // points into `bytes`, which outlives the call.
  const std::optional<TagTexts> texts = ParseID3v2Tag(std::string_view(bytes).substr(0, tagSize));
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->title, "Песня");
  EXPECT_EQ(texts->artist, "Нина");
  EXPECT_EQ(texts->album, "An Album Name Longer Than Thirty Bytes");
  EXPECT_EQ(texts->year, "1999");
  EXPECT_EQ(texts->comment, "Ещё");
  // The dialog gives the genre as a number, but the new tag is read back with its name.
  EXPECT_EQ(texts->genre, GenreName(13));
  EXPECT_EQ(bytes.substr(tagSize, audio.size()), audio);
  // The block is still written with what it can hold: texts converted to Latin-1, and of the album
  // no more than its 30-byte field has room for.
  TagFields block{utf8ToLatin1("Песня"), utf8ToLatin1("Нина"),
                  "An Album Name Longer Than Thirty Bytes", "1999", utf8ToLatin1("Ещё"), 13};
  EXPECT_EQ(bytes.substr(bytes.size() - 128), tagBlock(block)) << "the block as before";
  // A second reader confirms the tag, so an error shared by the program's own writer and parser
  // would show. In the COMM line the empty place between the equals signs is the comment's
  // description, followed by its language.
  if (const std::string listing = Mid3v2Listing(newPath); !listing.empty()) {
    EXPECT_THAT(listing, HasSubstr("TIT2=Песня"));
    EXPECT_THAT(listing, HasSubstr("TPE1=Нина"));
    EXPECT_THAT(listing, HasSubstr("TALB=An Album Name Longer Than Thirty Bytes"));
    EXPECT_THAT(listing, HasSubstr("COMM==eng=Ещё"));
  }
}

// Both TEST_P bodies of TypedTagTest run for each of the three actions, which makes six tests.
INSTANTIATE_TEST_SUITE_P(Actions, TypedTagTest,
                         ::testing::Values(TypedTagCase{"Copy", FileAction::Copy, " COPIED TO "},
                                           TypedTagCase{"Move", FileAction::Move, " MOVED TO "},
                                           TypedTagCase{"Rename", FileAction::Rename,
                                                        " RENAMED TO "}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchRunTest, SkipInTheTagDialogSkipsTheFile) {
  settings.whenStuck = WhenStuck::Ask;
  writeFile(source / "u.mp3", untaggedFile());
  TagAnswer skip;
  skip.skipped = true;
  tagDialog.answers = {skip};

  run();

  EXPECT_EQ(status.counts(), "1/1/0");
  // Declining in the dialog leaves the same line and counts as a run that never asks.
  EXPECT_THAT(events(),
              ElementsAre(at(source / "u.mp3" + " SKIPPED: " + source / "u.mp3" + " has no tag!")));
  EXPECT_THAT(listNames(target.path()), IsEmpty());
}

TEST_F(BatchRunTest, TakenNameIsSkippedWithoutAsking) {
  writeFile(source / "a.mp3", taggedFile(Abba));
  writeFile(target / AbbaName, "older file");

  run();

  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
  EXPECT_TRUE(HasBytes(target / AbbaName, "older file"));
  EXPECT_EQ(status.counts(), "1/1/0");
  // The line names the path that was taken, in the target, and not the source file a second time.
  EXPECT_THAT(events(), ElementsAre(at(source / "a.mp3" + " SKIPPED: " + target / AbbaName +
                                       " already exists!")));
}

struct TakenNameCase {
  const char* label;
  std::vector<std::optional<std::string>> answers;  // typed names, nullopt for Skip
  // One entry for each time the dialog opens, so the list also fixes how often the user is asked.
  std::vector<std::string> shown;                   // names the dialog came up with
  std::string landedAs;                             // "" when the file is skipped
  std::string lineName;                             // the name in the SKIPPED line
};

class TakenNameTest : public BatchRunTest, public ::testing::WithParamInterface<TakenNameCase> {};

TEST_P(TakenNameTest, AsksUntilTheNameIsFreeOrSkipped) {
  const TakenNameCase& c = GetParam();
  settings.whenStuck = WhenStuck::Ask;
  const std::string bytes = taggedFile(Abba);
  writeFile(source / "a.mp3", bytes);
  writeFile(target / AbbaName, "older file");
  writeFile(target / "Taken.mp3", "another older file");
  // The answers are copied as a range, because the dialog uses them up while the case itself is
  // const.
  nameDialog.answers = {c.answers.begin(), c.answers.end()};

  run();

  // Each dialog opens with the name that was just found taken. With the answers "Taken.mp3" and
  // "Free.mp3", it first shows AbbaName, then "Taken.mp3", and the third name is free.
  EXPECT_EQ(nameDialog.shownNames, c.shown);
  // No answer left over means that the run did not stop asking too early.
  EXPECT_TRUE(nameDialog.answers.empty());
  EXPECT_TRUE(HasBytes(target / AbbaName, "older file"));
  EXPECT_TRUE(HasBytes(target / "Taken.mp3", "another older file"));
  // The action here is a copy, so the source stays whether the file lands or is skipped.
  EXPECT_TRUE(HasBytes(source / "a.mp3", bytes));
  if (c.landedAs.empty()) {
    EXPECT_EQ(status.counts(), "1/1/0");
    EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName, "Taken.mp3"));
    // After several tries the line gives the last name that was taken: "Taken.mp3" when that was
    // typed before Skip, and AbbaName when Skip came at once.
    EXPECT_THAT(events(), ElementsAre(at(source / "a.mp3" + " SKIPPED: " + target / c.lineName +
                                         " already exists!")));
  } else {
    EXPECT_EQ(status.counts(), "1/0/1");
    EXPECT_TRUE(HasBytes(target / c.landedAs, bytes));
    EXPECT_THAT(events(), ElementsAre(at(source / "a.mp3" + " COPIED TO " + target / c.landedAs)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TakenNameTest,
    ::testing::Values(TakenNameCase{"TypedFreeName", {"Free.mp3"}, {AbbaName}, "Free.mp3", ""},
                      TakenNameCase{"TypedTakenNameThenFree",
                                    {"Taken.mp3", "Free.mp3"},
                                    {AbbaName, "Taken.mp3"},
                                    "Free.mp3",
                                    ""},
                      TakenNameCase{"Skip", {std::nullopt}, {AbbaName}, "", AbbaName},
                      TakenNameCase{"TypedTakenNameThenSkip",
                                    {"Taken.mp3", std::nullopt},
                                    {AbbaName, "Taken.mp3"},
                                    "",
                                    "Taken.mp3"}),
    [](const auto& info) { return std::string(info.param.label); });

struct FailedOperationCase {
  const char* label;
  FileAction action;
  // For a rename the directory lies in the folder being walked, so the total is 2: the directory
  // and a.mp3. Copy and Move put it in the target, which leaves 1.
  std::string total;  // a directory in the source folder is counted too
};

class FailedOperationTest : public BatchRunTest,
                            public ::testing::WithParamInterface<FailedOperationCase> {};

TEST_P(FailedOperationTest, DirectoryAtTheNewPathIsNotTakenButTheOperationFails) {
  settings.action = GetParam().action;
  settings.whenStuck = WhenStuck::Ask;
  const std::string bytes = taggedFile(Abba);
  writeFile(source / "a.mp3", bytes);
  const std::string folder = settings.action == FileAction::Rename ? source.path() : target.path();
  const std::string newPath = folder + Sep + AbbaName;
  // A directory of the wanted name blocks the operation without being a file that has the name.
  // The run therefore gets as far as trying, and the system refuses.
  std::filesystem::create_directory(newPath);
  const std::string code =
      std::to_string(settings.action == FileAction::Copy ? platform_testing::CopyTakenCode
                                                         : platform_testing::MoveTakenCode);

  run();

  // Ask is set, yet no dialog appears: another name is asked for when a file has the name, not
  // when the operation fails.
  EXPECT_THAT(nameDialog.shownNames, IsEmpty());
  EXPECT_THAT(boxes.shown, ElementsAre(ScriptedBoxes::Shown{MessageKind::Error,
                                                            "Internal error (" + code + ")!"}));
  EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{newPath, std::stoi(code)}));
  EXPECT_THAT(events(),
              ElementsAre(at(source / "a.mp3" + " INTERNAL ERROR (" + code + ") ON " + newPath)));
  // The failed file counts as skipped. In the rename case the directory raises the total alone,
  // which gives "2/1/0".
  EXPECT_EQ(status.counts(), GetParam().total + "/1/0");
  // An empty directory shows that the file was not put inside it, as a shell's copy or move
  // command would do.
  EXPECT_THAT(listNames(newPath), IsEmpty());
  EXPECT_TRUE(HasBytes(source / "a.mp3", bytes));
  if (settings.action != FileAction::Rename) {
    // The rename case is left out because its directory is in the source folder and not in the
    // target.
    EXPECT_THAT(listNames(target.path()), ElementsAre(AbbaName));
  }
}

INSTANTIATE_TEST_SUITE_P(Actions, FailedOperationTest,
                         ::testing::Values(FailedOperationCase{"Copy", FileAction::Copy, "1"},
                                           FailedOperationCase{"Move", FileAction::Move, "1"},
                                           FailedOperationCase{"Rename", FileAction::Rename, "2"}),
                         [](const auto& info) { return std::string(info.param.label); });

/// A missing-tag dialog during which the file goes away (another program, a
/// removed stick), answered with a typed tag.
class FileGoesWhileAsking final : public TagDialog {
 public:
  // The full path is handed over here because the dialog is told the bare file name, such as
  // "u.mp3", which is not enough to remove the file.
  explicit FileGoesWhileAsking(std::string path) : m_path(std::move(path)) {}
  TagAnswer askTag(const std::string&, const TagAnswer&) override {
    // The file is gone before the answer returns, so the run has a name to use but nothing left to
    // rename.
    std::filesystem::remove(m_path);
    return Typed("Nina", "Song", 13);
  }

 private:
  std::string m_path;
};

// Both paths then name nothing, which must not pass for "the same file": the
// rename is tried and fails, and the file is not reported as renamed.
TEST_F(BatchRunTest, FileGoneWhileAskingIsAFailureNotASuccess) {
  settings.action = FileAction::Rename;
  settings.whenStuck = WhenStuck::Ask;
  writeFile(source / "u.mp3", untaggedFile());
  FileGoesWhileAsking dialog(source / "u.mp3");
  // The fixture's other services are kept, so the checks below can read them. RunBatch is called
  // directly so that this dialog takes the place of the fixture's tagDialog.
  const RunServices asking{status, boxes, dialog, nameDialog, clock};

  RunBatch(settings, asking);

  EXPECT_THAT(boxes.shown,
              ElementsAre(ScriptedBoxes::Shown{MessageKind::Error, "Internal error (2)!"}));
  EXPECT_THAT(boxes.faults, ElementsAre(SystemFault{source / "Nina - Song.mp3", 2}));
  // One line and no "TAG APPENDED TO" after it: when the rename fails, the typed tag is not
  // written either.
  EXPECT_THAT(events(), ElementsAre(at(source / "u.mp3" + " INTERNAL ERROR (2) ON " +
                                       source / "Nina - Song.mp3")));
  EXPECT_EQ(status.counts(), "1/1/0");
  // The folder must be empty. Appending the tag regardless could have created a new file holding
  // nothing but the tag.
  EXPECT_THAT(listNames(source.path()), IsEmpty());
}

}  // namespace
}  // namespace run_tests
