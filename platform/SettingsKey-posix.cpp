// The settings store on POSIX: one file per user in the text form that the
// Windows registry editor exports, so that value kinds survive and the file
// can be read, edited and moved between systems by hand:
//
//   $XDG_CONFIG_HOME/Orvanta/Config.reg   ($HOME/.config without it)
//
// A key is a section "[HKEY_CURRENT_USER\<key path>]". The file is read when
// a key is opened and written back at close when something was written, into
// a temporary file that then replaces the old one, so a crash leaves either
// the old store or the new one. An advisory lock on the separate file
// Config.reg.lock is held from open to close, so two running copies never
// interleave (a lock on Config.reg itself would stay behind on the replaced
// file). Lines the program does not know are written back as they were, each
// with its own line end.
//
// Only a regular file of a sane size is read, without blocking: a FIFO, a
// device or a huge file in its place is a store that cannot be opened, and is
// never replaced. The lock is waited for a few seconds at most; a copy that
// holds it longer is taken as stuck, and this process then reads the store as
// it is and never writes it.
//
// hex(1) and hex(2) values are read as 8-bit bytes ending at the first zero
// byte, the same bytes a quoted text holds (UTF-8 here); the registry editor
// of Windows writes them as UTF-16, which reads back as a text cut at its
// first character's zero high byte.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/PosixIo.h"
#include "platform/RegText.h"
#include "platform/SettingsKey.h"

namespace platform {

namespace {

using regtext::Kind;
using regtext::Value;

constexpr const char* RootName = "HKEY_CURRENT_USER";
constexpr const char* Utf8Bom = "\xEF\xBB\xBF";

/// A store larger than this is damaged (ours holds a few hundred bytes); it
/// is neither read nor replaced.
constexpr off_t MaxStoreSize = 4 << 20;

/// How long an open waits for another running copy to release the store.
constexpr std::chrono::seconds LockWait{3};
constexpr std::chrono::milliseconds LockRetry{20};

/// Set once the lock was not had in time: from then on this process reads
/// the store without the lock and never writes it.
std::atomic<bool> readOnlyStore{false};

/// One logical line of the file: its physical lines as they were read, each
/// with its line end ("" for a last line without one; more than one line for
/// a continued hex value) and, inside the key's section, the value it stores.
struct Record {
  std::vector<std::string> lines;
  bool inKey = false;
  bool isValue = false;
  std::string name;
  Value value;
  /// The line ends as read, one per line; lines that the program writes have
  /// none here and end as the file's first line does.
  std::vector<std::string> ends;

  /// True when a reader may take the line after this record for its
  /// continuation.
  bool dangles() const { return regtext::endsInBackslash(lines.back()); }
};

std::string folderOfStore() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative paths are to be ignored, as the XDG base directory rules say.
  std::string base = xdg != nullptr && xdg[0] == '/' ? std::string(xdg) : std::string();
  if (base.empty()) {
    base = homeFolder();
    if (base.back() != '/') base += '/';
    base += ".config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/Orvanta";
}

/// The whole store; nullopt when it cannot be read or is no regular file of
/// at most MaxStoreSize bytes, "" when it is absent. Nothing here blocks: a
/// FIFO or a device is refused before it is read from.
std::optional<std::string> readStore(const std::string& path) {
  std::string data;
  const ReadResult read = readWholeFile(path, MaxStoreSize, data);
  if (read.status == ReadStatus::NotFound) return std::string();
  if (!read.ok()) return std::nullopt;
  return data;
}

enum class Lock { Held, Unavailable, TimedOut };

/// Takes the lock on `fd`, waiting LockWait at most. Unavailable when the
/// file system gives no locks.
Lock lockWithin(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + LockWait;
  while (true) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Held;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Lock::Unavailable;
    if (std::chrono::steady_clock::now() >= deadline) return Lock::TimedOut;
    std::this_thread::sleep_for(LockRetry);
  }
}

/// The lock was not had in time: this process goes on with the store as it
/// is and never writes it, and says so once.
void becomeReadOnly(const std::string& lockPath) {
  if (readOnlyStore.exchange(true)) return;
  std::fprintf(stderr,
               "Orvanta: the settings store is locked by another running copy (%s); its "
               "settings are used as stored and will not be saved.\n",
               lockPath.c_str());
}

/// The file that a write replaces: the target of a symbolic link, so that a
/// store kept elsewhere and linked in stays where it is.
std::string replacedFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  return resolvedPath(path);
}

/// Puts `data` under `tempName` in `dirFd`, with the mode `mode`, flushed to
/// disk. With `unnamed` the data go to an unnamed file (O_TMPFILE) that is
/// named only when complete; that fails where the file system makes no
/// unnamed files. On failure `tempName` is absent.
bool writeTemporary(int dirFd, const std::string& tempName, const std::string& data, mode_t mode,
                    bool unnamed) {
  // A file of this name is a leftover of a write that was killed.
  unlinkat(dirFd, tempName.c_str(), 0);
  const int fd = unnamed ? openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                         : openat(dirFd, tempName.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0 && posix::writeAll(fd, data.data(), data.size()) == 0 &&
            fsync(fd) == 0 && (!unnamed || posix::linkUnnamed(fd, dirFd, tempName) == 0);
  ok = ::close(fd) == 0 && ok;
  if (!ok) unlinkat(dirFd, tempName.c_str(), 0);
  return ok;
}

/// Writes `data` to a temporary file next to `path`, flushes it to disk and
/// renames it over `path`. On any failure the temporary file goes and `path`
/// is as it was.
///
/// The data are written to an unnamed file where the file system makes one,
/// which a killed process never leaves behind; it gets its name only once it
/// is complete and on disk, right before the rename (no call can replace a
/// name by an unnamed file). That name is fixed, and only the holder of the
/// lock writes, so the rare leftover of a kill between those two calls, or of
/// a kill while a named temporary file was written, is replaced by the next
/// write instead of piling up.
bool replaceAtomically(const std::string& path, const std::string& data) {
  const std::string target = replacedFile(path);
  const std::string folder = folderOf(target);
  const std::string name = lastElementOf(target);
  const std::string tempName = name + ".new";
  const posix::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return false;

  struct stat old;
  const mode_t mode = fstatat(dir.get(), name.c_str(), &old, 0) == 0 ? old.st_mode & 07777 : 0600;
  if (!writeTemporary(dir.get(), tempName, data, mode, true) &&
      !writeTemporary(dir.get(), tempName, data, mode, false))
    return false;
  if (renameat(dir.get(), tempName.c_str(), dir.get(), name.c_str()) != 0) {
    unlinkat(dir.get(), tempName.c_str(), 0);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  fsync(dir.get());
  return true;
}

}  // namespace

struct SettingsKey::State {
  std::string path;
  int lockFd = -1;
  bool bom = false;
  std::string lineEnd = "\n";
  std::vector<Record> records;
  bool dirty = false;

  ~State() {
    if (lockFd >= 0) ::close(lockFd);  // closing releases the lock
  }

  void parse(const std::string& data, const std::string& section);
  bool hasKey() const;
  void addKey(const std::string& section);
  Record* find(const std::string& name);
  void put(const std::string& name, std::vector<std::string> lines);
  std::string text() const;
};

void SettingsKey::State::parse(const std::string& data, const std::string& section) {
  std::size_t start = 0;
  if (data.compare(0, 3, Utf8Bom) == 0) {
    bom = true;
    start = 3;
  }
  std::vector<std::string> physical;
  std::vector<std::string> ends;
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    std::size_t next = end + 1;
    if (end == std::string::npos) end = next = data.size();
    if (end > start && data[end - 1] == '\r') --end;
    physical.push_back(data.substr(start, end - start));
    ends.push_back(data.substr(end, next - end));
    start = next;
  }
  if (!ends.empty() && ends.front() == "\r\n") lineEnd = "\r\n";

  bool inKey = false;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    Record record;
    record.lines.push_back(physical[i]);
    record.ends.push_back(ends[i]);
    std::string logical = physical[i];
    // Only a line that goes on a hex list is taken in: a value, a section
    // or a comment after a stray backslash stays a line of its own.
    while (regtext::continues(logical) && i + 1 < physical.size() &&
           regtext::continuesHexList(physical[i + 1])) {
      record.lines.push_back(physical[++i]);
      record.ends.push_back(ends[i]);
      regtext::joinContinuation(logical, physical[i]);
    }
    std::string name;
    if (regtext::sectionName(logical, name)) inKey = regtext::sameName(name, section);
    record.inKey = inKey;
    if (inKey) record.isValue = regtext::parseValueLine(logical, record.name, record.value);
    records.push_back(std::move(record));
  }
}

bool SettingsKey::State::hasKey() const {
  for (const Record& record : records)
    if (record.inKey) return true;
  return false;
}

void SettingsKey::State::addKey(const std::string& section) {
  if (records.empty()) {
    records.push_back({{regtext::Header}, false, false, {}, {}, {}});
  }
  if (!records.back().lines.back().empty()) records.push_back({{""}, false, false, {}, {}, {}});
  records.push_back({{"[" + section + "]"}, true, false, {}, {}, {}});
  dirty = true;
}

// The registry editor applies a file line by line, so of two lines for one
// value the later one holds.
Record* SettingsKey::State::find(const std::string& name) {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->isValue && regtext::sameName(it->name, name)) return &*it;
  return nullptr;
}

void SettingsKey::State::put(const std::string& name, std::vector<std::string> lines) {
  Record record;
  std::string logical = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) regtext::joinContinuation(logical, lines[i]);
  record.lines = std::move(lines);
  record.inKey = true;
  record.isValue = regtext::parseValueLine(logical, record.name, record.value);
  dirty = true;
  if (Record* old = find(name)) {
    *old = std::move(record);
    return;
  }
  // A new value goes after the last line that is not blank in the key's
  // first section, so the blank line before the next section stays; but
  // never right after a line that ends in a backslash, which a reader could
  // take it to continue. The section's own line ends in "]", so the search
  // back stops there at the latest.
  std::size_t at = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].inKey) {
      if (at != 0) break;
      continue;
    }
    if (!records[i].lines.front().empty()) at = i + 1;
  }
  while (at > 0 && records[at - 1].dangles()) --at;
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
}

std::string SettingsKey::State::text() const {
  std::string out = bom ? Utf8Bom : "";
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Record& record = records[r];
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
      const bool last = r + 1 == records.size() && i + 1 == record.lines.size();
      std::string end = i < record.ends.size() ? record.ends[i] : lineEnd;
      // A last line without a line end, or ended by a lone CR, gets a full
      // one once something follows it.
      if (!last && end.empty()) end = lineEnd;
      if (!last && end == "\r") end = "\r\n";
      out += record.lines[i] + end;
    }
  }
  return out;
}

SettingsKey::SettingsKey() = default;

SettingsKey::~SettingsKey() { close(); }

bool SettingsKey::open(const std::string& keyPath, bool create) {
  close();
  auto state = std::make_unique<State>();
  const std::string folder = folderOfStore();
  state->path = folder + "/Config.reg";
  const std::string section = std::string(RootName) + "\\" + keyPath;

  struct stat st;
  if (create ? !posix::makeFolders(folder, 0700) : stat(folder.c_str(), &st) != 0) return false;
  const std::string lockPath = state->path + ".lock";
  if (!readOnlyStore) {
    // Only a write makes the lock file: a reader that finds none reads the
    // store as it stands, which a write replaces whole, and leaves the folder
    // as it was.
    constexpr int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    state->lockFd = ::open(lockPath.c_str(), O_RDWR | (create ? O_CREAT : 0) | flags, 0600);
    if (state->lockFd < 0) state->lockFd = ::open(lockPath.c_str(), O_RDONLY | flags);
  }
  if (state->lockFd >= 0) {
    const Lock lock = lockWithin(state->lockFd);
    if (lock != Lock::Held) {
      ::close(state->lockFd);
      state->lockFd = -1;
    }
    if (lock == Lock::TimedOut) becomeReadOnly(lockPath);
  }
  // Reading goes on without the lock (a store in a folder the user may not
  // write to, or one that a stuck copy holds); writing needs it.
  if (state->lockFd < 0 && create) return false;

  const std::optional<std::string> data = readStore(state->path);
  // A file that is there but cannot be read would be lost by a write-back.
  if (!data) return false;
  state->parse(*data, section);
  if (!state->hasKey()) {
    if (!create) return false;
    state->addKey(section);
  }
  m_state = std::move(state);
  return true;
}

bool SettingsKey::readText(const std::string& name, std::string& text) {
  if (!m_state) return false;
  const Record* record = m_state->find(name);
  text.clear();
  if (record == nullptr || record->value.kind == Kind::Deleted) return true;
  const Value& value = record->value;
  if (value.kind == Kind::Text) {
    text = value.text.substr(0, value.text.find('\0'));
    return true;
  }
  if (value.kind == Kind::Hex && (value.hexType == 1 || value.hexType == 2)) {
    for (unsigned char byte : value.bytes) {
      if (byte == 0) break;
      text += static_cast<char>(byte);
    }
    return true;
  }
  return false;
}

bool SettingsKey::readInteger(const std::string& name, std::int32_t& value) {
  if (!m_state) return false;
  const Record* record = m_state->find(name);
  if (record == nullptr) return false;
  const Value& stored = record->value;
  std::uint32_t bits = 0;
  if (stored.kind == Kind::Integer) {
    bits = stored.integer;
  } else if (stored.kind == Kind::Hex && stored.hexType == 4 && stored.bytes.size() <= 4) {
    // hex(4) is a dword spelt out in its little-endian bytes.
    for (std::size_t i = stored.bytes.size(); i-- > 0;) bits = bits << 8 | stored.bytes[i];
  } else {
    return false;
  }
  value = static_cast<std::int32_t>(bits);
  return true;
}

namespace {
/// A name that a line can hold.
bool storableName(const std::string& name) {
  return name.find_first_of(std::string("\0\r\n", 3)) == std::string::npos;
}
}  // namespace

bool SettingsKey::writeText(const std::string& name, const std::string& text) {
  if (!m_state || !storableName(name)) return false;
  m_state->put(name, regtext::formatText(name, text));
  return true;
}

bool SettingsKey::writeInteger(const std::string& name, std::int32_t value) {
  if (!m_state || !storableName(name)) return false;
  m_state->put(name, {regtext::formatInteger(name, static_cast<std::uint32_t>(value))});
  return true;
}

void SettingsKey::close() {
  if (!m_state) return;
  if (m_state->dirty) replaceAtomically(m_state->path, m_state->text());
  m_state.reset();
}

// Every key lives in the one file.
std::string SettingsKey::location(const std::string&) { return folderOfStore() + "/Config.reg"; }

}  // namespace platform
