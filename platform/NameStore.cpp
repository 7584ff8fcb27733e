/*
 * Appends names to the last block and packs block index and offset into one number.
 */
#include "platform/NameStore.h"

#include <algorithm>
#include <cstring>

namespace platform {

NameStore::Place NameStore::add(std::string_view name) {
  const std::size_t need = name.size() + 1;
  if (BlockSize - m_used < need) {
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(need, BlockSize)));
    m_used = 0;
  }
  char* to = m_blocks.back().get() + m_used;
  std::memcpy(to, name.data(), name.size());
  to[name.size()] = '\0';
  const Place place = static_cast<Place>(m_blocks.size() - 1) << OffsetBits | m_used;
  // Capped after an oversized name, so the room left is zero and the next name opens a block.
  m_used = std::min(m_used + need, BlockSize);
  return place;
}

}  // namespace platform
