#include "core/ID3v2Frames.h"

#include <algorithm>
#include <memory>

#include "core/ID3v2Tag.h"

namespace {

using namespace id3v2;

constexpr std::size_t ReadStep = 64 * 1024;

bool isFrameIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// The bytes of the tag as they are asked for: from the caller's first read,
/// from the file (the rest of a small tag in one read, a large one in steps,
/// frames nobody wants never read), or from memory.
class TagBytes {
 public:
  /// The tag of `size` bytes in a file, `first` read from its start already.
  TagBytes(std::string_view first, std::size_t size, const ReadAt* readAt)
      : m_view(first), m_size(size), m_readAt(readAt) {}

  /// The n bytes at `offset`; nullopt when the file ends before them or
  /// cannot be read. The view holds until the next call.
  std::optional<std::string_view> at(std::size_t offset, std::size_t n) {
    if (offset < m_start || offset + n > m_start + m_view.size()) {
      if (m_readAt == nullptr) return std::nullopt;
      const std::size_t count = std::max(n, std::min(ReadStep, m_size > offset ? m_size - offset : 0));
      if (count > m_capacity) {
        m_storage.reset(new char[count]);
        m_capacity = count;
      }
      const std::int64_t got = (*m_readAt)(static_cast<std::int64_t>(offset), m_storage.get(), count);
      m_view = std::string_view(m_storage.get(), got < 0 ? 0 : static_cast<std::size_t>(got));
      m_start = offset;
    }
    if (m_view.size() < offset - m_start + n) return std::nullopt;
    return m_view.substr(offset - m_start, n);
  }

 private:
  std::string_view m_view;
  std::size_t m_start = 0;
  std::size_t m_size;
  const ReadAt* m_readAt;
  std::unique_ptr<char[]> m_storage;
  std::size_t m_capacity = 0;
};

/// True when a frame or padding, or the end of the frames, starts at `next`.
bool leadsOn(TagBytes& bytes, std::size_t next, std::size_t end) {
  if (next + 4 > end) return next <= end;
  const std::optional<std::string_view> id = bytes.at(next, 4);
  return id && ((*id)[0] == '\0' || std::all_of(id->begin(), id->end(), isFrameIdCharacter));
}

/// The bytes after the header with unsynchronisation undone: each 0xFF 0x00
/// read as 0xFF.
std::string resynchronised(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    out += body[i];
    if (static_cast<unsigned char>(body[i]) == 0xFF && i + 1 < body.size() && body[i + 1] == '\0') ++i;
  }
  return out;
}

/// Appends to `frames` the wanted frames of a tag whose frames lie in `bytes`
/// from `at` to `end`, after a header of `version`.
void walk(TagBytes& bytes, int version, std::size_t at, std::size_t end, const WantedFrames& wanted,
          std::string& frames) {
  const std::size_t headerSize = version == 2 ? 6 : 10;
  const std::size_t idSize = version == 2 ? 3 : 4;
  const std::size_t start = frames.size();
  for (std::size_t looked = 0; looked < MaxFramesLooked && at + headerSize <= end; ++looked) {
    const std::optional<std::string_view> view = bytes.at(at, headerSize);
    if (!view) break;
    // A copy: a later read may refill the bytes the view shows.
    char header[10];
    std::copy(view->begin(), view->end(), header);
    const std::string_view id(header, idSize);
    if (!std::all_of(id.begin(), id.end(), isFrameIdCharacter)) break;  // padding
    const std::string_view sizeBytes(header + idSize, version == 2 ? 3 : 4);
    std::optional<std::uint32_t> frameSize =
        version == 4 ? syncsafe(sizeBytes) : std::optional(bigEndian(sizeBytes));
    // Some taggers write 2.4 sizes as 2.3 does; the size that leads to the
    // next frame, or to the end, is the one they meant.
    if (version == 4 && !(frameSize && leadsOn(bytes, at + headerSize + *frameSize, end)))
      if (const std::uint32_t plain = bigEndian(sizeBytes); leadsOn(bytes, at + headerSize + plain, end))
        frameSize = plain;
    if (!frameSize || *frameSize > end - at - headerSize) break;
    const auto formatFlags = static_cast<unsigned char>(header[9]);
    const bool dataLength =
        version == 3 ? (formatFlags & 0x80) != 0 : version == 4 && (formatFlags & 0x01) != 0;
    const bool consistent = *frameSize > 0 && (!dataLength || *frameSize >= 4);
    if (consistent && wanted.has(id) && *frameSize <= MaxFrameBytes &&
        frames.size() - start + headerSize + *frameSize <= MaxNameFrameBytes) {
      const std::optional<std::string_view> frame = bytes.at(at, headerSize + *frameSize);
      if (!frame) break;
      const std::size_t frameStart = frames.size();
      frames += *frame;
      if (version == 4) putSyncsafe(frames.data() + frameStart + 4, *frameSize);
    }
    at += headerSize + *frameSize;
  }
}

}  // namespace

std::optional<std::string> ReadNameFrames(std::string_view first, std::int64_t fileSize,
                                          const ReadAt& readAt, const WantedFrames& wanted) {
  if (first.size() < ID3v2HeaderSize) return std::nullopt;
  std::string header(first.substr(0, ID3v2HeaderSize));
  const std::size_t size = ID3v2TagSize(header);
  // A tag that runs past the end of the file is no tag: the file was cut.
  if (size == 0 || fileSize < 0 || size > static_cast<std::uint64_t>(fileSize)) return std::nullopt;
  const int version = header[3];
  const auto flags = static_cast<unsigned char>(header[5]);
  TagBytes bytes(first, size, &readAt);
  const std::size_t footer = version == 4 && (flags & Footer) != 0 ? ID3v2HeaderSize : 0;
  std::size_t end = size - footer;

  // Version 2.2, and 2.3 unsynchronised as a whole, are read whole and
  // walked resynchronised in memory.
  std::optional<TagBytes> memory;
  std::string whole;
  const bool readWhole = version == 2 || (version == 3 && (flags & Unsynchronised) != 0);
  if (readWhole) {
    if (size > MaxWholeTagBytes) return std::nullopt;
    const std::optional<std::string_view> tag = bytes.at(0, size);
    if (!tag) return std::nullopt;
    const std::string_view body = tag->substr(ID3v2HeaderSize);
    whole = header;
    whole += (flags & Unsynchronised) != 0 ? resynchronised(body) : std::string(body);
    end = whole.size();
    memory.emplace(whole, end, nullptr);
  }
  TagBytes& source = memory ? *memory : bytes;

  std::size_t at = ID3v2HeaderSize;
  // Version 2.2 uses the flag for a compressed tag, which nothing reads.
  if ((flags & ExtendedHeader) != 0) {
    if (version == 2) return std::nullopt;
    const std::optional<std::string_view> extended = source.at(at, 4);
    if (!extended) return std::nullopt;
    // Version 2.3 counts the size without its own four bytes, 2.4 with them.
    const std::optional<std::uint32_t> length =
        version == 3 ? std::optional(bigEndian(*extended) + 4) : syncsafe(*extended);
    if (!length || *length > end - at) return std::nullopt;
    at += *length;
  }

  std::string tag = header;
  walk(source, version, at, end, wanted, tag);
  tag[5] = static_cast<char>(flags & ~(ExtendedHeader | Footer | (readWhole ? Unsynchronised : 0)));
  putSyncsafe(tag.data() + 6, static_cast<std::uint32_t>(tag.size() - ID3v2HeaderSize));
  return tag;
}
