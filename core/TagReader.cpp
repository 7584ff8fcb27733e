#include "core/TagReader.h"

#include <algorithm>
#include <cstring>

#include "core/ID3v2Tag.h"
#include "core/Latin1.h"
#include "platform/File.h"

namespace {

/// Most tags fit in the first read; a larger one is read in steps of this
/// size, so a size beyond the end of the file costs no more than the file.
constexpr std::size_t FirstRead = 4096;
constexpr std::size_t NextReads = 1024 * 1024;

/// The texts of the ID3v2 tag at the start of `file`; nullopt when it has
/// none, the tag runs past the end of the file or cannot be read.
std::optional<TagTexts> readID3v2(platform::File& file) {
  if (!file.isOpen() || !ID3v2Available()) return std::nullopt;
  std::string bytes(FirstRead, '\0');
  const std::int64_t got = file.readAt(0, bytes.data(), bytes.size());
  if (got < static_cast<std::int64_t>(ID3v2HeaderSize)) return std::nullopt;
  const std::size_t size = ID3v2TagSize(std::string_view(bytes.data(), ID3v2HeaderSize));
  if (size == 0) return std::nullopt;
  bytes.resize(std::min(static_cast<std::size_t>(got), size));
  while (bytes.size() < size) {
    const std::size_t at = bytes.size();
    const std::size_t step = std::min(size - at, NextReads);
    bytes.resize(at + step);
    if (file.readAt(static_cast<std::int64_t>(at), bytes.data() + at, step) !=
        static_cast<std::int64_t>(step))
      return std::nullopt;
  }
  return ParseID3v2Tag(bytes);
}

/// True when the pattern's name comes out of `texts`: every text field it
/// asks for is there, and so is one of its fields at least. A missing track
/// or genre only gives nothing.
bool namesFile(const TagTexts& texts, std::string_view pattern) {
  const std::string fields = PatternFields(pattern);
  bool any = fields.empty();
  for (const char field : fields) {
    const std::string* text = nullptr;
    switch (field) {
      case 'A':
        text = &texts.artist;
        break;
      case 'B':
        text = &texts.album;
        break;
      case 'C':
        text = &texts.comment;
        break;
      case 'T':
        text = &texts.title;
        break;
      case 'Y':
        text = &texts.year;
        break;
      case 'N':
        text = &texts.track;
        break;
      case 'G':
        text = &texts.genre;
        break;
      default:
        continue;
    }
    if (!text->empty())
      any = true;
    else if (field != 'N' && field != 'G')
      return false;
  }
  return any;
}

/// A field holding text up to its last byte: no NUL anywhere and no blank
/// at the end, so it may have been cut.
bool filled(const char (&field)[30]) {
  return std::memchr(field, '\0', sizeof field) == nullptr && field[sizeof field - 1] != ' ';
}

bool anyFilled(const TID3Tag& block) {
  return filled(block.Title) || filled(block.Artist) || filled(block.Album) ||
         filled(block.Comment);
}

/// `whole` in place of `text` when the field's 30 bytes are the start of it,
/// as ISO-8859-1 or as UTF-8: the block cut it.
void takeWhole(const char (&field)[30], const std::string& whole, std::string& text) {
  if (!filled(field)) return;
  const std::string_view bytes(field, sizeof field);
  const auto starts = [&](std::string_view longer) {
    return longer.size() > bytes.size() && longer.substr(0, bytes.size()) == bytes;
  };
  if (starts(whole) || starts(utf8ToLatin1(whole))) text = whole;
}

TagAnswer offerOf(const std::optional<TagTexts>& texts) {
  TagAnswer offer;
  if (!texts) return offer;
  offer.artist = texts->artist;
  offer.title = texts->title;
  offer.album = texts->album;
  offer.year = texts->year;
  offer.comment = texts->comment;
  offer.genre = GenreNumber(texts->genre);
  return offer;
}

}  // namespace

std::optional<TagSources> TagSourcesFromText(std::string_view text) {
  if (text == "1") return TagSources::Block;
  if (text == "1,2") return TagSources::BlockThenID3v2;
  if (text == "2,1") return TagSources::ID3v2ThenBlock;
  return std::nullopt;
}

std::string TagSourcesText(TagSources sources) {
  switch (sources) {
    case TagSources::Block:
      return "1";
    case TagSources::ID3v2ThenBlock:
      return "2,1";
    case TagSources::BlockThenID3v2:
      break;
  }
  return "1,2";
}

int ReadFileTag(const std::string& path, TagSources sources, std::string_view pattern, FileTag& tag,
                bool ask, TagDialog& dialog, MessageBoxes& boxes) {
  tag.texts = TagTexts{};
  if (sources == TagSources::Block) {
    const int result = ReadID3Tag(path, tag.block, ask, dialog, boxes);
    tag.texts = BlockTexts(tag.block);
    return result;
  }

  platform::File file;
  OpenTagFile(file, path, boxes);
  std::optional<TagTexts> id3v2;
  if (sources == TagSources::ID3v2ThenBlock) {
    id3v2 = readID3v2(file);
    if (id3v2 && namesFile(*id3v2, pattern)) {
      std::memset(&tag.block, 0, sizeof tag.block);
      tag.texts = *id3v2;
      return 0;
    }
  }

  ReadBlock(file, path, tag.block, boxes);
  if (HasBlock(tag.block)) {
    tag.texts = BlockTexts(tag.block);
    // Only a block that may have cut a text costs the second read.
    if (sources == TagSources::BlockThenID3v2 && anyFilled(tag.block)) {
      if (const std::optional<TagTexts> whole = readID3v2(file)) {
        takeWhole(tag.block.Title, whole->title, tag.texts.title);
        takeWhole(tag.block.Artist, whole->artist, tag.texts.artist);
        takeWhole(tag.block.Album, whole->album, tag.texts.album);
        takeWhole(tag.block.Comment, whole->comment, tag.texts.comment);
      }
    }
    return 0;
  }

  if (sources == TagSources::BlockThenID3v2) {
    id3v2 = readID3v2(file);
    if (id3v2 && namesFile(*id3v2, pattern)) {
      tag.texts = *id3v2;
      return 0;
    }
  }
  file.close();

  if (!ask) return -1;
  const int result = AskTag(path, tag.block, dialog, offerOf(id3v2));
  if (result == 1) tag.texts = BlockTexts(tag.block);
  return result;
}
