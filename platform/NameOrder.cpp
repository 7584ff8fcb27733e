#include "platform/NameOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

/// The length of the sequence that `lead` starts and the bits it gives;
/// length 0 for a byte that starts none.
struct Lead {
  std::size_t length;
  std::uint32_t bits;
};
Lead leadOf(unsigned char lead) {
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xC2 && lead < 0xE0) return {2, lead & 0x1Fu};
  if (lead >= 0xE0 && lead < 0xF0) return {3, lead & 0x0Fu};
  if (lead >= 0xF0 && lead < 0xF5) return {4, lead & 0x07u};
  return {0, lead};
}

/// The code point at the start of `text`, taken off it; a byte that starts
/// no sequence stands for itself.
std::uint32_t takeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  Lead sequence = leadOf(lead);
  std::uint32_t value = sequence.bits;
  if (sequence.length > text.size()) sequence.length = 0;
  for (std::size_t i = 1; i < sequence.length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      sequence.length = 0;
      break;
    }
    value = value << 6 | (next & 0x3Fu);
  }
  if (sequence.length == 0) {
    text.remove_prefix(1);
    return lead;
  }
  text.remove_prefix(sequence.length);
  return value;
}

/// Upper-case letters of the Latin, Greek and Cyrillic alphabets as their
/// lower-case forms.
std::uint32_t folded(std::uint32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Latin Extended-A pairs its letters, upper case first, in two runs.
    const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (evenUpper ? c % 2 == 0 : c % 2 == 1) return c + 1;
  }
  return c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// How many bytes `a` and `b` start with alike, eight compared at a time.
std::size_t sameStart(std::string_view a, std::string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t same = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; same + 8 <= shorter; same += 8) {
      std::uint64_t x = 0;
      std::uint64_t y = 0;
      std::memcpy(&x, a.data() + same, 8);
      std::memcpy(&y, b.data() + same, 8);
      // The lowest byte that differs is the first.
      if (x != y) return same + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
  }
  while (same < shorter && a[same] == b[same]) ++same;
  return same;
}

/// The run of digits at the start of `text`, taken off it, without its
/// leading zeros.
std::string_view takeNumber(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && isDigit(text[end])) ++end;
  std::string_view number = text.substr(0, end);
  text.remove_prefix(end);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return number;
}

/// How the first piece of `a` orders against the first piece of `b`, both
/// taken off: a piece is a run of digits or one character. A run is a digit
/// that knows its value: against a character it orders as the digit "0"
/// would, against a run by its count of digits (leading zeros left out),
/// then by those digits.
int comparePieces(std::string_view& a, std::string_view& b) {
  const bool aNumber = isDigit(a.front());
  const bool bNumber = isDigit(b.front());
  if (aNumber && bNumber) {
    const std::string_view x = takeNumber(a);
    const std::string_view y = takeNumber(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
  }
  const std::uint32_t x = aNumber ? (takeNumber(a), std::uint32_t{'0'}) : folded(takeCodePoint(a));
  const std::uint32_t y = bNumber ? (takeNumber(b), std::uint32_t{'0'}) : folded(takeCodePoint(b));
  return x == y ? 0 : x < y ? -1 : 1;
}

}  // namespace

bool ListedBefore(std::string_view a, std::string_view b) {
  // The bytes both names start with order alike, as far as they are whole
  // pieces: characters of one byte that are no digit. Back from the first
  // difference over digits (a run counts as a whole) and over bytes of
  // longer characters.
  std::size_t same = sameStart(a, b);
  if (same == a.size() && same == b.size()) return false;
  // Most names that differ first in a digit differ in a number that neither
  // starts with a zero: the digits before are the same, so the number whose
  // digits end first is the smaller, and with as many digits the one of the
  // lower digit there.
  if (same < a.size() && same < b.size() && isDigit(a[same]) && isDigit(b[same])) {
    std::size_t start = same;
    while (start > 0 && isDigit(a[start - 1])) --start;
    if (a[start] != '0' && b[start] != '0') {
      for (std::size_t end = same + 1;; ++end) {
        const bool moreA = end < a.size() && isDigit(a[end]);
        const bool moreB = end < b.size() && isDigit(b[end]);
        if (moreA != moreB) return moreB;
        if (!moreA) return a[same] < b[same];
      }
    }
  }
  while (same > 0 && (isDigit(a[same - 1]) || static_cast<unsigned char>(a[same - 1]) >= 0x80))
    --same;
  std::string_view x = a.substr(same);
  std::string_view y = b.substr(same);
  while (!x.empty() && !y.empty()) {
    const int order = comparePieces(x, y);
    if (order != 0) return order < 0;
  }
  if (x.empty() != y.empty()) return x.empty();
  return a < b;
}

void SortAsListed(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ListedBefore(a, b); });
}

}  // namespace platform
