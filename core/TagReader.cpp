#include "core/TagReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/ID3v2Frames.h"
#include "core/ID3v2Tag.h"
#include "core/Latin1.h"
#include "core/PatternFields.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

/// Most tags fit in the first read.
constexpr std::size_t FirstRead = 4096;

/// The fields the missing-tag dialog shows.
constexpr std::string_view DialogFields = "ATBYCG";

/// The start of a file as one read gives it; most tags fit in it, and so do
/// small files whole.
struct Head {
  char bytes[FirstRead];
  std::size_t size = 0;

  void read(platform::File& file) {
    // No more than the file holds: a read that comes up short is tried again.
    const std::size_t wanted =
        static_cast<std::size_t>(std::clamp<std::int64_t>(file.size(), 0, sizeof bytes));
    const std::int64_t got = file.isOpen() ? file.readAt(0, bytes, wanted) : -1;
    size = got < 0 ? 0 : static_cast<std::size_t>(got);
  }
  /// True when it holds the whole of `file`, and so its block.
  bool holdsBlockOf(const platform::File& file) const {
    return file.isOpen() && file.size() >= static_cast<std::int64_t>(sizeof(TID3Tag)) &&
           static_cast<std::int64_t>(size) == file.size();
  }
};

/// The texts of the fields `letters` of the ID3v2 tag at the start of `file`,
/// whose `head` has been read; nullopt when it has none, the tag runs past the
/// end of the file or cannot be read. Memory running out while it is read
/// sets `outOfMemory`.
std::optional<TagTexts> readID3v2(platform::File& file, const Head& head, std::string_view letters,
                                  bool& outOfMemory) {
  if (head.size < ID3v2HeaderSize || !ID3v2Available()) return std::nullopt;
  try {
    const ReadAt readAt = [&file](std::int64_t offset, char* buffer, std::size_t n) {
      return file.readAt(offset, buffer, n);
    };
    return ReadID3v2Texts(std::string_view(head.bytes, head.size), file.size(), readAt, letters);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
    return std::nullopt;
  }
}

/// True when the pattern's name comes out of `texts`: one of the fields it
/// uses holds text at least (a pattern of none is a name of its own), and,
/// for texts of one tag alone (`everyRequired`), every field that a name
/// needs.
bool namesFile(const TagTexts& texts, std::string_view pattern, bool everyRequired) {
  // An empty pattern would name every file ".mp3".
  if (pattern.empty()) return false;
  const std::string fields = PatternFields(pattern);
  bool any = fields.empty();
  for (const char letter : fields) {
    const PatternField& field = *FindPatternField(letter);
    if (!(texts.*(field.text)).empty())
      any = true;
    else if (everyRequired && field.required)
      return false;
  }
  return any;
}

/// The bytes of the block that hold `field`; empty for a field the block
/// holds as a number.
std::string_view blockBytes(const TID3Tag& block, const PatternField& field) {
  return std::string_view(reinterpret_cast<const char*>(&block) + field.blockOffset,
                          field.blockWidth);
}

/// A field holding text up to its last byte: no NUL anywhere and no blank
/// at the end, so it may have been cut.
bool filled(std::string_view bytes) {
  return !bytes.empty() && bytes.find('\0') == std::string_view::npos && bytes.back() != ' ';
}

/// True when the block's field is the start of `whole`, as ISO-8859-1 or as
/// UTF-8: the block cut it.
bool cutByBlock(std::string_view bytes, const std::string& whole) {
  if (!filled(bytes)) return false;
  const auto starts = [&](std::string_view longer) {
    return longer.size() > bytes.size() && longer.substr(0, bytes.size()) == bytes;
  };
  return starts(whole) || starts(utf8ToLatin1(whole));
}

/// Block first: the ID3v2 text of a field takes the place of the block's
/// when the block has nothing there, cut the text, or holds no faithful copy
/// of it (a text beyond ISO-8859-1 that the block could only hold as "?" or
/// as the low bytes of its characters).
void fillFromID3v2(const TID3Tag& block, const TagTexts& id3v2, TagTexts& texts) {
  for (const PatternField& field : PatternFieldTable()) {
    const std::string& whole = id3v2.*(field.text);
    std::string& text = texts.*(field.text);
    if (whole.empty() || text == whole) continue;
    if (text.empty() || cutByBlock(blockBytes(block, field), whole) || !fitsLatin1(whole))
      text = whole;
  }
}

/// ID3v2 first: each field from the ID3v2 tag where it holds one.
TagTexts eachFromID3v2(const TagTexts& id3v2, const TagTexts& block) {
  TagTexts texts = block;
  for (const PatternField& field : PatternFieldTable())
    if (!(id3v2.*(field.text)).empty()) texts.*(field.text) = id3v2.*(field.text);
  return texts;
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

/// Blanks and control characters taken off both ends.
std::string trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return std::string(text);
}

/// The texts as the user left them in the boxes, whole and in Unicode: the
/// block that is appended holds only their ISO-8859-1 start.
TagTexts typedTexts(const TagAnswer& answer) {
  TagTexts texts;
  texts.title = trimmed(answer.title);
  texts.artist = trimmed(answer.artist);
  texts.album = trimmed(answer.album);
  texts.year = trimmed(answer.year);
  std::erase(texts.year, ' ');
  texts.comment = trimmed(answer.comment);
  texts.genre = GenreName(answer.genre);
  return texts;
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

TagRead::Result ReadFileTag(const std::string& path, TagSources sources, std::string_view pattern,
                            FileTag& tag, bool ask, TagDialog& dialog, MessageBoxes& boxes) {
  platform::File file;
  OpenTagFile(file, path, boxes);
  return ReadFileTag(file, path, sources, pattern, tag, ask, dialog, boxes);
}

TagRead::Result ReadFileTag(platform::File& file, const std::string& path, TagSources sources,
                            std::string_view pattern, FileTag& tag, bool ask, TagDialog& dialog,
                            MessageBoxes& boxes) {
  tag.texts = TagTexts{};
  // Only the frames of the fields the name is built from are read.
  const std::string fields = PatternFields(pattern);
  Head head;
  if (sources != TagSources::Block) head.read(file);

  std::optional<TagTexts> id3v2;
  bool outOfMemory = false;
  if (sources == TagSources::ID3v2ThenBlock) {
    id3v2 = readID3v2(file, head, fields, outOfMemory);
    // A tag that holds every field of the name makes the block's read needless.
    if (id3v2 && !pattern.empty() && std::ranges::all_of(fields, [&](char letter) {
          return !((*id3v2).*(FindPatternField(letter)->text)).empty();
        })) {
      std::memset(&tag.block, 0, sizeof tag.block);
      tag.texts = *id3v2;
      return TagRead::Tagged;
    }
  }

  if (head.holdsBlockOf(file))
    std::memcpy(&tag.block, head.bytes + head.size - sizeof tag.block, sizeof tag.block);
  else
    ReadBlock(file, path, tag.block, boxes);
  const bool hasBlock = HasBlock(tag.block);
  if (sources == TagSources::BlockThenID3v2) id3v2 = readID3v2(file, head, fields, outOfMemory);
  const auto combine = [&] {
    tag.texts = hasBlock ? BlockTexts(tag.block) : TagTexts{};
    if (sources == TagSources::Block || !id3v2) return;
    if (!hasBlock)
      tag.texts = *id3v2;
    else if (sources == TagSources::BlockThenID3v2)
      fillFromID3v2(tag.block, *id3v2, tag.texts);
    else
      tag.texts = eachFromID3v2(*id3v2, tag.texts);
  };
  combine();
  const bool named = !outOfMemory && (hasBlock || id3v2) && namesFile(tag.texts, pattern, !hasBlock);
  // The dialog offers more fields than the pattern may use.
  if (!named && ask && id3v2 && !outOfMemory) {
    id3v2 = readID3v2(file, head, fields + std::string(DialogFields), outOfMemory);
    combine();
  }
  file.close();
  // What this file holds cannot be read here; the next file may well be.
  if (outOfMemory) {
    boxes.showFault(MessageKind::Error, "Error reading file " + path + "!",
                    {path, platform::ErrorNoMemory});
    return TagRead::Skipped;
  }
  if (named) return TagRead::Tagged;

  if (!ask) return TagRead::Skipped;
  TagAnswer answer;
  const TagRead::Result result =
      AskTag(path, tag.block, dialog, offerOf(hasBlock ? std::optional(tag.texts) : id3v2), answer);
  if (result != TagRead::Entered) return result;
  tag.texts = typedTexts(answer);
  // Ok on empty boxes gives no name either.
  return namesFile(tag.texts, pattern, false) ? TagRead::Entered : TagRead::Skipped;
}
