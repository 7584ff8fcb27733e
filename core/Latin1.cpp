/*
 * Decodes, checks and writes UTF-8, and converts it to and from ISO-8859-1. One decoder,
 * firstUtf8Sequence, judges what is well formed, and the loops that walk UTF-8 take its length off
 * the front until nothing is left. Length 0 means malformed as well as empty, so those loops test
 * for empty first and must handle 0 themselves, or they would never advance.
 */
#include "core/Latin1.h"

#include <cstdint>

// The lead byte gives the length and the top bits, and each following byte adds six more: C3 A9
// starts with 3, and 3 << 6 | 0x29 gives U+00E9.
Utf8Sequence firstUtf8Sequence(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {};
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // Catches what the bit patterns let through: C0 80 decodes to 0, below the 0x80 where two bytes
  // begin, so it is overlong.
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return {};
  return {length, codePoint};
}

namespace {

// Plain ASCII gives false, at no loss: fieldBytesToUtf8 then sends it through appendUtf8, which
// keeps bytes below 0x80 as they are.
bool isUtf8WithMultibyte(std::string_view bytes) {
  bool multibyte = false;
  while (!bytes.empty()) {
    const std::size_t length = utf8SequenceLength(bytes);
    if (length == 0) return false;
    multibyte = multibyte || length > 1;
    bytes.remove_prefix(length);
  }
  return multibyte;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text) { return firstUtf8Sequence(text).length; }

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

void appendUtf8(std::string& text, std::uint32_t codePoint) {
  const auto put = [&](std::uint32_t bits) { text += static_cast<char>(bits); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

std::string fieldBytesToUtf8(std::string_view bytes) {
  if (isUtf8WithMultibyte(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size() * 2);
  // Without the cast a byte such as 0xE9 would be negative where char is signed and become a huge
  // code point.
  for (const char byte : bytes) appendUtf8(text, static_cast<unsigned char>(byte));
  return text;
}

std::string utf8ToLatin1(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence decoded = firstUtf8Sequence(text);
    if (decoded.length == 0) {
      bytes += '?';
      // Only one byte goes, so that good text after a broken sequence survives: E2 41 gives "?A".
      text.remove_prefix(1);
      continue;
    }
    bytes += decoded.codePoint <= 0xFF ? static_cast<char>(decoded.codePoint) : '?';
    text.remove_prefix(decoded.length);
  }
  return bytes;
}

bool fitsLatin1(std::string_view text) {
  while (!text.empty()) {
    const Utf8Sequence decoded = firstUtf8Sequence(text);
    if (decoded.length == 0 || decoded.codePoint > 0xFF) return false;
    text.remove_prefix(decoded.length);
  }
  return true;
}
