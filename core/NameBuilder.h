#pragma once

#include <string>
#include <string_view>

#include "core/ID3Tag.h"

/// The text of one 30-byte field, trimmed, as UTF-8.
std::string TagFieldText(const char (&field)[30]);

/// The character that stands for blanks in new names, as UTF-8 text: a blank,
/// "*" (remove) or the first character of the replacement box.
std::string SpaceCharacter(bool removeSelected, bool replaceSelected,
                           std::string_view replacementText);

/// The new file name for `tag` by `pattern`; a bare name ending in ".mp3".
std::string BuildNewName(const TID3Tag& tag, std::string_view pattern,
                         std::string_view spaceCharacter);

/// `path` with every element after the first rewritten by its stored name.
std::string ExpandLongPath(const std::string& path);

/// True when the two paths designate the same file.
bool SameLongPath(const std::string& oldPath, const std::string& newPath);
