#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Dialogs.h"
#include "core/ID3Tag.h"
#include "core/NameBuilder.h"

/// Which tags name a file, stored as the text "1", "1,2" or "2,1" (1 is the
/// block at the end, 2 the ID3v2 tag at the start).
enum class TagSources {
  Block,           // "1": the block alone
  BlockThenID3v2,  // "1,2": the block, and the ID3v2 tag where it has none
  ID3v2ThenBlock,  // "2,1": the ID3v2 tag, and the block where it gives no name
};
inline constexpr TagSources DefaultTagSources = TagSources::BlockThenID3v2;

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
/// `tag`: 0 tagged, 1 the user entered a tag (asked only when `ask` is set),
/// -1 skip the file. An ID3v2 tag names the file only when it holds every
/// field `pattern` asks for ("%N" and "%G" may be missing); one that does
/// not is offered to the user in the missing-tag dialog. With "1,2" a block
/// field that fills its 30 bytes and starts the ID3v2 text was cut by the
/// block, and the ID3v2 text is taken; the ID3v2 tag is read then, and for
/// files without a block, only.
int ReadFileTag(const std::string& path, TagSources sources, std::string_view pattern, FileTag& tag,
                bool ask, TagDialog& dialog, MessageBoxes& boxes);
