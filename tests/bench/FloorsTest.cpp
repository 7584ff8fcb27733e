// The benchmarks' floors do the program's job, or their times say nothing:
// on the same files they give the names the program gives, and a copy's
// bytes are its source's.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/floor/Floors.h"
#include "core/ID3v2Tag.h"
#include "core/NameBuilder.h"
#include "tests/support/ID3v2Bytes.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TempDir.h"

namespace testing_support {
namespace {

constexpr const char* Pattern = "%A - %T";

// The temporary stream closes at the end of the statement, so the bytes are written out before a
// caller lists or renames the file.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted, since a directory iterator promises no order and the tests compare whole vectors.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// Files with blocks whose names need trimming and a reserved character.
std::vector<std::string> MakeBlockFiles(const TempDir& folder, int count) {
  // The expected names come from the program's own BuildNewName, fed with the same tag bytes that
  // go into the file.
  std::vector<std::string> expected;
  for (int i = 0; i < count; ++i) {
    TagFields fields;
    fields.artist = " AC/DC ";
    fields.title = "Song " + std::to_string(i);
    const std::string bytes = untaggedFile(512) + tagBlock(fields);
    Write(folder / ("track" + std::to_string(i) + ".mp3"), bytes);
    TID3Tag tag{};
    // The tag block is the last 128 bytes of the file, so it is copied from there straight into
    // the struct.
    std::copy_n(bytes.end() - 128, 128, reinterpret_cast<char*>(&tag));
    expected.push_back(BuildNewName(tag, Pattern, " "));
  }
  // Sorting by text puts "Song 10" before "Song 2", so the order of creation would not match
  // NamesIn.
  std::sort(expected.begin(), expected.end());
  return expected;
}

// Zero threads stands for the serial floor; each pass gets a fresh folder because the files lose
// their old names.
TEST(FloorsTest, SerialAndParallelRenamesGiveTheProgramsNames) {
  for (const int threads : {0, 1, 4}) {
    const TempDir folder;
    const std::vector<std::string> expected = MakeBlockFiles(folder, 25);
    if (threads == 0)
      EXPECT_EQ(floors::RenameSerial(folder.path(), Pattern), 25);
    else
      EXPECT_EQ(floors::RenameParallel(folder.path(), Pattern, threads), 25);
    EXPECT_EQ(NamesIn(folder.path()), expected) << threads << " threads";
  }
}

// The one file's new name is occupied beforehand. The parallel call meets the same clash because
// the serial one has left track0.mp3 where it was.
TEST(FloorsTest, ATakenNameFailsTheFloorInsteadOfBeingPassedOver) {
  const TempDir folder;
  const std::vector<std::string> expected = MakeBlockFiles(folder, 1);
  Write(folder / expected.front(), "taken");
  EXPECT_THROW(floors::RenameSerial(folder.path(), Pattern), std::runtime_error);
  EXPECT_THROW(floors::RenameParallel(folder.path(), Pattern, 2), std::runtime_error);
}

TEST(FloorsTest, CrashSafeCopyKeepsEveryByteUnderTheNewName) {
  const TempDir from;
  const TempDir to;
  const std::vector<std::string> expected = MakeBlockFiles(from, 3);
  EXPECT_EQ(floors::CopyCrashSafe(from.path(), to.path(), Pattern), 3);
  ASSERT_EQ(NamesIn(to.path()), expected);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Read(to / ("AC DC - Song " + std::to_string(i) + ".mp3")),
              Read(from / ("track" + std::to_string(i) + ".mp3")));
}

struct TagCase {
  const char* what;
  std::string tag;
};

// A version 2.4 frame with format flags. Flags 0x00 0x03 mark unsynchronised data with a data
// length in front; that length is 7 in the table: one encoding byte, 0xFF and the five letters of
// "title".
std::string Frames24(const std::string& flags, const std::string& payload) {
  return id3Frame(4, "TIT2", payload, flags);
}

// The extended header of the last case declares 6 bytes, which do not count its own 4-byte size
// field, and flag 0x40 announces it.
const TagCase TagCases[] = {
    {"2.4, UTF-8, padding",
     id3Tag(4, {id3Text(4, "TIT2", Utf8, "Caf\xC3\xA9"), id3Text(4, "TPE1", Utf8, "Art")}, 0,
            300)},
    {"2.3, Latin-1, frames the pattern does not use first",
     id3Tag(3, {id3Frame(3, "APIC", std::string(6000, 'x')), id3Text(3, "TALB", Latin1, "Alb"),
                id3Text(3, "TIT2", Latin1, "Caf\xE9"), id3Text(3, "TPE1", Latin1, "Art")})},
    {"2.3, UTF-16 with a byte order mark",
     id3Tag(3, {id3Text(3, "TIT2", Utf16Bom, utf16Bom(u"T\u00eftle")),
                id3Text(3, "TPE1", Utf16Bom, utf16Bom(u"\u00c4rtist"))})},
    {"2.4, UTF-16 big-endian",
     id3Tag(4, {id3Text(4, "TIT2", Utf16Be, utf16Be(u"Title")),
                id3Text(4, "TPE1", Utf16Be, utf16Be(u"Artist"))})},
    {"2.3, the whole tag unsynchronised",
     "ID3\x03" + std::string(1, '\0') + "\x80" +
         [] {
           const std::string body = unsynchronised(id3Text(3, "TIT2", Latin1, "\xFFtitle") +
                                                   id3Text(3, "TPE1", Latin1, "Art"));
           // The header's size counts the bytes as stored, so it is taken after unsynchronisation
           // has been applied.
           return syncsafe(static_cast<std::uint32_t>(body.size())) + body;
         }()},
    {"2.4, a frame unsynchronised with a data length",
     id3Tag(4, {Frames24(std::string("\x00\x03", 2),
                         bigEndian(7, 4) + unsynchronised(std::string(1, Latin1) + "\xFFtitle")),
                id3Text(4, "TPE1", Latin1, "Art")})},
    {"2.3, an extended header",
     id3Tag(3, {bigEndian(6, 4) + std::string(6, '\0') + id3Text(3, "TIT2", Latin1, "Title") +
                id3Text(3, "TPE1", Latin1, "Art")},
            0x40)},
};

class FloorTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(FloorTagTest, HandParseGivesTheProgramsName) {
  if (!ID3v2Available()) GTEST_SKIP() << "this build reads no ID3v2 tags";
  const TempDir folder;
  const std::string& tag = GetParam().tag;
  Write(folder / "song.mp3", tag + untaggedFile(512));
  // The program's parser gives the expected texts, so the floor's hand parse is held against it
  // and not against typed names.
  const std::optional<TagTexts> texts = ParseID3v2Tag(tag);
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(floors::RenameID3v2(folder.path(), Pattern), 1);
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{BuildNewName(*texts, Pattern, " ")});
}

INSTANTIATE_TEST_SUITE_P(Tags, FloorTagTest, ::testing::ValuesIn(TagCases),
                         [](const ::testing::TestParamInfo<TagCase>& info) {
                           // GoogleTest takes letters, digits and underscores in a name, so the
                           // rest is dropped: "2.4, UTF-8, padding" becomes "24UTF8padding".
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace testing_support
