// The ID3v2 reader on tags built byte by byte: every version, every text
// encoding, unsynchronisation, extended headers, and what the fields become.

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3v2Tag.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ID3v2Bytes.h"
#include "tests/support/TagTextsPrint.h"

using namespace testing_support;

namespace {

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper and the test would run on.
#define SKIP_WITHOUT_ID3V2() \
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 reader"

// The arguments initialise TagTexts by position, so their order must stay that of its members. A
// text left out is expected to be empty, which makes a row also check that the reader put nothing
// into that field.
TagTexts texts(std::string title, std::string artist, std::string album = "", std::string year = "",
               std::string comment = "", std::string track = "", std::string genre = "") {
  return {std::move(title),   std::move(artist), std::move(album), std::move(year),
          std::move(comment), std::move(track),  std::move(genre)};
}

// The label is what a failure prints and, reduced to its letters and digits, the name of the test,
// so two labels must not differ in punctuation alone.
struct TagRow {
  const char* label;
  std::string bytes;
  TagTexts expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TagRow. Without it a failure would dump the row instead of its label.
void PrintTo(const TagRow& row, std::ostream* out) { *out << row.label; }

class ID3v2Parse : public testing::TestWithParam<TagRow> {};

TEST_P(ID3v2Parse, GivesTheNameTexts) {
  SKIP_WITHOUT_ID3V2();
  const TagRow& row = GetParam();
  // The size is worked out from the header alone but must cover the whole row, padding and footer
  // included. The bytes of a row are therefore exactly one tag with nothing after it.
  EXPECT_EQ(ID3v2TagSize(row.bytes.substr(0, ID3v2HeaderSize)), row.bytes.size());
  const std::optional<TagTexts> parsed = ParseID3v2Tag(row.bytes);
  // An ASSERT, as the next line dereferences the optional.
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, row.expected);
}

/// The body of a 2.3 tag whose UTF-16 title holds 0xFF bytes (its byte order
/// mark, "ÿ"), which unsynchronisation must restore.
std::string unsyncBody23() {
  // In UTF-16LE the title starts FF FE (the mark) and FF 00 (the "ÿ"). Unsynchronised these become
  // FF 00 FE and FF 00 00, so a reader that leaves the added zeros in shifts every later code
  // unit. The artist has the pair FF FE in plain ISO-8859-1.
  return id3Text(3, "TIT2", Utf16Bom, utf16Bom(u"\u00FFes \u0178")) +
         id3Text(3, "TPE1", Latin1, "\xFF\xFE\xE0");
}

// The flag 0x80 covers the whole body. The frames are built first and the zeros added afterwards,
// so the frame sizes count the original bytes while the tag size counts the longer body. The
// explicit length 6 keeps the zero revision byte from ending the string.
std::string unsynchronisedTag23() {
  const std::string body = unsynchronised(unsyncBody23());
  return std::string("ID3\x03\x00\x80", 6) + syncsafe(static_cast<std::uint32_t>(body.size())) +
         body;
}

/// 2.4 frames each marked unsynchronised.
std::string unsynchronisedFrames24() {
  // The literal is split because "\xFFbc" would be read as one hexadecimal escape: b and c are hex
  // digits too.
  const std::string title = unsynchronised(std::string(1, Latin1) +
                                           "\xFF"
                                           "bc");
  // 0x02 in the second flag byte marks this one frame as unsynchronised. The artist frame carries
  // no such flag, so the reader has to decide frame by frame.
  return id3Tag(4, {id3Frame(4, "TIT2", title, std::string("\0\x02", 2)),
                    id3Text(4, "TPE1", Utf8, "Artist")});
}

std::string extendedHeader23() {
  // In 2.3 the extended header's size leaves out its own four bytes: 6 stands for two flag bytes
  // and a four-byte padding size, ten bytes in all. A reader that skipped only 6 would look for
  // the first frame four bytes too early.
  const std::string ext = bigEndian(6, 4) + std::string(2, '\0') + bigEndian(0, 4);
  const std::string body =
      ext + id3Text(3, "TIT2", Latin1, "Title") + id3Text(3, "TPE1", Latin1, "Artist");
  return std::string("ID3\x03\x00\x40", 6) + syncsafe(static_cast<std::uint32_t>(body.size())) +
         body;
}

std::string extendedHeader24() {
  // In 2.4 the size is syncsafe and counts itself: 6 is four size bytes, the number of flag bytes
  // (1) and one flag byte (0). This is the opposite of the 2.3 rule above.
  const std::string ext = syncsafe(6) + std::string("\x01\x00", 2);
  const std::string body =
      ext + id3Text(4, "TIT2", Utf8, "Title") + id3Text(4, "TPE1", Utf8, "Artist");
  return std::string("ID3\x04\x00\x40", 6) + syncsafe(static_cast<std::uint32_t>(body.size())) +
         body;
}

// The flag 0x10 announces a ten-byte footer, a copy of the header that begins with "3DI". The size
// field counts neither of the two, so the whole tag is body.size() + 20 bytes long.
std::string withFooter24() {
  const std::string body = id3Text(4, "TIT2", Utf8, "Title") + id3Text(4, "TPE1", Utf8, "Artist");
  const std::string size = syncsafe(static_cast<std::uint32_t>(body.size()));
  return std::string("ID3\x04\x00\x10", 6) + size + body + std::string("3DI\x04\x00\x10", 6) + size;
}

// Expected texts are UTF-8 whatever encoding the frames use, and they are written as plain
// characters, so this source has to be saved as UTF-8. Input in ISO-8859-1 is spelled with
// escapes, split where a hex digit follows, as in "D\xE9" "but".
INSTANTIATE_TEST_SUITE_P(
    Tags, ID3v2Parse,
    testing::Values(
        TagRow{"2.3 ISO-8859-1",
               id3Tag(3,
                      {id3Text(3, "TIT2", Latin1, "Caf\xE9 del Mar"),
                       id3Text(3, "TPE1", Latin1, "Bj\xF6rk"),
                       id3Text(3, "TALB", Latin1,
                               "D\xE9"
                               "but"),
                       id3Text(3, "TYER", Latin1, "1993"), id3Text(3, "TRCK", Latin1, "3/12"),
                       id3Text(3, "TCON", Latin1, "(17)"), id3Comment(3, "", "Good")},
                      0, 64),
               texts("Café del Mar", "Björk", "Début", "1993", "Good", "03", "Rock")},
        TagRow{
            "2.4 UTF-8, the year of a time stamp",
            id3Tag(4, {id3Text(4, "TIT2", Utf8, "日本の歌"), id3Text(4, "TPE1", Utf8, "Röyksopp"),
                       id3Text(4, "TDRC", Utf8, "2001-05-03T10:00"), id3Text(4, "TRCK", Utf8, "7"),
                       id3Text(4, "TCON", Utf8, "Electronic")}),
            texts("日本の歌", "Röyksopp", "", "2001", "", "07", "Electronic")},
        TagRow{"2.3 UTF-16 with a byte order mark",
               id3Tag(3, {id3Text(3, "TIT2", Utf16Bom, utf16Bom(u"Ελληνικά")),
                          id3Text(3, "TPE1", Utf16Bom, utf16Bom(u"Čapek")),
                          id3Text(3, "TALB", Utf16Bom, utf16Bom(u"Ünïcödé"))}),
               texts("Ελληνικά", "Čapek", "Ünïcödé")},
        TagRow{"2.4 UTF-16BE",
               id3Tag(4, {id3Text(4, "TIT2", Utf16Be, utf16Be(u"Żółw")),
                          id3Text(4, "TPE1", Utf16Be, utf16Be(u"Łucja")),
                          id3Text(4, "TCON", Utf16Be, utf16Be(u"9"))}),
               texts("Żółw", "Łucja", "", "", "", "", "Metal")},
        TagRow{"2.2 three-letter frames",
               id3Tag(2, {id3Text(2, "TT2", Latin1, "Old Song"),
                          id3Text(2, "TP1", Latin1, "Old Band"), id3Text(2, "TAL", Latin1, "LP"),
                          id3Text(2, "TYE", Latin1, "1971"), id3Comment(2, "", "Mono"),
                          id3Text(2, "TRK", Latin1, "12"), id3Text(2, "TCO", Latin1, "(0)")}),
               texts("Old Song", "Old Band", "LP", "1971", "Mono", "12", "Blues")},
        TagRow{"2.3 unsynchronised", unsynchronisedTag23(), texts("ÿes Ÿ", "ÿþà")},
        TagRow{"2.4 frames unsynchronised", unsynchronisedFrames24(), texts("ÿbc", "Artist")},
        TagRow{"2.3 extended header", extendedHeader23(), texts("Title", "Artist")},
        TagRow{"2.4 extended header", extendedHeader24(), texts("Title", "Artist")},
        TagRow{"2.4 footer", withFooter24(), texts("Title", "Artist")},
        TagRow{"the comment without a description comes first",
               id3Tag(3, {id3Comment(3, "iTunNORM", "0000 1111"), id3Comment(3, "", "Real"),
                          id3Text(3, "TIT2", Latin1, "T")}),
               texts("T", "", "", "", "Real")},
        TagRow{"a described comment when there is no other",
               id3Tag(3, {id3Comment(3, "note", "Described")}), texts("", "", "", "", "Described")},
        TagRow{"blanks and control characters around texts go, a text ends at a NUL",
               id3Tag(3, {id3Text(3, "TIT2", Latin1, "  Padded \t"),
                          id3Text(3, "TPE1", Latin1, std::string("Ends\0old", 8))}),
               texts("Padded", "Ends")},
        TagRow{"an empty tag", id3Tag(3, {}, 0, 32), texts("", "")},
        TagRow{"the year of a 2.3 TYER and of a 2.4 TRDC, the first year frame counts",
               id3Tag(3, {id3Text(3, "TYER", Latin1, "1999"), id3Text(3, "TDRC", Latin1, "2005")}),
               texts("", "", "", "1999")},
        TagRow{"a 2.4 TRDC, an old misspelling of TDRC, before a TYER",
               id3Tag(4, {id3Text(4, "TRDC", Utf8, "2003"), id3Text(4, "TYER", Utf8, "1980")}),
               texts("", "", "", "2003")}),
    [](const testing::TestParamInfo<TagRow>& info) {
      // GoogleTest takes only letters, digits and underscores in a test name: "2.4 UTF-16BE"
      // becomes "24UTF16BE". The cast is needed because isalnum is undefined for a negative char.
      std::string name;
      for (const char c : std::string(info.param.label))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

// For the track and genre tests `text` is the text of a frame. For ID3v2FirstText it is the raw
// frame body, whose first byte is the encoding.
struct FieldRow {
  std::string text;
  std::string expected;
};

class ID3v2Track : public testing::TestWithParam<FieldRow> {};

TEST_P(ID3v2Track, IsTheNumberBeforeTheSlashWithTwoDigits) {
  SKIP_WITHOUT_ID3V2();
  const auto parsed = ParseID3v2Tag(id3Tag(4, {id3Text(4, "TRCK", Utf8, GetParam().text)}));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->track, GetParam().expected);
}

// Leading zeros go before the padding, so "007" gives "07", while three digits stay as they are. A
// zero or a missing number gives an empty text, and a text that is no number, such as "A1", is
// kept.
INSTANTIATE_TEST_SUITE_P(Tracks, ID3v2Track,
                         testing::Values(FieldRow{"3/12", "03"}, FieldRow{"12", "12"},
                                         FieldRow{"007", "07"}, FieldRow{"123/200", "123"},
                                         FieldRow{" 4 / 9", "04"}, FieldRow{"0", ""},
                                         FieldRow{"/12", ""}, FieldRow{"A1", "A1"},
                                         FieldRow{"", ""}));

class ID3v2Genre : public testing::TestWithParam<FieldRow> {};

TEST_P(ID3v2Genre, TakesNumbersFromTheTable) {
  SKIP_WITHOUT_ID3V2();
  for (const int version : {3, 4}) {
    const auto parsed =
        ParseID3v2Tag(id3Tag(version, {id3Text(version, "TCON", Latin1, GetParam().text)}));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->genre, GetParam().expected) << "version 2." << version;
  }
}

// A number in parentheses wins over the text after it: "(31)Trance music" gives the table's
// "Trance". Of several numbers the first counts, a number without a name gives nothing, and a text
// that is neither number nor code is kept.
INSTANTIATE_TEST_SUITE_P(
    Genres, ID3v2Genre,
    testing::Values(FieldRow{"(17)", "Rock"}, FieldRow{"(17)Rock", "Rock"},
                    FieldRow{"(78)", "Rock & Roll"}, FieldRow{"(125)", "Dance Hall"},
                    FieldRow{"(17)(18)", "Rock"}, FieldRow{"(31)Trance music", "Trance"},
                    FieldRow{"17", "Rock"}, FieldRow{"Trip-Hop", "Trip-Hop"}, FieldRow{"(200)", ""},
                    FieldRow{"(RX)", "Remix"}, FieldRow{"(CR)", "Cover"}, FieldRow{"", ""}));

/// A 2.4 tag whose title frame holds `body` (its encoding byte first): as it
/// stands, or marked unsynchronised (the same bytes once resynchronised),
/// which only TagLib reads.
std::string titleTag(const std::string& body, bool markedUnsynchronised) {
  if (!markedUnsynchronised) return id3Tag(4, {id3Frame(4, "TIT2", body)});
  return id3Tag(4, {id3Frame(4, "TIT2", unsynchronised(body), std::string("\0\x02", 2))});
}

class ID3v2FirstText : public testing::TestWithParam<FieldRow> {};

// Both forms of the tag must give the same expected text, which ties the reader's handling of
// plain frames to TagLib's.
TEST_P(ID3v2FirstText, IsTheFirstValueAsTagLibReadsIt) {
  SKIP_WITHOUT_ID3V2();
  for (const bool marked : {false, true}) {
    const std::optional<TagTexts> parsed = ParseID3v2Tag(titleTag(GetParam().text, marked));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->title, GetParam().expected) << (marked ? "marked unsynchronised" : "plain");
  }
}

// An empty value is dropped, but one holding only a byte order mark is not: 01 00 00 and then
// "After" gives "After", while 01 FF FE 00 00 and then "Next" gives an empty title. For UTF-16
// "A", the bytes FF FE 41 00, the last zero is half of the letter and must not be cut off as a
// terminator.
INSTANTIATE_TEST_SUITE_P(
    Values, ID3v2FirstText,
    testing::Values(
        FieldRow{std::string("\0Caf\xE9\0Second", 12), "Café"},
        FieldRow{std::string("\0\0\0Third", 9), "Third"},  // empty values are dropped
        FieldRow{std::string("\0  Padded \t\0\0", 14), "Padded"},
        FieldRow{"\x01" + utf16Bom(u"\U0001D11E Clef") + std::string(2, '\0') + utf16Bom(u"B"),
                 "\U0001D11E Clef"},
        FieldRow{std::string("\x01\0\0", 3) + utf16Bom(u"After"), "After"},
        FieldRow{"\x01\xFE\xFF" + utf16Be(u"Big \u00C9"), "Big É"},
        FieldRow{"\x01\xFF\xFE" + std::string("\0\0", 2) + utf16Bom(u"Next"), ""},
        FieldRow{"\x01" + utf16Be(u"No mark"), ""},
        FieldRow{"\x02" + utf16Be(u"\u017B\u00F3\u0142w") + std::string(3, '\0'), "Żółw"},
        FieldRow{"\x01" + utf16Bom(u"A"), "A"},  // its last byte is zero
        FieldRow{"\x02\xD8\x00\x00\x41", ""},    // a lone surrogate
        FieldRow{"\x02\xDC\x00\xD8\x00", ""},
        FieldRow{"\x03\xF0\x9F\x8E\xB5 Song", "\xF0\x9F\x8E\xB5 Song"},
        FieldRow{"\x03\xC3(", ""},         // not UTF-8
        FieldRow{"\x03\xC0\xAF", ""},      // overlong
        FieldRow{"\x03\xED\xA0\x80", ""},  // a surrogate in UTF-8
        FieldRow{"\x03", ""}, FieldRow{"\x04" + utf16Bom(u"LE").substr(2), "LE"}));

TEST(ID3v2FirstText, AnyBodyIsReadAsTagLibReadsIt) {
  SKIP_WITHOUT_ID3V2();
  // The seed is fixed and the standard defines the sequence of mt19937, so a failing round comes
  // back on the next run. Taking remainders keeps it so on every platform, which the standard
  // distributions would not.
  std::mt19937 random(20261226);
  // Bytes that steer the decoders: terminators, byte order marks, surrogate halves, and lead and
  // continuation bytes of UTF-8. Evenly random bytes would seldom form such sequences.
  const std::string likely(
      "\0\xFF\xFE\xD8\xDC\xDF"
      "A \xC3\xA9\x80\xE2\xF0\x9F\x01",
      15);
  for (int round = 0; round < 5000; ++round) {
    // Encodings 0 to 5, so values beyond the four that 2.4 defines are compared too.
    std::string body(1, static_cast<char>(random() % 6));
    // The encoding byte is already in the body, so the loop ends at size + 1 bytes, 1 to 24 in
    // all; a size of 0 leaves the encoding byte alone. About one byte in four is arbitrary, the
    // others come from `likely`.
    for (std::size_t size = random() % 24; body.size() <= size;)
      body += random() % 4 == 0 ? static_cast<char>(random()) : likely[random() % likely.size()];
    const std::optional<TagTexts> plain = ParseID3v2Tag(titleTag(body, false));
    const std::optional<TagTexts> marked = ParseID3v2Tag(titleTag(body, true));
    ASSERT_TRUE(plain && marked) << testing::PrintToString(body);
    ASSERT_EQ(plain->title, marked->title) << testing::PrintToString(body);
  }
}

TEST(ID3v2Header, StartsATagOnlyWhenItIsOne) {
  SKIP_WITHOUT_ID3V2();
  const std::string tag = id3Tag(3, {id3Text(3, "TIT2", Latin1, "T")}, 0, 5);
  EXPECT_EQ(ID3v2TagSize(tag.substr(0, 10)), tag.size());
  // Each header is wrong in one respect only, so no other check can hide a missing one. Explicit
  // lengths keep the zero bytes in the strings.
  for (const std::string& header :
       {std::string("ID3\x05\x00\x00\x00\x00\x00\x10", 10),  // no version we know
        std::string("ID3\x03\xFF\x00\x00\x00\x00\x10", 10),  // revision 255
        std::string("ID3\x03\x00\x00\x00\x00\x80\x10", 10),  // a size byte over 127
        std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10),  // no frames at all
        std::string("id3\x03\x00\x00\x00\x00\x00\x10", 10),  // lower case
        std::string("TAG\x03\x00\x00\x00\x00\x00\x10", 10), std::string("ID3\x03", 4)})
    EXPECT_EQ(ID3v2TagSize(header), 0u) << testing::PrintToString(header);
  EXPECT_FALSE(ParseID3v2Tag(tag.substr(0, tag.size() - 1)).has_value())
      << "a tag cut short is no tag";
}

/// A zlib stream of `data` followed by `zeros` MiB of zero bytes.
std::string zlibStream(const std::string& data, unsigned zeros = 0) {
  // Zeroed members make zlib use its own allocation functions.
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const std::string chunk(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  // Round 0 feeds `data`, rounds 1 to `zeros` feed the same 1 MiB chunk again, and the last round
  // has no input and finishes the stream. With `zeros` at 0 that leaves two rounds. The zeros are
  // thus never held in memory as a whole.
  for (unsigned i = 0; i <= zeros + 1; ++i) {
    const std::string* in = i == 0 ? &data : i <= zeros ? &chunk : nullptr;
    z.next_in = in == nullptr ? nullptr : reinterpret_cast<Bytef*>(const_cast<char*>(in->data()));
    z.avail_in = in == nullptr ? 0 : static_cast<uInt>(in->size());
    // A completely filled buffer means that deflate may hold more output, so it is called again
    // until it leaves room. Stopping earlier would lose part of the stream.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, in == nullptr ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

/// A compressed frame of `stream`, which inflates to `inflated` bytes: 2.3
/// gives that size in front of the data, 2.4 the same as its data length
/// indicator.
std::string compressedFrame(int version, const std::string& id, const std::string& stream,
                            std::uint32_t inflated) {
  // In 2.3 the flag 0x80 means compressed and the size is a plain big-endian number. In 2.4 the
  // flag 0x09 joins compression (0x08) with the data length indicator (0x01), and the size is
  // syncsafe.
  if (version == 3)
    return id3Frame(3, id, bigEndian(inflated, 4) + stream, std::string("\0\x80", 2));
  return id3Frame(4, id, syncsafe(inflated) + stream, std::string("\0\x09", 2));
}

TEST(ID3v2Compressed, TextFramesAreInflated) {
  SKIP_WITHOUT_ID3V2();
  const std::string title = std::string(1, Latin1) + "Packed Title";
  for (const int version : {3, 4}) {
    // 13 is the encoding byte plus the twelve characters of "Packed Title"; it has to change with
    // the title.
    const std::string tag =
        id3Tag(version, {compressedFrame(version, "TIT2", zlibStream(title), 13),
                         id3Text(version, "TPE1", Latin1, "Artist")});
    EXPECT_EQ(ParseID3v2Tag(tag), texts("Packed Title", "Artist")) << "version " << version;
  }
}

/// A hundred KiB of compressed zeros in a file must not take hundreds of MiB
/// to read: the tag is parsed in a child, which reports how far its
/// resident memory grew.
TEST(ID3v2Compressed, AFrameThatInflatesToHundredsOfMiBIsNotInflated) {
  SKIP_WITHOUT_ID3V2();
  constexpr unsigned ZeroMiB = 128;
  // A quarter of what one frame inflates to, so inflating even one of them goes well over the
  // limit.
  constexpr long GrowthAllowedKiB = 32 * 1024;
  // One byte (an owner's end, or a text's encoding), then the zeros.
  const std::string zeros = zlibStream(std::string(1, '\0'), ZeroMiB);
  // 134,217,729 bytes, which still fits the 28 bits of a syncsafe size in 2.4.
  const std::uint32_t inflated = 1 + (ZeroMiB << 20);
  for (const int version : {3, 4}) {
    // One frame the texts do not need and one they would take the album from. Title and artist
    // come after both, so the reader must step over the large frames and go on, leaving the album
    // empty.
    const std::string tag = id3Tag(version, {compressedFrame(version, "PRIV", zeros, inflated),
                                             compressedFrame(version, "TALB", zeros, inflated),
                                             id3Text(version, "TIT2", Latin1, "Title"),
                                             id3Text(version, "TPE1", Latin1, "Artist")});
    // A peak never falls again, so memory used by earlier tests or the previous version could hide
    // the growth in this process. The child answers by exit code: 0 is good, 1 means wrong texts,
    // 2 too much memory. Wrong texts are checked first and win if both happen.
    const int result = platform_testing::inChildProcess([&] {
      const long before = platform_testing::peakResidentKiB();
      const std::optional<TagTexts> parsed = ParseID3v2Tag(tag);
      const long after = platform_testing::peakResidentKiB();
      if (parsed != texts("Title", "Artist")) return 1;
      return after - before > GrowthAllowedKiB ? 2 : 0;
    });
    // This has to come first: -1 would pass the three checks below, and the test would succeed
    // without having measured anything.
    if (result == -1) GTEST_SKIP() << platform_testing::WhyNoFork;
    ASSERT_NE(result, -2) << "version " << version << ": the child died";
    EXPECT_NE(result, 1) << "version " << version << ": wrong texts";
    EXPECT_NE(result, 2) << "version " << version << ": memory grew past 32 MiB";
  }
}

}  // namespace
