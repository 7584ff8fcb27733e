// The ID3v2.4 tag written for texts the user typed: TagLib renders the typed
// frames; every other frame of the file's old tag is carried over as its
// bytes. TagLib 1.13 would lose them on the way through its parser: it
// writes every frame's flags as zero (an encrypted or grouped frame comes out
// as garbage), drops the 2.3 frames that 2.4 renamed or left out (RVAD, EQUA,
// TSIZ, ...) and encodes UTF-16 texts anew.

#include <taglib/commentsframe.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/ID3v2Frames.h"
#include "core/ID3v2Tag.h"

namespace {

using namespace id3v2;

constexpr std::size_t FrameHeaderSize = 10;
/// Room left after the frames, so a tagger can change the tag in place.
constexpr std::size_t Padding = 1024;

std::string syncsafeBytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  putSyncsafe(bytes.data(), value);
  return bytes;
}

bool isFrameId(std::string_view id) {
  return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

/// One frame of the old tag: its header and payload as they stand.
struct OldFrame {
  std::string_view id;
  std::string_view bytes;  // header and payload
  unsigned char status = 0;
  unsigned char format = 0;
  std::string_view payload() const { return bytes.substr(FrameHeaderSize); }
};

/// The frames of a 2.3 or 2.4 tag body (after header and extended header);
/// nullopt when one of them does not add up, or there are more than a walk
/// of the reader looks at.
std::optional<std::vector<OldFrame>> walkFrames(std::string_view body, int version) {
  std::vector<OldFrame> frames;
  std::size_t at = 0;
  const auto leadsOn = [&](std::size_t next) {
    return next <= body.size() &&
           (next + 4 > body.size() || body[next] == '\0' || isFrameId(body.substr(next, 4)));
  };
  while (at < body.size() && body[at] != '\0') {
    if (at + FrameHeaderSize > body.size() || frames.size() == MaxFramesLooked) return std::nullopt;
    const std::string_view header = body.substr(at, FrameHeaderSize);
    if (!isFrameId(header.substr(0, 4))) return std::nullopt;
    std::optional<std::uint32_t> size =
        version == 3 ? std::optional(bigEndian(header.substr(4))) : syncsafe(header.substr(4));
    // Some taggers write 2.4 sizes as 2.3 does; the size that leads to the
    // next frame, or to the end, is the one they meant.
    if (version == 4 && !(size && leadsOn(at + FrameHeaderSize + *size)) &&
        leadsOn(at + FrameHeaderSize + bigEndian(header.substr(4))))
      size = bigEndian(header.substr(4));
    if (!size || *size > body.size() - at - FrameHeaderSize) return std::nullopt;
    frames.push_back({header.substr(0, 4), body.substr(at, FrameHeaderSize + *size),
                      static_cast<unsigned char>(header[8]), static_cast<unsigned char>(header[9])});
    at += FrameHeaderSize + *size;
  }
  return frames;
}

/// Appends the frame with a 2.4 header (its size written as 2.4 writes it,
/// which a 2.4 frame that a tagger sized as 2.3 does not have); false for a
/// 2.3 frame whose payload 2.4 lays out otherwise (compressed, encrypted,
/// grouped).
bool appendVersion4(std::string& tag, const OldFrame& frame, int version) {
  if (version == 3 && (frame.format & 0xE0) != 0) return false;
  tag += frame.id;
  tag += syncsafeBytes(static_cast<std::uint32_t>(frame.payload().size()));
  // 2.3's tag alter, file alter and read only move one bit down.
  tag += static_cast<char>(version == 4 ? frame.status : (frame.status & 0xE0) >> 1);
  tag += static_cast<char>(version == 4 ? frame.format : 0);
  tag += frame.payload();
  return true;
}

/// A comment frame without description: the one the comment field is.
/// Nullopt when its payload cannot be read as it stands.
std::optional<bool> describesNothing(const OldFrame& frame) {
  if (frame.format != 0) return std::nullopt;
  const std::string_view payload = frame.payload();
  if (payload.size() < 5) return std::nullopt;
  std::string_view description = payload.substr(4);
  const char encoding = payload[0];
  if (encoding == 0 || encoding == 3) return description[0] == '\0';
  if (encoding == 1 && description.size() >= 2 &&
      (description.starts_with("\xFF\xFE") || description.starts_with("\xFE\xFF")))
    description.remove_prefix(2);
  if (encoding == 1 || encoding == 2)
    return description.size() >= 2 && description[0] == '\0' && description[1] == '\0';
  return std::nullopt;
}

/// The fields the typed texts may replace, with the frames that hold them.
enum Field { Title, Artist, Album, Year, Genre, Comment, FieldCount };

std::optional<Field> fieldOf(std::string_view id) {
  if (id == "TIT2") return Title;
  if (id == "TPE1") return Artist;
  if (id == "TALB") return Album;
  if (id == "TDRC" || id == "TYER") return Year;
  if (id == "TCON") return Genre;
  if (id == "COMM") return Comment;
  return std::nullopt;
}

const std::string& textOf(const TagTexts& texts, Field field) {
  switch (field) {
    case Title:
      return texts.title;
    case Artist:
      return texts.artist;
    case Album:
      return texts.album;
    case Year:
      return texts.year;
    case Genre:
      return texts.genre;
    case Comment:
    case FieldCount:
      break;
  }
  return texts.comment;
}

/// A typed frame as TagLib renders it for 2.4, in UTF-8.
std::string rendered(const TagLib::ID3v2::Frame& frame) {
  const TagLib::ByteVector bytes = frame.render();
  return {bytes.data(), bytes.size()};
}

std::string typedFrame(Field field, const std::string& text) {
  const TagLib::String utf8(text, TagLib::String::UTF8);
  if (field == Comment) {
    TagLib::ID3v2::CommentsFrame comment(TagLib::String::UTF8);
    comment.setLanguage("eng");
    comment.setText(utf8);
    return rendered(comment);
  }
  static constexpr std::array<const char*, Comment> Ids = {"TIT2", "TPE1", "TALB", "TDRC", "TCON"};
  TagLib::ID3v2::TextIdentificationFrame frame(Ids[field], TagLib::String::UTF8);
  frame.setText(utf8);
  return rendered(frame);
}

}  // namespace

std::optional<std::string> RenderID3v2Tag(const TagTexts& texts, std::string_view old) {
  std::vector<OldFrame> frames;
  std::string decoded;
  int version = 4;
  if (!old.empty()) {
    if (old.size() > MaxWholeTagBytes || ID3v2TagSize(old) != old.size()) return std::nullopt;
    version = static_cast<unsigned char>(old[3]);
    const auto flags = static_cast<unsigned char>(old[5]);
    // 2.2 frames have other names and headers; a 2.4 tag unsynchronised as
    // a whole may leave the flag off frames it changed.
    if (version == 2 || (version == 4 && (flags & Unsynchronised) != 0)) return std::nullopt;
    std::string_view body = old.substr(ID3v2HeaderSize);
    if (version == 4 && (flags & Footer) != 0) body.remove_suffix(ID3v2HeaderSize);
    if ((flags & Unsynchronised) != 0) {
      // Each 0xFF was followed by a zero byte where the tag was written.
      decoded.reserve(body.size());
      for (std::size_t i = 0; i < body.size(); ++i) {
        decoded += body[i];
        if (body[i] == '\xFF' && i + 1 < body.size() && body[i + 1] == '\0') ++i;
      }
      body = decoded;
    }
    if ((flags & ExtendedHeader) != 0) {
      if (body.size() < 4) return std::nullopt;
      // Version 2.3 counts the size without its own four bytes, 2.4 with them.
      const std::optional<std::uint32_t> length =
          version == 3 ? std::optional(bigEndian(body) + 4) : syncsafe(body);
      if (!length || *length > body.size()) return std::nullopt;
      body.remove_prefix(*length);
    }
    std::optional<std::vector<OldFrame>> walked = walkFrames(body, version);
    if (!walked) return std::nullopt;
    frames = std::move(*walked);
  }

  // What the old tag says of each field, read as the name reader reads it,
  // from a tag of those frames alone.
  std::string fieldFrames;
  for (const OldFrame& frame : frames)
    if (fieldOf(frame.id)) fieldFrames += frame.bytes;
  if (fieldFrames.size() > MaxNameFrameBytes) return std::nullopt;
  std::string fieldTag = "ID3" + std::string{static_cast<char>(version), '\0', '\0'} +
                         syncsafeBytes(static_cast<std::uint32_t>(fieldFrames.size())) + fieldFrames;
  const TagTexts said = ParseID3v2Tag(fieldTag).value_or(TagTexts{});
  // A typed text takes the place of the old field's frames where it says
  // something else; an empty box takes nothing away.
  std::array<bool, FieldCount> replaced{};
  for (int field = 0; field < FieldCount; ++field) {
    const std::string& typed = textOf(texts, static_cast<Field>(field));
    replaced[static_cast<std::size_t>(field)] =
        !typed.empty() && typed != textOf(said, static_cast<Field>(field));
  }

  // Made in place, at most one old tag's size besides the typed frames.
  std::string tag = "ID3" + std::string{'\x04', '\0', '\0'} + std::string(4, '\0');
  for (int field = 0; field < FieldCount; ++field)
    if (replaced[static_cast<std::size_t>(field)])
      tag += typedFrame(static_cast<Field>(field), textOf(texts, static_cast<Field>(field)));
  tag.reserve(tag.size() + old.size() + Padding);
  for (const OldFrame& frame : frames) {
    const std::optional<Field> field = fieldOf(frame.id);
    if (field && replaced[*field]) {
      if (*field != Comment) continue;
      const std::optional<bool> plain = describesNothing(frame);
      if (!plain) return std::nullopt;
      if (*plain) continue;
    }
    if (!appendVersion4(tag, frame, version)) return std::nullopt;
  }
  tag.append(Padding, '\0');
  tag.replace(6, 4, syncsafeBytes(static_cast<std::uint32_t>(tag.size() - ID3v2HeaderSize)));
  return tag;
}
