// Which tag names a file: the block, the ID3v2 tag, or the two in either
// order, on files made by real taggers and on files built byte by byte,
// damaged ones among them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3v2Tag.h"
#include "core/TagReader.h"
#include "tests/support/ID3v2Bytes.h"
#include "tests/support/Scripted.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TagTextsPrint.h"
#include "tests/support/TempDir.h"

using namespace testing_support;

namespace {

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; inside a helper function the test would carry on after the skip. Tests that leave
// it out are meant to hold with or without the ID3v2 reader.
#define SKIP_WITHOUT_ID3V2() \
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 reader"

const std::string DataFolder = std::string(ORVANTA_TEST_DATA) + "/id3v2/";

// Fifty characters, of which a block's 30-byte title field keeps "Eple (a very long title that w".
const std::string CutTitle = "Eple (a very long title that was cut by the block)";

/// The MP3 frames of the taggers' files, without their tag.
std::string audio() {
  // The file must begin with an ID3v2 tag, since the sum below takes bytes 6 to 9 as the tag's
  // size without checking the header first.
  const std::string bytes = readFile(DataFolder + "v23-latin1-id3v2.mp3");
  std::size_t size = 0;
  // Each size byte carries seven bits, hence the factor 128: the bytes 0, 0, 2, 1 give 2 * 128 + 1
  // = 257. That size leaves out the ten-byte header, which is why the cut falls at 10 + size.
  for (int i = 6; i < 10; ++i) size = size * 128 + static_cast<unsigned char>(bytes[i]);
  return bytes.substr(10 + size);
}

// GoogleTest builds a new fixture for each test, but several reads within one test share the same
// tag, dialog and boxes. Loops that count dialogs or boxes therefore reset them on each pass.
class TagReader : public testing::Test {
 protected:
  // Passes on the reader's result: 0 when the tags name the file, 1 when the answer typed in the
  // dialog does, -1 when there is no name. With ask left false an untagged file gives -1 and no
  // dialog comes up.
  int read(const std::string& path, TagSources sources, bool ask = false,
           const std::string& pattern = "%A - %T") {
    return ReadFileTag(path, sources, pattern, tag, ask, dialog, boxes);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    writeFile(dir / name, bytes);
    return dir / name;
  }

  TempDir dir;
  FileTag tag;
  // Answers are queued in it before a read; afterwards offered holds what the dialog was
  // pre-filled with and fileNames the files it was opened for.
  ScriptedTagDialog dialog;
  ScriptedBoxes boxes;
};

/// A pattern of every field: only the fields a pattern uses are read. A tag
/// without a comment names no file by a pattern that needs one.
const std::string EveryField = "%A %T %B %Y %C %N %G";
const std::string NoComment = "%A %T %B %Y %N %G";

// The expected texts stand in the order title, artist, album, year, comment, track, genre. A row
// that gives no pattern is read with EveryField, so all seven are compared.
struct TaggerRow {
  const char* file;
  TagTexts expected;
  std::string pattern = EveryField;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failure would print the row as raw bytes.
void PrintTo(const TaggerRow& row, std::ostream* out) { *out << row.file; }

// TagReader already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TaggerFiles : public TagReader, public testing::WithParamInterface<TaggerRow> {};

TEST_P(TaggerFiles, AreNamedWithTheDefaultOrder) {
  SKIP_WITHOUT_ID3V2();
  // The row for both-whole-mutagen.mp3 expects the ID3v2 texts although its block is whole, so it
  // also pins that the default order prefers the ID3v2 tag.
  EXPECT_EQ(read(DataFolder + GetParam().file, DefaultTagSources, false, GetParam().pattern), 0);
  EXPECT_EQ(tag.texts, GetParam().expected);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(dialog.fileNames.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TaggerFiles,
    testing::Values(
        TaggerRow{"v23-latin1-id3v2.mp3",
                  {"Café del Mar", "Björk", "Début", "1993", "Good", "03", "Rock"}},
        TaggerRow{"v24-utf8-eyed3.mp3",
                  {"日本の歌", "Röyksopp", "Melody A.M.", "2001", "Nice", "07", "Electronic"}},
        TaggerRow{"v23-utf16-eyed3.mp3",
                  {"Ελληνικά", "Čapek", "Ünïcödé", "1999", "", "11", "Jazz"},
                  NoComment},
        TaggerRow{"v24-utf16be-mutagen.mp3", {"Żółw", "Łucja", "Zoo", "2004", "", "02", "Metal"},
                  NoComment},
        TaggerRow{"both-cut-mutagen.mp3",
                  {CutTitle, "Röyksopp", "Melody A.M.", "2001", "Comment", "04", "Electronic"}},
        // The ID3v2 tag holds both fields of the name; the block is not read,
        // nor the tag's other frames.
        TaggerRow{"both-whole-mutagen.mp3",
                  {"A title of the ID3v2 tag only", "Another Artist", "", "", "", "", ""},
                  "%A - %T"}),
    [](const testing::TestParamInfo<TaggerRow>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and wants them
      // unique: "v24-utf8-eyed3.mp3" becomes "v24utf8eyed3mp3". Two files that differ only in
      // punctuation would clash.
      std::string name;
      for (const char c : std::string(info.param.file))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

struct SourcesRow {
  const char* label;
  const char* file;
  TagSources sources;
  int result;
  std::string name;  // by "%N %G %A - %T"
};

void PrintTo(const SourcesRow& row, std::ostream* out) { *out << row.label; }

class Sources : public TagReader, public testing::WithParamInterface<SourcesRow> {};

TEST_P(Sources, PickTheTagThatNamesTheFile) {
  SKIP_WITHOUT_ID3V2();
  const SourcesRow& row = GetParam();
  const std::string pattern = "%N %G %A - %T";
  EXPECT_EQ(read(DataFolder + row.file, row.sources, false, pattern), row.result);
  // Only a result of 0 promises texts to build a name from; rows with -1 leave their name empty.
  // The ".mp3" in the expected names comes from BuildNewName, which is given no path.
  if (row.result == 0) {
    EXPECT_EQ(BuildNewName(tag.texts, pattern, " "), row.name);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// The files are chosen so that the orders can be told apart. With the cut block, "1" gives the
// 30-byte title while both other orders give the long one. With the whole block the two tags
// disagree, so "1,2" must stay with the block, and "2,1" must still fetch track 05 and genre Pop
// from it.
INSTANTIATE_TEST_SUITE_P(
    Orders, Sources,
    testing::Values(
        SourcesRow{"ID3v2 only, 1: untagged", "v23-latin1-id3v2.mp3", TagSources::Block, -1, ""},
        SourcesRow{"ID3v2 only, 1,2", "v23-latin1-id3v2.mp3", TagSources::BlockThenID3v2, 0,
                   "03 Rock Björk - Café del Mar.mp3"},
        SourcesRow{"ID3v2 only, 2,1", "v23-latin1-id3v2.mp3", TagSources::ID3v2ThenBlock, 0,
                   "03 Rock Björk - Café del Mar.mp3"},
        SourcesRow{"cut block, 1: as cut", "both-cut-mutagen.mp3", TagSources::Block, 0,
                   "04 Electronic Röyksopp - Eple (a very long title that w.mp3"},
        SourcesRow{"cut block, 1,2: the whole title", "both-cut-mutagen.mp3",
                   TagSources::BlockThenID3v2, 0,
                   "04 Electronic Röyksopp - Eple (a very long title that was cut by the "
                   "block).mp3"},
        SourcesRow{"cut block, 2,1: the ID3v2 tag", "both-cut-mutagen.mp3",
                   TagSources::ID3v2ThenBlock, 0,
                   "04 Electronic Röyksopp - Eple (a very long title that was cut by the "
                   "block).mp3"},
        SourcesRow{"whole block, 1", "both-whole-mutagen.mp3", TagSources::Block, 0,
                   "05 Pop Block Artist - Block Title.mp3"},
        SourcesRow{"whole block, 1,2: the block", "both-whole-mutagen.mp3",
                   TagSources::BlockThenID3v2, 0, "05 Pop Block Artist - Block Title.mp3"},
        SourcesRow{"whole block, 2,1: the ID3v2 tag, track and genre from the block",
                   "both-whole-mutagen.mp3", TagSources::ID3v2ThenBlock, 0,
                   "05 Pop Another Artist - A title of the ID3v2 tag only.mp3"}));

TEST_F(TagReader, TheBlockAloneIsTodaysReader) {
  // "1" never looks at the ID3v2 tag: the dialog comes up empty for a file
  // that has one.
  const std::string path = file("v2.mp3", readFile(DataFolder + "v23-latin1-id3v2.mp3"));
  TagAnswer typed;
  // The artist stays empty, yet the result is 1: for a typed answer one filled field of the
  // pattern is enough.
  typed.title = "Typed";
  dialog.answers.push_back(typed);
  EXPECT_EQ(read(path, TagSources::Block, true), 1);
  ASSERT_EQ(dialog.offered.size(), 1u);
  EXPECT_EQ(dialog.offered[0].title, "");
  // -1 stands for no genre.
  EXPECT_EQ(dialog.offered[0].genre, -1);
}

TEST_F(TagReader, AnID3v2TagWithoutTheNamesFieldsIsOfferedInTheDialog) {
  SKIP_WITHOUT_ID3V2();
  const std::string path = file("title.mp3", id3Tag(3, {id3Text(3, "TIT2", Latin1, "Only a Title"),
                                                        id3Text(3, "TYER", Latin1, "2010"),
                                                        id3Text(3, "TCON", Latin1, "(17)")}) +
                                                 audio());
  for (const TagSources sources : {TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock}) {
    // Drops the previous order's answers and records, so that the sizes and the index 0 below
    // belong to this pass alone.
    dialog = ScriptedTagDialog{};
    // The tag has a title but no artist, and "%A - %T" asks for both.
    EXPECT_EQ(read(path, sources), -1) << "not asked: skipped as untagged";
    TagAnswer typed;
    typed.artist = "Typed Artist";
    typed.title = "Only a Title";
    typed.genre = 17;
    dialog.answers.push_back(typed);
    EXPECT_EQ(read(path, sources, true), 1);
    ASSERT_EQ(dialog.offered.size(), 1u);
    EXPECT_EQ(dialog.fileNames[0], "title.mp3");
    EXPECT_EQ(dialog.offered[0].title, "Only a Title");
    EXPECT_EQ(dialog.offered[0].artist, "");
    EXPECT_EQ(dialog.offered[0].year, "2010");
    // The number is taken out of the frame's text "(17)".
    EXPECT_EQ(dialog.offered[0].genre, 17);
    EXPECT_EQ(BuildNewName(tag.texts, "%A - %T", " "), "Typed Artist - Only a Title.mp3");
    // The count limits the copy to the twelve letters typed; a block field has a fixed width and
    // need not end in a NUL byte.
    EXPECT_EQ(std::string(tag.block.Artist, 12), "Typed Artist") << "the block to append";
  }
  // A pattern of the title alone is named by it.
  EXPECT_EQ(read(path, TagSources::BlockThenID3v2, false, "%T (%N)"), 0);
  // The missing track does not stop the file from being named; it just leaves the brackets empty.
  EXPECT_EQ(BuildNewName(tag.texts, "%T (%N)", " "), "Only a Title ().mp3");
}

// The two tags are merged field by field: the block's title loses to the ID3v2 title, while its
// artist fills the gap. The ID3v2 tag has to open the file and the block has to close it, as those
// are the places where each is looked for.
TEST_F(TagReader, TwoOneTakesWhatTheID3v2TagLacksFromTheBlock) {
  SKIP_WITHOUT_ID3V2();
  TagFields block;
  block.title = "Block Title";
  block.artist = "Block Artist";
  const std::string path = file(
      "both.mp3", id3Tag(4, {id3Text(4, "TIT2", Utf8, "ID3v2 Title")}) + audio() + tagBlock(block));
  EXPECT_EQ(read(path, TagSources::ID3v2ThenBlock), 0);
  EXPECT_EQ(tag.texts.title, "ID3v2 Title");
  EXPECT_EQ(tag.texts.artist, "Block Artist");
}

struct RefineRow {
  const char* label;
  std::string blockTitle;  // all 30 bytes
  std::string id3v2Title;  // UTF-8
  std::string expected;
};

void PrintTo(const RefineRow& row, std::ostream* out) { *out << row.label; }

class CutField : public TagReader, public testing::WithParamInterface<RefineRow> {};

TEST_P(CutField, IsTakenFromID3v2OnlyWhenTheBlockCutIt) {
  SKIP_WITHOUT_ID3V2();
  const RefineRow& row = GetParam();
  // A title of another length would shift the artist and everything after it when it is put into
  // the block.
  ASSERT_EQ(row.blockTitle.size(), 30u);
  std::string block = tagBlock(TagFields{"", "Artist", "", "", "", 255, '\0'});
  // The title field starts right after the three bytes "TAG". Writing it raw allows bytes that are
  // no valid text, such as half a UTF-8 character.
  block.replace(3, 30, row.blockTitle);
  const std::string path = file("song.mp3", id3Tag(4, {id3Text(4, "TIT2", Utf8, row.id3v2Title),
                                                       id3Text(4, "TPE1", Utf8, "Artist")}) +
                                                audio() + block);
  EXPECT_EQ(read(path, TagSources::BlockThenID3v2), 0);
  EXPECT_EQ(tag.texts.title, row.expected);
  EXPECT_EQ(tag.texts.artist, "Artist");
}

// A title counts as cut when it fills all 30 bytes and the ID3v2 title starts with the same text.
// The comparison must allow for encodings: "Café au lait, a title of thirt" takes 30 bytes in
// ISO-8859-1 but 31 in UTF-8. A field that ends in NUL bytes or blanks is whole, even if the ID3v2
// title goes on from there.
INSTANTIATE_TEST_SUITE_P(
    Fields, CutField,
    testing::Values(
        RefineRow{"cut ISO-8859-1", "Caf\xE9 au lait, a title of thirt",
                  "Café au lait, a title of thirty-five", "Café au lait, a title of thirty-five"},
        RefineRow{"cut UTF-8", "Tr\xC3\xA4umerei, a title that is lo",
                  "Träumerei, a title that is long", "Träumerei, a title that is long"},
        RefineRow{"cut inside a UTF-8 character", "Tr\xC3\xA4umerei in the title that \xC3",
                  "Träumerei in the title that ä and more",
                  "Träumerei in the title that ä and more"},
        RefineRow{"whole: exactly thirty bytes", "A title of exactly thirty byte",
                  "A title of exactly thirty byte", "A title of exactly thirty byte"},
        RefineRow{"whole: padded with NUL bytes",
                  std::string("Short Title") + std::string(19, '\0'),
                  "Short Title and then some more", "Short Title"},
        RefineRow{"whole: padded with blanks", "Short Title" + std::string(19, ' '),
                  "Short Title                   and more", "Short Title"},
        RefineRow{"another text in the ID3v2 tag", "A block title of thirty bytes!",
                  "Not what the block holds at all", "A block title of thirty bytes!"}));

TEST_F(TagReader, DamagedID3v2TagsAreJudgedByTheBlockOrUntagged) {
  SKIP_WITHOUT_ID3V2();
  const std::string good =
      id3Tag(3, {id3Text(3, "TIT2", Latin1, "Title"), id3Text(3, "TPE1", Latin1, "Artist")});
  std::string beyond = good;
  // Bytes 6 to 9 are the tag's size. 1u << 27 still fits the 28 bits of a syncsafe number, so the
  // header itself stays well formed.
  beyond.replace(6, 4, syncsafe(1u << 27));  // far past the end of the file
  std::string garbage = good;
  // Starting at 10 keeps the header intact, so the damage is met only among the frames. The
  // formula gives the same bytes on every run; the first is 10 * 37 + 0x81 = 499, stored as 0xF3.
  for (std::size_t i = 10; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 0x81);
  std::string hugeFrame = good;
  // The first frame starts at byte 10 with a four-letter name, so its size is at 14, a plain
  // big-endian number in version 2.3. The value lies 15 below the largest signed 32-bit integer,
  // so adding a small offset to it in that type would overflow.
  hugeFrame.replace(14, 4, bigEndian(0x7FFFFFF0, 4));  // a frame larger than the tag
  TagFields block;
  block.title = "Block";
  block.artist = "Band";
  // The last variant ends inside the header's size field, so in files with audio the MP3 frames
  // follow where the other size bytes should be.
  for (const std::string& damaged : {beyond, garbage, hugeFrame, good.substr(0, 7)}) {
    for (const TagSources sources : {TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock}) {
      EXPECT_EQ(read(file("b.mp3", damaged + audio() + tagBlock(block)), sources), 0);
      EXPECT_EQ(tag.texts.title, "Block");
      EXPECT_EQ(read(file("n.mp3", damaged + audio()), sources), -1);
      EXPECT_EQ(read(file("s.mp3", damaged), sources), -1) << "nothing but the tag";
    }
  }
  // Only the short file's seek fails, as for any file shorter than a block.
  for (const auto& shown : boxes.shown)
    EXPECT_NE(shown.text.find("Error seeking"), std::string::npos);
}

TEST_F(TagReader, AFileThatCannotBeOpenedShowsTheThreeBoxesInEveryOrder) {
  for (const TagSources sources :
       {TagSources::Block, TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock}) {
    // The boxes add up over the reads, and the count of three must hold for each order by itself:
    // looking for an ID3v2 tag adds no box of its own.
    boxes.shown.clear();
    EXPECT_EQ(read(dir / "missing.mp3", sources), -1);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "Error opening file " + (dir / "missing.mp3") + "!");
    EXPECT_EQ(boxes.shown[2].text, "Error reading file " + (dir / "missing.mp3") + "!");
  }
}

TEST_F(TagReader, TagsThatLeaveEveryFieldOfThePatternEmptyGiveNoName) {
  TagFields emptyFields;
  emptyFields.album = "Only an Album";
  emptyFields.pad = '\0';
  const std::string path = file("empty.mp3", audio() + tagBlock(emptyFields));
  for (const TagSources sources :
       {TagSources::Block, TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock}) {
    dialog = ScriptedTagDialog{};
    EXPECT_EQ(read(path, sources), -1) << "skipped as untagged";
    EXPECT_EQ(read(path, sources, false, "%B"), 0) << "a pattern of the album names it";
    // Asked, the dialog comes; Ok on boxes that leave the pattern empty
    // gives no name either.
    TagAnswer nothing;
    // The album is not part of "%A - %T", so this answer leaves the pattern as empty as the block
    // did.
    nothing.album = "Typed Album";
    dialog.answers.push_back(nothing);
    EXPECT_EQ(read(path, sources, true), -1);
    // Of the three reads in this pass, only the one that asks may open the dialog.
    EXPECT_EQ(dialog.fileNames.size(), 1u);
  }
  // An empty pattern names no file, whatever its tags hold.
  const std::string both = file("both.mp3", readFile(DataFolder + "both-cut-mutagen.mp3"));
  // Both tags of this file are filled, so the -1 can come only from the empty pattern.
  for (const TagSources sources :
       {TagSources::Block, TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock})
    EXPECT_EQ(read(both, sources, false, ""), -1);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TagReader, TypedTextsNameTheFileWholeAndInUnicode) {
  const std::string path = file("Кино - Группа крови.mp3", audio());
  TagAnswer typed;
  // The blanks around the artist are dropped in the name, and the one inside the year "19 8" as
  // well, which gives "(198)". The block keeps the artist's leading blanks.
  typed.artist = "  Кино ";
  typed.title = "Группа крови, a title that is longer than thirty bytes";
  typed.year = "19 8";
  dialog.answers.push_back(typed);
  EXPECT_EQ(read(path, DefaultTagSources, true, "%A - %T (%Y)"), 1);
  EXPECT_EQ(BuildNewName(tag.texts, "%A - %T (%Y)", " "),
            "Кино - Группа крови, a title that is longer than thirty bytes (198).mp3");
  // The block keeps its ISO-8859-1 rendering, as ever.
  EXPECT_EQ(std::string(tag.block.Artist, 6), "  ????");
  // Each Cyrillic letter becomes one question mark, not one for each of its UTF-8 bytes, and the
  // cut to 30 comes after that conversion. The name above still has the whole title.
  EXPECT_EQ(std::string(tag.block.Title, 30), "?????? ?????, a title that is ");
}

TEST(TagSourcesText, NamesTheThreeOrders) {
  for (const TagSources sources :
       {TagSources::Block, TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock})
    EXPECT_EQ(TagSourcesFromText(TagSourcesText(sources)), sources);
  // The round trip above would also pass if two orders had swapped their texts, so the texts
  // themselves are pinned here: 1 is the block and 2 the ID3v2 tag.
  EXPECT_EQ(TagSourcesText(TagSources::Block), "1");
  EXPECT_EQ(TagSourcesText(TagSources::BlockThenID3v2), "1,2");
  EXPECT_EQ(TagSourcesText(TagSources::ID3v2ThenBlock), "2,1");
  // Only the exact texts are accepted: blanks are not trimmed, a trailing comma is refused, and
  // the ID3v2 tag alone is not an order.
  for (const char* other : {"", "2", "1,2,", "1, 2", "12", "2,1 "})
    EXPECT_FALSE(TagSourcesFromText(other).has_value()) << other;
}

}  // namespace
