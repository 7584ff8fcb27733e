/*
 * Makes a new ".mp3" name fit a volume's limits, and checks and reports paths that are too long.
 * FitNewName settles device names first, because the character put in makes the name longer, and
 * only then measures and cuts. Lengths are counted in bytes and in UTF-16 units side by side, and
 * a name has to meet both limits; a unit limit of 0 means there is none.
 */
#include "core/NameFit.h"

#include <array>

#include "core/Latin1.h"

namespace {

// Being ASCII, it takes as many units as bytes, so its size can be set against either limit.
constexpr std::string_view Suffix = ".mp3";

/// The length of the character at the start of `text` in bytes, and in the
/// UTF-16 units it takes on the volume. A byte that is no UTF-8 stands alone
/// (Windows puts one replacement character in its place).
struct Character {
  std::size_t bytes;
  std::size_t units;
};
Character characterAt(std::string_view text) {
  const std::size_t length = utf8SequenceLength(text);
  if (length == 0) return {1, 1};
  // Four-byte sequences encode code points above U+FFFF, which UTF-16 writes as a surrogate pair.
  return {length, length == 4 ? 2u : 1u};
}

std::size_t unitsOf(std::string_view text) {
  std::size_t units = 0;
  while (!text.empty()) {
    const Character c = characterAt(text);
    units += c.units;
    text.remove_prefix(c.bytes);
  }
  return units;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

/// Windows' device names, the superscript digits ¹²³ among the numbered ones.
bool isDeviceName(std::string_view stem) {
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"})
    if (equalsIgnoringCase(stem, device)) return true;
  if (stem.size() < 4) return false;
  const std::string_view prefix = stem.substr(0, 3);
  if (!equalsIgnoringCase(prefix, "COM") && !equalsIgnoringCase(prefix, "LPT")) return false;
  // What follows the three letters is compared in bytes: a plain digit is one byte, a superscript
  // digit two.
  const std::string_view number = stem.substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

/// Keeps the longest start of `base` that fits, whole characters only.
std::string_view fittingStart(std::string_view base, std::size_t maxBytes, std::size_t maxUnits) {
  // Stops at the first character that would pass either limit: with 4 bytes allowed, "aéé" (1 + 2
  // + 2) gives "aé", 3 bytes long.
  std::size_t bytes = 0;
  std::size_t units = 0;
  while (bytes < base.size()) {
    const Character c = characterAt(base.substr(bytes));
    if (bytes + c.bytes > maxBytes || (maxUnits != 0 && units + c.units > maxUnits)) break;
    bytes += c.bytes;
    units += c.units;
  }
  return base.substr(0, bytes);
}

}  // namespace

std::string FitNewName(std::string name, std::string_view spaceCharacter,
                       const platform::NameLimits& limits) {
  if (!name.ends_with(Suffix)) return name;
  const auto fits = [&limits](std::string_view base) {
    return base.size() + Suffix.size() <= limits.maxBytes &&
           (limits.maxUnits == 0 || unitsOf(base) + Suffix.size() <= limits.maxUnits);
  };
  const std::string_view stem = std::string_view(name).substr(0, name.size() - Suffix.size());
  // Only the part before the first "." counts, so "con.live.mp3" is tested as "con"; without a "."
  // the whole stem is.
  const bool device = limits.windowsNames && isDeviceName(stem.substr(0, stem.find('.')));
  // Most names are no device name and fit as they are.
  if (!device && fits(stem)) return name;
  std::string base(stem);
  if (device) {
    const bool usable = spaceCharacter != " " && spaceCharacter != "*" && !spaceCharacter.empty();
    // "CON.live" becomes "CON_.live". Without a "." find gives npos, which min turns into the end
    // of the text: "CON" becomes "CON_".
    base.insert(std::min(base.find('.'), base.size()), usable ? spaceCharacter : "_");
  }
  if (fits(base)) return base + std::string(Suffix);

  const std::size_t maxBytes = limits.maxBytes > Suffix.size() ? limits.maxBytes - Suffix.size() : 0;
  // A limit no longer than the suffix becomes 1 here, not 0, since fittingStart would read 0 as no
  // limit; a limit of 255 leaves 251.
  const std::size_t maxUnits =
      limits.maxUnits == 0 ? 0 : (limits.maxUnits > Suffix.size() ? limits.maxUnits - Suffix.size() : 1);
  std::string_view kept = fittingStart(base, maxBytes, maxUnits);
  const bool trimsSpaceCharacter = !spaceCharacter.empty() && spaceCharacter != "*";
  // Blanks and space characters may alternate at the cut, so both are tried until neither matches.
  // The size test keeps a name made only of space characters from vanishing: with "_", "ab__"
  // gives "ab" but "__" gives "_".
  for (;;) {
    if (!kept.empty() && kept.back() == ' ') {
      kept.remove_suffix(1);
    } else if (trimsSpaceCharacter && kept.size() > spaceCharacter.size() &&
               kept.ends_with(spaceCharacter)) {
      kept.remove_suffix(spaceCharacter.size());
    } else {
      break;
    }
  }
  return std::string(kept) + std::string(Suffix);
}

bool PathFits(const std::string& path, const platform::NameLimits& limits) {
  // The limit itself still fits, and pathInUnits decides which of the two lengths is held against
  // it.
  return (limits.pathInUnits ? unitsOf(path) : path.size()) <= limits.maxPath;
}

std::string TooLongText(const std::string& path, const platform::NameLimits& limits) {
  const std::string name = limits.maxUnits != 0 ? std::to_string(limits.maxUnits) + " characters"
                                                 : std::to_string(limits.maxBytes) + " bytes";
  const std::string whole =
      std::to_string(limits.maxPath) + (limits.pathInUnits ? " characters" : " bytes");
  return "Too long for the file system: " + path + " (names of up to " + name +
         ", paths of up to " + whole + ")!";
}
