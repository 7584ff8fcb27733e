// Copy, move and rename that never replace a file and never leave a partial
// one under the new name.

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/PosixIo.h"

namespace platform::posix {

namespace {

/// The folder part and the last element of a path.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  return {folderOf(path), lastElementOf(path)};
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

/// A name for a temporary entry that no user file of ours has: a leading dot
/// and an extension that no walk looks for.
std::string temporaryName() { return ".orvanta-" + randomPart() + ".tmp"; }

/// Creates a fresh named temporary file in `dirFd`. Returns the descriptor,
/// or -1 with errno set.
int createNamedTemporary(int dirFd, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName();
    const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

/// A kernel without O_TMPFILE takes the flag for a plain open of a folder
/// (EISDIR); a file system without it says so (EOPNOTSUPP).
bool unnamedFileUnsupported(int error) {
  return error == EISDIR || error == EOPNOTSUPP || error == EINVAL;
}

/// The file a copy writes before it has its name. Where the file system
/// allows, it has no name at all until it is put in place, so a process
/// killed meanwhile leaves nothing behind; elsewhere it is a named temporary
/// file, removed again on every failure.
class NewFile {
 public:
  explicit NewFile(int dirFd) : m_dirFd(dirFd) {}
  ~NewFile() {
    if (m_fd.valid() || !m_temporary.empty()) discard();
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  /// 0, or the errno of the failed creation.
  int create() {
    m_fd.reset(openat(m_dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (m_fd.valid()) return 0;
    if (!unnamedFileUnsupported(errno)) return errno;
    m_fd.reset(createNamedTemporary(m_dirFd, m_temporary));
    return m_fd.valid() ? 0 : errno;
  }
  int fd() const { return m_fd.get(); }

  /// Gives the file the name `leaf`, refusing when that name exists.
  int place(const std::string& leaf) {
    int error = 0;
    if (m_temporary.empty()) {
      error = linkUnnamed(m_fd.get(), m_dirFd, leaf);
    } else {
      if (::close(m_fd.release()) != 0) return errno;
      error = placeNoReplace(m_dirFd, m_temporary, m_dirFd, leaf);
      if (error == 0) m_temporary.clear();
    }
    if (error == 0) m_fd.reset();
    return error;
  }

 private:
  void discard() {
    m_fd.reset();
    if (!m_temporary.empty()) unlinkat(m_dirFd, m_temporary.c_str(), 0);
    m_temporary.clear();
  }

  int m_dirFd;
  UniqueFd m_fd;
  std::string m_temporary;  // empty for an unnamed file
};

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
/// flushes `out` to disk as `flush` asks. The write-back of the data starts
/// as soon as they are copied, so the disk works while mode and times are set.
int fillNewFile(int in, int out, const struct stat& source, Flush flush,
                const CopyFrame& frame = {}) {
  if (const int error = writeAll(out, frame.head.data(), frame.head.size())) return error;
  if (frame.skip > 0 && lseek(in, frame.skip, SEEK_SET) < 0) return errno;
  if (const int error = copyData(in, out)) return error;
  if (const int error = writeAll(out, frame.tail.data(), frame.tail.size())) return error;
  if (flush != Flush::No) sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
  // The permission bits only: set-user-id and set-group-id do not travel with
  // a copy the user makes.
  if (fchmod(out, source.st_mode & 0777) != 0) return errno;
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  if (futimens(out, times) != 0) return errno;
  if (flush == Flush::ToDisk && fsync(out) != 0) return errno;
  // The size and the blocks that hold the data, which is all a name needs to
  // show whole bytes after a power cut.
  if (flush == Flush::Data && fdatasync(out) != 0) return errno;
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

/// Device and inode: what makes two entries one file.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;

  static FileId of(const struct stat& st) { return {st.st_dev, st.st_ino}; }
  bool is(const struct stat& st) const { return st.st_dev == device && st.st_ino == inode; }
};

/// copyNoReplace, telling which file it read and which file it made.
int copyIdentified(const std::string& from, const std::string& to, Flush flush, FileId& read,
                   FileId& made, const CopyFrame& frame = {}) {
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

  NewFile out(dir.get());
  if (const int error = out.create()) return error;
  if (const int error = fillNewFile(in.get(), out.fd(), source, flush, frame)) return error;
  struct stat copy;
  if (fstat(out.fd(), &copy) != 0) return errno;
  if (const int error = out.place(leaf)) return error;
  if (flush == Flush::ToDisk) syncFolder(dir.get());
  read = FileId::of(source);
  made = FileId::of(copy);
  return 0;
}

/// Whether a symbolic link to the file counts as the file.
enum class Links { AreNotIt, PointingAtItAreIt };

/// The entry `path` removed only when it is the file `id` and `stillIt` agrees
/// (ENOENT: the name no longer holds that file). The entry is first moved to a
/// private name in its folder, where nothing else can re-point it, and checked
/// there; when it is not the file, or cannot be removed, it goes back under
/// its name.
int removeIfItIs(const std::string& path, const FileId& id, Links links,
                 const std::function<bool(const std::string&)>& stillIt = {}) {
  const auto [folder, leaf] = splitPath(path);
  const UniqueFd dir(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return errno;
  std::string hidden;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    hidden = temporaryName();
    error = placeNoReplace(dir.get(), leaf, dir.get(), hidden);
  }
  if (error != 0) return error;

  struct stat st;
  const bool found = fstatat(dir.get(), hidden.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  bool isIt = found && id.is(st);
  if (found && !isIt && links == Links::PointingAtItAreIt && S_ISLNK(st.st_mode))
    isIt = fstatat(dir.get(), hidden.c_str(), &st, 0) == 0 && id.is(st);
  if (isIt && stillIt) isIt = stillIt((folder == "/" ? "" : folder) + "/" + hidden);
  if (!isIt)
    error = ENOENT;
  else if (unlinkat(dir.get(), hidden.c_str(), 0) != 0)
    error = errno;
  else
    return 0;
  placeNoReplace(dir.get(), hidden, dir.get(), leaf);
  return error;
}

int copyChecked(const std::string& from, const std::string& to, Flush flush) {
  if (const int error = targetFree(to)) return error;
  return copyNoReplace(from, to, flush);
}

/// A move to another device: a copy, on disk before the source goes. Only the
/// file that was copied is removed; when the source's name no longer holds it
/// (something renamed files meanwhile), or the source cannot go, the copy goes
/// instead, so every file exists exactly once.
int moveAcross(const std::string& from, const std::string& to, const CopyFrame& frame = {}) {
  if (const int error = targetFree(to)) return error;
  FileId read;
  FileId made;
  if (const int error = copyIdentified(from, to, Flush::ToDisk, read, made, frame)) return error;
  // A symbolic link to the file copied goes as the old move took it: its file
  // stays where the link pointed.
  const int error = removeIfItIs(from, read, Links::PointingAtItAreIt);
  if (error != 0) removeIfItIs(to, made, Links::AreNotIt);
  return error;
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

int linkUnnamed(int fd, int dirFd, const std::string& name) {
  // The descriptor's /proc path needs no privilege; AT_EMPTY_PATH serves where
  // /proc is not mounted.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  if (linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

int placeNoReplace(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) {
  if (renameat2(fromDirFd, from.c_str(), toDirFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (!renameFlagUnsupported(error)) return error;
  return linkThenUnlink(fromDirFd, from, toDirFd, to);
}

int copyNoReplace(const std::string& from, const std::string& to, Flush flush) {
  FileId read;
  FileId made;
  return copyIdentified(from, to, flush, read, made);
}

}  // namespace platform::posix

namespace platform {

OpResult copyFile(const std::string& from, const std::string& to) {
  // The data reach the disk before the name does: a file system that writes
  // names first (ext4's delayed allocation) would otherwise show an empty
  // copy under `to` after a power cut. The name itself is made durable with
  // its folder, by flushFolder at the end of a run.
  return {posix::copyChecked(from, to, posix::Flush::Data)};
}

OpResult moveFile(const std::string& from, const std::string& to) {
  const int error = posix::placeNoReplace(AT_FDCWD, from, AT_FDCWD, to);
  if (error != EXDEV) return {error};
  return {posix::moveAcross(from, to)};
}

OpResult renameFile(const std::string& from, const std::string& to) {
  return {posix::placeNoReplace(AT_FDCWD, from, AT_FDCWD, to)};
}

OpResult copyFramed(const std::string& from, const std::string& to, const CopyFrame& frame,
                    bool keepSource) {
  if (!keepSource) return {posix::moveAcross(from, to, frame)};
  if (const int error = posix::targetFree(to)) return {error};
  posix::FileId read;
  posix::FileId made;
  return {posix::copyIdentified(from, to, posix::Flush::Data, read, made, frame)};
}

ReadyCopy::ReadyCopy(ReadyCopy&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)),
      m_folderHandle(std::exchange(other.m_folderHandle, -1)),
      m_folder(std::move(other.m_folder)),
      m_read(other.m_read),
      m_made(other.m_made) {}

ReadyCopy& ReadyCopy::operator=(ReadyCopy&& other) noexcept {
  if (this != &other) {
    discard();
    m_handle = std::exchange(other.m_handle, -1);
    m_folderHandle = std::exchange(other.m_folderHandle, -1);
    m_folder = std::move(other.m_folder);
    m_read = other.m_read;
    m_made = other.m_made;
  }
  return *this;
}

int ReadyCopy::make(File& from, const std::string& folder, For purpose) {
  discard();
  const int in = static_cast<int>(from.m_handle);
  struct stat source;
  if (fstat(in, &source) != 0) return errno;
  posix::UniqueFd dir(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return errno;
  if (purpose == For::Move) {
    // Within one volume a move is a rename, and makes no copy.
    struct stat target;
    if (fstat(dir.get(), &target) != 0) return errno;
    if (target.st_dev == source.st_dev) return -1;
  }
  // Only a file without a name may wait for its turn: a named temporary one
  // would be left behind by a killed process.
  posix::UniqueFd out(openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!out.valid()) return posix::unnamedFileUnsupported(errno) ? -1 : errno;
  const posix::Flush flush = purpose == For::Move ? posix::Flush::ToDisk : posix::Flush::Data;
  if (const int error = posix::fillNewFile(in, out.get(), source, flush)) return error;
  struct stat made;
  if (fstat(out.get(), &made) != 0) return errno;
  m_read = {static_cast<std::uint64_t>(source.st_dev), static_cast<std::uint64_t>(source.st_ino),
            static_cast<std::int64_t>(source.st_size), 0};
  m_made = {static_cast<std::uint64_t>(made.st_dev), static_cast<std::uint64_t>(made.st_ino),
            static_cast<std::int64_t>(made.st_size), 0};
  m_handle = out.release();
  m_folderHandle = dir.release();
  m_folder = folder;
  return 0;
}

bool ReadyCopy::madeFor(const std::string& to) const {
  return m_handle >= 0 && folderOf(to) == m_folder && !lastElementOf(to).empty();
}

OpResult ReadyCopy::place(const std::string& to) {
  int error = posix::targetFree(to);
  if (error == 0) error = posix::linkUnnamed(static_cast<int>(m_handle),
                                             static_cast<int>(m_folderHandle), lastElementOf(to));
  discard();
  return {error};
}

OpResult ReadyCopy::placeMoving(const std::string& from, const std::string& to) {
  int error = posix::targetFree(to);
  if (error == 0)
    error = posix::linkUnnamed(static_cast<int>(m_handle), static_cast<int>(m_folderHandle),
                               lastElementOf(to));
  if (error == 0) {
    posix::syncFolder(static_cast<int>(m_folderHandle));
    const posix::FileId read{static_cast<dev_t>(m_read.volume), static_cast<ino_t>(m_read.file)};
    const posix::FileId made{static_cast<dev_t>(m_made.volume), static_cast<ino_t>(m_made.file)};
    error = posix::removeIfItIs(from, read, posix::Links::PointingAtItAreIt);
    if (error != 0) posix::removeIfItIs(to, made, posix::Links::AreNotIt);
  }
  discard();
  return {error};
}

void ReadyCopy::discard() {
  if (m_handle >= 0) ::close(static_cast<int>(m_handle));
  if (m_folderHandle >= 0) ::close(static_cast<int>(m_folderHandle));
  m_handle = m_folderHandle = -1;
  m_folder.clear();
}

OpResult removeFileIfItIs(const std::string& path, const FileIdentity& id,
                          const std::function<bool(const std::string&)>& stillIt) {
  const posix::FileId file{static_cast<dev_t>(id.volume), static_cast<ino_t>(id.file)};
  return {posix::removeIfItIs(path, file, posix::Links::AreNotIt, stillIt)};
}

void flushFolder(const std::string& folder) {
  const posix::UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
}

}  // namespace platform
