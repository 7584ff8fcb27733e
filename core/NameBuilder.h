#pragma once

#include <string>
#include <string_view>

#include "core/ID3Tag.h"

/// The texts a new name is built from, as UTF-8, whichever tag they came from.
struct TagTexts {
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  std::string track;  // at least two digits; "" when the file has none
  std::string genre;  // the genre's name; "" when the file has none
  bool operator==(const TagTexts&) const = default;
};

/// The text of one 30-byte field, trimmed, as UTF-8.
std::string TagFieldText(const char (&field)[30]);

/// The texts of a block: its fields, the track of an ID3v1.1 block (byte 126
/// when byte 125 is zero) and the name of its genre number.
TagTexts BlockTexts(const TID3Tag& block);

/// A track number with at least two digits; "" for 0, which means none.
std::string TrackText(unsigned number);

/// The character that stands for blanks in new names, as UTF-8 text: a blank,
/// "*" (remove) or the first character of the replacement box.
std::string SpaceCharacter(bool removeSelected, bool replaceSelected,
                           std::string_view replacementText);

/// The new file name for `texts` by `pattern`; a bare name ending in ".mp3".
std::string BuildNewName(const TagTexts& texts, std::string_view pattern,
                         std::string_view spaceCharacter);

/// The new file name for the texts of the block `tag`.
std::string BuildNewName(const TID3Tag& tag, std::string_view pattern,
                         std::string_view spaceCharacter);

/// The placeholder letters that `pattern` holds ("A", "B", "C", "N", "G", "T",
/// "Y"), each once, read as BuildNewName reads them.
std::string PatternFields(std::string_view pattern);

/// `path` with every element after the first rewritten by its stored name.
std::string ExpandLongPath(const std::string& path);

/// True when the two paths designate the same file.
bool SameLongPath(const std::string& oldPath, const std::string& newPath);
