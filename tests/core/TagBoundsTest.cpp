// Tags as TagLib's own test data has them, one malformed frame among good
// ones; and tags that ask for more memory and time than any real tag needs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3v2Frames.h"
#include "core/ID3v2Tag.h"
#include "core/TagReader.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ID3v2Bytes.h"
#include "tests/support/Sanitized.h"
#include "tests/support/Scripted.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TempDir.h"

using namespace testing_support;

namespace {

#define SKIP_WITHOUT_ID3V2() \
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 reader"

const std::string TagLibData = std::string(ORVANTA_TEST_DATA) + "/taglib/";

struct SampleRow {
  const char* file;
  const char* pattern;
  const char* name;  // as mutagen reads the tag
};

void PrintTo(const SampleRow& row, std::ostream* out) { *out << row.file; }

class TagLibSample : public testing::TestWithParam<SampleRow> {};

TEST_P(TagLibSample, IsNamedAsMutagenReadsIt) {
  SKIP_WITHOUT_ID3V2();
  const SampleRow& row = GetParam();
  FileTag tag;
  ScriptedTagDialog dialog;
  ScriptedBoxes boxes;
  ASSERT_EQ(ReadFileTag(TagLibData + row.file, DefaultTagSources, row.pattern, tag, false, dialog,
                        boxes),
            0);
  EXPECT_EQ(BuildNewName(tag.texts, row.pattern, " "), row.name);
  EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TagLibSample,
    testing::Values(
        SampleRow{"005411.id3", "%N %A - %T (%B, %Y, %G)",
                  "01 Donovan - Sunshine Superman (Sunshine Superman, 1966, Folk).mp3"},
        // A TENC frame whose data-length flag leaves it one byte: TagLib alone
        // drops the whole tag.
        SampleRow{"broken-tenc.id3", "%N %A - %T (%B, %Y, %G)",
                  "01 A Ha - Take On Me (1985, 1985, 80s).mp3"},
        SampleRow{"unsynch.id3", "%N %A - %T (%B)",
                  "03 Nina Simone - My babe just cares for me (100% Jazz).mp3"},
        SampleRow{"id3v22-tda.mp3", "%N %Y", "01 2010.mp3"},
        SampleRow{"duplicate_id3v2.mp3", "%A - %T (%B)", "ArtistXXXX - TitleXXXX (AlbumXXXX).mp3"}),
    [](const testing::TestParamInfo<SampleRow>& info) {
      std::string name;
      for (const char c : std::string(info.param.file))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

/// Parses `bytes` as a file's start through the bounded read.
std::optional<TagTexts> parsed(const std::string& bytes) {
  const ReadAt readAt = [&](std::int64_t offset, char* buffer, std::size_t n) -> std::int64_t {
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return 0;
    const std::size_t count = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes.data() + offset, count, buffer);
    return static_cast<std::int64_t>(count);
  };
  return ReadID3v2Texts(std::string_view(bytes).substr(0, 4096),
                        static_cast<std::int64_t>(bytes.size()), readAt, "ATBYCNG");
}

TEST(TagFrames, InconsistentFramesArePassedOverAndTheRestNamesTheFile) {
  SKIP_WITHOUT_ID3V2();
  const std::string title = id3Text(4, "TIT2", Latin1, "Title");
  const std::string artist = id3Text(4, "TPE1", Latin1, "Artist");
  // A data-length flag with fewer than four bytes, then the names.
  const std::string shortDataLength = id3Frame(4, "TENC", std::string(1, '\0'), std::string("\0\x01", 2));
  const std::optional<TagTexts> passed = parsed(id3Tag(4, {shortDataLength, title, artist}));
  ASSERT_TRUE(passed.has_value());
  EXPECT_EQ(passed->title, "Title");
  EXPECT_EQ(passed->artist, "Artist");
  // A size that leaves the tag ends the frames; those before it still count.
  std::string leaving = id3Frame(4, "TALB", std::string(1, Latin1) + "Album");
  leaving.replace(4, 4, syncsafe(1u << 20));
  const std::optional<TagTexts> cut = parsed(id3Tag(4, {title, artist, leaving}));
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->artist, "Artist");
  EXPECT_EQ(cut->album, "");
  // A tag that runs past the end of the file is no tag.
  const std::string whole = id3Tag(4, {title, artist});
  EXPECT_FALSE(parsed(whole.substr(0, whole.size() - 1)).has_value());
}

/// What a read of a tag asked of the file.
struct Reads {
  int calls = 0;
  std::size_t bytes = 0;
};

/// The fields `letters` of the tag at the start of `bytes`, read as the tag
/// reader reads a file (4 KiB first), the further reads counted in `reads`.
std::optional<TagTexts> counted(const std::string& bytes, std::string_view letters, Reads& reads) {
  const ReadAt readAt = [&](std::int64_t offset, char* buffer, std::size_t n) -> std::int64_t {
    ++reads.calls;
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return 0;
    const std::size_t count = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes.data() + offset, count, buffer);
    reads.bytes += count;
    return static_cast<std::int64_t>(count);
  };
  return ReadID3v2Texts(std::string_view(bytes).substr(0, 4096),
                        static_cast<std::int64_t>(bytes.size()), readAt, letters);
}

TEST(TagFrames, OnlyTheFramesOfThePatternsFieldsAreReadAndTheRestCostsNoBound) {
  SKIP_WITHOUT_ID3V2();
  const std::string title = id3Text(4, "TIT2", Latin1, "Title");
  const std::string artist = id3Text(4, "TPE1", Latin1, "Artist");
  const std::string audio(4096, '\x55');
  // A 20 KB tag, the names after a frame the first read does not hold: the
  // rest of the tag in one read, nothing beyond it.
  Reads small;
  const std::string smallTag = id3Tag(4, {id3Frame(4, "PRIV", std::string(16000, 'x')), title, artist}, 0, 4000);
  const std::optional<TagTexts> read = counted(smallTag + audio, "AT", small);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->artist, "Artist");
  EXPECT_EQ(small.calls, 1);
  EXPECT_LE(small.bytes, smallTag.size() - 4096);

  // Frames no field of the pattern reads, as large as the bound on all frames
  // read together, and a picture of 3 MB: passed over by their headers, never
  // read.
  std::vector<std::string> frames;
  for (int i = 0; i < 4; ++i)
    frames.push_back(id3Text(4, "TIT3", Latin1, std::string(MaxFrameBytes - 11, 's')));
  frames.push_back(id3Frame(4, "APIC", std::string(3000000, 'p')));
  frames.push_back(title);
  frames.push_back(artist);
  frames.push_back(id3Text(4, "TALB", Latin1, "Album"));
  Reads large;
  const std::string largeTag = id3Tag(4, frames);
  const std::optional<TagTexts> named = counted(largeTag + audio, "AT", large);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->title, "Title");
  EXPECT_EQ(named->artist, "Artist");
  EXPECT_EQ(named->album, "") << "a field the pattern does not use";
  EXPECT_LE(large.calls, 12);
  EXPECT_LT(large.bytes, 1u << 20) << "of a tag of " << largeTag.size() << " bytes";
  // The same tag by a pattern that uses the album.
  Reads album;
  const std::optional<TagTexts> withAlbum = counted(largeTag + audio, "ATB", album);
  ASSERT_TRUE(withAlbum.has_value());
  EXPECT_EQ(withAlbum->album, "Album");
}

/// Runs `body` in a child whose address space may grow by `limitMiB` at
/// most, and gives its result; skips where that cannot be done.
#define SKIP_UNDER_ADDRESS_LIMIT() \
  if (Sanitized) GTEST_SKIP() << "the address sanitizer reserves more than any limit"

TEST(TagBounds, ReadingStaysWithinTimeAndMemoryWhateverTheTagClaims) {
  SKIP_WITHOUT_ID3V2();
  SKIP_UNDER_ADDRESS_LIMIT();
  TempDir dir;
  const std::string names = id3Text(3, "TIT2", Latin1, "Title") + id3Text(3, "TPE1", Latin1, "Artist");
  // A million frames, 12 MB: the names first, then frames no name needs.
  std::string many = names;
  const std::string priv = id3Frame(3, "PRIV", "x@");
  many.reserve(names.size() + priv.size() * 1'000'000);
  for (int i = 0; i < 1'000'000; ++i) many += priv;
  writeFile(dir / "frames.mp3", "ID3" + std::string("\x03\0\0", 3) + syncsafe(static_cast<std::uint32_t>(many.size())) + many);
  // A million text frames after the names: only so many headers are looked at.
  std::string texts = names;
  const std::string comment = id3Text(3, "TIT3", Latin1, "x");
  for (int i = 0; i < 1'000'000; ++i) texts += comment;
  writeFile(dir / "texts.mp3", "ID3" + std::string("\x03\0\0", 3) + syncsafe(static_cast<std::uint32_t>(texts.size())) + texts);
  many.clear();
  many.shrink_to_fit();
  texts.clear();
  texts.shrink_to_fit();

  const std::vector<std::string> files = {dir / "frames.mp3", dir / "texts.mp3",
                                          TagLibData + "compressed_id3_frame.mp3",
                                          TagLibData + "excessive_alloc.mp3"};
  for (const std::string& file : files) {
    const int result = platform_testing::inChildProcess([&] {
      if (!platform_testing::limitAddressSpaceGrowth(256u << 20)) return 3;
      const long before = platform_testing::peakResidentKiB();
      FileTag tag;
      ScriptedTagDialog dialog;
      ScriptedBoxes boxes;
      const int read = ReadFileTag(file, DefaultTagSources, "%A - %T", tag, false, dialog, boxes);
      const long grown = platform_testing::peakResidentKiB() - before;
      if (!boxes.shown.empty()) return 4;
      if (grown > 64 * 1024) return 2;
      return read == 0 && tag.texts.title == "Title" ? 0 : read == -1 ? 5 : 1;
    });
    if (result == -1) GTEST_SKIP() << platform_testing::WhyNoFork;
    if (result == 3) GTEST_SKIP() << "the address space cannot be limited here";
    ASSERT_NE(result, -2) << file << ": the child died";
    EXPECT_NE(result, 2) << file << ": more than 64 MiB";
    EXPECT_NE(result, 4) << file << ": a box";
    if (file.find("taglib") == std::string::npos) {
      EXPECT_EQ(result, 0) << file;
    }
  }
}

TEST(TagBounds, MemoryRunningOutFailsThatFileAloneWithItsBox) {
  SKIP_WITHOUT_ID3V2();
  SKIP_UNDER_ADDRESS_LIMIT();
  TempDir dir;
  // A version 2.2 tag is read whole: 15 MiB that cannot be had under the limit.
  const std::string big = id3Tag(2, {id3Text(2, "TT2", Latin1, "Title"), id3Text(2, "TP1", Latin1, "Artist")},
                                 0, 15u << 20);
  writeFile(dir / "big.mp3", big);
  writeFile(dir / "small.mp3", id3Tag(3, {id3Text(3, "TIT2", Latin1, "Title"), id3Text(3, "TPE1", Latin1, "Artist")}));
  const int result = platform_testing::inChildProcess([&] {
    if (!platform_testing::limitAddressSpaceGrowth(8u << 20)) return 3;
    FileTag tag;
    ScriptedTagDialog dialog;
    ScriptedBoxes boxes;
    if (ReadFileTag(dir / "big.mp3", DefaultTagSources, "%A - %T", tag, true, dialog, boxes) != -1) return 1;
    if (boxes.shown.size() != 1 || boxes.shown[0].text != "Error reading file " + (dir / "big.mp3") + "!") return 2;
    if (!dialog.fileNames.empty()) return 4;
    if (ReadFileTag(dir / "small.mp3", DefaultTagSources, "%A - %T", tag, false, dialog, boxes) != 0) return 5;
    return tag.texts.artist == "Artist" ? 0 : 6;
  });
  if (result == -1) GTEST_SKIP() << platform_testing::WhyNoFork;
  if (result == 3) GTEST_SKIP() << "the address space cannot be limited here";
  EXPECT_EQ(result, 0);
}

}  // namespace
