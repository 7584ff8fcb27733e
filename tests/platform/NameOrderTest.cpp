/*
 * Checks the order in which names are listed, through both of its entries: SortAsListed for a
 * whole list and ListedBefore for two names. The first test takes short lists written in the
 * expected order, the second builds names around numbers whose order is known from the integers,
 * and the third compares every pair from a large set of awkward names. Each sorts first and then
 * holds the result against an order or a rule that does not come from the sort.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/NameOrder.h"

namespace {

struct OrderRow {
  const char* label;
  std::vector<std::string> sorted;
};

// Prints the row's label in GoogleTest's messages instead of the raw bytes of the struct.
void PrintTo(const OrderRow& row, std::ostream* out) { *out << row.label; }

class NameOrder : public testing::TestWithParam<OrderRow> {};

TEST_P(NameOrder, SortsAnyShuffleIntoTheListedOrder) {
  const std::vector<std::string>& sorted = GetParam().sorted;
  // Starts from the list turned round, so each pair stands the wrong way before the sort.
  std::vector<std::string> names(sorted.rbegin(), sorted.rend());
  platform::SortAsListed(names);
  EXPECT_EQ(names, sorted);
  // Neighbours are asked about both ways: a strict order says yes to one direction and no to the
  // other, also where only the tie on bytes decides, as with "A.mp3" and "a.mp3".
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    EXPECT_TRUE(platform::ListedBefore(sorted[i], sorted[i + 1])) << sorted[i];
    EXPECT_FALSE(platform::ListedBefore(sorted[i + 1], sorted[i])) << sorted[i];
  }
}

// Each list is written in the expected order. "01.mp3" and "1.mp3" both hold the value 1, so bytes
// decide and '0' comes before '1'; "010.mp3" holds 10 and follows "2.mp3". "x12.mp3" and
// "x102.mp3" first differ inside the number, where '2' against '0' would mislead: the whole values
// 12 and 102 must be compared. The labels contain spaces, which test names may not, so the tests
// are named by index.
INSTANTIATE_TEST_SUITE_P(
    Rows, NameOrder,
    testing::Values(
        OrderRow{"letters in any case alike", {"apple.mp3", "Banana.mp3", "cherry.mp3"}},
        OrderRow{"numbers by value", {"track2.mp3", "track9.mp3", "track10.mp3", "track100.mp3"}},
        OrderRow{"leading zeros count for nothing but a tie", {"01.mp3", "1.mp3", "2.mp3", "010.mp3"}},
        OrderRow{"ties in byte order", {"A.mp3", "a.mp3", "b.mp3"}},
        OrderRow{"a name before its longer forms", {"Song", "Song 2", "Song 10"}},
        OrderRow{"letters beyond ASCII in any case alike",
                 {"Ärger.mp3", "ärgerlich.mp3", "Ωmega.mp3", "ωmega2.mp3", "Жук.mp3", "жук2.mp3"}},
        OrderRow{"bytes that are no UTF-8 count as themselves", {"a.mp3", "a\xff.mp3", "b.mp3"}},
        // Names that start alike are told apart from the first difference on,
        // but never from inside a number or inside a character.
        OrderRow{"alike up to inside a number",
                 {"track1.mp3", "x1a.mp3", "x9.mp3", "x12.mp3", "x102.mp3", "x120.mp3"}},
        OrderRow{"alike up to inside a character", {"äa.mp3", "Äb.mp3", "Жа.mp3", "жб.mp3"}},
        // Told apart eight bytes at a time: the first difference at each
        // place of the second and third eight.
        OrderRow{"alike for more than eight bytes",
                 {"A long name A.mp3", "a long name b.mp3", "A long name C.mp3",
                  "A long nAme.mp3", "A long name1.mp3", "A long name9x", "A long name9y",
                  "A long name10", "A long names 12 a", "A long names 12 B", "A long names 102"}}),
    [](const testing::TestParamInfo<OrderRow>& info) { return "Row" + std::to_string(info.index); });

TEST(NameOrderOverMany, NumbersOrderByTheirValueWhereverTheyDiffer) {
  // Values that share leading digits, have as many digits, or one more.
  std::vector<std::uint64_t> values = {1, 2, 9, 10, 11, 12, 19, 20, 99, 100, 101, 110, 120, 1000, 1200};
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(21);
  // Values from 1 to 10000000, so of one to eight digits.
  for (int i = 0; i < 300; ++i) values.push_back(random() % 10000000 + 1);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  for (const auto& [before, after] : {std::pair{"track", ".mp3"}, std::pair{"a", "b"},
                                      std::pair{"7 - ", " x"}, std::pair{"Ä", ""}}) {
    // Built from the sorted integers, so the expected order owes nothing to the code under test.
    // One text before and one after is shared by all names of a round; the last round has the
    // number at the very end.
    std::vector<std::string> sorted;
    for (const std::uint64_t value : values) sorted.push_back(before + std::to_string(value) + after);
    std::vector<std::string> names = sorted;
    std::shuffle(names.begin(), names.end(), random);
    platform::SortAsListed(names);
    EXPECT_EQ(names, sorted) << before;
  }
}

TEST(NameOrderOverMany, IsOneTotalOrderOverNamesOfNumbersZerosAndLetters) {
  // Zeros and digits that run together with their neighbours into longer numbers, letters in both
  // cases, and a byte that is not UTF-8.
  const std::vector<std::string> pieces = {"", "0", "00", "1", "01", "001", "9", "10", "010", "19",
                                           "100", "a", "A", "b", "ä", "Ä", " ", "-", "\xff"};
  std::vector<std::string> names;
  for (const std::string& first : pieces)
    for (const std::string& second : {std::string("x"), std::string("1"), std::string("01")})
      for (const std::string& third : pieces) names.push_back(first + second + third);
  std::sort(names.begin(), names.end());
  // The same name can arise twice: "0" + "1" + "" and "" + "01" + "" are both "01". Duplicates
  // have to go, since the loops below want each name strictly before the later ones.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  platform::SortAsListed(names);
  // Every name before every later one and after none: the order is one line
  // through all of them, so it is transitive and tells any two apart.
  for (std::size_t i = 0; i < names.size(); ++i) {
    // No name comes before itself, which std::sort needs of a comparison.
    EXPECT_FALSE(platform::ListedBefore(names[i], names[i])) << names[i];
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      // ASSERT stops at the first wrong pair; with about a thousand names there are hundreds of
      // thousands of pairs that could each print a message.
      ASSERT_TRUE(platform::ListedBefore(names[i], names[j])) << names[i] << " | " << names[j];
      ASSERT_FALSE(platform::ListedBefore(names[j], names[i])) << names[i] << " | " << names[j];
    }
  }
}

}  // namespace
