// A build without TagLib: no file has an ID3v2 tag.

#include "core/ID3v2Tag.h"

bool ID3v2Available() { return false; }

std::size_t ID3v2TagSize(std::string_view) { return 0; }

std::optional<TagTexts> ReadID3v2Texts(std::string_view, std::int64_t, const ReadAt&,
                                       std::string_view) {
  return std::nullopt;
}

std::optional<TagTexts> ParseID3v2Tag(std::string_view) { return std::nullopt; }

std::optional<std::string> RenderID3v2Tag(const TagTexts&, std::string_view) { return std::nullopt; }
