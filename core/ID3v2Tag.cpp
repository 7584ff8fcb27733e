#include "core/ID3v2Tag.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ID3Tag.h"
#include "core/Latin1.h"

namespace {

/// TagLib names the frame header's class only to its friends; a factory of
/// our own sees its type through the function that it overrides.
template <typename>
struct ParameterOf;
template <typename Parameter>
struct ParameterOf<bool (TagLib::ID3v2::FrameFactory::*)(Parameter*) const> {
  using Type = Parameter;
};
struct FrameHeaderOf : TagLib::ID3v2::FrameFactory {
  using Type = ParameterOf<decltype(&FrameHeaderOf::updateFrame)>::Type;
};
using FrameHeader = FrameHeaderOf::Type;

/// TagLib inflates a compressed frame without any bound: a few KiB in a file
/// can grow to GiB in memory. Only the frames read here (texts, comments) are
/// inflated, and only up to a budget of compressed bytes that no real tag
/// comes near (at most about a thousand times that in memory); any other
/// compressed frame is kept as it stands, unread, as TagLib keeps an
/// encrypted one.
class BoundedFrames final : public TagLib::ID3v2::FrameFactory {
 public:
  bool updateFrame(FrameHeader* header) const override {
    // Version 2 headers have no flags (and TagLib passes a 2.3 header through
    // here as 2 while it renames an old frame id).
    if (header->version() >= 3 && header->compression()) {
      const TagLib::ByteVector id = header->frameID();
      const bool read = id.startsWith("T") || id == "COMM";
      if (!read || header->frameSize() > m_budget) {
        keepUnread(header);
        return false;
      }
      m_budget -= header->frameSize();
    }
    return FrameFactory::updateFrame(header);
  }

 private:
  /// The same header with the encryption flag added, which TagLib never
  /// inflates.
  static void keepUnread(FrameHeader* header) {
    const unsigned int version = header->version();
    const unsigned int size = header->frameSize();
    TagLib::ByteVector bytes = header->frameID();
    bytes.append(version == 3 ? TagLib::ByteVector::fromUInt(size)
                              : TagLib::ID3v2::SynchData::fromUInt(size));
    bytes.append('\0');
    unsigned char flags = 0;
    if (version == 3) {
      flags = 0x80 | 0x40;
      if (header->groupingIdentity()) flags |= 0x20;
    } else {
      flags = 0x08 | 0x04;
      if (header->groupingIdentity()) flags |= 0x40;
      if (header->unsynchronisation()) flags |= 0x02;
      if (header->dataLengthIndicator()) flags |= 0x01;
    }
    bytes.append(static_cast<char>(flags));
    header->setData(bytes, version);
  }

  mutable unsigned int m_budget = 16 * 1024;
};

/// Blanks and control characters taken off both ends, as of a block's fields.
std::string trimmed(std::string_view text) {
  const auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
  const auto first = std::find_if(text.begin(), text.end(), kept);
  const auto last = std::find_if(text.rbegin(), text.rend(), kept).base();
  return first < last ? std::string(first, last) : std::string();
}

/// UTF-8, ended at a NUL, trimmed.
std::string textOf(const TagLib::String& text) {
  const std::string bytes = text.to8Bit(true);
  return trimmed(std::string_view(bytes).substr(0, bytes.find('\0')));
}

/// The frames read from one tag, in the tag's order, under the ids TagLib
/// gives them (2.2 and 2.3 ids as 2.4 names them): each either made by TagLib
/// or a text frame whose first text was read here.
class Frames {
 public:
  struct Frame {
    std::string id;
    std::unique_ptr<TagLib::ID3v2::Frame> made;  // null for a text read here
    std::string text;                            // the first text of one read here
  };

  // Room for the frames of a name without growing.
  Frames() { m_frames.reserve(4); }

  void add(TagLib::ID3v2::Frame* frame) {
    if (frame == nullptr) return;
    const TagLib::ByteVector id = frame->frameID();
    m_frames.push_back(
        {std::string(id.data(), id.size()), std::unique_ptr<TagLib::ID3v2::Frame>(frame), {}});
  }
  void addText(std::string id, std::string text) {
    m_frames.push_back({std::move(id), nullptr, std::move(text)});
  }
  const Frame* first(std::string_view id) const {
    for (const Frame& frame : m_frames)
      if (frame.id == id) return &frame;
    return nullptr;
  }
  const std::vector<Frame>& all() const { return m_frames; }

 private:
  std::vector<Frame> m_frames;
};

/// The first text of a frame: a NUL ends a text, and separates the values of
/// one that holds several.
std::string frameText(const Frames& frames, const char* id) {
  const Frames::Frame* frame = frames.first(id);
  if (frame == nullptr) return {};
  if (frame->made == nullptr) return frame->text;
  const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame->made.get());
  if (text == nullptr || text->fieldList().isEmpty()) return textOf(frame->made->toString());
  return textOf(text->fieldList().front());
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The first comment with an empty description, else the first comment.
std::string commentText(const Frames& frames) {
  for (const Frames::Frame& frame : frames.all()) {
    const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame.made.get());
    if (comment != nullptr && comment->description().isEmpty()) return textOf(comment->text());
  }
  const Frames::Frame* first = frames.first("COMM");
  return first == nullptr || first->made == nullptr ? std::string()
                                                    : textOf(first->made->toString());
}

/// "2001", or the year of a time stamp such as "2001-05-03T10:00".
std::string yearText(const Frames& frames) {
  std::string year = frameText(frames, "TDRC");
  if (year.empty()) year = frameText(frames, "TYER");
  if (year.size() > 4 && allDigits(year.substr(0, 4))) year.resize(4);
  year.erase(std::remove(year.begin(), year.end(), ' '), year.end());
  return year;
}

/// The number before "/" ("3/12") with two digits; a part that is no number
/// (a vinyl side such as "A1") as it stands.
std::string trackText(const Frames& frames) {
  std::string track = frameText(frames, "TRCK");
  track = trimmed(std::string_view(track).substr(0, track.find('/')));
  if (!allDigits(track)) return track;
  return TrackText(static_cast<unsigned>(std::stoul(track)));
}

/// One genre field: a number, "(n)" numbers (the first one counts, whatever
/// follows it), "RX" and "CR" (remix, cover), or a name.
std::string genreOf(std::string field) {
  if (field.size() > 2 && field[0] == '(') {
    const std::size_t close = field.find(')');
    if (close != std::string::npos) field = field.substr(1, close - 1);
  }
  if (allDigits(field)) return GenreName(std::stoi(field));
  if (field == "RX") return "Remix";
  if (field == "CR") return "Cover";
  return field;
}

std::string genreText(const Frames& frames) {
  const Frames::Frame* first = frames.first("TCON");
  const auto* frame =
      first == nullptr
          ? nullptr
          : dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(first->made.get());
  if (frame == nullptr) return {};
  for (const TagLib::String& field : frame->fieldList()) {
    const std::string genre = trimmed(genreOf(textOf(field)));
    if (!genre.empty()) return genre;
  }
  return {};
}

/// Where each field of the name is read from: the frame ids as 2.3 and 2.4
/// name them and as 2.2 does, and the reading of the frames TagLib made of
/// them. A new field is one row.
struct FieldFrames {
  char letter;
  std::array<std::string_view, 4> ids;
  void (*read)(const Frames& frames, TagTexts& texts);
};

const std::array<FieldFrames, 7> Fields = {{
    {'T', {"TIT2", "TT2"}, [](const Frames& f, TagTexts& t) { t.title = frameText(f, "TIT2"); }},
    {'A', {"TPE1", "TP1"}, [](const Frames& f, TagTexts& t) { t.artist = frameText(f, "TPE1"); }},
    {'B', {"TALB", "TAL"}, [](const Frames& f, TagTexts& t) { t.album = frameText(f, "TALB"); }},
    // TagLib names a 2.3 TYER, and a 2.4 TRDC (an old misspelling), TDRC.
    {'Y',
     {"TDRC", "TYER", "TRDC", "TYE"},
     [](const Frames& f, TagTexts& t) { t.year = yearText(f); }},
    {'C', {"COMM", "COM"}, [](const Frames& f, TagTexts& t) { t.comment = commentText(f); }},
    {'N', {"TRCK", "TRK"}, [](const Frames& f, TagTexts& t) { t.track = trackText(f); }},
    {'G', {"TCON", "TCO"}, [](const Frames& f, TagTexts& t) { t.genre = genreText(f); }},
}};

bool wants(std::string_view letters, const FieldFrames& field) {
  return letters.find(field.letter) != std::string_view::npos;
}

std::uint32_t frameSize(std::string_view header, int version) {
  std::uint32_t size = 0;
  if (version == 2) {
    for (const char c : header.substr(3, 3)) size = size << 8 | static_cast<unsigned char>(c);
  } else {
    const unsigned shift = version == 4 ? 7 : 8;
    for (const char c : header.substr(4, 4)) size = size << shift | static_cast<unsigned char>(c);
  }
  return size;
}

/// The text of one value of a text frame in `encoding` (0 ISO-8859-1,
/// 1 UTF-16 after a byte order mark, 2 UTF-16 big-endian, 3 UTF-8) as UTF-8;
/// nullopt where TagLib's reading is not plain (invalid UTF-8, a lone
/// surrogate, UTF-16 without its mark), which is left to TagLib.
std::optional<std::string> valueText(std::string_view value, unsigned char encoding) {
  std::string out;
  if (encoding == 0) {
    for (const char c : value) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
  }
  if (encoding == 3) {
    for (std::string_view rest = value; !rest.empty();) {
      const std::size_t length = utf8SequenceLength(rest);
      if (length == 0) return std::nullopt;
      rest.remove_prefix(length);
    }
    return std::string(value);
  }
  bool big = encoding == 2;
  if (encoding == 1) {
    if (value.size() < 2) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(value[0]), b1 = static_cast<unsigned char>(value[1]);
    if (!((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE))) return std::nullopt;
    big = b0 == 0xFE;
    value.remove_prefix(2);
  }
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(value[i]),
               b = static_cast<unsigned char>(value[i + 1]);
    return big ? a << 8 | b : b << 8 | a;
  };
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (i + 3 >= value.size()) return std::nullopt;
      const std::uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    appendUtf8(out, code);
  }
  return out;
}

/// The first text of a text frame's `body` as TagLib gives it (the values
/// split at NULs, empty ones dropped, the first one kept), read here for the
/// common forms; nullopt for the rest.
std::optional<std::string> firstText(std::string_view body) {
  if (body.size() < 2) return std::string();
  const auto encoding = static_cast<unsigned char>(body[0]);
  if (encoding > 3) return std::nullopt;
  const std::size_t width = encoding == 0 || encoding == 3 ? 1 : 2;
  std::size_t length = body.size() - 1;
  while (length > 0 && body[length] == '\0') --length;
  length += length % width;
  const std::string_view values = body.substr(1, length);
  const auto endOfValue = [&](std::size_t from) {
    for (std::size_t at = from; at + width <= values.size(); at += width)
      if (values[at] == '\0' && (width == 1 || values[at + 1] == '\0')) return at;
    return values.size();
  };
  for (std::size_t at = 0; at < values.size();) {
    const std::size_t end = endOfValue(at);
    if (end > at) {
      const std::optional<std::string> text = valueText(values.substr(at, end - at), encoding);
      return text ? std::optional(trimmed(*text)) : std::nullopt;
    }
    at = end + width;
  }
  return std::string();
}

/// The id TagLib gives a frame of `version`: a 2.3 TYER and a 2.4 TRDC (an
/// old misspelling) are its TDRC.
std::string tagLibId(std::string_view id, int version) {
  if ((version == 3 && id == "TYER") || (version == 4 && id == "TRDC")) return "TDRC";
  return std::string(id);
}

/// The fields `letters` of a tag as ReadNameFrames gives it. A text frame of
/// the fields read by their first text (not the genre, whose values are all
/// looked at), without format flags, is read here; every other frame is made
/// by TagLib on its own, so a frame TagLib refuses drops only itself.
TagTexts textsOf(std::string_view tag, std::string_view letters) {
  const int version = static_cast<unsigned char>(tag[3]);
  const std::size_t headerSize = version == 2 ? 6 : 10;
  // TagLib resynchronises each frame of a 2.4 tag unsynchronised as a whole.
  const bool plainFrames =
      version == 3 ||
      (version == 4 && (static_cast<unsigned char>(tag[5]) & id3v2::Unsynchronised) == 0);
  std::optional<TagLib::ID3v2::Header> header;
  std::optional<BoundedFrames> factory;
  Frames frames;
  for (std::size_t at = ID3v2HeaderSize; at + headerSize <= tag.size();) {
    const std::string_view frame =
        tag.substr(at, headerSize + frameSize(tag.substr(at, headerSize), version));
    at += frame.size();
    const std::string_view id = frame.substr(0, 4);
    if (plainFrames && id[0] == 'T' && id != "TCON" && id != "TXXX" && frame[9] == '\0')
      if (std::optional<std::string> text = firstText(frame.substr(headerSize))) {
        frames.addText(tagLibId(id, version), std::move(*text));
        continue;
      }
    if (!header) header.emplace(TagLib::ByteVector(tag.data(), ID3v2HeaderSize));
    if (!factory) factory.emplace();
    frames.add(factory->createFrame(
        TagLib::ByteVector(frame.data(), static_cast<unsigned>(frame.size())), &*header));
  }
  TagTexts texts;
  for (const FieldFrames& field : Fields)
    if (wants(letters, field)) field.read(frames, texts);
  return texts;
}

}  // namespace

bool ID3v2Available() { return true; }

std::size_t ID3v2TagSize(std::string_view header) {
  if (header.size() < ID3v2HeaderSize || header.substr(0, 3) != "ID3") return 0;
  const auto major = static_cast<unsigned char>(header[3]);
  if (major < 2 || major > 4 || static_cast<unsigned char>(header[4]) == 0xFF) return 0;
  std::size_t size = 0;
  for (const char c : header.substr(6, 4)) {
    const auto byte = static_cast<unsigned char>(c);
    // A size byte with its top bit set is no ID3v2 size.
    if ((byte & 0x80) != 0) return 0;
    size = size << 7 | byte;
  }
  if (size == 0) return 0;
  // TagLib counts a footer wherever its flag is set.
  constexpr unsigned char FooterFlag = 0x10;
  const bool footer = (static_cast<unsigned char>(header[5]) & FooterFlag) != 0;
  return ID3v2HeaderSize + size + (footer ? ID3v2HeaderSize : 0);
}

std::optional<TagTexts> ReadID3v2Texts(std::string_view first, std::int64_t fileSize,
                                       const ReadAt& readAt, std::string_view letters) {
  WantedFrames wanted;
  for (const FieldFrames& field : Fields)
    if (wants(letters, field))
      for (const std::string_view id : field.ids)
        if (!id.empty()) wanted.add(id);
  const std::optional<std::string> tag = ReadNameFrames(first, fileSize, readAt, wanted);
  if (!tag) return std::nullopt;
  return textsOf(*tag, letters);
}

std::optional<TagTexts> ParseID3v2Tag(std::string_view bytes) {
  const ReadAt nothingMore = [](std::int64_t, char*, std::size_t) -> std::int64_t { return -1; };
  std::string letters;
  for (const FieldFrames& field : Fields) letters += field.letter;
  return ReadID3v2Texts(bytes, static_cast<std::int64_t>(bytes.size()), nothingMore, letters);
}
