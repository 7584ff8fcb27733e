/*
 * Checks how a tag and a pattern become a file name. A table row fills a TagFields, tagBlock and
 * blockOf turn it into a TID3Tag, and the result of BuildNewName must equal the row's name byte
 * for byte. The later tests look at single steps of that path: which placeholders a pattern uses,
 * which characters are replaced, how a 30-byte field is trimmed, and which space character the
 * user's choice gives. That character is what BuildNewName takes as its third argument, so the
 * last test joins the two calls.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/NameBuilder.h"
#include "tests/core/Blocks.h"
#include "tests/support/TagBytes.h"

using core_tests::blockOf;
using core_tests::bytesOf;
using testing_support::tagBlock;
using testing_support::TagFields;

namespace {

// The starting point of the other builders, which change one field each. The five texts differ, so
// a name built from the wrong field cannot match by chance. The genre keeps the default of
// TagFields; a row that depends on it sets it with withGenre.
TagFields oneWordEach(char pad) {
  TagFields f;
  f.title = "Title";
  f.artist = "Artist";
  f.album = "Album";
  f.year = "1999";
  f.comment = "Comment";
  f.pad = pad;
  return f;
}

// The padding can be chosen here because an artist of no characters is tested both as 30 blanks
// and as 30 NUL bytes, and both must give an empty text.
TagFields withArtist(const std::string& artist, char pad = ' ') {
  TagFields f = oneWordEach(pad);
  f.artist = artist;
  return f;
}

// Takes a std::string rather than a C string so that a title with a NUL byte inside arrives whole,
// with the old text after the NUL.
TagFields withTitle(const std::string& title) {
  TagFields f = oneWordEach(' ');
  f.title = title;
  return f;
}

// The year field has four bytes, and the rows mostly fill all four. "1\00099"s is the digit 1, one
// NUL and two nines, since an octal escape ends after three digits; the name then holds just the
// 1.
TagFields withYear(const std::string& year) {
  TagFields f = oneWordEach(' ');
  f.year = year;
  return f;
}

// The comment fills bytes 97 to 126 of the block, counted from zero, so a 30-byte text also sets
// the track. "Comment", 22 NUL bytes and \x07 put a zero at byte 125 and the track number 7 at
// byte 126, which %N writes as "07".
TagFields withComment(const std::string& comment) {
  TagFields f = oneWordEach(' ');
  f.comment = comment;
  return f;
}

// Any byte value is allowed. Those past the end of the genre table, such as 126 and 255, must give
// an empty text and not an error.
TagFields withGenre(unsigned char genre) {
  TagFields f = oneWordEach(' ');
  f.genre = genre;
  return f;
}

// One case of the table. The label becomes part of the test's name, so it must be unique and hold
// just letters, digits and underscores. In space, " " keeps blanks, "*" removes them and another
// character takes their place; the same choice applies to characters a name cannot hold.
struct NameRow {
  const char* label;
  TagFields fields;
  std::string pattern;
  std::string space;
  std::string name;
};

// GoogleTest finds this by argument lookup and prints the label; without it a failing row would be
// shown as a dump of the struct's bytes.
void PrintTo(const NameRow& row, std::ostream* out) { *out << row.label; }

class NewName : public testing::TestWithParam<NameRow> {};

TEST_P(NewName, FromTagAndPattern) {
  const NameRow& row = GetParam();
  const TID3Tag tag = blockOf(tagBlock(row.fields));
  EXPECT_EQ(BuildNewName(tag, row.pattern, row.space), row.name);
  // The block is compared with freshly built bytes after the call, so trimming or decoding done in
  // place would show up here.
  EXPECT_EQ(bytesOf(tag), tagBlock(row.fields)) << "the tag is read only";
}

using namespace std::string_literals;

// Literals with the s suffix keep their NUL bytes, and some are split, as in "a\x7f" "b", because
// a hex escape would swallow a following b. For the rows on percent signs, follow the flag: in
// "%%%" the first sign is held back, the second writes a "%" and is held back in turn, the third
// does the same, and the one still held at the end is dropped, which leaves "%%". In "%%A" the
// second sign is still pending when A arrives, so the result is "%" and the artist.
const NameRow nameRows[] = {
    // One word each, padded with blanks or with NUL bytes.
    {"BlankPaddedKept", oneWordEach(' '), "%A - %T", " ", "Artist - Title.mp3"},
    {"NulPaddedKept", oneWordEach('\0'), "%A - %T", " ", "Artist - Title.mp3"},
    {"BlankPaddedRemoved", oneWordEach(' '), "%A - %T", "*", "Artist-Title.mp3"},
    {"NulPaddedRemoved", oneWordEach('\0'), "%A - %T", "*", "Artist-Title.mp3"},
    {"BlankPaddedReplaced", oneWordEach(' '), "%A - %T", "_", "Artist_-_Title.mp3"},
    {"NulPaddedReplaced", oneWordEach('\0'), "%A - %T", "_", "Artist_-_Title.mp3"},
    {"EveryPlaceholder", oneWordEach(' '), "%A|%B|%C|%T|%Y", "_",
     "Artist_Album_Comment_Title_1999.mp3"},
    {"TextAroundPlaceholders", oneWordEach(' '), "[%Y] %B - %T", " ", "[1999] Album - Title.mp3"},

    // Field texts: trimmed at both ends, whole 30 bytes usable.
    {"EmptyBlankField", withArtist(""), "%A", " ", ".mp3"},
    {"EmptyNulField", withArtist("", '\0'), "%A", " ", ".mp3"},
    {"LeadingBlanksDropped", withArtist("   Artist"), "%A", "_", "Artist.mp3"},
    {"LeadingControlBytesDropped", withArtist("\t\r\nArtist"), "%A", "_", "Artist.mp3"},
    {"InnerBlanksKept", withArtist("The  Band"), "%A", "_", "The__Band.mp3"},
    {"FullWidthField", withArtist("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), "%A", " ",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.mp3"},
    // A shorter text written over a longer one ends at its NUL byte.
    {"TextEndsAtNul", withTitle("Short\0er title here"s), "%T", " ", "Short.mp3"},
    {"BlankBeforeNulTrimmed", withTitle("Short \0old text"s), "%T", "_", "Short.mp3"},
    {"FieldOfPercentNotExpanded", withArtist("%T"), "%A", " ", "%T.mp3"},

    // Characters a name cannot hold.
    {"SlashInArtistReplaced", withArtist("AC/DC"), "%A", "_", "AC_DC.mp3"},
    {"SlashInArtistRemoved", withArtist("AC/DC"), "%A", "*", "ACDC.mp3"},
    {"SlashInArtistKeptAsBlank", withArtist("AC/DC"), "%A", " ", "AC DC.mp3"},
    {"BackslashInFieldReplaced", withArtist("Back\\Slash"), "%A", "_", "Back_Slash.mp3"},
    {"BackslashInPatternReplaced", oneWordEach(' '), "%A\\%T", "_", "Artist_Title.mp3"},
    {"SlashInPatternReplaced", oneWordEach(' '), "%A/%T", "_", "Artist_Title.mp3"},
    {"TenCharactersReplaced", oneWordEach(' '), " |\\/\":<>?*", "_", "__________.mp3"},
    {"TenCharactersRemoved", oneWordEach(' '), "a |\\/\":<>?*b", "*", "ab.mp3"},
    {"TenCharactersInFieldRemoved", withTitle("W h|a\\t/\"s:<u>p?*"), "%T", "*", "Whatsup.mp3"},
    {"DotsAndPercentKept", withTitle("Mr. X 100%"), "%T.", "_", "Mr._X_100%..mp3"},
    {"OtherPunctuationKept", withTitle("(a)[b]{c}!'&,;=+#~"), "%T", " ", "(a)[b]{c}!'&,;=+#~.mp3"},
    {"UnicodeSpaceCharacter", oneWordEach(' '), "%A - %T", "\xc3\xa9",
     "Artist\xc3\xa9-\xc3\xa9Title.mp3"},

    // Control bytes never reach a name.
    {"ControlBytesInFieldReplaced", withArtist("Tab\tNew\nLine\x1f"), "%A", "_",
     "Tab_New_Line.mp3"},
    {"ControlBytesInPatternReplaced", oneWordEach(' '), "a\001b\037c", "_", "a_b_c.mp3"},
    {"ControlBytesRemoved", withArtist("Tab\tStop"), "%A", "*", "TabStop.mp3"},
    {"NulInPatternReplaced", oneWordEach(' '), "a\0b"s, "_", "a_b.mp3"},
    {"DelInFieldReplaced", withArtist("Del\x7fHere"), "%A", "_", "Del_Here.mp3"},
    {"DelInPatternRemoved", oneWordEach(' '),
     "a\x7f"
     "b",
     "*", "ab.mp3"},
    // Latin-1 bytes 0x80 to 0x9F decode to the C1 controls; 0xA0 is a
    // character of its own.
    {"C1FromLatin1Replaced",
     withArtist("a\x80"
                "b\x85"
                "c\x9f"
                "d"),
     "%A", "_", "a_b_c_d.mp3"},
    {"C1FromLatin1Removed", withArtist("Next\x85Line"), "%A", "*", "NextLine.mp3"},
    {"NoBreakSpaceFromLatin1Kept", withArtist("a\xa0z"), "%A", "_", "a\xc2\xa0z.mp3"},
    {"InvisibleInUtf8FieldReplaced", withTitle("Zero\xe2\x80\x8bWidth"), "%T", "_",
     "Zero_Width.mp3"},
    {"ByteOrderMarkInUtf8FieldReplaced", withTitle("Caf\xc3\xa9\xef\xbb\xbf"), "%T", " ",
     "Caf\xc3\xa9 .mp3"},
    {"DirectionOverrideInFieldRemoved", withTitle("abc\xe2\x80\xaeolleh"), "%T", "*",
     "abcolleh.mp3"},

    // The year: every byte but blanks, up to the first NUL.
    {"YearFourDigits", withYear("1999"), "%Y", " ", "1999.mp3"},
    {"YearTwoDigitsAndBlanks", withYear("99  "), "%Y", " ", "99.mp3"},
    {"YearFourBlanks", withYear("    "), "%Y", " ", ".mp3"},
    {"YearFourNuls", withYear("\0\0\0\0"s), "%Y", " ", ".mp3"},
    {"YearTwoDigitsAndNuls", withYear("19\0\0"s), "%Y", " ", "19.mp3"},
    {"YearStopsAtFirstNul", withYear("1\00099"s), "%Y", " ", "1.mp3"},
    {"YearInnerBlankLeftOut", withYear("1 99"), "%Y", "_", "199.mp3"},
    {"YearNotDigits", withYear("c.90"), "%Y", " ", "c.90.mp3"},
    {"YearLatin1", withYear("\xe9t\xe9"), "%Y", " ", "\xc3\xa9t\xc3\xa9.mp3"},

    // The pending flag follows the character just read.
    {"LowerCasePlaceholders", oneWordEach(' '), "%a - %t", "_", "%a_-_%t.mp3"},
    {"TrailingPercentDropped", oneWordEach(' '), "%A%", " ", "Artist.mp3"},
    {"PercentAloneDropped", oneWordEach(' '), "%", " ", ".mp3"},
    {"TwoTrailingPercentsGiveOne", oneWordEach(' '), "%A%%", " ", "Artist%.mp3"},
    {"TwoPercentsThenAGivePercentAndArtist", oneWordEach(' '), "%%A", " ", "%Artist.mp3"},
    {"ThreePercentsGiveTwo", oneWordEach(' '), "%%%", " ", "%%.mp3"},
    {"ThreePercentsThenA", oneWordEach(' '), "%%%A", " ", "%%Artist.mp3"},
    {"UnknownPlaceholderKept", oneWordEach(' '), "%q%Z%1", " ", "%q%Z%1.mp3"},
    {"PercentBeforeBlank", oneWordEach(' '), "100% %T", "_", "100%_Title.mp3"},
    {"PercentBeforeUnicodeKeepsIt", oneWordEach(' '), "%\xc3\xa9", " ", "%\xc3\xa9.mp3"},
    {"EmptyPattern", oneWordEach(' '), "", " ", ".mp3"},
    {"PatternWithoutPlaceholders", oneWordEach(' '), "fixed", " ", "fixed.mp3"},

    // Track (ID3v1.1: byte 126 when byte 125 is zero) and genre.
    {"TrackOfAnID3v11Block", withComment("Comment" + std::string(22, '\0') + "\x07"), "%N %C", " ",
     "07 Comment.mp3"},
    {"TrackOfThreeDigits", withComment(std::string(29, '\0') + "\x7B"), "%N", " ", "123.mp3"},
    {"TrackZeroIsNone", withComment(std::string(30, '\0')), "(%N)", " ", "().mp3"},
    {"NoTrackInAnID3v10Block", withComment("A comment of thirty characters"), "%N-%T", " ",
     "-Title.mp3"},
    {"BlankPaddedCommentHasNoTrack", oneWordEach(' '), "%N%T", " ", "Title.mp3"},
    {"GenreName", withGenre(17), "%G - %T", " ", "Rock - Title.mp3"},
    {"GenreNameWithReservedCharacters", withGenre(78), "%G", "_", "Rock_&_Roll.mp3"},
    {"LastGenre", withGenre(125), "%G", " ", "Dance Hall.mp3"},
    {"GenreBeyondTheTableIsNone", withGenre(126), "[%G]", " ", "[].mp3"},
    {"NoGenre", withGenre(255), "[%G]", " ", "[].mp3"},
    {"LowerCaseTrackAndGenreKept", withGenre(17), "%n %g", " ", "%n %g.mp3"},

    // Field bytes are ISO-8859-1, unless they already are UTF-8.
    {"Latin1FieldDecoded", withArtist("Caf\xe9"), "%A", " ", "Caf\xc3\xa9.mp3"},
    {"Utf8FieldKept", withArtist("Caf\xc3\xa9"), "%A", " ", "Caf\xc3\xa9.mp3"},
    {"Latin1HighBytesDecoded", withTitle("\xc4\xd6\xdc\xdf"), "%T", " ",
     "\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f.mp3"},
};

// The label serves as the suffix of the test name, so a single row can be run with a filter such
// as *SlashInArtistReplaced.
INSTANTIATE_TEST_SUITE_P(Rows, NewName, testing::ValuesIn(nameRows),
                         [](const testing::TestParamInfo<NameRow>& info) {
                           return std::string(info.param.label);
                         });

// The letters come in the order of their first use and without repeats, so the second %T of the
// second pattern adds nothing. In the third pattern "%%A" still counts as A, just as the builder
// expands it, while %x, the lower-case %a and the percent sign at the end give no letter.
TEST(PatternFields, AreThePlaceholdersBuildNewNameExpands) {
  EXPECT_EQ(PatternFields("%A - %T"), "AT");
  EXPECT_EQ(PatternFields("%N. %T (%G, %Y) %T"), "NTGY");
  EXPECT_EQ(PatternFields("%%A %x %a 100%"), "A");
  EXPECT_EQ(PatternFields("plain"), "");
}

/// `codePoint` as UTF-8.
std::string utf8Of(char32_t codePoint) {
  std::string text;
  // ASCII is its own single byte; 0x7E and 0x7F take this way.
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    // Two bytes carry five and six bits. U+009F gives 0xC2 0x9F: 0x9F >> 6 is 2, and the low six
    // bits are 0x1F.
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // Three bytes carry four, six and six bits, which is enough up to U+FFFF. A larger value would
    // need a fourth byte, so callers must stay below that; the highest one used here is U+FF00.
    // U+200B becomes 0xE2 0x80 0x8B.
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return text;
}

// Walks through every code point of the replaced ranges, then tries the characters just outside
// them, so a range that is one too short or too long fails.
TEST(NewNameCharacters, ControlAndInvisibleCharactersAreReplacedTheirNeighboursKept) {
  // Both ends belong to the range, so a single character has the same value twice.
  struct Range {
    char32_t first;
    char32_t last;
  };
  const Range replaced[] = {
      {0x7F, 0x7F},     {0x80, 0x9F},     {0x200B, 0x200F},
      {0x202A, 0x202E}, {0x2066, 0x2069}, {0xFEFF, 0xFEFF},
  };
  // One tag serves all the patterns: they hold no placeholder, so its texts never reach the name.
  const TID3Tag tag = blockOf(tagBlock(oneWordEach(' ')));
  for (const Range& range : replaced) {
    for (char32_t c = range.first; c <= range.last; ++c) {
      // The letters on both sides show that a character is replaced as a whole. U+200B has three
      // bytes but must give one "_", not three, and must not take the "b" with it.
      const std::string pattern = "a" + utf8Of(c) + "b";
      // The unary plus turns the character into a plain integer, so the message shows the code
      // point as a hexadecimal number.
      EXPECT_EQ(BuildNewName(tag, pattern, "_"), "a_b.mp3") << std::hex << "U+" << +c;
      EXPECT_EQ(BuildNewName(tag, pattern, "*"), "ab.mp3") << std::hex << "U+" << +c;
    }
  }
  // These are the neighbours of the ranges above: 0x7E lies just before 0x7F, 0xA0 just after
  // 0x9F, 0x200A and 0x2010 on either side of 0x200B to 0x200F, and so on.
  for (const char32_t kept :
       {0x7EU, 0xA0U, 0x200AU, 0x2010U, 0x2029U, 0x202FU, 0x2065U, 0x206AU, 0xFEFEU, 0xFF00U}) {
    const std::string pattern = "a" + utf8Of(kept) + "b";
    // The space character is "_" here, so a kept character must come through with its bytes
    // unchanged, even one that looks like a blank.
    EXPECT_EQ(BuildNewName(tag, pattern, "_"), pattern + ".mp3") << std::hex << "U+" << +kept;
  }
}

TEST(FieldText, TrimsBlanksAndControlBytesAtBothEnds) {
  struct Row {
    std::string bytes;
    std::string text;
  };
  // The order of the steps matters. Leading NUL bytes are skipped before the text is cut at a NUL,
  // so "\0leading nul" keeps its words; cutting first would leave nothing. "new\0old text" ends at
  // the NUL inside it.
  const Row rows[] = {
      {std::string(30, ' '), ""},   // blanks
      {std::string(30, '\0'), ""},  // NUL bytes
      {std::string(30, '\x01'), ""},
      {"  two words  ", "two words"},
      {"\x01\x02mid\x1f", "mid"},
      {std::string(30, 'x'), std::string(30, 'x')},  // all 30 bytes are text
      {"new\0old text"s, "new"},                     // written over a longer text
      {"\0leading nul"s, "leading nul"},
  };
  for (const Row& row : rows) {
    // The array has no room for a terminator, like a field in the block. The row of 30 x's holds
    // no NUL at all, so the function has to stop at the field's width.
    char field[30];
    std::string bytes = row.bytes;
    // Fills the row up to the full width with blanks, so the copy below sets every byte of the
    // array.
    bytes.resize(30, ' ');
    bytes.copy(field, 30);
    EXPECT_EQ(TagFieldText(field), row.text) << row.bytes;
  }
}

// Removing wins over replacing, and with neither choice the blank stays. When replacing, the first
// UTF-8 character of the typed text counts, and a blank stands in for one that is missing, broken,
// invisible or not allowed in a name.
TEST(SpaceCharacter, FromTheSpacesChoice) {
  struct Row {
    bool remove;
    bool replace;
    std::string text;
    std::string space;
  };
  // Nothing after the first character is looked at: "-x" gives "-", but "/x" gives a blank and not
  // "x". "*" is not allowed in a name either, yet it passes because it is the sign for removing.
  const Row rows[] = {
      {false, false, "", " "},
      {false, false, "_", " "},
      {true, false, "_", "*"},
      {true, true, "_", "*"},
      {false, true, "_", "_"},
      {false, true, "-x", "-"},
      {false, true, "*", "*"},  // a typed "*" removes, like "Remove spaces"
      {false, true, "", " "},
      {false, true, " ", " "},
      {false, true, "\xc3\xa9", "\xc3\xa9"},
      {false, true, "\xe2\x82\xac!", "\xe2\x82\xac"},
      {false, true, "\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e"},
      {false, true, "\xc3", " "},  // a cut sequence is no character
      {false, true, "\xe9", " "},  // nor is a stray byte
      {false, true, "\t", " "},
      {false, true, "\x1f", " "},
      {false, true, "\x7f", " "},
      {false, true, "\xc2\x85", " "},         // a C1 control
      {false, true, "\xe2\x80\x8b", " "},     // a zero-width space
      {false, true, "\xe2\x80\xae", " "},     // a direction override
      {false, true, "\xe2\x81\xa6", " "},     // an isolate
      {false, true, "\xef\xbb\xbf_", " "},    // a byte order mark
      {false, true, "\xc2\xa0", "\xc2\xa0"},  // a no-break space is visible
      {false, true, "|", " "},
      {false, true, "\\", " "},
      {false, true, "/", " "},
      {false, true, "\"", " "},
      {false, true, ":", " "},
      {false, true, "<", " "},
      {false, true, ">", " "},
      {false, true, "?", " "},
      {false, true, "/x", " "},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SpaceCharacter(row.remove, row.replace, row.text), row.space)
        << "remove " << row.remove << ", replace " << row.replace << ", text " << row.text;
  }
}

// Feeds the chosen character straight into the builder. The artist has a blank and a slash, so
// both kinds of replacement happen: the text "/" is turned into a blank and gives "a b c.mp3",
// while "*" gives "abc.mp3".
TEST(SpaceCharacter, NoReplacementPutsAFolderIntoAName) {
  const TID3Tag tag = blockOf(tagBlock(withArtist("a b/c")));
  for (const char* text : {"/", "\\", "*", ""}) {
    const std::string name = BuildNewName(tag, "%A", SpaceCharacter(false, true, text));
    EXPECT_EQ(name.find('/'), std::string::npos) << text;
    EXPECT_EQ(name.find('\\'), std::string::npos) << text;
  }
}

}  // namespace
