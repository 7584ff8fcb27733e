#pragma once

// Helpers for the test files that run on POSIX alone: they speak in stat
// fields.

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/Fixtures.h"

namespace platform_testing {

inline struct stat statOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

inline unsigned modeOf(const std::string& path) { return statOf(path).st_mode & 07777; }

/// Gives `path` a fixed modification time with a nanosecond part, so that a
/// copy that loses the time or rounds it shows.
inline struct timespec setOldMtime(const std::string& path) {
  const struct timespec mtime = {1600000000, 123456789};
  const struct timespec times[2] = {{1500000000, 0}, mtime};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  return mtime;
}

}  // namespace platform_testing
