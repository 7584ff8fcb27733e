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
// file). Lines the program does not know are written back as they were.
//
// hex(1) and hex(2) values are read as 8-bit bytes ending at the first zero
// byte, the same bytes a quoted text holds (UTF-8 here); the registry editor
// of Windows writes them as UTF-16, which reads back as a text cut at its
// first character's zero high byte.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PosixIo.h"
#include "platform/RegText.h"
#include "platform/SettingsKey.h"

namespace platform {

namespace {

using regtext::Kind;
using regtext::Value;

constexpr const char* RootName = "HKEY_CURRENT_USER";
constexpr const char* Utf8Bom = "\xEF\xBB\xBF";

/// One logical line of the file: its physical lines as they were read (more
/// than one for a continued hex value) and, inside the key's section, the
/// value it stores.
struct Record {
  std::vector<std::string> lines;
  bool inKey = false;
  bool isValue = false;
  std::string name;
  Value value;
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

/// mkdir -p, each folder made for the user alone.
bool makeFolders(const std::string& folder) {
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// The whole file; nullopt when it cannot be read, "" when it is absent.
std::optional<std::string> readWhole(const std::string& path, bool& exists) {
  exists = false;
  const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) return std::string();
    return std::nullopt;
  }
  exists = true;
  std::string data;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

/// The file that a write replaces: the target of a symbolic link, so that a
/// store kept elsewhere and linked in stays where it is.
std::string replacedFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

/// Writes `data` to a temporary file next to `path`, flushes it to disk and
/// renames it over `path`. On any failure the temporary file goes and `path`
/// is as it was.
bool replaceAtomically(const std::string& path, const std::string& data) {
  const std::string target = replacedFile(path);
  const std::string folder = target.substr(0, target.rfind('/'));
  std::string temp = target + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat old;
  bool ok = true;
  if (stat(target.c_str(), &old) == 0) ok = fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && posix::writeAll(fd, data.data(), data.size()) == 0 && fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const posix::UniqueFd dir(
      ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) fsync(dir.get());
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
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      if (physical.empty()) lineEnd = "\r\n";
    }
    physical.push_back(std::move(line));
    start = end + 1;
  }

  bool inKey = false;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    Record record;
    record.lines.push_back(physical[i]);
    std::string logical = physical[i];
    while (regtext::continues(logical) && i + 1 < physical.size()) {
      record.lines.push_back(physical[++i]);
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
    records.push_back({{regtext::Header}, false, false, {}, {}});
  }
  if (!records.back().lines.back().empty()) records.push_back({{""}, false, false, {}, {}});
  records.push_back({{"[" + section + "]"}, true, false, {}, {}});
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
  // first section, so the blank line before the next section stays.
  std::size_t at = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].inKey) {
      if (at != 0) break;
      continue;
    }
    if (!records[i].lines.front().empty()) at = i + 1;
  }
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
}

std::string SettingsKey::State::text() const {
  std::string out = bom ? Utf8Bom : "";
  for (const Record& record : records)
    for (const std::string& line : record.lines) out += line + lineEnd;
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
  if (create ? !makeFolders(folder) : stat(folder.c_str(), &st) != 0) return false;
  const std::string lockPath = state->path + ".lock";
  state->lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (state->lockFd < 0) state->lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (state->lockFd >= 0) {
    int locked;
    while ((locked = flock(state->lockFd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      ::close(state->lockFd);
      state->lockFd = -1;
    }
  }
  // Reading goes on without the lock (a store in a folder the user may not
  // write to); writing needs it.
  if (state->lockFd < 0 && create) return false;

  bool exists = false;
  const std::optional<std::string> data = readWhole(state->path, exists);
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
