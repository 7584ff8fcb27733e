#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/ID3Tag.h"

namespace core_tests {

/// A block holding exactly these 128 bytes.
inline TID3Tag blockOf(const std::string& bytes) {
  if (bytes.size() != sizeof(TID3Tag)) throw std::invalid_argument("a block is 128 bytes");
  TID3Tag block;
  std::memcpy(&block, bytes.data(), sizeof block);
  return block;
}

/// The 128 bytes of a block, for comparing whole blocks in one assertion.
inline std::string bytesOf(const TID3Tag& block) {
  return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

}  // namespace core_tests
