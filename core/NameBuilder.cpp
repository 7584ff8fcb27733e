#include "core/NameBuilder.h"

#include <cstdint>

#include "core/Latin1.h"
#include "core/PatternFields.h"
#include "platform/FileSystem.h"

namespace {

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

/// The year's bytes but blanks. A NUL ends the year: other taggers pad with
/// NUL bytes, and a NUL would cut the name short in every file operation.
std::string yearText(const char (&year)[4]) {
  std::string bytes;
  for (const char c : year) {
    if (c == '\0') break;
    if (c != ' ') bytes += c;
  }
  return fieldBytesToUtf8(bytes);
}

/// Characters a file name cannot hold (or that would make it a path), and the
/// blank. Control bytes and DEL count too: a name must not carry them.
bool isReplacedByte(char c) {
  switch (c) {
    case ' ':
    case '|':
    case '\\':
    case '/':
    case '"':
    case ':':
    case '<':
    case '>':
    case '?':
    case '*':
      return true;
    default:
      return static_cast<unsigned char>(c) < ' ' || c == '\x7f';
  }
}

/// A path as the same-file test compares it: with a to z upper-cased where
/// the file system ignores their case, every other byte as it is.
std::string comparable(std::string path) {
  if (platform::NamesIgnoreCase)
    for (char& c : path)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return path;
}

/// Characters that no file system refuses but that a name must not carry
/// either: the C1 controls (Latin-1 tag bytes 0x80 to 0x9F decode to them),
/// and the invisible format characters that hide text or reorder what a name
/// shows (zero-width characters, direction marks, embeddings and isolates,
/// the byte order mark).
bool isHiddenCharacter(std::uint32_t codePoint) {
  return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x200B && codePoint <= 0x200F) ||
         (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0xFEFF;
}

/// The length of the character at the start of `text` when the space
/// character takes its place, else 0. Bytes that are not well-formed UTF-8
/// stay as they are.
std::size_t replacedLength(std::string_view text) {
  if (isReplacedByte(text.front())) return 1;
  const Utf8Sequence first = firstUtf8Sequence(text);
  return first.length > 1 && isHiddenCharacter(first.codePoint) ? first.length : 0;
}

}  // namespace

std::string TagFieldText(const char (&field)[30]) {
  std::string_view text = trimmed(std::string_view(field, sizeof field));
  // A shorter text written over a longer one ends at a NUL; what follows it
  // is the old text's remains.
  text = trimmed(text.substr(0, text.find('\0')));
  return fieldBytesToUtf8(text);
}

TagTexts BlockTexts(const TID3Tag& block) {
  TagTexts texts;
  texts.title = TagFieldText(block.Title);
  texts.artist = TagFieldText(block.Artist);
  texts.album = TagFieldText(block.Album);
  texts.year = yearText(block.Year);
  texts.comment = TagFieldText(block.Comment);
  if (block.Comment[28] == '\0')
    texts.track = TrackText(static_cast<unsigned char>(block.Comment[29]));
  texts.genre = GenreName(block.Genre);
  return texts;
}

std::string TrackText(unsigned number) {
  if (number == 0) return {};
  return (number < 10 ? "0" : "") + std::to_string(number);
}

std::string SpaceCharacter(bool removeSelected, bool replaceSelected,
                           std::string_view replacementText) {
  if (removeSelected) return "*";
  if (!replaceSelected) return " ";
  const std::size_t length = utf8SequenceLength(replacementText);
  if (length == 0) return " ";
  const std::string_view first = replacementText.substr(0, length);
  // The replacement stands in for path characters; it must not be one itself,
  // nor a control or invisible character. "*" keeps its meaning of removing.
  if (first != "*" && replacedLength(first) != 0) return " ";
  return std::string(first);
}

std::string BuildNewName(const TID3Tag& tag, std::string_view pattern,
                         std::string_view spaceCharacter) {
  return BuildNewName(BlockTexts(tag), pattern, spaceCharacter);
}

std::string BuildNewName(const TagTexts& texts, std::string_view pattern,
                         std::string_view spaceCharacter) {
  std::string expanded;
  bool pending = false;
  for (const char c : pattern) {
    if (pending) {
      if (c == '%') {
        expanded += '%';
      } else if (const PatternField* field = FindPatternField(c)) {
        expanded += texts.*(field->text);
      } else {
        expanded += '%';
        expanded += c;
      }
    } else if (c != '%') {
      expanded += c;
    }
    pending = c == '%';
  }

  const bool removing = spaceCharacter == "*";
  std::string name;
  name.reserve(expanded.size() + 4);
  for (std::string_view rest = expanded; !rest.empty();) {
    // Bytes below 0x80 that stay are taken a run at a time.
    std::size_t kept = 0;
    while (kept < rest.size() && static_cast<unsigned char>(rest[kept]) < 0x80 &&
           !isReplacedByte(rest[kept]))
      ++kept;
    name.append(rest.substr(0, kept));
    rest.remove_prefix(kept);
    if (rest.empty()) break;
    const std::size_t length = replacedLength(rest);
    if (length == 0) {
      name += rest.front();
      rest.remove_prefix(1);
      continue;
    }
    if (!removing) name += spaceCharacter;
    rest.remove_prefix(length);
  }
  name += ".mp3";
  return name;
}

std::string PatternFields(std::string_view pattern) {
  std::string fields;
  bool pending = false;
  for (const char c : pattern) {
    if (pending && FindPatternField(c) != nullptr && fields.find(c) == std::string::npos)
      fields += c;
    pending = c == '%';
  }
  return fields;
}

std::string ExpandLongPath(const std::string& path) {
  std::string expanded;
  std::string rest = path;
  for (std::size_t cut = rest.rfind(platform::PathSeparator); cut != std::string::npos;
       cut = rest.rfind(platform::PathSeparator)) {
    expanded = platform::PathSeparator + LongNameOf(rest) + expanded;
    rest.resize(cut);
  }
  return rest + expanded;
}

bool SameLongPath(const std::string& oldPath, const std::string& newPath) {
  // One text expands to one text: no lookup can tell the two apart. A run
  // meets every file it renamed again under its new name, so this is common.
  if (oldPath == newPath) return true;
  const std::string oldLong = comparable(ExpandLongPath(oldPath));
  const std::string newLong = comparable(ExpandLongPath(newPath));
  if (oldLong == newLong) return true;
  // Two texts that both name an entry are one file exactly when they are one
  // entry: two spellings on a file system that ignores letter case. A link to
  // the file, or another hard link of it, is not: renaming or copying onto it
  // would do nothing while reporting success. On POSIX a trailing blank is part
  // of a name, so "x.mp3 " and "x.mp3" can be two files, which trimming alone
  // would take for one.
  if (platform::attributesOf(oldPath) >= 0 && platform::attributesOf(newPath) >= 0)
    return platform::sameEntry(oldPath, newPath);
  return trimmed(oldLong) == trimmed(newLong);
}
