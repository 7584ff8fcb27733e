#pragma once

// The least work any renamer must do for a job, written against POSIX alone:
// no Qt, no code of the program, nothing it could share a fault or a cost
// with. These are yardsticks for the benchmarks, not product code; each
// throws std::runtime_error when a file cannot be handled, so a floor never
// looks fast by doing less.
//
// Patterns take the fields %A artist, %T title, %B album, %Y year, %C
// comment, %N track (ID3v2 only, up to "/"); every other character is
// copied; ".mp3" is appended; the characters a file name cannot hold on the
// program's platforms become blanks.

#include <string>

namespace floors {

inline constexpr const char* DefaultPattern = "%A - %T";

/// Serial rename by the ID3v1 block: the listing of `folder` first, then per
/// file open, fstat, pread of the last 128 bytes, close, renameat2 without
/// replacing, names relative to the folder. Gives the files renamed.
int RenameSerial(const std::string& folder, const std::string& pattern);

/// The same by the ID3v2 tag at the start of each file, parsed by hand: the
/// header, 2.3 and 2.4 frame sizes, unsynchronisation, and only the text
/// frames that the pattern's fields need; every other frame is passed over
/// by its header. Per file open, pread of the first 4 KiB (and of the rest of
/// a longer tag), close, renameat2.
int RenameID3v2(const std::string& folder, const std::string& pattern);

/// Serial rename by the ID3v1 block with the tag reads overlapped: the
/// listing first, `threads` threads open, read and close the files and build
/// their names ahead, and one stream of renames in listing order.
int RenameParallel(const std::string& folder, const std::string& pattern, int threads);

/// Crash-safe serial copy by the ID3v1 block from `from` into `to`: per file
/// the tag read, an unnamed file in the target folder (a temporary name
/// where the file system has none), the data copied in the kernel and
/// flushed with fdatasync, and only then the name (linkat, or renameat2
/// without replacing); the target folder is flushed at the end.
int CopyCrashSafe(const std::string& from, const std::string& to, const std::string& pattern);

}  // namespace floors
