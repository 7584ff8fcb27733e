// Copy, move and rename that never replace a file and never leave a partial
// one under the new name.

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/PosixIo.h"

namespace platform::posix {

namespace {

/// The folder part and the last element of a path.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

/// Six characters for a temporary name. getrandom only fails on very old
/// kernels; the counter and the process id then keep names apart.
std::string randomPart() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned counter = 0;
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    unsigned seed = ++counter * 2654435761U ^ static_cast<unsigned>(getpid());
    for (auto& byte : bytes) {
      seed = seed * 1103515245U + 12345U;
      byte = static_cast<unsigned char>(seed >> 16);
    }
  }
  std::string part;
  for (unsigned char byte : bytes) part += alphabet[byte % (sizeof alphabet - 1)];
  return part;
}

/// Creates a fresh temporary file in `dirFd` whose name no user file of ours
/// has: a leading dot and an extension that no walk looks for. Returns the
/// descriptor, or -1 with errno set.
int createTemporary(int dirFd, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".orvanta-" + randomPart() + ".tmp";
    const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

/// Copies what is left of `in` to `out` through a buffer.
int copyByReading(int in, int out) {
  constexpr std::size_t bufferSize = 256 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
  for (;;) {
    const ssize_t got = ::read(in, buffer.get(), bufferSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (const int error = writeAll(out, buffer.get(), static_cast<std::size_t>(got))) return error;
  }
}

bool inKernelCopyUnsupported(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

/// Copies the data of `in` to `out` inside the kernel, which saves moving
/// every byte through a buffer of ours. Where the file systems cannot do
/// that, the rest goes through a buffer; both advance the same positions.
/// Some file systems report the end at once for files that do have data, so
/// an end found before any byte moved is made sure of by reading.
int copyData(int in, int out) {
  constexpr std::size_t chunk = 1 << 30;
  bool anyCopied = false;
  for (;;) {
    const ssize_t copied = copy_file_range(in, nullptr, out, nullptr, chunk, 0);
    if (copied > 0) {
      anyCopied = true;
      continue;
    }
    if (copied == 0 && anyCopied) return 0;
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && !inKernelCopyUnsupported(errno)) return errno;
    return copyByReading(in, out);
  }
}

/// Copies the data of `in` to `out`, then the mode and times of `source`;
/// flushes `out` to disk when `flush` asks for it.
int fillTemporary(int in, int out, const struct stat& source, Flush flush) {
  if (const int error = copyData(in, out)) return error;
  // The permission bits only: set-user-id and set-group-id do not travel with
  // a copy the user makes.
  if (fchmod(out, source.st_mode & 0777) != 0) return errno;
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  if (futimens(out, times) != 0) return errno;
  if (flush == Flush::ToDisk && fsync(out) != 0) return errno;
  return 0;
}

/// Makes the new name durable before anything relies on it (a move removes
/// its source next). Not every file system can flush a folder; that is fine.
void syncFolder(int dirFd) {
  const UniqueFd folder(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) fsync(folder.get());
}

bool renameFlagUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

/// The quick test ahead of a copy: 0 when nothing is at `to`, so that the
/// common "exists" case is answered without writing any data.
int targetFree(const std::string& to) {
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return errno == ENOENT ? 0 : errno;
}

int copyChecked(const std::string& from, const std::string& to, Flush flush) {
  if (const int error = targetFree(to)) return error;
  return copyNoReplace(from, to, flush);
}

}  // namespace

int writeAll(int fd, const void* data, std::size_t n) {
  const char* next = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t written = ::write(fd, next, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    next += written;
    n -= static_cast<std::size_t>(written);
  }
  return 0;
}

int linkThenUnlink(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) {
  if (linkat(fromDirFd, from.c_str(), toDirFd, to.c_str(), 0) != 0) return errno;
  if (unlinkat(fromDirFd, from.c_str(), 0) != 0) {
    const int error = errno;
    unlinkat(toDirFd, to.c_str(), 0);
    return error;
  }
  return 0;
}

int placeNoReplace(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) {
  if (renameat2(fromDirFd, from.c_str(), toDirFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (!renameFlagUnsupported(error)) return error;
  return linkThenUnlink(fromDirFd, from, toDirFd, to);
}

int copyNoReplace(const std::string& from, const std::string& to, Flush flush) {
  // O_NONBLOCK: a FIFO with a matching name must not hang the program.
  const UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in.valid()) return errno;
  struct stat source;
  if (fstat(in.get(), &source) != 0) return errno;
  if (S_ISDIR(source.st_mode)) return EISDIR;
  if (!S_ISREG(source.st_mode)) return EINVAL;

  const auto [folder, leaf] = splitPath(to);
  if (leaf.empty()) return EISDIR;
  const UniqueFd dir(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return errno;

  std::string temporary;
  const int out = createTemporary(dir.get(), temporary);
  if (out < 0) return errno;
  int error = fillTemporary(in.get(), out, source, flush);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0) error = placeNoReplace(dir.get(), temporary, dir.get(), leaf);
  if (error != 0) {
    unlinkat(dir.get(), temporary.c_str(), 0);
    return error;
  }
  if (flush == Flush::ToDisk) syncFolder(dir.get());
  return 0;
}

}  // namespace platform::posix

namespace platform {

OpResult copyFile(const std::string& from, const std::string& to) {
  // The source stays, so a copy lost in a crash loses nothing; the temporary
  // name already keeps a half-written copy from ever showing under `to`.
  return {posix::copyChecked(from, to, posix::Flush::No)};
}

OpResult moveFile(const std::string& from, const std::string& to) {
  int error = posix::placeNoReplace(AT_FDCWD, from, AT_FDCWD, to);
  if (error != EXDEV) return {error};
  // Another device: the full copy is on disk before the source goes; if the
  // source cannot go, the copy goes instead, so the file exists exactly once.
  error = posix::copyChecked(from, to, posix::Flush::ToDisk);
  if (error != 0) return {error};
  if (unlink(from.c_str()) != 0) {
    error = errno;
    unlink(to.c_str());
    return {error};
  }
  return {};
}

OpResult renameFile(const std::string& from, const std::string& to) {
  return {posix::placeNoReplace(AT_FDCWD, from, AT_FDCWD, to)};
}

}  // namespace platform
