/*
 * Splits the genre table with SplitCommaText and looks names up by number, joins them again to get
 * the very same text, and gives the splitter small texts of its own to show its rules for quotes
 * and commas.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/ID3Tag.h"

namespace {

TEST(Genres, TableHoldsTheNamesByGenreNumber) {
  const std::vector<std::string> names = SplitCommaText(ID3Genres);
  // Stops the test on a shorter table, since the rows below read up to names[125].
  ASSERT_EQ(names.size(), 126u);
  struct Row {
    std::size_t number;
    const char* name;
  };
  for (const Row& row :
       {Row{0, "Blues"}, Row{1, "Classic Rock"}, Row{14, "R&B"}, Row{40, "AlternRock"},
        Row{60, "Top 40"}, Row{62, "Pop/Funk"}, Row{67, "Psychadelic"}, Row{78, "Rock & Roll"},
        Row{85, "Bebob"}, Row{93, "Psychedelic Rock"}, Row{123, "A capella"},
        Row{125, "Dance Hall"}}) {
    EXPECT_EQ(names[row.number], row.name) << "genre " << row.number;
  }
}

TEST(Genres, TableIsOneCommaTextOfQuotedNames) {
  // Each name quoted, names joined by a comma and one blank: the form the
  // genre list is filled from.
  std::string joined;
  for (const std::string& name : SplitCommaText(ID3Genres)) {
    if (!joined.empty()) joined += ", ";
    joined += "\"" + name + "\"";
  }
  EXPECT_EQ(joined, ID3Genres);
}

TEST(Genres, CommaTextSplitsQuotedAndBareNames) {
  struct Row {
    std::string_view text;
    std::vector<std::string> names;
  };
  // Inside quotes a doubled quote stands for one. A comma at the end leaves an empty name behind
  // it, while an empty text has no names at all.
  const Row rows[] = {
      {"", {}},
      {"\"Blues\"", {"Blues"}},
      {"\"Classic Rock\", \"R&B\"", {"Classic Rock", "R&B"}},
      {"Bare, \"Two Words\",Next", {"Bare", "Two Words", "Next"}},
      {"\"He said \"\"hi\"\"\"", {"He said \"hi\""}},
      {"\"\", \"x\"", {"", "x"}},
      {"\"a\",", {"a", ""}},
  };
  for (const Row& row : rows) EXPECT_EQ(SplitCommaText(row.text), row.names) << row.text;
}

}  // namespace
