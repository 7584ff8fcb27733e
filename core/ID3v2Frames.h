#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The bounded read of an ID3v2 tag, before TagLib sees it. TagLib 1.13 gives
/// up a whole tag for one frame whose header does not add up, and takes
/// memory and time in proportion to what a tag claims; so only the frames the
/// caller wants are read, each checked first, within fixed bounds, and every
/// other frame is passed over by its header.
/// Nothing here keeps state between calls, so files may be read on several
/// threads at once.

/// The tag header's bytes as both the reader and the writer take them apart.
namespace id3v2 {

inline constexpr unsigned char Unsynchronised = 0x80;  // header flags
inline constexpr unsigned char ExtendedHeader = 0x40;
inline constexpr unsigned char Footer = 0x10;

/// Up to four bytes, most significant first (a 2.3 size, three in 2.2).
inline std::uint32_t bigEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

/// A size of four bytes of seven bits each; nullopt when a top bit is set.
inline std::optional<std::uint32_t> syncsafe(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0x80) != 0) return std::nullopt;
    value = value << 7 | byte;
  }
  return value;
}

inline void putSyncsafe(char* bytes, std::uint32_t value) {
  for (int i = 3; i >= 0; --i, value >>= 7) bytes[i] = static_cast<char>(value & 0x7F);
}

}  // namespace id3v2

/// Reads up to n bytes at an offset from the start of the file; the count
/// read, or -1 on failure.
using ReadAt = std::function<std::int64_t(std::int64_t offset, char* buffer, std::size_t n)>;

/// Bounds that no real tag comes near.
inline constexpr std::size_t MaxFramesLooked = 10000;        // frame headers read
inline constexpr std::size_t MaxFrameBytes = 1 << 20;        // one wanted frame
inline constexpr std::size_t MaxNameFrameBytes = 4 << 20;    // all of them together
inline constexpr std::size_t MaxWholeTagBytes = 16 << 20;    // a tag read whole (see below)

/// The frame ids to read, as the tag's version names them (four letters,
/// three in version 2.2).
class WantedFrames {
 public:
  void add(std::string_view id) {
    if (m_count < m_ids.size()) m_ids[m_count++] = id;
  }
  bool has(std::string_view id) const {
    for (std::size_t i = 0; i < m_count; ++i)
      if (m_ids[i] == id) return true;
    return false;
  }

 private:
  std::array<std::string_view, 24> m_ids{};
  std::size_t m_count = 0;
};

/// The tag that starts the file, cut down to the wanted frames: a header
/// without extended header or footer, then those wanted frames whose header
/// is consistent, each with its size as the version counts it. A frame whose
/// size leaves the tag ends the frames; one whose data-length flag leaves it
/// fewer than four bytes is passed over; frames past MaxFramesLooked, and
/// frames beyond MaxFrameBytes or MaxNameFrameBytes, are not read. A version
/// 2.2 tag and a 2.3 tag unsynchronised as a whole cannot be walked in the
/// file; they are read whole when they are within MaxWholeTagBytes, and the
/// result is given resynchronised (its flag cleared). Nullopt when the file
/// (of `fileSize` bytes) starts with no tag, or the tag cannot be read.
/// `first` holds the bytes the caller read from the start already; a tag
/// that `first` does not hold is read in as few reads as its frames allow.
std::optional<std::string> ReadNameFrames(std::string_view first, std::int64_t fileSize,
                                          const ReadAt& readAt, const WantedFrames& wanted);
