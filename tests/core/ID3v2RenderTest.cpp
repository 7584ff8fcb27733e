// The ID3v2.4 tag written for typed texts: the old tag's other frames come
// through with their bytes, or the old tag is not touched at all.

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3v2Frames.h"
#include "core/ID3v2Tag.h"
#include "tests/support/ID3v2Bytes.h"

using namespace testing_support;

namespace {

/// Payload bytes a parser could trip over: zeros, 0xFF followed by sync bits.
const std::string ApicPayload = std::string("\0image/png\0\x03" "Front\0", 18) +
                                std::string("\x89PNG\xFF\xE0\xFF\x00\x01", 9) + std::string(300, '\x7F');
// The length is needed because the text holds zeros: one encoding byte, 21 letters, a zero and 8
// characters of value make 31. Without it the string would end at its first byte and be empty.
const std::string TxxxPayload = std::string("\0REPLAYGAIN_TRACK_GAIN\0-6.50 dB", 31);

// Only title and artist are filled in, so a tag rendered from these texts starts with two frames
// of its own, and the first frame kept from an old tag is frames[2].
TagTexts Typed() {
  TagTexts texts;
  texts.title = "Песня";
  texts.artist = "Нина";
  return texts;
}

// The payload of a 2.4 text frame in UTF-8: the encoding byte 3, then the text without a closing
// zero.
std::string Utf8Text(const std::string& text) { return "\x03" + text; }

// An expected frame. The flags are compared along with the payload, and are two zero bytes unless
// given.
Id3FrameBytes Frame(const std::string& id, const std::string& payload,
                    const std::string& flags = std::string(2, '\0')) {
  return {id, flags, payload};
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave only the helper, and the test would go on.
#define SKIP_WITHOUT_ID3V2() \
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 writer"

// Takes a rendered tag apart, after checking that its header says 2.4 and that its size covers the
// string to the last byte. No tag gives an empty list, so the caller's check of the frames fails
// instead of reading a missing value.
std::vector<Id3FrameBytes> FramesOf(const std::optional<std::string>& tag) {
  if (!tag) return {};
  EXPECT_EQ(tag->substr(0, 5), std::string("ID3\x04\x00", 5));
  EXPECT_EQ(ID3v2TagSize(*tag), tag->size());
  return id3Frames(*tag);
}

TEST(ID3v2Render, WithoutAnOldTagTheTypedTextsAreTheWholeTag) {
  SKIP_WITHOUT_ID3V2();
  TagTexts texts = Typed();
  texts.album = "Альбом";
  texts.year = "1999";
  texts.comment = "Ещё";
  texts.genre = "Rock";
  // The empty string is how a file without an old tag is passed.
  const std::optional<std::string> tag = RenderID3v2Tag(texts, "");
  ASSERT_TRUE(tag);
  const std::optional<TagTexts> read = ParseID3v2Tag(*tag);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, "Песня");
  EXPECT_EQ(read->artist, "Нина");
  EXPECT_EQ(read->album, "Альбом");
  EXPECT_EQ(read->year, "1999");
  EXPECT_EQ(read->comment, "Ещё");
  EXPECT_EQ(read->genre, "Rock");
}

TEST(ID3v2Render, The23FramesKeepTheirPayloadsUnderA24Header) {
  SKIP_WITHOUT_ID3V2();
  const std::string old = id3Tag(
      3, {id3Text(3, "TIT2", Latin1, "Old title"), id3Frame(3, "APIC", ApicPayload),
          id3Frame(3, "TXXX", TxxxPayload), id3Text(3, "TYER", Latin1, "1999"),
          // 2.4 has no RVAD; the frame still holds the volume a player applies.
          id3Frame(3, "RVAD", "\x03\x10\x01\x02\x03\x04", std::string("\x40\x00", 2)),
          id3Text(3, "TCOM", Utf16Bom, utf16Bom(u"Кто-то"))},
      0, 64);
  // The same year as in the old TYER frame, so that frame is expected to stay as it is.
  TagTexts texts = Typed();
  texts.year = "1999";

  const std::optional<std::string> tag = RenderID3v2Tag(texts, old);

  ASSERT_TRUE(tag);
  // The typed title and artist come first and the old TIT2 is gone; the other old frames follow in
  // their old order. TYER and TCOM keep their encodings too, and are not rewritten as UTF-8.
  const std::vector<Id3FrameBytes> expected = {
      Frame("TIT2", Utf8Text("Песня")),
      Frame("TPE1", Utf8Text("Нина")),
      Frame("APIC", ApicPayload),
      Frame("TXXX", TxxxPayload),
      Frame("TYER", std::string("\0" "1999", 5)),
      // File alter preservation moves from 0x40 to 0x20.
      Frame("RVAD", "\x03\x10\x01\x02\x03\x04", std::string("\x20\x00", 2)),
      Frame("TCOM", "\x01" + utf16Bom(u"Кто-то")),
  };
  EXPECT_EQ(FramesOf(tag), expected);
  const std::optional<TagTexts> read = ParseID3v2Tag(*tag);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, "Песня");
  // The reader still finds the year in TYER, although the header now says 2.4.
  EXPECT_EQ(read->year, "1999");
}

TEST(ID3v2Render, A24FrameComesThroughByteForByteFlagsAndAll) {
  SKIP_WITHOUT_ID3V2();
  // Grouped, with a data length: the group byte and the length stay in front
  // of the payload, as the flags say.
  const std::string grouped = "\x07" + std::string("\x00\x00\x00\x05", 4) + "12345";
  const std::string old = id3Tag(4, {id3Frame(4, "PRIV", grouped, std::string("\x00\x41", 2)),
                                     id3Frame(4, "APIC", ApicPayload)});
  const std::vector<Id3FrameBytes> frames = FramesOf(RenderID3v2Tag(Typed(), old));
  // The typed title and artist and the two old frames; checked before the indexes below are used.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[2], Frame("PRIV", grouped, std::string("\x00\x41", 2)));
  EXPECT_EQ(frames[3], Frame("APIC", ApicPayload));
}

// A way of wrapping the same picture frame. The label is what gtest prints, and the name of the
// test is made from it.
struct FormCase {
  const char* label;
  std::string old;
};

void PrintTo(const FormCase& row, std::ostream* out) { *out << row.label; }

// Byte 5 of the header holds the flags of the tag. The new flag is added to those already set, and
// the tag must have at least six bytes.
std::string WithFlag(std::string tag, unsigned char flag) {
  tag[5] = static_cast<char>(tag[5] | flag);
  return tag;
}

// Both versions write the size 6 here, but it means ten bytes in 2.3 (four of size and six more)
// and six in 2.4 (four of size and two more). A renderer that mixed them up would look for the
// first frame in the wrong place.
std::string Extended(int version) {
  // 2.3 counts the extended header without its size, 2.4 with it.
  const std::string extended = version == 3 ? std::string("\x00\x00\x00\x06", 4) + std::string(6, '\0')
                                            : syncsafe(6) + std::string("\x01\x00", 2);
  std::string frames = extended + id3Frame(version, "APIC", ApicPayload);
  return WithFlag("ID3" + std::string{static_cast<char>(version), '\0', '\0'} +
                      syncsafe(static_cast<std::uint32_t>(frames.size())) + frames,
                  0x40);
}

// The frame is built first and then unsynchronised as a whole, so its own size counts the plain
// bytes, while the size in the header counts the longer ones. The picture holds 0xFF before 0xE0
// and before 0x00, so zeros really are inserted and have to be taken out again.
std::string Unsynchronised23() {
  const std::string frames = unsynchronised(id3Frame(3, "APIC", ApicPayload));
  return WithFlag("ID3" + std::string("\x03\x00\x00", 3) +
                      syncsafe(static_cast<std::uint32_t>(frames.size())) + frames,
                  0x80);
}

// The footer is copied after the flag is set, so it carries the same flags and size as the header,
// and only its first three bytes differ. The size in the header does not count the footer.
std::string WithFooter() {
  std::string tag = WithFlag(id3Tag(4, {id3Frame(4, "APIC", ApicPayload)}), 0x10);
  std::string footer = tag.substr(0, 10);
  footer.replace(0, 3, "3DI");
  return tag + footer;
}

// The picture has 327 bytes, enough for the two notations to differ: the plain size ends in 01 47,
// which read as syncsafe would be 128 + 71 = 199 and cut the frame short.
std::string ITunesSizes() {
  // A 2.4 tag whose frame sizes are written as 2.3 writes them.
  const std::string frame = "APIC" + bigEndian(static_cast<std::uint32_t>(ApicPayload.size()), 4) +
                            std::string(2, '\0') + ApicPayload;
  return "ID3" + std::string("\x04\x00\x00", 3) + syncsafe(static_cast<std::uint32_t>(frame.size())) +
         frame;
}

class ID3v2RenderForms : public testing::TestWithParam<FormCase> {};

TEST_P(ID3v2RenderForms, ThePictureComesThrough) {
  SKIP_WITHOUT_ID3V2();
  const std::optional<std::string> tag = RenderID3v2Tag(Typed(), GetParam().old);
  const std::vector<Id3FrameBytes> frames = FramesOf(tag);
  // The two typed frames and the picture, with nothing left of the old wrapping.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2], Frame("APIC", ApicPayload));
}

INSTANTIATE_TEST_SUITE_P(Forms, ID3v2RenderForms,
                         testing::Values(FormCase{"unsynchronised 2.3", Unsynchronised23()},
                                         FormCase{"2.3 extended header", Extended(3)},
                                         FormCase{"2.4 extended header", Extended(4)},
                                         FormCase{"2.4 footer", WithFooter()},
                                         FormCase{"2.4 with 2.3 sizes", ITunesSizes()}),
                         [](const testing::TestParamInfo<FormCase>& info) {
                           // A gtest name may hold only letters, digits and underscores, so "2.4
                           // footer" becomes "2_4_footer". Labels must still differ after that.
                           // The cast matters because isalnum is undefined for a negative char.
                           std::string name = info.param.label;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ID3v2Render, ATypedTextTakesThePlaceOfItsFieldOnlyWhereItSaysSomethingElse) {
  SKIP_WITHOUT_ID3V2();
  const std::string old = id3Tag(
      4, {id3Text(4, "TALB", Utf8, std::string("First\0Second", 12)), id3Text(4, "TPE1", Utf8, "Нина"),
          id3Comment(4, "", "old words"), id3Comment(4, "iTunNORM", " 0000031C"),
          id3Text(4, "TCON", Latin1, "(17)"), id3Text(4, "TDRC", Latin1, "2001-05-03")});
  TagTexts texts;
  texts.title = "Новое";    // no such frame: added
  texts.album = "First";    // what the reader shows of both values: kept whole
  texts.artist = "Нина";    // the same: kept
  texts.comment = "Ещё";    // another text: the comment without description goes
  texts.year = "2001";      // the year of the date: kept
  texts.genre = "";         // an empty box takes nothing away

  const std::vector<Id3FrameBytes> frames = FramesOf(RenderID3v2Tag(texts, old));

  std::vector<std::string> ids;
  for (const Id3FrameBytes& frame : frames) ids.push_back(frame.id);
  // The new title and comment come first, then the kept frames in their old order. The second COMM
  // is the one with a description, which a typed comment does not replace.
  EXPECT_EQ(ids, (std::vector<std::string>{"TIT2", "COMM", "TALB", "TPE1", "COMM", "TCON", "TDRC"}));
  ASSERT_EQ(frames.size(), 7u);
  EXPECT_EQ(frames[2].payload, "\x03" + std::string("First\0Second", 12));
  EXPECT_EQ(frames[4].payload, std::string("\0engiTunNORM\0 0000031C", 22));
  // The literal is in two parts because "\0" followed directly by "2001" would be read as the
  // octal escape \020.
  EXPECT_EQ(frames[6].payload, std::string("\0" "2001-05-03", 11));
  const std::optional<TagTexts> read = ParseID3v2Tag(*RenderID3v2Tag(texts, old));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->comment, "Ещё");
  // The old "(17)" was kept, and the reader shows it as a name.
  EXPECT_EQ(read->genre, "Rock");
}

struct RefusedCase {
  const char* label;
  /// Made only when the test runs: every test program starts with the
  /// table, and a large tag made then would change what memory the
  /// program's other tests find.
  std::string (*old)();
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.label; }

// Frames of a few bytes, as only their number matters here.
std::string ManyFrames(std::size_t count) {
  std::vector<std::string> frames(count, id3Text(4, "TXXX", Latin1, std::string("\0", 1)));
  return id3Tag(4, frames);
}

// The picture alone is as long as the limit, so the headers of frame and tag take the whole over
// it.
std::string TooBig() {
  return id3Tag(4, {id3Frame(4, "APIC", std::string(MaxWholeTagBytes, 'x'))});
}

class ID3v2RenderRefused : public testing::TestWithParam<RefusedCase> {};

// The answer expected is no tag at all, not one that lacks the frame in question. There is no skip
// here, so a build without ID3v2 has to give nullopt as well.
TEST_P(ID3v2RenderRefused, AnOldTagThatCannotComeThroughWholeIsNotTaken) {
  EXPECT_EQ(RenderID3v2Tag(Typed(), GetParam().old()), std::nullopt);
}

// The cut frame has 50 bytes left while its header still promises 327. The bad frame id comes
// after a good picture: one unreadable frame is enough to refuse the tag.
INSTANTIATE_TEST_SUITE_P(
    Tags, ID3v2RenderRefused,
    testing::Values(
        RefusedCase{"2.2", [] { return id3Tag(2, {id3Frame(2, "PIC", "JPG\x03" "a")}); }},
        RefusedCase{"unsynchronised 2.4",
                    [] { return WithFlag(id3Tag(4, {id3Frame(4, "APIC", ApicPayload)}), 0x80); }},
        RefusedCase{"a frame size that leaves the tag",
                    [] { return id3Tag(3, {id3Frame(3, "APIC", ApicPayload).substr(0, 50)}); }},
        RefusedCase{"a frame id that is none",
                    [] { return id3Tag(3, {id3Frame(3, "APIC", ApicPayload), id3Frame(3, "ap!c", "x")}); }},
        RefusedCase{"a compressed 2.3 frame",
                    [] {
                      // In 2.3 the flag 0x80 in the second byte marks compression, and the payload
                      // then starts with the unpacked size in four bytes, here 256.
                      return id3Tag(3, {id3Frame(3, "APIC", std::string("\0\0\1\0", 4) + "x\x9c",
                                                 std::string("\x00\x80", 2))});
                    }},
        RefusedCase{"more frames than the reader looks at", [] { return ManyFrames(MaxFramesLooked + 1); }},
        RefusedCase{"a tag larger than a whole read", TooBig}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
      // The same rule for test names as above: anything but letters and digits becomes an
      // underscore.
      std::string name = info.param.label;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
