#include "core/ID3v2Tag.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfile.h>

#include <algorithm>
#include <string>

#include "core/ID3Tag.h"

namespace {

/// TagLib reads a tag from a TagLib::File; this one is a stream over bytes in
/// memory, so TagLib never sees the file system.
class TagBytes final : public TagLib::File {
 public:
  explicit TagBytes(TagLib::IOStream* stream) : TagLib::File(stream) {}
  TagLib::Tag* tag() const override { return nullptr; }
  TagLib::AudioProperties* audioProperties() const override { return nullptr; }
  bool save() override { return false; }
};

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

const TagLib::ID3v2::Frame* firstFrame(const TagLib::ID3v2::Tag& tag, const char* id) {
  const TagLib::ID3v2::FrameListMap& frames = tag.frameListMap();
  const auto found = frames.find(id);
  return found == frames.end() || found->second.isEmpty() ? nullptr : found->second.front();
}

/// The first text of a frame: a NUL ends a text, and separates the values of
/// one that holds several.
std::string frameText(const TagLib::ID3v2::Tag& tag, const char* id) {
  const TagLib::ID3v2::Frame* frame = firstFrame(tag, id);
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
std::string commentText(const TagLib::ID3v2::Tag& tag) {
  const TagLib::ID3v2::FrameListMap& frames = tag.frameListMap();
  const auto found = frames.find("COMM");
  if (found == frames.end() || found->second.isEmpty()) return {};
  for (const TagLib::ID3v2::Frame* frame : found->second) {
    const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame);
    if (comment != nullptr && comment->description().isEmpty()) return textOf(comment->text());
  }
  return textOf(found->second.front()->toString());
}

/// "2001", or the year of a time stamp such as "2001-05-03T10:00".
std::string yearText(const TagLib::ID3v2::Tag& tag) {
  std::string year = frameText(tag, "TDRC");
  if (year.empty()) year = frameText(tag, "TYER");
  if (year.size() > 4 && allDigits(year.substr(0, 4))) year.resize(4);
  year.erase(std::remove(year.begin(), year.end(), ' '), year.end());
  return year;
}

/// The number before "/" ("3/12") with two digits; a part that is no number
/// (a vinyl side such as "A1") as it stands.
std::string trackText(const TagLib::ID3v2::Tag& tag) {
  std::string track = frameText(tag, "TRCK");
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

std::string genreText(const TagLib::ID3v2::Tag& tag) {
  const auto* frame =
      dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(firstFrame(tag, "TCON"));
  if (frame == nullptr) return {};
  for (const TagLib::String& field : frame->fieldList()) {
    const std::string genre = trimmed(genreOf(textOf(field)));
    if (!genre.empty()) return genre;
  }
  return {};
}

/// The tag as TagLib 1.13 reads it right. It takes the size of a 2.3
/// extended header (which leaves out its own four bytes) for a 2.4 one (which
/// counts them); it takes the extended header's size off the end of the
/// frames as well as off their start, losing the last frames; and it takes a
/// footer's ten bytes off the frames although they follow them. So the size
/// is given as 2.4 counts it, zero padding as long as the extended header
/// makes up for what is taken off the end, and the footer, which holds
/// nothing of its own, is left out.
TagLib::ByteVector forTagLib(std::string_view bytes) {
  constexpr unsigned char ExtendedHeaderFlag = 0x40;
  constexpr unsigned char FooterFlag = 0x10;
  TagLib::ByteVector data(bytes.data(), static_cast<unsigned int>(bytes.size()));
  const auto flags = static_cast<unsigned char>(data[5]);
  if (data[3] == 4 && (flags & FooterFlag) != 0) {
    data[5] = static_cast<char>(flags & ~FooterFlag);
    data.resize(data.size() - ID3v2HeaderSize);
  }
  if ((flags & ExtendedHeaderFlag) != 0 && data.size() >= ID3v2HeaderSize + 4) {
    if (data[3] == 3) {
      const unsigned int size = data.toUInt(ID3v2HeaderSize, true);
      if (size == 6 || size == 10) data[ID3v2HeaderSize + 3] = static_cast<char>(size + 4);
    }
    const unsigned int extended = TagLib::ID3v2::SynchData::toUInt(data.mid(ID3v2HeaderSize, 4));
    const unsigned int frames = data.size() - ID3v2HeaderSize;
    if (extended <= frames) {
      data.resize(data.size() + extended, '\0');
      const TagLib::ByteVector size = TagLib::ID3v2::SynchData::fromUInt(frames + extended);
      for (unsigned int i = 0; i < 4; ++i) data[6 + i] = size[i];
    }
  }
  return data;
}

}  // namespace

bool ID3v2Available() { return true; }

std::size_t ID3v2TagSize(std::string_view header) {
  if (header.size() < ID3v2HeaderSize || header.substr(0, 3) != "ID3") return 0;
  const auto major = static_cast<unsigned char>(header[3]);
  if (major < 2 || major > 4 || static_cast<unsigned char>(header[4]) == 0xFF) return 0;
  const TagLib::ID3v2::Header parsed(TagLib::ByteVector(header.data(), ID3v2HeaderSize));
  // A size byte with its top bit set is no ID3v2 size; TagLib gives 0 then.
  if (parsed.tagSize() == 0) return 0;
  return parsed.completeTagSize();
}

std::optional<TagTexts> ParseID3v2Tag(std::string_view bytes) {
  const std::size_t size = ID3v2TagSize(bytes);
  if (size == 0 || bytes.size() < size) return std::nullopt;
  TagLib::ByteVectorStream stream(forTagLib(bytes.substr(0, size)));
  TagBytes file(&stream);
  const BoundedFrames frames;
  const TagLib::ID3v2::Tag tag(&file, 0, &frames);

  TagTexts texts;
  texts.title = frameText(tag, "TIT2");
  texts.artist = frameText(tag, "TPE1");
  texts.album = frameText(tag, "TALB");
  texts.year = yearText(tag);
  texts.comment = commentText(tag);
  texts.track = trackText(tag);
  texts.genre = genreText(tag);
  return texts;
}
