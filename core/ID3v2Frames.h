#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The bounded read of an ID3v2 tag, before TagLib sees it. TagLib 1.13 gives
/// up a whole tag for one frame whose header does not add up, and takes
/// memory and time in proportion to what a tag claims; so only the frames a
/// name is built from are read, each checked first, within fixed bounds.

/// Reads up to n bytes at an offset from the start of the file; the count
/// read, or -1 on failure.
using ReadAt = std::function<std::int64_t(std::int64_t offset, char* buffer, std::size_t n)>;

/// Bounds that no real tag comes near.
inline constexpr std::size_t MaxFramesLooked = 10000;        // frame headers read
inline constexpr std::size_t MaxFrameBytes = 1 << 20;        // one text or comment frame
inline constexpr std::size_t MaxNameFrameBytes = 4 << 20;    // all of them together
inline constexpr std::size_t MaxWholeTagBytes = 16 << 20;    // a tag read whole (see below)

/// The tag that starts the file, cut down to its text and comment frames: a
/// header without extended header or footer, then those frames whose header
/// is consistent. A frame whose size leaves the tag ends the frames; one
/// whose data-length flag leaves it fewer than four bytes is passed over;
/// frames past MaxFramesLooked, and frames beyond MaxFrameBytes or
/// MaxNameFrameBytes, are not read. A version 2.2 tag and a 2.3 tag
/// unsynchronised as a whole cannot be walked frame by frame; they are read
/// whole when they are within MaxWholeTagBytes. Nullopt when the file starts
/// with no tag, or the tag cannot be read.
/// `first` holds the bytes the caller read from the start already.
std::optional<std::string> ReadNameFrames(std::string_view first, const ReadAt& readAt);
