/*
 * Keeps one table that ties each placeholder letter to its member of TagTexts, so that name
 * building, lookup and tooltip agree on the letters.
 */
#include "core/PatternFields.h"

#include <array>
#include <cstddef>

#include "core/ID3Tag.h"

namespace {

// The rows' order is the tooltip's order. Track and genre have no block offset or size here, but a
// tooltip word.
const std::array<PatternField, 7> Table = {{
    {'A', &TagTexts::artist, true, offsetof(TID3Tag, Artist), 30, {}},
    {'B', &TagTexts::album, true, offsetof(TID3Tag, Album), 30, {}},
    {'C', &TagTexts::comment, true, offsetof(TID3Tag, Comment), 30, {}},
    {'T', &TagTexts::title, true, offsetof(TID3Tag, Title), 30, {}},
    {'Y', &TagTexts::year, true, offsetof(TID3Tag, Year), 4, {}},
    {'N', &TagTexts::track, false, 0, 0, "Track"},
    {'G', &TagTexts::genre, false, 0, 0, "Genre"},
}};

}  // namespace

std::span<const PatternField> PatternFieldTable() { return Table; }

// Case matters: 'a' finds nothing, and on null BuildNewName keeps the "%" and the letter.
const PatternField* FindPatternField(char letter) {
  for (const PatternField& field : Table)
    if (field.letter == letter) return &field;
  return nullptr;
}

// Rows without a word are skipped, which leaves "%N = Track, %G = Genre".
std::string PatternFieldsTooltip() {
  std::string tooltip;
  for (const PatternField& field : Table) {
    if (field.tooltipWord.empty()) continue;
    if (!tooltip.empty()) tooltip += ", ";
    tooltip += '%';
    tooltip += field.letter;
    tooltip += " = ";
    tooltip += field.tooltipWord;
  }
  return tooltip;
}
