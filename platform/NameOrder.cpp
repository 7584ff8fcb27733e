#include "platform/NameOrder.h"

#include <algorithm>
#include <cstdint>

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

}  // namespace

std::u32string ListingKey(std::string_view name) {
  // A run of digits is "0", the count of its digits without leading zeros,
  // then those digits: a longer number is a larger one, and against any other
  // character the run sorts as a digit would.
  std::u32string key;
  key.reserve(name.size());
  while (!name.empty()) {
    if (isDigit(name.front())) {
      const std::string_view number = takeNumber(name);
      key += U'0';
      key += static_cast<char32_t>(number.size());
      for (const char digit : number) key += static_cast<char32_t>(digit);
      continue;
    }
    key += static_cast<char32_t>(folded(takeCodePoint(name)));
  }
  return key;
}


bool ListedBefore(std::string_view a, std::string_view b) {
  const std::u32string x = ListingKey(a);
  const std::u32string y = ListingKey(b);
  return x != y ? x < y : a < b;
}

void SortAsListed(std::vector<std::string>& names) {
  // One key per name, not two per comparison.
  std::vector<std::pair<std::u32string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(ListingKey(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace platform
