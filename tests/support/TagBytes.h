#pragma once

#include <algorithm>
#include <string>

namespace testing_support {

/// The fields of a tag block, as a test writes them.
struct TagFields {
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  unsigned char genre = 255;
  char pad = ' ';  // real taggers pad with blanks or with NUL bytes
};

/// The 128 bytes of an ID3v1 block with these fields, each cut or padded to
/// its width.
inline std::string tagBlock(const TagFields& f, const std::string& identifier = "TAG") {
  std::string block = identifier.substr(0, 3);
  auto field = [&](const std::string& text, std::size_t width) {
    std::string bytes = text.substr(0, std::min(text.size(), width));
    bytes.resize(width, f.pad);
    block += bytes;
  };
  field(f.title, 30);
  field(f.artist, 30);
  field(f.album, 30);
  field(f.year, 4);
  field(f.comment, 30);
  block += static_cast<char>(f.genre);
  return block;
}

/// Some MP3-like audio bytes with no tag at the end.
inline std::string untaggedFile(std::size_t audioBytes = 2048) {
  std::string audio(audioBytes, '\0');
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 7 + 1);
  return audio;
}

/// A small MP3-like file: the same audio bytes followed by the tag block.
inline std::string taggedFile(const TagFields& f, std::size_t audioBytes = 2048) {
  return untaggedFile(audioBytes) + tagBlock(f);
}

}  // namespace testing_support
