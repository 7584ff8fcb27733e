#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ID3v2Frames.h"
#include "core/NameBuilder.h"

/// The ID3v2 tag at the start of a file (versions 2.2, 2.3 and 2.4), read
/// from bytes that the caller reads: the text frames of the name in their
/// plain forms are read here as TagLib reads them, every other frame is
/// decoded by TagLib. Nothing here opens a file or keeps state between calls.
/// A build without TagLib reads no ID3v2 tags at all.

/// The bytes of an ID3v2 header.
inline constexpr std::size_t ID3v2HeaderSize = 10;

/// True when this build reads ID3v2 tags.
bool ID3v2Available();

/// The size of the whole tag (header, frames and footer) that starts with
/// these header bytes; 0 when they start none.
std::size_t ID3v2TagSize(std::string_view header);

/// The texts of the fields `letters` (placeholder letters of the name
/// pattern: A T B Y C N G) of the tag at the start of a file of `fileSize`
/// bytes, of which `first` has been read, the rest read through `readAt` as
/// ReadNameFrames does: title TIT2, artist TPE1, album TALB, year TYER or the
/// year of TDRC, the first comment COMM (one with an empty description
/// first), track TRCK up to "/", genre TCON with "(n)" and plain numbers
/// taken from the genre table. Only the frames of those fields are read and
/// converted. Empty texts for what the tag does not hold and for the fields
/// not asked for; nullopt when the file starts with no tag.
std::optional<TagTexts> ReadID3v2Texts(std::string_view first, std::int64_t fileSize,
                                       const ReadAt& readAt, std::string_view letters);

/// Every field of the whole tag in `bytes`, header first, as ReadID3v2Texts
/// reads it; nullopt when it is no tag.
std::optional<TagTexts> ParseID3v2Tag(std::string_view bytes);

/// The bytes of an ID3v2.4 tag holding `texts` in UTF-8 frames (title TIT2,
/// artist TPE1, album TALB, year TDRC, comment COMM, genre TCON) and every
/// other frame of `old`, the whole tag that the file holds (empty for none).
/// A typed text takes the place of its field's frames (TDRC and TYER for the
/// year, comments without description for the comment) only where it differs
/// from what they say; an empty text takes nothing away. The frames carried
/// over keep their bytes; those of a 2.3 tag get a 2.4 frame header. Nullopt
/// when `old` cannot be carried over whole: a 2.2 tag, a 2.4 tag
/// unsynchronised as a whole, a frame header that does not add up, a 2.3
/// frame compressed, encrypted or grouped, more than MaxFramesLooked frames,
/// a tag over MaxWholeTagBytes; and in a build without TagLib.
std::optional<std::string> RenderID3v2Tag(const TagTexts& texts, std::string_view old);
