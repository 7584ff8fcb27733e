/*
 * Checks that the table of pattern fields and the name builder agree: each row's letter must
 * expand to the text its member pointer selects.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/NameBuilder.h"
#include "core/PatternFields.h"

namespace {

TEST(PatternFieldTable, EachRowIsAFieldOfTheNameBuilder) {
  std::set<char> letters;
  for (const PatternField& field : PatternFieldTable()) {
    EXPECT_TRUE(letters.insert(field.letter).second) << field.letter << " twice";
    // A field's text reaches the name where its placeholder stands.
    TagTexts texts;
    // The other texts stay empty, so an X in the name can come from this field alone.
    texts.*(field.text) = "X";
    const std::string pattern = std::string("[%") + field.letter + "]";
    EXPECT_EQ(BuildNewName(texts, pattern, " "), "[X].mp3") << field.letter;
    EXPECT_EQ(PatternFields(pattern), std::string(1, field.letter));
    // Compares addresses, so the lookup must return the table's own row, not a copy.
    EXPECT_EQ(FindPatternField(field.letter), &field);
  }
  EXPECT_EQ(letters, (std::set<char>{'A', 'B', 'C', 'G', 'N', 'T', 'Y'}));
  EXPECT_EQ(FindPatternField('a'), nullptr);
  EXPECT_EQ(FindPatternField('%'), nullptr);
}

TEST(PatternFieldTable, GivesThePatternBoxsTooltip) {
  EXPECT_EQ(PatternFieldsTooltip(), "%N = Track, %G = Genre");
}

}  // namespace
