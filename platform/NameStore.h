#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

/// Names kept one after another, each ended by a NUL, in blocks of one fixed
/// size: the store grows a block at a time and never moves a name, so a
/// million names cost their bytes and none of the copies and spare room a
/// doubling buffer leaves behind; a later store reuses the blocks an earlier
/// one freed.
class NameStore {
 public:
  /// Where a name lies; below 2^40.
  using Place = std::uint64_t;
  static constexpr unsigned OffsetBits = 16;
  /// A longer name has a block of its own.
  static constexpr std::size_t BlockSize = std::size_t{1} << OffsetBits;

  Place add(std::string_view name);
  /// The name at `place`, NUL-ended.
  const char* at(Place place) const {
    return m_blocks[place >> OffsetBits].get() + (place & (BlockSize - 1));
  }

 private:
  std::vector<std::unique_ptr<char[]>> m_blocks;
  /// Bytes used of the last block.
  std::size_t m_used = BlockSize;
};

}  // namespace platform
