// Bounded fuzzing of the ID3v2 path: mutated tags from every version and
// encoding go through the parser, and some through the whole reader on a real
// file. Nothing may crash (the sanitizer build checks the memory), and what
// comes out is well-formed UTF-8 that names a file.

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3v2Tag.h"
#include "core/Latin1.h"
#include "core/TagReader.h"
#include "tests/support/ID3v2Bytes.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

using namespace testing_support;

namespace {

bool wellFormed(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::vector<std::string> seeds() {
  std::vector<std::string> tags;
  for (const int v : {2, 3, 4}) {
    const char* title = v == 2 ? "TT2" : "TIT2";
    const char* artist = v == 2 ? "TP1" : "TPE1";
    const char* genre = v == 2 ? "TCO" : "TCON";
    tags.push_back(id3Tag(
        v,
        {id3Text(v, title, Latin1, "Caf\xE9"), id3Text(v, artist, Utf16Bom, utf16Bom(u"Ελλάδα")),
         id3Text(v, genre, Latin1, "(17)Rock"), id3Comment(v, "", "c")},
        0, 16));
    tags.push_back(
        id3Tag(v, {id3Text(v, title, Utf16Be, utf16Be(u"Żółw")), id3Text(v, artist, Utf8, "日本"),
                   id3Text(v, v == 2 ? "TRK" : "TRCK", Latin1, "3/12")}));
  }
  const std::string body = unsynchronised(id3Text(3, "TIT2", Utf16Bom, utf16Bom(u"\u00FF\u0178")));
  tags.push_back(std::string("ID3\x03\x00\x80", 6) +
                 syncsafe(static_cast<std::uint32_t>(body.size())) + body);
  const std::string ext = bigEndian(6, 4) + std::string(6, '\0') + id3Text(3, "TIT2", Latin1, "T");
  tags.push_back(std::string("ID3\x03\x00\x40", 6) +
                 syncsafe(static_cast<std::uint32_t>(ext.size())) + ext);
  const std::string frames = id3Text(4, "TIT2", Utf8, "T");
  const std::string size = syncsafe(static_cast<std::uint32_t>(frames.size()));
  tags.push_back(std::string("ID3\x04\x00\x50", 6) + size + syncsafe(6) + std::string(2, '\0') +
                 frames + std::string("3DI\x04\x00\x10", 6) + size);
  return tags;
}

/// One mutation: flipped, set, inserted or removed bytes; then, most of the
/// time, the header's size made to fit again so the frames get parsed.
std::string mutated(std::string tag, std::mt19937& random) {
  const int changes = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < changes && tag.size() > 10; ++i) {
    const std::size_t at = random() % tag.size();
    switch (random() % 5) {
      case 0:
        tag[at] = static_cast<char>(tag[at] ^ (1 << (random() % 8)));
        break;
      case 1:
        tag[at] = static_cast<char>(random());
        break;
      case 2:
        tag.insert(at, 1 + random() % 16, static_cast<char>(random()));
        break;
      case 3:
        tag.erase(at, 1 + random() % 16);
        break;
      default:
        tag[at] = "\x00\xFF\x7F\x80\x01"[random() % 5];
        break;
    }
  }
  if (tag.size() >= 10 && random() % 4 != 0)
    tag.replace(6, 4, syncsafe(static_cast<std::uint32_t>(tag.size() - 10) & 0x0FFFFFFF));
  return tag;
}

TEST(ID3v2Fuzz, MutatedTagsNeverCrashAndGiveWellFormedTexts) {
  if (!ID3v2Available()) GTEST_SKIP() << "built with ORVANTA_ID3V2=OFF: no ID3v2 reader";
  const std::vector<std::string> tags = seeds();
  std::mt19937 random(20261222);
  TempDir dir;
  ScriptedBoxes boxes;
  ScriptedTagDialog dialog;
  FileTag tag;
  // Bounded both ways: a fixed number of rounds, and a few seconds at most on
  // a slow (sanitized) build.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0;
  for (; rounds < 300000 && std::chrono::steady_clock::now() < deadline; ++rounds) {
    const std::string bytes = mutated(tags[random() % tags.size()], random);
    if (const std::optional<TagTexts> texts = ParseID3v2Tag(bytes)) {
      for (const std::string* text : {&texts->title, &texts->artist, &texts->album, &texts->year,
                                      &texts->comment, &texts->track, &texts->genre})
        ASSERT_TRUE(wellFormed(*text)) << testing::PrintToString(bytes);
    }
    if (rounds % 64 == 0) {
      writeFile(dir / "f.mp3", bytes + std::string(200, '\x55'));
      for (const TagSources sources : {TagSources::BlockThenID3v2, TagSources::ID3v2ThenBlock}) {
        const int result =
            ReadFileTag(dir / "f.mp3", sources, "%A - %T %N %G", tag, false, dialog, boxes);
        ASSERT_TRUE(result == 0 || result == -1);
        if (result == 0) {
          const std::string name = BuildNewName(tag.texts, "%A - %T %N %G", " ");
          ASSERT_EQ(name.find('/'), std::string::npos);
        }
      }
    }
  }
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_GT(rounds, 1000);
}

}  // namespace
