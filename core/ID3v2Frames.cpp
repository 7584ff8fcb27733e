#include "core/ID3v2Frames.h"

#include <algorithm>

#include "core/ID3v2Tag.h"

namespace {

constexpr std::size_t FrameHeaderSize = 10;
constexpr std::size_t ReadAhead = 64 * 1024;
constexpr unsigned char Unsynchronised = 0x80;
constexpr unsigned char ExtendedHeader = 0x40;
constexpr unsigned char Footer = 0x10;

std::uint32_t bigEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

/// A size of four bytes of seven bits each; nullopt when a top bit is set.
std::optional<std::uint32_t> syncsafe(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0x80) != 0) return std::nullopt;
    value = value << 7 | byte;
  }
  return value;
}

std::string syncsafeBytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= 7) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0x7F);
  return bytes;
}

bool isFrameIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// The frames a name is built from: texts and comments.
bool isNameFrame(std::string_view id) { return id.front() == 'T' || id == "COMM"; }

/// The tag's bytes as they are asked for, read ahead in steps, so a small
/// tag costs the one read the caller made already.
class TagBytes {
 public:
  TagBytes(std::string_view first, const ReadAt& readAt) : m_buffer(first), m_readAt(readAt) {}

  /// The n bytes at `offset`; nullopt when the file ends before them or
  /// cannot be read. The view holds until the next call.
  std::optional<std::string_view> at(std::size_t offset, std::size_t n) {
    if (offset < m_start || offset + n > m_start + m_buffer.size()) {
      m_buffer.assign(std::max(n, ReadAhead), '\0');
      const std::int64_t got =
          m_readAt(static_cast<std::int64_t>(offset), m_buffer.data(), m_buffer.size());
      m_buffer.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
      m_start = offset;
    }
    if (m_buffer.size() < offset - m_start + n) return std::nullopt;
    return std::string_view(m_buffer).substr(offset - m_start, n);
  }

 private:
  std::string m_buffer;
  std::size_t m_start = 0;
  const ReadAt& m_readAt;
};

/// True when a frame or padding, or the end of the frames, starts at `next`.
bool leadsOn(TagBytes& bytes, std::size_t next, std::size_t end) {
  if (next + 4 > end) return next <= end;
  const std::optional<std::string_view> id = bytes.at(next, 4);
  return id && ((*id)[0] == '\0' || std::all_of(id->begin(), id->end(), isFrameIdCharacter));
}

/// The whole tag of `size` bytes, for the forms that cannot be walked.
std::optional<std::string> wholeTag(TagBytes& bytes, std::size_t size) {
  if (size > MaxWholeTagBytes) return std::nullopt;
  const std::optional<std::string_view> tag = bytes.at(0, size);
  if (!tag) return std::nullopt;
  return std::string(*tag);
}

}  // namespace

std::optional<std::string> ReadNameFrames(std::string_view first, const ReadAt& readAt) {
  TagBytes bytes(first, readAt);
  const std::optional<std::string_view> start = bytes.at(0, ID3v2HeaderSize);
  if (!start) return std::nullopt;
  // A copy: a later read may refill the bytes the view shows.
  const std::string header(*start);
  const std::size_t size = ID3v2TagSize(header);
  if (size == 0) return std::nullopt;
  // A tag that runs past the end of the file is no tag: the file was cut.
  if (!bytes.at(size - 1, 1)) return std::nullopt;
  const auto version = static_cast<unsigned char>(header[3]);
  const auto flags = static_cast<unsigned char>(header[5]);
  if (version == 2 || (version == 3 && (flags & Unsynchronised) != 0)) return wholeTag(bytes, size);

  const std::size_t footer = version == 4 && (flags & Footer) != 0 ? ID3v2HeaderSize : 0;
  const std::size_t end = size - footer;
  std::size_t at = ID3v2HeaderSize;
  if ((flags & ExtendedHeader) != 0) {
    const std::optional<std::string_view> extended = bytes.at(at, 4);
    if (!extended) return std::nullopt;
    // Version 2.3 counts the size without its own four bytes, 2.4 with them.
    const std::optional<std::uint32_t> length =
        version == 3 ? std::optional(bigEndian(*extended) + 4) : syncsafe(*extended);
    if (!length || *length > end - at) return std::nullopt;
    at += *length;
  }

  std::string frames;
  for (std::size_t looked = 0; looked < MaxFramesLooked && at + FrameHeaderSize <= end; ++looked) {
    const std::optional<std::string_view> frameHeader = bytes.at(at, FrameHeaderSize);
    if (!frameHeader) break;
    const std::string id(frameHeader->substr(0, 4));
    if (!std::all_of(id.begin(), id.end(), isFrameIdCharacter)) break;  // padding
    const std::string sizeBytes(frameHeader->substr(4, 4));
    const auto formatFlags = static_cast<unsigned char>((*frameHeader)[9]);
    std::optional<std::uint32_t> frameSize =
        version == 3 ? std::optional(bigEndian(sizeBytes)) : syncsafe(sizeBytes);
    // Some taggers write 2.4 sizes as 2.3 does; the size that leads to the
    // next frame, or to the end, is the one they meant.
    if (version == 4 && !(frameSize && leadsOn(bytes, at + FrameHeaderSize + *frameSize, end)))
      if (const std::uint32_t plain = bigEndian(sizeBytes); leadsOn(bytes, at + FrameHeaderSize + plain, end))
        frameSize = plain;
    if (!frameSize || *frameSize > end - at - FrameHeaderSize) break;
    const bool dataLength = version == 3 ? (formatFlags & 0x80) != 0 : (formatFlags & 0x01) != 0;
    const bool consistent = *frameSize > 0 && (!dataLength || *frameSize >= 4);
    if (consistent && isNameFrame(id) && *frameSize <= MaxFrameBytes &&
        frames.size() + FrameHeaderSize + *frameSize <= MaxNameFrameBytes) {
      const std::optional<std::string_view> frame = bytes.at(at, FrameHeaderSize + *frameSize);
      if (!frame) break;
      frames += *frame;
    }
    at += FrameHeaderSize + *frameSize;
  }

  std::string tag = header;
  tag[5] = static_cast<char>(flags & ~(ExtendedHeader | Footer));
  tag.replace(6, 4, syncsafeBytes(static_cast<std::uint32_t>(frames.size())));
  return tag + frames;
}
