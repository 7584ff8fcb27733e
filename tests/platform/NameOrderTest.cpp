#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/NameOrder.h"

namespace {

struct OrderRow {
  const char* label;
  std::vector<std::string> sorted;
};

void PrintTo(const OrderRow& row, std::ostream* out) { *out << row.label; }

class NameOrder : public testing::TestWithParam<OrderRow> {};

TEST_P(NameOrder, SortsAnyShuffleIntoTheListedOrder) {
  const std::vector<std::string>& sorted = GetParam().sorted;
  std::vector<std::string> names(sorted.rbegin(), sorted.rend());
  platform::SortAsListed(names);
  EXPECT_EQ(names, sorted);
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    EXPECT_TRUE(platform::ListedBefore(sorted[i], sorted[i + 1])) << sorted[i];
    EXPECT_FALSE(platform::ListedBefore(sorted[i + 1], sorted[i])) << sorted[i];
  }
}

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
        OrderRow{"alike up to inside a character", {"äa.mp3", "Äb.mp3", "Жа.mp3", "жб.mp3"}}),
    [](const testing::TestParamInfo<OrderRow>& info) { return "Row" + std::to_string(info.index); });

}  // namespace
