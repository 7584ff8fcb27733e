#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"

namespace platform_testing {

/// Code a child returns when it could not become the unprivileged user.
inline constexpr int CannotDropPrivileges = 255;

/// Runs `body` in a child process as the user "nobody" (65534) and gives its
/// result (0 to 254), or CannotDropPrivileges. Only root can switch users; the
/// fixtures belong to the user running the tests, so that user must not be
/// the one the permissions are tried on. The child leaves with _exit so that
/// none of the parent's objects (temporary folders) are torn down twice.
inline int asNobody(const std::function<int()>& body) {
  if (geteuid() != 0) return CannotDropPrivileges;
  const pid_t child = fork();
  if (child < 0) return CannotDropPrivileges;
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
      _exit(CannotDropPrivileges);
    _exit(std::clamp(body(), 0, 254));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return CannotDropPrivileges;
  return WEXITSTATUS(status);
}

using testing_support::SmallTmpfs;

inline struct stat statOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

inline unsigned modeOf(const std::string& path) { return statOf(path).st_mode & 07777; }

inline off_t sizeOf(const std::string& path) { return statOf(path).st_size; }

/// Gives `path` a fixed modification time with a nanosecond part, so that a
/// copy that loses the time or rounds it shows.
inline struct timespec setOldMtime(const std::string& path) {
  const struct timespec mtime = {1600000000, 123456789};
  const struct timespec times[2] = {{1500000000, 0}, mtime};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  return mtime;
}

/// Bytes that differ from file to file, so a mixed-up copy shows.
inline std::string bytesOf(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

/// True when no temporary file of a copy is left in `folder`.
inline bool noTemporaryIn(const std::string& folder) {
  for (const auto& name : testing_support::listNames(folder))
    if (name.rfind(".orvanta-", 0) == 0) return false;
  return true;
}

}  // namespace platform_testing
