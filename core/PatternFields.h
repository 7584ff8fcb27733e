#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/NameBuilder.h"

/// One placeholder of the name pattern ("%A"): a row of the one table that the
/// name builder, the choice of tag per field and the pattern box's tooltip
/// read. A new field is one row here and one line in each tag's reader.
struct PatternField {
  char letter;
  /// Where the readers put the field's text.
  std::string TagTexts::*text;
  /// A tag without this field gives no name on its own; track and genre
  /// only give nothing.
  bool required;
  /// Where the 128-byte block holds the field as text (offset and width);
  /// width 0 when the block holds it as a number, or not at all.
  std::size_t blockOffset;
  std::size_t blockWidth;
  /// The word the pattern box's tooltip uses; empty for the fields that the
  /// pattern has always had, which the tooltip does not repeat.
  std::string_view tooltipWord;
};

/// The fields, in the order the tooltip names them.
std::span<const PatternField> PatternFieldTable();

/// The row of placeholder letter `letter`, or nullptr for none.
const PatternField* FindPatternField(char letter);

/// "%N = Track, %G = Genre": the fields the tooltip names.
std::string PatternFieldsTooltip();
