/*
 * Renames or copies the .mp3 files of one folder under names built from their tags, with direct
 * Linux calls. Each job opens the folder once, takes the whole listing before it changes anything,
 * and reaches the files relative to that descriptor. A file's tag is cut into texts, from fixed
 * slots (ID3v1) or from decoded frames (ID3v2), which are trimmed and set into the pattern. An
 * existing target is never replaced, so two files whose tags give the same name end the job at the
 * second. The first failure throws and leaves the earlier files as they then are.
 */
#include "bench/floor/Floors.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace floors {
namespace {

// Takes the reason from errno, so it must come straight after the failed call; a caller whose
// failure is not a system error sets errno first.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

/// A descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    // A failed open may be held too: callers test get() for a negative value, and nothing is
    // closed then.
    if (m_fd >= 0) close(m_fd);
  }
  // A copy would close the same descriptor number twice, by then perhaps another file's.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

int OpenFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("open " + folder);
  return fd;
}

bool EndsInMp3(std::string_view name) {
  return name.size() >= 4 && strncasecmp(name.data() + name.size() - 4, ".mp3", 4) == 0;
}

/// The .mp3 names of the folder, in listing order.
std::vector<std::string> Listing(int folderFd) {
  // A second descriptor for the same folder, because closedir closes the one that fdopendir took
  // over and the caller still needs its own.
  const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("open listing");
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) Fail("fdopendir");
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    // Some file systems report no entry type; those entries are kept and judged by name alone.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (EndsInMp3(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

/// A field's text from a fixed-size, NUL-padded slot, trimmed of blanks and
/// control bytes at both ends.
std::string_view Trimmed(std::string_view text) {
  // Cut at the first NUL before trimming, so that leftover bytes behind a terminator do not count
  // as text.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

/// The texts a pattern can ask for, by field letter.
struct Fields {
  // Views only: the tag block or TagStrings they point into must live until NewName has built the
  // name. A field left unset is empty and adds nothing.
  std::string_view artist, title, album, year, comment, track;
  std::string_view of(char field) const {
    switch (field) {
      case 'A': return artist;
      case 'T': return title;
      case 'B': return album;
      case 'Y': return year;
      case 'C': return comment;
      case 'N': return track;
      default: return {};
    }
  }
};

void AppendName(std::string& name, std::string_view text) {
  // strchr also finds the terminator of its list, so NUL needs the test of its own to be left as
  // it is.
  for (const char c : text)
    name.push_back(std::strchr("|\\/\":<>?*", c) != nullptr && c != '\0' ? ' ' : c);
}

// With "%A - %T", artist "AC/DC" and title "Live" give "AC DC - Live.mp3". A "%" before any other
// letter, or at the end, is copied as it stands.
std::string NewName(const std::string& pattern, const Fields& fields) {
  std::string name;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && std::strchr("ATBYCN", pattern[i + 1])) {
      AppendName(name, fields.of(pattern[++i]));
    } else {
      AppendName(name, std::string_view(&pattern[i], 1));
    }
  }
  name += ".mp3";
  return name;
}

/// The name from the ID3v1 block of an open file.
std::string BlockName(int fd, const std::string& pattern, const std::string& what) {
  struct stat st;
  if (fstat(fd, &st) != 0) Fail("fstat " + what);
  char block[128];
  // The size is tested first, so that the offset of the read cannot be negative for a file shorter
  // than the block.
  if (st.st_size < static_cast<off_t>(sizeof block) ||
      pread(fd, block, sizeof block, st.st_size - static_cast<off_t>(sizeof block)) !=
          static_cast<ssize_t>(sizeof block) ||
      std::memcmp(block, "TAG", 3) != 0) {
    // A short file or a missing "TAG" sets no errno, so one is given here for Fail to put into
    // words.
    errno = EINVAL;
    Fail("no tag block in " + what);
  }
  const std::string_view b(block, sizeof block);
  Fields fields;
  // The slots follow the 3 bytes of "TAG" without gaps: title 3 to 32, artist 33 to 62, album 63
  // to 92, year 93 to 96, comment 97 to 126. The track stays empty.
  fields.title = Trimmed(b.substr(3, 30));
  fields.artist = Trimmed(b.substr(33, 30));
  fields.album = Trimmed(b.substr(63, 30));
  fields.year = Trimmed(b.substr(93, 4));
  fields.comment = Trimmed(b.substr(97, 30));
  return NewName(pattern, fields);
}

std::string NameOfFile(int folderFd, const std::string& name, const std::string& pattern) {
  const Fd fd(openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail("open " + name);
  return BlockName(fd.get(), pattern, name);
}

void RenameNoReplace(int folderFd, const std::string& from, const std::string& to) {
  if (renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) != 0)
    Fail("rename " + from + " to " + to);
}

// ID3v2 by hand.

unsigned SyncSafe(const unsigned char* p) {
  // Seven bits count in each byte: 00 00 02 01 is 2 * 128 + 1 = 257, where Plain32 reads 513.
  return (p[0] & 0x7fu) << 21 | (p[1] & 0x7fu) << 14 | (p[2] & 0x7fu) << 7 | (p[3] & 0x7fu);
}

unsigned Plain32(const unsigned char* p) {
  return unsigned{p[0]} << 24 | unsigned{p[1]} << 16 | unsigned{p[2]} << 8 | p[3];
}

/// Undoes unsynchronisation: every 0xFF 0x00 becomes 0xFF.
std::string Resynchronised(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    // Skips just the one zero that was put in: FF 00 00 becomes FF 00.
    if (static_cast<unsigned char>(bytes[i]) == 0xff && i + 1 < bytes.size() && bytes[i + 1] == 0)
      ++i;
  }
  return out;
}

// Code 0xE9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  // Steps by whole units, so an odd last byte is left out.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto hi = static_cast<unsigned char>(bytes[i]);
    const auto lo = static_cast<unsigned char>(bytes[i + 1]);
    unsigned unit = bigEndian ? (hi << 8 | lo) : (lo << 8 | hi);
    if (unit == 0) break;
    if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
      const auto hi2 = static_cast<unsigned char>(bytes[i + 2]);
      const auto lo2 = static_cast<unsigned char>(bytes[i + 3]);
      const unsigned low = bigEndian ? (hi2 << 8 | lo2) : (lo2 << 8 | hi2);
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
      // of 2 passes over the second unit.
      unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
      i += 2;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

/// The first string of a text frame's body, as UTF-8.
std::string TextOf(std::string_view body) {
  if (body.empty()) return {};
  const char encoding = body[0];
  body.remove_prefix(1);
  switch (encoding) {
    case 0: {
      std::string out;
      // Latin-1 bytes are code points themselves, so those from 0x80 up grow to two bytes in
      // UTF-8.
      for (const char c : body) {
        if (c == '\0') break;
        AppendUtf8(out, static_cast<unsigned char>(c));
      }
      return out;
    }
    case 1: {
      if (body.size() < 2) return {};
      // The byte order mark decides: FE first means big-endian, anything else is read as
      // little-endian. The mark itself is dropped.
      const bool big = static_cast<unsigned char>(body[0]) == 0xfe;
      return FromUtf16(body.substr(2), big);
    }
    case 2: return FromUtf16(body, true);
    default: return std::string(body.substr(0, body.find('\0')));
  }
}

/// The ID3v2 frame ids of the fields the pattern uses.
struct Wanted {
  // There is no flag for %C, so it adds nothing to a name built from ID3v2.
  bool artist = false, title = false, album = false, year = false, track = false;
  explicit Wanted(const std::string& pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
      if (pattern[i] != '%') continue;
      switch (pattern[++i]) {
        case 'A': artist = true; break;
        case 'T': title = true; break;
        case 'B': album = true; break;
        case 'Y': year = true; break;
        case 'N': track = true; break;
        default: break;
      }
    }
  }
};

struct TagStrings {
  std::string artist, title, album, year, track;
};

/// Fills `out` from the frames of a tag body (after the header and any
/// extended header); only the wanted frames are decoded.
void ReadFrames(std::string_view frames, int version, bool tagUnsynced, const Wanted& wanted,
                TagStrings& out) {
  // A zero byte where a frame id should start marks the padding, which ends the frames.
  while (frames.size() >= 10 && frames[0] != '\0') {
    const auto* h = reinterpret_cast<const unsigned char*>(frames.data());
    const unsigned size = version == 4 ? SyncSafe(h + 4) : Plain32(h + 4);
    // A size past the end of the tag ends the walk, keeping what was found so far. The subtraction
    // cannot wrap, as the loop needs 10 bytes.
    if (size > frames.size() - 10) break;
    const std::string_view id = frames.substr(0, 4);
    std::string_view body = frames.substr(10, size);
    // Moves on before any continue below, so that a skipped frame is not met again; h and body
    // still point into the same bytes.
    frames.remove_prefix(10 + size);
    std::string* target = nullptr;
    if (id == "TPE1" && wanted.artist) target = &out.artist;
    else if (id == "TIT2" && wanted.title) target = &out.title;
    else if (id == "TALB" && wanted.album) target = &out.album;
    else if ((id == "TYER" || id == "TDRC") && wanted.year) target = &out.year;
    else if (id == "TRCK" && wanted.track) target = &out.track;
    if (target == nullptr) continue;
    const unsigned char format = h[9];
    std::string resynced;
    if (version == 4) {
      if (format & 0x0c) continue;  // compressed or encrypted: not a text we read
      // Extra bytes stand before the text, first the group byte, then the four of the data length;
      // both must go, or the first would be taken for the encoding.
      if (format & 0x40) body.remove_prefix(std::min<std::size_t>(1, body.size()));
      if (format & 0x01) body.remove_prefix(std::min<std::size_t>(4, body.size()));
      if ((format & 0x02) || tagUnsynced) body = resynced = Resynchronised(body);
    } else {
      if (format & 0xc0) continue;
      if (format & 0x20) body.remove_prefix(std::min<std::size_t>(1, body.size()));
    }
    *target = TextOf(body);
    // A 2.4 date such as "2004-05-01" is cut to "2004".
    if (target == &out.year) target->resize(std::min<std::size_t>(target->size(), 4));
    // "3/12" becomes "3".
    if (target == &out.track) target->resize(target->find('/') == std::string::npos
                                                 ? target->size()
                                                 : target->find('/'));
  }
}

/// The name from the ID3v2 tag at the start of an open file.
std::string TagName(int fd, const std::string& pattern, const Wanted& wanted,
                    const std::string& what) {
  constexpr std::size_t firstRead = 4096;
  std::string bytes(firstRead, '\0');
  const ssize_t got = pread(fd, bytes.data(), firstRead, 0);
  const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  // A failed read gives -1 and ends up here as well.
  if (got < 10 || std::memcmp(h, "ID3", 3) != 0 || (h[3] != 3 && h[3] != 4)) {
    errno = EINVAL;
    Fail("no ID3v2.3 or 2.4 tag in " + what);
  }
  const int version = h[3];
  const unsigned char flags = h[5];
  // The stored size leaves out the 10 bytes of the header.
  const std::size_t size = 10 + SyncSafe(h + 6);
  if (size > static_cast<std::size_t>(got)) {
    // May move the buffer, so h is not used from here on; version and flags were copied out
    // before.
    bytes.resize(size);
    const auto rest = static_cast<ssize_t>(size - static_cast<std::size_t>(got));
    if (pread(fd, bytes.data() + got, static_cast<std::size_t>(rest), got) != rest)
      Fail("read tag of " + what);
  }
  std::string_view body = std::string_view(bytes).substr(10, size - 10);
  // Holds the bytes that body may point into, so it must last until ReadFrames is done.
  std::string resynced;
  const bool unsynced = (flags & 0x80) != 0;
  // 2.3 unsynchronises the whole tag, extended header and sizes included.
  if (version == 3 && unsynced) body = resynced = Resynchronised(body);
  if ((flags & 0x40) && body.size() >= 4) {
    const auto* e = reinterpret_cast<const unsigned char*>(body.data());
    // The 2.4 size counts its own four bytes, the 2.3 size does not: a stored 6 takes 10 bytes off
    // in 2.3.
    const std::size_t extended = version == 4 ? SyncSafe(e) : 4 + Plain32(e);
    body.remove_prefix(std::min(extended, body.size()));
  }
  TagStrings texts;
  ReadFrames(body, version, version == 4 && unsynced, wanted, texts);
  Fields fields;
  fields.artist = Trimmed(texts.artist);
  fields.title = Trimmed(texts.title);
  fields.album = Trimmed(texts.album);
  fields.year = Trimmed(texts.year);
  fields.track = Trimmed(texts.track);
  return NewName(pattern, fields);
}

/// Copies all of `in` to `out` in the kernel, read and write where the
/// kernel cannot (across some file systems).
void CopyData(int in, int out, const std::string& what) {
  off_t offset = 0;
  ssize_t copied = 0;
  // One call may copy less than asked, so it repeats until 0, the end of the file. The offset
  // keeps how far it got, for the fallback below to go on from there.
  while ((copied = copy_file_range(in, &offset, out, nullptr, 1 << 30, 0)) > 0) {
  }
  if (copied == 0) return;
  if (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP) Fail("copy " + what);
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = pread(in, buffer, sizeof buffer, offset)) > 0) {
    if (write(out, buffer, static_cast<std::size_t>(got)) != got) Fail("write " + what);
    offset += got;
  }
  if (got < 0) Fail("read " + what);
}

/// One file into `toFd` under `name`, its data on disk before its name.
void CopyOne(int in, int toFd, const std::string& name) {
  // A file without a name vanishes by itself if the process dies before the link.
  const Fd unnamed(openat(toFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
  if (unnamed.get() >= 0) {
    CopyData(in, unnamed.get(), name);
    if (fdatasync(unnamed.get()) != 0) Fail("fdatasync " + name);
    // The link through /proc gives the open file its name; linkat fails if the name is taken.
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
    if (linkat(AT_FDCWD, self.c_str(), toFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
      Fail("link " + name);
    return;
  }
  // These errors mean that unnamed files are not supported here; any other is a real failure.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail("open unnamed file");
  const std::string temporary = ".floor-" + name;
  const Fd named(openat(toFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (named.get() < 0) Fail("create " + temporary);
  CopyData(in, named.get(), name);
  if (fdatasync(named.get()) != 0) Fail("fdatasync " + name);
  if (renameat2(toFd, temporary.c_str(), toFd, name.c_str(), RENAME_NOREPLACE) != 0)
    Fail("rename " + temporary);
}

}  // namespace

int RenameSerial(const std::string& folder, const std::string& pattern) {
  const Fd folderFd(OpenFolder(folder));
  const std::vector<std::string> names = Listing(folderFd.get());
  // Works from the finished list, as reading the folder during the renames could show a file again
  // under its new name.
  for (const std::string& name : names)
    RenameNoReplace(folderFd.get(), name, NameOfFile(folderFd.get(), name, pattern));
  return static_cast<int>(names.size());
}

int RenameID3v2(const std::string& folder, const std::string& pattern) {
  const Fd folderFd(OpenFolder(folder));
  const Wanted wanted(pattern);
  const std::vector<std::string> names = Listing(folderFd.get());
  for (const std::string& name : names) {
    // Lives outside the inner block, whose end closes the file before it is renamed.
    std::string target;
    {
      const Fd fd(openat(folderFd.get(), name.c_str(), O_RDONLY | O_CLOEXEC));
      if (fd.get() < 0) Fail("open " + name);
      target = TagName(fd.get(), pattern, wanted, name);
    }
    RenameNoReplace(folderFd.get(), name, target);
  }
  return static_cast<int>(names.size());
}

// The readers draw file numbers from nextFile and fill targets; the calling thread alone renames,
// waiting for each file's ready flag in turn. It needs at least one thread.
int RenameParallel(const std::string& folder, const std::string& pattern, int threads) {
  const Fd folderFd(OpenFolder(folder));
  const std::vector<std::string> names = Listing(folderFd.get());
  std::vector<std::string> targets(names.size());
  // Per file: 0 while pending, 1 when its target is built, 2 when reading failed.
  const auto ready = std::make_unique<std::atomic<int>[]>(names.size());
  std::atomic<std::size_t> nextFile{0};
  std::atomic<bool> failed{false};
  std::string failure;
  std::vector<std::thread> readers;
  for (int t = 0; t < threads; ++t)
    readers.emplace_back([&] {
      for (std::size_t i; (i = nextFile.fetch_add(1)) < names.size();) {
        int state = 1;
        try {
          targets[i] = NameOfFile(folderFd.get(), names[i], pattern);
        } catch (const std::exception& error) {
          // Only the first thread to fail writes the text; it is read after the joins, so it needs
          // no lock.
          if (!failed.exchange(true)) failure = error.what();
          state = 2;
        }
        // Release pairs with the acquire below, so that the renaming thread sees the finished
        // target.
        ready[i].store(state, std::memory_order_release);
        ready[i].notify_one();
      }
    });
  std::size_t done = 0;
  for (; done < names.size(); ++done) {
    ready[done].wait(0, std::memory_order_acquire);
    if (ready[done].load(std::memory_order_acquire) != 1) break;
    if (renameat2(folderFd.get(), names[done].c_str(), folderFd.get(), targets[done].c_str(),
                  RENAME_NOREPLACE) != 0)
      break;
  }
  // After a stop, pushes the counter past the end, so that the readers finish the file in hand and
  // take no more.
  if (done < names.size()) nextFile.store(names.size());
  // Kept because the joins may change errno before Fail reads it.
  const int renameError = errno;
  for (std::thread& reader : readers) reader.join();
  if (done < names.size()) {
    errno = renameError;
    if (failed) throw std::runtime_error(failure);
    Fail("rename " + names[done]);
  }
  return static_cast<int>(names.size());
}

int CopyCrashSafe(const std::string& from, const std::string& to, const std::string& pattern) {
  const Fd fromFd(OpenFolder(from));
  const Fd toFd(OpenFolder(to));
  const std::vector<std::string> names = Listing(fromFd.get());
  for (const std::string& name : names) {
    const Fd in(openat(fromFd.get(), name.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) Fail("open " + name);
    // One descriptor serves both: the tag is read with pread at a given position, and the copy
    // starts from its own offset 0.
    CopyOne(in.get(), toFd.get(), BlockName(in.get(), pattern, name));
  }
  // fdatasync covered the data of each file; the new names are on disk only after the folder
  // itself is flushed.
  if (fsync(toFd.get()) != 0) Fail("fsync " + to);
  return static_cast<int>(names.size());
}

}  // namespace floors
