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
/// gives them (2.2 and 2.3 ids as 2.4 names them).
class Frames {
 public:
  void add(TagLib::ID3v2::Frame* frame) {
    if (frame != nullptr) m_frames.emplace_back(frame);
  }
  const TagLib::ID3v2::Frame* first(const char* id) const {
    for (const auto& frame : m_frames)
      if (frame->frameID() == id) return frame.get();
    return nullptr;
  }
  const std::vector<std::unique_ptr<TagLib::ID3v2::Frame>>& all() const { return m_frames; }

 private:
  std::vector<std::unique_ptr<TagLib::ID3v2::Frame>> m_frames;
};

/// The first text of a frame: a NUL ends a text, and separates the values of
/// one that holds several.
std::string frameText(const Frames& frames, const char* id) {
  const TagLib::ID3v2::Frame* frame = frames.first(id);
  if (frame == nullptr) return {};
  const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame);
  if (text == nullptr || text->fieldList().isEmpty()) return textOf(frame->toString());
  return textOf(text->fieldList().front());
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The first comment with an empty description, else the first comment.
std::string commentText(const Frames& frames) {
  for (const auto& frame : frames.all()) {
    const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame.get());
    if (comment != nullptr && comment->description().isEmpty())
      return textOf(comment->text());
  }
  const TagLib::ID3v2::Frame* first = frames.first("COMM");
  return first == nullptr ? std::string() : textOf(first->toString());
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
  const auto* frame =
      dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.first("TCON"));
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
    {'Y', {"TDRC", "TYER", "TRDC", "TYE"}, [](const Frames& f, TagTexts& t) { t.year = yearText(f); }},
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

/// The fields `letters` of a tag as ReadNameFrames gives it: each frame made
/// by TagLib on its own, so a frame TagLib refuses drops only itself.
TagTexts textsOf(std::string_view tag, std::string_view letters) {
  const TagLib::ID3v2::Header header(TagLib::ByteVector(tag.data(), ID3v2HeaderSize));
  const int version = static_cast<unsigned char>(tag[3]);
  const std::size_t headerSize = version == 2 ? 6 : 10;
  const BoundedFrames factory;
  Frames frames;
  for (std::size_t at = ID3v2HeaderSize; at + headerSize <= tag.size();) {
    const std::size_t size = headerSize + frameSize(tag.substr(at, headerSize), version);
    frames.add(factory.createFrame(TagLib::ByteVector(tag.data() + at, static_cast<unsigned>(size)),
                                   &header));
    at += size;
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
