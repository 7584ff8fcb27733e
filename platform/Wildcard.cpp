/*
 * Compares a pattern with a whole name in place, without allocating. A lone leading star takes a
 * direct comparison of the name's end; other patterns go through a scan that backtracks to the
 * latest star only.
 */
#include "platform/Wildcard.h"

#include <cstddef>
#include <cstring>

namespace platform {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool wildcardMatches(const char* pattern, const char* name) {
  // A star and plain bytes, as "*.mp3", the wildcard of every run: the name
  // ends with those bytes.
  if (pattern[0] == '*' && std::strpbrk(pattern + 1, "*?") == nullptr) {
    const std::size_t tail = std::strlen(pattern + 1);
    const std::size_t length = std::strlen(name);
    if (length < tail) return false;
    const char* end = name + (length - tail);
    for (std::size_t i = 0; i < tail; ++i)
      if (lowerAscii(pattern[1 + i]) != lowerAscii(end[i])) return false;
    return true;
  }
  const char* afterStar = nullptr;
  const char* retry = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      afterStar = ++pattern;
      retry = name;
    } else if (*pattern != '\0' && (*pattern == '?' || lowerAscii(*pattern) == lowerAscii(*name))) {
      ++pattern;
      ++name;
    } else if (afterStar != nullptr) {
      // The latest star takes one more byte and the rest is tried again. For "a*bc" on "abbc",
      // "bc" fails at the first "b", then matches from the second.
      pattern = afterStar;
      name = ++retry;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

}  // namespace platform
