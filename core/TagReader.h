#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Dialogs.h"
#include "core/ID3Tag.h"
#include "core/NameBuilder.h"

/// Which tags name a file, stored as the text "1", "1,2" or "2,1" (1 is the
/// block at the end, 2 the ID3v2 tag at the start). The choice is made field
/// by field, for each field the pattern uses.
enum class TagSources {
  Block,           // "1": the block alone
  BlockThenID3v2,  // "1,2": the block, and the ID3v2 tag where the block's field is empty, cut
                   // or a lossy copy of it
  ID3v2ThenBlock,  // "2,1": the ID3v2 tag, and the block where the tag lacks the field
};
inline constexpr TagSources DefaultTagSources = TagSources::ID3v2ThenBlock;

/// The order a stored text names; nullopt for any other text.
std::optional<TagSources> TagSourcesFromText(std::string_view text);
/// The stored text of an order.
std::string TagSourcesText(TagSources sources);

/// What the reader found for one file.
struct FileTag {
  TID3Tag block{};  // the block read, or the one the user entered
  TagTexts texts;   // what the new name is built from
};

/// Reads the tags of the file at `path` in the order `sources` gives, into
/// `tag`: Tagged, Entered (asked only when `ask` is set) or Skipped. A file whose tags leave every
/// field of `pattern` empty has no name and counts as untagged; so does an ID3v2 tag alone that
/// lacks a field a name needs (track and genre may be missing), whose texts the missing-tag dialog
/// then offers. A tag the user enters names the file by the boxes' texts as typed, whole; the block
/// keeps their ISO-8859-1 start.
TagRead::Result ReadFileTag(const std::string& path, TagSources sources, std::string_view pattern,
                            FileTag& tag, bool ask, TagDialog& dialog, MessageBoxes& boxes);
/// The same, reading from `file`: the file at `path`, opened by the caller
/// for reading (OpenTagFile, or File::openEntry).
TagRead::Result ReadFileTag(platform::File& file, const std::string& path, TagSources sources,
                            std::string_view pattern, FileTag& tag, bool ask, TagDialog& dialog,
                            MessageBoxes& boxes);
