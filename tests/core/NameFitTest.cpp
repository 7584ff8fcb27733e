/*
 * Checks how a new name is made to fit the volume it goes to. A row passes a name, the space
 * character and the limits to FitNewName, which shortens the part before the extension, drops
 * spaces left at the cut and, where Windows rules apply, changes device names. The last test
 * checks the length limit of a whole path.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/NameFit.h"

namespace {

// Sets the limit in bytes alone; the other limits keep their defaults, and device names are left
// as they are.
platform::NameLimits posixLimits(std::size_t maxBytes = 255) {
  platform::NameLimits limits;
  limits.maxBytes = maxBytes;
  return limits;
}

// The limit in UTF-16 units is the one that counts here: 255 units take at most 765 bytes of
// UTF-8, well below 1530.
platform::NameLimits windowsLimits() {
  platform::NameLimits limits;
  limits.maxBytes = 1530;
  limits.maxUnits = 255;
  limits.windowsNames = true;
  return limits;
}

struct FitRow {
  const char* label;
  std::string name;
  std::string space;
  platform::NameLimits limits;
  std::string expected;
};

void PrintTo(const FitRow& row, std::ostream* out) { *out << row.label; }

class FitName : public testing::TestWithParam<FitRow> {};

TEST_P(FitName, KeepsWhatFitsAndCutsTheRest) {
  const FitRow& row = GetParam();
  const std::string fitted = FitNewName(row.name, row.space, row.limits);
  EXPECT_EQ(fitted, row.expected);
  EXPECT_LE(fitted.size(), row.limits.maxBytes);
}

// 150 letters of two bytes each. With ".mp3" that is 304 bytes, too long for 255 bytes, but just
// 154 UTF-16 units, so the Windows row expects the name whole. On POSIX 251 bytes are left for the
// stem, and an odd count would split a letter, so 250 remain.
const std::string Cyrillic300 = [] {
  std::string text;
  while (text.size() < 300) text += "Ж";
  return text;
}();
const std::string Emoji = "\xF0\x9F\x8E\xB5";  // U+1F3B5, a surrogate pair in UTF-16

// Device rows add the space character after the device name, before the first dot. With " " or "*"
// as space character an underscore is added instead.
const FitRow FitRows[] = {
    {"fits: unchanged", "Artist - Title.mp3", " ", posixLimits(), "Artist - Title.mp3"},
    {"exactly the limit", std::string(251, 'a') + ".mp3", " ", posixLimits(),
     std::string(251, 'a') + ".mp3"},
    {"one byte over", std::string(252, 'a') + ".mp3", " ", posixLimits(),
     std::string(251, 'a') + ".mp3"},
    {"never inside a UTF-8 sequence", Cyrillic300 + ".mp3", " ", posixLimits(),
     Cyrillic300.substr(0, 250) + ".mp3"},
    {"blanks at the cut go", std::string(249, 'a') + "   b.mp3", " ", posixLimits(),
     std::string(249, 'a') + ".mp3"},
    {"space characters at the cut go", std::string(249, 'a') + "__b.mp3", "_", posixLimits(),
     std::string(249, 'a') + ".mp3"},
    {"UTF-16 units on a Windows volume", Cyrillic300 + ".mp3", " ", windowsLimits(),
     Cyrillic300.substr(0, 251 * 2) + ".mp3"},
    {"never inside a surrogate pair", "a" + [] {
       std::string s;
       // 130 pairs make 260 units; with the "a" and the extension the name has 265, ten too many.
       for (int i = 0; i < 130; ++i) s += "\xF0\x9F\x8E\xB5";
       return s;
     }() + ".mp3",
     " ", windowsLimits(), "a" + [] {
       std::string s;
       // Of 255 units the extension takes four and the "a" one, which leaves 250, or 125 whole
       // pairs.
       for (int i = 0; i < 125; ++i) s += "\xF0\x9F\x8E\xB5";
       return s;
     }() + ".mp3"},
    {"device name on a Windows volume", "CON.mp3", "_", windowsLimits(), "CON_.mp3"},
    {"device name in lower case, blank space character", "nul.mp3", " ", windowsLimits(),
     "nul_.mp3"},
    {"device name, removing spaces", "Aux.mp3", "*", windowsLimits(), "Aux_.mp3"},
    {"numbered device", "COM1.mp3", "_", windowsLimits(), "COM1_.mp3"},
    {"numbered device zero", "lpt0.mp3", "-", windowsLimits(), "lpt0-.mp3"},
    {"superscript device", "COM\xC2\xB9.mp3", "_", windowsLimits(), "COM\xC2\xB9_.mp3"},
    {"device before a dot", "CON.live.mp3", "_", windowsLimits(), "CON_.live.mp3"},
    {"no device: a longer word", "CONSOLE.mp3", "_", windowsLimits(), "CONSOLE.mp3"},
    {"no device: COM10", "COM10.mp3", "_", windowsLimits(), "COM10.mp3"},
    {"no device: COM and another superscript", "COM\xC2\xB4.mp3", "_", windowsLimits(),
     "COM\xC2\xB4.mp3"},
    {"device names are names on POSIX volumes", "CON.mp3", "_", posixLimits(), "CON.mp3"},
};

// The labels are sentences, which GoogleTest does not accept in test names, so the row's index is
// used.
INSTANTIATE_TEST_SUITE_P(Rows, FitName, testing::ValuesIn(FitRows),
                         [](const testing::TestParamInfo<FitRow>& info) {
                           return "Row" + std::to_string(info.index);
                         });

// A path as long as the limit still fits: the slash and nine digits are exactly ten bytes.
TEST(PathFits, CountsBytesOrUnitsUpToTheLimit) {
  platform::NameLimits limits;
  limits.maxPath = 10;
  EXPECT_TRUE(PathFits("/123456789", limits));
  EXPECT_FALSE(PathFits("/1234567890", limits));
  limits.pathInUnits = true;
  // This path has 19 bytes but ten units, so it fits just because units are counted now.
  EXPECT_TRUE(PathFits("/ЖЖЖЖЖЖЖЖЖ", limits)) << "nine characters of two bytes";
  EXPECT_FALSE(PathFits("/ЖЖЖЖЖЖЖЖЖЖ", limits));
}

}  // namespace
