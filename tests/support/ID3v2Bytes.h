#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

/// ID3v2 tags built byte by byte, so a test shows exactly what it feeds the
/// reader. Texts are given as the bytes of their encoding.

/// Text encodings of ID3v2 frames, by their first byte.
enum Id3Encoding : char { Latin1 = 0, Utf16Bom = 1, Utf16Be = 2, Utf8 = 3 };

/// Four bytes of seven bits each, as tag sizes (and 2.4 frame sizes) are.
inline std::string syncsafe(std::uint32_t n) {
  return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
          static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

inline std::string bigEndian(std::uint32_t n, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}

/// One frame of a tag of `version` (2, 3 or 4) with its payload as it stands.
inline std::string id3Frame(int version, const std::string& id, const std::string& payload,
                            const std::string& flags = std::string(2, '\0')) {
  const auto size = static_cast<std::uint32_t>(payload.size());
  if (version == 2) return id + bigEndian(size, 3) + payload;
  return id + (version == 4 ? syncsafe(size) : bigEndian(size, 4)) + flags + payload;
}

/// A text frame: the encoding byte, then the text's bytes.
inline std::string id3Text(int version, const std::string& id, Id3Encoding encoding,
                           const std::string& text) {
  return id3Frame(version, id, std::string(1, encoding) + text);
}

/// A comment frame: encoding, language, description, NUL, text (Latin-1).
inline std::string id3Comment(int version, const std::string& description,
                              const std::string& text) {
  return id3Frame(version, version == 2 ? "COM" : "COMM",
                  std::string(1, Latin1) + "eng" + description + '\0' + text);
}

/// The whole tag: header, the frames (joined), then `padding` zero bytes.
inline std::string id3Tag(int version, const std::vector<std::string>& frames,
                          unsigned char flags = 0, std::size_t padding = 0) {
  std::string body;
  for (const std::string& frame : frames) body += frame;
  body.append(padding, '\0');
  return "ID3" + std::string{static_cast<char>(version), '\0', static_cast<char>(flags)} +
         syncsafe(static_cast<std::uint32_t>(body.size())) + body;
}

/// `body` unsynchronised: a zero byte after every 0xFF.
inline std::string unsynchronised(const std::string& body) {
  std::string out;
  for (const char c : body) {
    out += c;
    if (static_cast<unsigned char>(c) == 0xFF) out += '\0';
  }
  return out;
}

/// UTF-16 little-endian with its byte order mark, from UTF-16 code units.
inline std::string utf16Bom(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (const char16_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

/// UTF-16 big-endian without a byte order mark.
inline std::string utf16Be(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xFF);
  }
  return out;
}

/// One frame of a 2.3 or 2.4 tag as it stands in the tag's bytes.
struct Id3FrameBytes {
  std::string id;
  std::string flags;    // the header's two flag bytes
  std::string payload;  // what the header's size counts
  bool operator==(const Id3FrameBytes&) const = default;
};

/// The frames of a 2.3 or 2.4 tag without extended header, unsynchronisation
/// or footer, read up to the padding.
inline std::vector<Id3FrameBytes> id3Frames(const std::string& tag) {
  std::vector<Id3FrameBytes> frames;
  const int version = tag[3];
  std::uint32_t size = 0;
  for (int i = 6; i < 10; ++i) size = size * 128 + static_cast<unsigned char>(tag[i]);
  for (std::size_t at = 10; at + 10 <= 10 + size && tag[at] != '\0';) {
    std::uint32_t length = 0;
    for (std::size_t i = at + 4; i < at + 8; ++i)
      length = length * (version == 4 ? 128 : 256) + static_cast<unsigned char>(tag[i]);
    frames.push_back({tag.substr(at, 4), tag.substr(at + 8, 2), tag.substr(at + 10, length)});
    at += 10 + length;
  }
  return frames;
}

}  // namespace testing_support
