#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/NameStore.h"

namespace {

using platform::NameStore;

TEST(NameStore, EveryNameReadsBackWholeAcrossBlocksAndPastTheirSize) {
  constexpr std::size_t block = NameStore::BlockSize;
  // Sizes that fill a block exactly (with its NUL), miss by one, leave no
  // room, or need more than a block, each between short names.
  const std::vector<std::size_t> sizes = {0,  1,         block - 1, 5, block - 2, 0,
                                          7,  block,     3,         3 * block + 11, 0,
                                          12, block - 9, 9,         block - 10};
  NameStore store;
  std::vector<std::string> names;
  std::vector<NameStore::Place> places;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::string name(sizes[i], '\0');
    for (std::size_t j = 0; j < name.size(); ++j) name[j] = static_cast<char>('a' + (i + j) % 26);
    places.push_back(store.add(name));
    names.push_back(std::move(name));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    const char* at = store.at(places[i]);
    EXPECT_EQ(std::strlen(at), names[i].size());
    EXPECT_EQ(std::string(at), names[i]);
  }
}

}  // namespace
