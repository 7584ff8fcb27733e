/*
 * Reads, fills in and appends the fixed-size tag block at the end of a music file, and translates
 * between genre names and numbers. ReadID3Tag opens the file, loads its last bytes with ReadBlock
 * and, if HasBlock finds no tag there, may let AskTag build a block from what the user types.
 * Block texts are Latin-1 while the rest of the program uses UTF-8, so BlockHolds tells whether
 * texts survive the change unharmed. Failures to open or read are shown in message boxes and leave
 * a block that counts as untagged.
 */
#include "core/ID3Tag.h"

#include <algorithm>
#include <cstring>

#include "core/Latin1.h"
#include "core/NameBuilder.h"
#include "platform/FileSystem.h"

// A name's position is its genre number, counted from 0: "Blues" is 0 and "Rock" is 17. Inserting,
// removing or reordering names would change the meaning of numbers already stored in files. The
// quotes keep names with blanks, such as "Classic Rock", in one piece.
const std::string_view ID3Genres =
    "\"Blues\", \"Classic Rock\", \"Country\", \"Dance\", \"Disco\", \"Funk\", \"Grunge\", "
    "\"Hip-Hop\", \"Jazz\", \"Metal\", \"New Age\", \"Oldies\", \"Other\", \"Pop\", \"R&B\", "
    "\"Rap\", \"Reggae\", \"Rock\", \"Techno\", \"Industrial\", \"Alternative\", \"Ska\", "
    "\"Death Metal\", \"Pranks\", \"Soundtrack\", \"Euro-Techno\", \"Ambient\", \"Trip-Hop\", "
    "\"Vocal\", \"Jazz+Funk\", \"Fusion\", \"Trance\", \"Classical\", \"Instrumental\", "
    "\"Acid\", \"House\", \"Game\", \"Sound Clip\", \"Gospel\", \"Noise\", \"AlternRock\", "
    "\"Bass\", \"Soul\", \"Punk\", \"Space\", \"Meditative\", \"Instrumental Pop\", "
    "\"Instrumental Rock\", \"Ethnic\", \"Gothic\", \"Darkwave\", \"Techno-Industrial\", "
    "\"Electronic\", \"Pop-Folk\", \"Eurodance\", \"Dream\", \"Southern Rock\", \"Comedy\", "
    "\"Cult\", \"Gangsta\", \"Top 40\", \"Christian Rap\", \"Pop/Funk\", \"Jungle\", "
    "\"Native American\", \"Cabaret\", \"New Wave\", \"Psychadelic\", \"Rave\", "
    "\"Showtunes\", \"Trailer\", \"Lo-Fi\", \"Tribal\", \"Acid Punk\", \"Acid Jazz\", "
    "\"Polka\", \"Retro\", \"Musical\", \"Rock & Roll\", \"Hard Rock\", \"Folk\", "
    "\"Folk-Rock\", \"National Folk\", \"Swing\", \"Fast Fusion\", \"Bebob\", \"Latin\", "
    "\"Revival\", \"Celtic\", \"Bluegrass\", \"Avantgarde\", \"Gothic Rock\", "
    "\"Progressive Rock\", \"Psychedelic Rock\", \"Symphonic Rock\", \"Slow Rock\", "
    "\"Big Band\", \"Chorus\", \"Easy Listening\", \"Acoustic\", \"Humour\", \"Speech\", "
    "\"Chanson\", \"Opera\", \"Chamber Music\", \"Sonata\", \"Symphony\", \"Booty Bass\", "
    "\"Primus\", \"Porn Groove\", \"Satire\", \"Slow Jam\", \"Club\", \"Tango\", \"Samba\", "
    "\"Folklore\", \"Ballad\", \"Power Ballad\", \"Rhythmic Soul\", \"Freestyle\", \"Duet\", "
    "\"Punk Rock\", \"Drum Solo\", \"A capella\", \"Euro-House\", \"Dance Hall\"";

namespace {

// The cast matters where char is signed: bytes above 0x7F would be negative there and count as
// separators.
bool isSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

void skipSeparators(std::string_view& text) {
  while (!text.empty() && isSeparator(text.front())) text.remove_prefix(1);
}

/// One name of a comma text: quoted (a doubled quote stands for one quote) or
/// bare up to the next comma or blank.
std::string takeName(std::string_view& text) {
  std::string name;
  // front() needs a text that is not empty, which the loop in SplitCommaText makes sure of.
  if (text.front() == '"') {
    text.remove_prefix(1);
    while (!text.empty()) {
      const char c = text.front();
      text.remove_prefix(1);
      // A quote directly followed by another adds one quote and goes on; a lone quote ends the
      // name. So "a""b" gives a"b. If the closing quote is missing, the name runs to the end of
      // the text.
      if (c != '"') {
        name += c;
      } else if (!text.empty() && text.front() == '"') {
        name += '"';
        text.remove_prefix(1);
      } else {
        break;
      }
    }
    return name;
  }
  // May take nothing when the text starts with a comma, which yields an empty name. The caller
  // then removes that comma, so its loop still moves forward.
  while (!text.empty() && text.front() != ',' && !isSeparator(text.front())) {
    name += text.front();
    text.remove_prefix(1);
  }
  return name;
}

/// Copies `text` into a field from its first byte on, at most the field's width.
template <std::size_t Width>
void putField(char (&field)[Width], const std::string& text) {
  // The width is counted after the conversion, in Latin-1 bytes. Longer texts are cut, and shorter
  // ones leave the rest of the field as it was, with no terminating zero: the year "99" over a
  // blank field leaves two blanks behind it.
  const std::string bytes = utf8ToLatin1(text);
  std::memcpy(field, bytes.data(), std::min(bytes.size(), Width));
}

}  // namespace

// Blanks separate names as commas do, unless quoted. The text a, "b c", gives three names: a, b c
// and an empty one for the comma at the end.
std::vector<std::string> SplitCommaText(std::string_view commaText) {
  std::vector<std::string> names;
  skipSeparators(commaText);
  while (!commaText.empty()) {
    names.push_back(takeName(commaText));
    skipSeparators(commaText);
    if (!commaText.empty() && commaText.front() == ',') {
      commaText.remove_prefix(1);
      skipSeparators(commaText);
      // A comma at the very end still stands before an empty name.
      if (commaText.empty()) names.emplace_back();
    }
  }
  return names;
}

namespace {

const std::vector<std::string>& genreNames() {
  // The list is split once, on the first call, and shared by both lookups afterwards.
  static const std::vector<std::string> names = SplitCommaText(ID3Genres);
  return names;
}

}  // namespace

std::string GenreName(int number) {
  const std::vector<std::string>& names = genreNames();
  // A number outside the list gives an empty name, so any genre byte read from a file can be
  // passed in.
  return number >= 0 && static_cast<std::size_t>(number) < names.size() ? names[number] : "";
}

int GenreNumber(std::string_view name) {
  const std::vector<std::string>& names = genreNames();
  // The comparison is exact, including case and spelling, so a name has to be written as in
  // ID3Genres to be found.
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

bool OpenTagFile(platform::File& file, const std::string& path, MessageBoxes& boxes) {
  return OpenTagFileIn(file, -1, path, path, boxes);
}

bool OpenTagFileIn(platform::File& file, std::intptr_t folder, const std::string& name,
                   const std::string& path, MessageBoxes& boxes) {
  const bool opened = file.openIn(folder, name, path, platform::File::Mode::Read);
  if (!opened)
    boxes.showFault(MessageKind::Error, "Error opening file " + path + "!", {path, file.error()});
  return opened;
}

void ReadBlock(platform::File& file, const std::string& path, TID3Tag& block, MessageBoxes& boxes) {
  // The caller hands in the same block for every file; a file that cannot be
  // read, or is shorter than a block, must be judged by its own bytes only,
  // never by what the previous file left there.
  std::memset(&block, 0, sizeof block);
  const bool opened = file.isOpen();
  const auto report = [&](const std::string& text) {
    boxes.showFault(MessageKind::Error, text, {path, file.error()});
  };
  // The size is cast to a signed type before it is negated; an unsigned size would wrap to a huge
  // positive offset. After a failed seek the read is still tried, and a file that is not open gets
  // both messages.
  if (!opened || !file.seekFromEnd(-static_cast<std::int64_t>(sizeof block)))
    report("Error seeking in file " + path + "!");
  if (!opened || file.read(&block, sizeof block) < 0) report("Error reading file " + path + "!");
}

// Compares exactly three bytes because the identifier has no terminating zero. A block that
// ReadBlock cleared and could not fill fails this test.
bool HasBlock(const TID3Tag& block) { return std::memcmp(block.Identifier, "TAG", 3) == 0; }

TagRead::Result AskTag(const std::string& path, TID3Tag& block, TagDialog& dialog,
                       const TagAnswer& offered, TagAnswer& answer) {
  // Blanks pad whatever the answer does not cover. The caller's block is overwritten before the
  // dialog opens, so after Skipped it already carries "TAG" and HasBlock would accept it; callers
  // must go by the returned result.
  std::memset(&block, ' ', sizeof block);
  std::memcpy(block.Identifier, "TAG", 3);
  block.Genre = 0;

  answer = dialog.askTag(LongNameOf(path), offered);
  if (answer.skipped) return TagRead::Skipped;

  putField(block.Artist, answer.artist);
  putField(block.Title, answer.title);
  putField(block.Album, answer.album);
  putField(block.Year, answer.year);
  putField(block.Comment, answer.comment);
  // No selection, -1, becomes 255 in the byte. That lies beyond the end of the genre list, so
  // GenreName gives an empty name for it.
  block.Genre = static_cast<unsigned char>(answer.genre);
  return TagRead::Entered;
}

TagRead::Result ReadID3Tag(const std::string& path, TID3Tag& block, bool ask, TagDialog& dialog,
                           MessageBoxes& boxes) {
  platform::File file;
  // The result can be ignored because ReadBlock checks for itself whether the file is open and
  // leaves a cleared block if not, so the user can still be asked for a tag.
  OpenTagFile(file, path, boxes);
  ReadBlock(file, path, block, boxes);
  file.close();

  if (HasBlock(block)) return TagRead::Tagged;
  if (!ask) return TagRead::Skipped;
  TagAnswer answer;
  return AskTag(path, block, dialog, TagAnswer{}, answer);
}

bool BlockHolds(const TagTexts& texts) {
  // Tests for Latin-1 first, then measures the converted text. Thirty letters "é" take 60 bytes in
  // UTF-8 but 30 in Latin-1, so they fit a field of 30.
  const auto fits = [](const std::string& text, std::size_t width) {
    return fitsLatin1(text) && utf8ToLatin1(text).size() <= width;
  };
  return fits(texts.title, 30) && fits(texts.artist, 30) && fits(texts.album, 30) &&
         fits(texts.year, 4) && fits(texts.comment, 30);
}

void AppendID3Tag(const std::string& path, const TID3Tag& block) {
  platform::File file;
  if (file.open(path, platform::File::Mode::Write)) AppendID3Tag(file, block);
}

void AppendID3Tag(platform::File& file, const TID3Tag& block) {
  // Writes at the very end without looking for a block already there, so the caller must know that
  // the file has none. The file is closed whether or not the seek succeeded, and a caller that
  // passed it in must not go on using it as open.
  if (file.seekFromEnd(0)) file.write(&block, sizeof block);
  file.close();
}

std::string LongNameOf(const std::string& path) { return platform::storedName(path); }
