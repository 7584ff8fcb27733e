#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Dialogs.h"
#include "platform/File.h"

/// The ID3v1 tag block, exactly as it lies in the last 128 bytes of a file.
struct TID3Tag {
  char Identifier[3];
  char Title[30];
  char Artist[30];
  char Album[30];
  char Year[4];
  char Comment[30];
  unsigned char Genre;
};
static_assert(sizeof(TID3Tag) == 128, "an ID3v1 block is 128 bytes");

/// The 126 genre names in comma-text form; the position is the genre number.
extern const std::string_view ID3Genres;

/// The names of a comma text ("A", "B", ...), in order.
std::vector<std::string> SplitCommaText(std::string_view commaText);

/// The name of genre `number`; "" for a number outside the table.
std::string GenreName(int number);
/// The number of the genre called `name` (exactly), or -1.
int GenreNumber(std::string_view name);

/// What a tag read made of a file: its tag names it, the user entered one, or
/// the file is skipped. Named at every use (TagRead::Entered), and still the
/// numbers -1, 0 and 1 where a table of cases holds them.
struct TagRead {
  enum Result : int { Skipped = -1, Tagged = 0, Entered = 1 };
};

/// Reads the tag of the file at `path` into `block`: Tagged, Entered (asked
/// only when `ask` is set) or Skipped.
TagRead::Result ReadID3Tag(const std::string& path, TID3Tag& block, bool ask, TagDialog& dialog,
                           MessageBoxes& boxes);

/// The steps of ReadID3Tag, for a reader that looks at other tags as well.
/// Opens `path` for reading; the opening box when that fails.
bool OpenTagFile(platform::File& file, const std::string& path, MessageBoxes& boxes);
/// OpenTagFile of the entry `name` of the folder held open as `folder` (see
/// File::openIn).
bool OpenTagFileIn(platform::File& file, std::intptr_t folder, const std::string& name,
                   const std::string& path, MessageBoxes& boxes);
/// Reads the last 128 bytes of `file` (opened or not) into `block`, cleared
/// first; the seeking and reading boxes when those fail.
void ReadBlock(platform::File& file, const std::string& path, TID3Tag& block, MessageBoxes& boxes);
/// True when `block` starts with "TAG".
bool HasBlock(const TID3Tag& block);
/// Asks for the tag of an untagged file, the boxes holding `offered`: Entered
/// with `block` holding what the user entered and `answer` the boxes' texts,
/// Skipped when skipped.
TagRead::Result AskTag(const std::string& path, TID3Tag& block, TagDialog& dialog,
                       const TagAnswer& offered, TagAnswer& answer);

struct TagTexts;

/// Whether a block holds `texts` faithfully: each text in ISO-8859-1 and
/// within its field.
bool BlockHolds(const TagTexts& texts);

/// Writes `block` at the end of the existing file `path`; reports nothing.
void AppendID3Tag(const std::string& path, const TID3Tag& block);
/// The same, for a file opened for writing, which it closes.
void AppendID3Tag(platform::File& file, const TID3Tag& block);

/// The stored name of the entry `path` designates, without its folder; ""
/// when there is none.
std::string LongNameOf(const std::string& path);
