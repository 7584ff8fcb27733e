// The system's words for an errno value.

#include <cerrno>
#include <cstring>

#include "platform/ErrorText.h"

namespace platform {

namespace {

// glibc's strerror_r returns the text; the POSIX one fills the buffer and
// returns 0. Whichever the library has, one of these takes its result.
[[maybe_unused]] const char* textOf(int result, const char* buffer) {
  return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* textOf(const char* result, const char*) { return result; }

}  // namespace

int walkSystemError(int walkCode) {
  switch (walkCode) {
    case WalkNothingMatches:
    case WalkFolderMissing:
      return ENOENT;
    case WalkNoMoreEntries:
      // Only folders are passed over here: every match was one.
      return EISDIR;
    default:
      return walkCode;
  }
}

std::string errorText(int code) {
  char buffer[256] = "";
  const char* text = textOf(strerror_r(code, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') return "Unknown error " + std::to_string(code);
  return text;
}

}  // namespace platform
