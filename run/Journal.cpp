#include "run/Journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>
#include <unordered_map>

#include "core/Latin1.h"
#include "platform/File.h"
#include "run/Paths.h"

namespace {

using nlohmann::json;

/// Records are handed to the system in groups of about this size.
constexpr std::size_t WriteGroupBytes = 64 * 1024;

constexpr const char* OpNames[] = {"copy", "move", "rename", "remove"};

const char* OpName(JournalOp op) { return OpNames[static_cast<int>(op)]; }

bool OpFromName(const std::string& name, JournalOp& op) {
  for (int i = 0; i < 4; ++i) {
    if (name != OpNames[i]) continue;
    op = static_cast<JournalOp>(i);
    return true;
  }
  return false;
}

/// A path as JSON: its text, or where its bytes are no UTF-8 (a POSIX name
/// may hold any byte) {"hex": its bytes}, so that every path reads back byte
/// for byte.
json PathJson(const std::string& path) {
  if (isUtf8(path)) return path;
  constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0x0F];
  }
  return json{{"hex", hex}};
}

std::string PathFrom(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_object() || !value.contains("hex") || !value["hex"].is_string()) return {};
  const std::string hex = value["hex"].get<std::string>();
  std::string path;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    path += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return path;
}

platform::FileIdentity IdentityFrom(const json& value) {
  if (!value.is_array() || value.size() != 4) return {};
  return {value[0].get<std::uint64_t>(), value[1].get<std::uint64_t>(),
          value[2].get<std::int64_t>(), value[3].get<std::int64_t>()};
}

std::string Line(const json& record) { return record.dump() + "\n"; }

// The records of each file are formatted here rather than built as JSON
// values: a value is a tree of allocations, which costs a run of renames more
// than its journal may. The text is the one nlohmann-json writes, and reads.

/// Puts one record's text straight into `out`: room for `bound` bytes is
/// made first, and what the text did not take is given back at the end.
class RecordText {
 public:
  RecordText(std::string& out, std::size_t bound) : m_out(out) {
    const std::size_t start = out.size();
    out.resize(start + bound);
    m_at = out.data() + start;
  }
  ~RecordText() { m_out.resize(static_cast<std::size_t>(m_at - m_out.data())); }
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  /// The room a path takes at most: every byte escaped as \u00XX.
  static std::size_t PathBound(std::string_view path) { return 6 * path.size() + 16; }
  /// The room an identity takes at most.
  static constexpr std::size_t IdentityBound = 4 * 21 + 8;

  RecordText& put(std::string_view text) {
    std::memcpy(m_at, text.data(), text.size());
    m_at += text.size();
    return *this;
  }
  RecordText& put(char c) {
    *m_at++ = c;
    return *this;
  }
  template <typename Number>
  RecordText& number(Number n) {
    m_at = std::to_chars(m_at, m_at + 21, n).ptr;
    return *this;
  }
  /// PathJson's text: where the path is UTF-8 the text itself, with the
  /// bytes JSON escapes escaped as nlohmann-json escapes them.
  RecordText& path(std::string_view path);
  /// An identity as JSON: [volume, file, size, modified], or null for none.
  RecordText& identity(const platform::FileIdentity& id) {
    if (!id.found()) return put("null");
    return put('[').number(id.volume).put(',').number(id.file).put(',').number(id.size).put(',')
        .number(id.modified).put(']');
  }

 private:
  std::string& m_out;
  char* m_at;
};

/// The bytes that a JSON text holds as they are, without a look at the
/// bytes after them.
constexpr std::array<bool, 256> PlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

/// Whether one of the eight bytes at `bytes` may be no plain byte: never
/// false for a word that holds one.
bool AnyNotPlain(const char* bytes) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t Highs = 0x8080808080808080;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  // A byte of 0x80 or more has its top bit set; one below 0x20, or equal to
  // a quote or a backslash, sets it in the difference (the lowest such byte
  // of a word at least: a borrow only comes from a byte found already).
  return ((word | (word - Ones * 0x20) | ((word ^ (Ones * '"')) - Ones) |
           ((word ^ (Ones * '\\')) - Ones)) &
          Highs) != 0;
}

RecordText& RecordText::path(std::string_view path) {
  constexpr char Digits[] = "0123456789abcdef";
  char* const start = m_at;
  put('"');
  std::size_t plain = 0;  // the first byte not yet put
  for (std::size_t i = 0; i < path.size();) {
    // Most paths are plain bytes throughout: they are passed over a word at
    // a time, the last word ending with the path.
    while (i + 8 <= path.size() && !AnyNotPlain(path.data() + i)) i += 8;
    if (i + 8 > path.size() && path.size() >= 8 && !AnyNotPlain(path.data() + path.size() - 8))
      i = path.size();
    if (i == path.size()) break;
    const auto byte = static_cast<unsigned char>(path[i]);
    if (PlainBytes[byte]) {
      ++i;
      continue;
    }
    if (byte >= 0x80) {
      const std::size_t length = utf8SequenceLength(path.substr(i));
      if (length != 0) {
        i += length;
        continue;
      }
      // Not UTF-8: the bytes in hex, as PathJson has them.
      m_at = start;
      put("{\"hex\":\"");
      for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        put(Digits[b >> 4]).put(Digits[b & 0x0F]);
      }
      return put("\"}");
    }
    put(path.substr(plain, i - plain));
    plain = ++i;
    switch (byte) {
      case '"':
        put("\\\"");
        break;
      case '\\':
        put("\\\\");
        break;
      case '\b':
        put("\\b");
        break;
      case '\f':
        put("\\f");
        break;
      case '\n':
        put("\\n");
        break;
      case '\r':
        put("\\r");
        break;
      case '\t':
        put("\\t");
        break;
      default:
        put("\\u00").put(Digits[byte >> 4]).put(Digits[byte & 0x0F]);
    }
  }
  return put(path.substr(plain)).put('"');
}

/// UTC as "2026-12-25T21:00:00Z", or with `compact` "20261225T210000".
std::string UtcText(std::time_t time, bool compact) {
  char text[32] = {};
  if (compact)
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", std::gmtime(&time));
  else
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&time));
  return text;
}

/// A journal's file name: its time to the microsecond first, so that names
/// sort as runs began.
std::string JournalName(std::chrono::system_clock::time_point now) {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000;
  std::string fraction = std::to_string(micros);
  fraction.insert(0, 6 - fraction.size(), '0');
  const std::string stamp =
      UtcText(std::chrono::system_clock::to_time_t(now), true) + fraction + "Z";
  static std::mt19937 random{std::random_device{}()};
  constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string part;
  for (int i = 0; i < 8; ++i) part += Alphabet[random() % (sizeof Alphabet - 1)];
  return stamp + "-" + part + ".jsonl";
}

bool IsJournalName(const std::string& name) {
  return name.size() > 6 && name.compare(name.size() - 6, 6, ".jsonl") == 0 && name[0] != '.';
}

/// The journals of `folder` by name, oldest first, with their sizes.
std::vector<std::pair<std::string, platform::FileIdentity>> JournalFiles(const std::string& folder) {
  std::vector<std::pair<std::string, platform::FileIdentity>> journals;
  for (auto& entry : platform::filesIn(folder))
    if (IsJournalName(entry.first)) journals.push_back(std::move(entry));
  std::sort(journals.begin(), journals.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return journals;
}

/// Calls `each` with every line of the file at `path`, reading it in pieces.
template <typename Each>
bool ForEachLine(const std::string& path, Each each) {
  platform::File file;
  if (!file.open(path, platform::File::Mode::Read)) return false;
  std::string line;
  char buffer[65536];
  for (;;) {
    const std::int64_t n = file.read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    for (std::int64_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      each(line);
      line.clear();
    }
  }
  if (!line.empty()) each(line);
  return true;
}

/// What one line of a journal adds.
class JournalReader {
 public:
  JournalReader(JournalRun& run, std::vector<JournalFile>* files) : m_run(run), m_files(files) {}

  void read(const std::string& line) {
    const json record = json::parse(line, nullptr, false);
    if (!record.is_object()) return;
    try {
      take(record);
    } catch (const json::exception&) {
      // A record that does not read is passed over, as a cut line is.
    }
  }

 private:
  void take(const json& record) {
    if (record.contains("run")) {
      m_run.time = record.value("time", "");
      m_run.frontEnd = record.value("frontEnd", "");
      m_run.action = record.value("action", "");
      m_run.folder = PathFrom(record.value("folder", json()));
      m_run.target = PathFrom(record.value("target", json()));
      const json settings = record.value("settings", json::object());
      for (const auto& [name, value] : settings.items())
        if (value.is_string()) m_run.settings[name] = value.get<std::string>();
    } else if (record.contains("announce")) {
      announced(record);
    } else if (record.contains("intent")) {
      intended(record);
    } else if (record.contains("done")) {
      JournalFile* file = numbered(record["done"].get<long>());
      if (file == nullptr) return;
      file->done = true;
      file->error = record.value("error", 0);
      file->made = IdentityFrom(record.value("made", json()));
    } else if (record.contains("tag")) {
      if (JournalFile* file = numbered(record["tag"].get<long>())) file->tagged = true;
    } else if (record.contains("end")) {
      m_run.ended = true;
    } else if (record.contains("volume")) {
      m_run.volumes[record["volume"].get<std::uint64_t>()] = record.value("lasting", "");
    }
  }

  void announced(const json& record) {
    JournalOp op;
    if (!OpFromName(record.value("op", ""), op)) return;
    const std::string folder = PathFrom(record["announce"]);
    const std::string target = PathFrom(record.value("target", json()));
    const json entries = record.value("files", json::array());
    for (const json& entry : entries) {
      const std::string from = JoinPath(folder, PathFrom(entry[0]));
      const platform::FileIdentity source = IdentityFrom(entry[1]);
      ++m_run.files;
      m_announced[from] = {m_files != nullptr ? m_files->size() : 0, source};
      if (m_files == nullptr) continue;
      JournalFile file;
      file.op = op;
      file.from = from;
      file.toFolder = target;
      file.source = source;
      m_files->push_back(std::move(file));
    }
  }

  void intended(const json& record) {
    JournalFile file;
    if (!OpFromName(record.value("op", ""), file.op)) return;
    file.from = PathFrom(record["from"]);
    file.to = PathFrom(record["to"]);
    file.source = IdentityFrom(record.value("source", json()));
    file.targetFree = record.value("targetFree", true);
    file.toFolder = platform::folderOf(file.to);
    // An outcome record is intent and done in one.
    if (record.contains("error")) {
      file.done = true;
      file.error = record["error"].get<int>();
      if (file.error == 0) file.made = file.source;
    }
    const long number = record["intent"].get<long>();
    // The intent for an announced file completes it; one for a file that
    // the run itself put under an announced name is a file of its own.
    const auto announced = m_announced.find(file.from);
    if (announced != m_announced.end() && announced->second.second.sameFile(file.source)) {
      const std::size_t index = announced->second.first;
      m_announced.erase(announced);
      if (m_files == nullptr) return;
      (*m_files)[index] = std::move(file);
      m_numbers[number] = index;
      return;
    }
    ++m_run.files;
    if (m_files == nullptr) return;
    m_numbers[number] = m_files->size();
    m_files->push_back(std::move(file));
  }

  JournalFile* numbered(long number) {
    const auto found = m_numbers.find(number);
    if (found == m_numbers.end() || m_files == nullptr) return nullptr;
    return &(*m_files)[found->second];
  }

  JournalRun& m_run;
  std::vector<JournalFile>* m_files;
  std::unordered_map<long, std::size_t> m_numbers;
  /// Announced files that no intent has completed yet: where they are in
  /// the list, and what they were.
  std::unordered_map<std::string, std::pair<std::size_t, platform::FileIdentity>> m_announced;
};

}  // namespace

std::string JournalFolder() { return JoinPath(platform::stateFolder(), "runs"); }

JournalWriter::~JournalWriter() { finish(); }

bool JournalWriter::start(const std::string& folder, JournalRun run) {
  if (!platform::makeFolderTree(folder)) return false;
  const auto now = std::chrono::system_clock::now();
  run.time = UtcText(std::chrono::system_clock::to_time_t(now), false);
  for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
    m_path = JoinPath(folder, JournalName(now));
    m_file.createNew(m_path);
  }
  if (!m_file.isOpen()) return false;
  json settings = json::object();
  for (const auto& [name, value] : run.settings) settings[name] = PathJson(value);
  add(Line({{"run", 1},
            {"time", run.time},
            {"frontEnd", run.frontEnd},
            {"action", run.action},
            {"folder", PathJson(run.folder)},
            {"target", PathJson(run.target)},
            {"settings", settings}}));
  // Handed to the system but not flushed: the first record that must be on
  // disk takes it there, and a run that changes nothing never waits for it.
  write();
  PruneJournals(folder, KeptRuns, KeptJournalBytes, m_path);
  return isOpen();
}

void JournalWriter::announce(const std::string& folder, JournalOp op, const std::string& target,
                             const std::function<void(const AnnouncedFiles::Each&)>& files) {
  if (!isOpen()) return;
  // In records of a bounded size, so that a reader never holds a huge line,
  // each handed to the system as its group fills: a huge folder's
  // announcement is never held whole.
  constexpr std::size_t PerRecord = 1000;
  nameVolume(folder);
  const auto open = [&] {
    RecordText(m_pending, RecordText::PathBound(folder) + 32)
        .put("{\"announce\":")
        .path(folder)
        .put(",\"files\":[");
  };
  const auto close = [&] {
    RecordText(m_pending, RecordText::PathBound(target) + 48)
        .put("],\"op\":\"")
        .put(OpName(op))
        .put("\",\"target\":")
        .path(target)
        .put("}\n");
    added();
  };
  std::size_t inRecord = 0;
  open();
  files([&](std::string_view name, const platform::FileIdentity& identity) {
    if (inRecord == PerRecord) {
      close();
      open();
      inRecord = 0;
    }
    RecordText(m_pending, RecordText::PathBound(name) + RecordText::IdentityBound + 8)
        .put(inRecord++ == 0 ? "[" : ",[")
        .path(name)
        .put(',')
        .identity(identity)
        .put(']');
  });
  close();
  flush();
}

void JournalWriter::putFile(long number, JournalOp op, const std::string& from,
                            const std::string& to, const platform::FileIdentity& source,
                            std::string_view rest) {
  RecordText(m_pending, RecordText::PathBound(from) + RecordText::PathBound(to) +
                            RecordText::IdentityBound + rest.size() + 96)
      .put("{\"intent\":")
      .number(number)
      .put(",\"op\":\"")
      .put(OpName(op))
      .put("\",\"from\":")
      .path(from)
      .put(",\"to\":")
      .path(to)
      .put(",\"source\":")
      .identity(source)
      .put(rest);
}

long JournalWriter::intent(const JournalFile& file, bool durable) {
  const long number = m_next++;
  if (!isOpen()) return number;
  nameVolume(platform::folderOf(file.from));
  nameVolume(platform::folderOf(file.to));
  putFile(number, file.op, file.from, file.to, file.source,
          file.targetFree ? ",\"targetFree\":true}\n" : ",\"targetFree\":false}\n");
  if (durable)
    flush();
  else
    added();
  return number;
}

long JournalWriter::outcome(JournalOp op, const std::string& from, const std::string& to,
                            const platform::FileIdentity& source, int error) {
  const long number = m_next++;
  if (!isOpen()) return number;
  constexpr std::string_view Field = ",\"error\":";
  char rest[40];
  std::memcpy(rest, Field.data(), Field.size());
  char* end = std::to_chars(rest + Field.size(), rest + sizeof rest, error).ptr;
  *end++ = '}';
  *end++ = '\n';
  putFile(number, op, from, to, source, std::string_view(rest, static_cast<std::size_t>(end - rest)));
  added();
  return number;
}

void JournalWriter::done(long number, int error, const platform::FileIdentity& made) {
  if (!isOpen()) return;
  RecordText(m_pending, RecordText::IdentityBound + 80)
      .put("{\"done\":")
      .number(number)
      .put(",\"error\":")
      .number(error)
      .put(",\"made\":")
      .identity(made)
      .put("}\n");
  added();
}

void JournalWriter::tagged(long number) {
  if (!isOpen()) return;
  RecordText(m_pending, 48).put("{\"tag\":").number(number).put("}\n");
  added();
}

void JournalWriter::flush() {
  write();
  if (isOpen() && !m_file.flush()) m_file.close();
}

void JournalWriter::finish() {
  if (!isOpen()) return;
  // A run that changed no file has nothing to take back.
  if (m_next == 1) {
    m_file.close();
    platform::removeFile(m_path);
    return;
  }
  m_pending += "{\"end\":true}\n";
  flush();
  m_file.close();
}

void JournalWriter::add(const std::string& line) {
  m_pending += line;
  added();
}

void JournalWriter::added() {
  if (m_pending.size() >= WriteGroupBytes) write();
}

void JournalWriter::nameVolume(const std::string& folder) {
  if (!m_folders.insert(folder).second) return;
  const platform::VolumeName volume = platform::volumeNameOf(folder);
  if (volume.number == 0 || !m_volumes.insert(volume.number).second) return;
  add(Line({{"volume", volume.number}, {"lasting", volume.lasting}}));
}

void JournalWriter::write() {
  if (isOpen() && !m_pending.empty() && !m_file.append(m_pending)) m_file.close();
  m_pending.clear();
}

bool ReadJournal(const std::string& path, JournalRun& run, std::vector<JournalFile>& files) {
  run = {};
  run.path = path;
  JournalReader reader(run, &files);
  return ForEachLine(path, [&](const std::string& line) { reader.read(line); }) &&
         !run.time.empty();
}

std::vector<JournalRun> ListJournals(const std::string& folder) {
  std::vector<JournalRun> runs;
  for (const auto& [name, identity] : JournalFiles(folder)) {
    JournalRun run;
    run.path = JoinPath(folder, name);
    JournalReader reader(run, nullptr);
    if (ForEachLine(run.path, [&](const std::string& line) { reader.read(line); }) &&
        !run.time.empty())
      runs.push_back(std::move(run));
  }
  return runs;
}

void PruneJournals(const std::string& folder, std::size_t runs, long long bytes,
                   const std::string& keep) {
  auto journals = JournalFiles(folder);
  long long total = 0;
  for (const auto& journal : journals) total += journal.second.size;
  std::size_t count = journals.size();
  for (const auto& [name, identity] : journals) {
    if (count <= runs && total <= bytes) break;
    const std::string path = JoinPath(folder, name);
    if (path == keep) continue;
    if (!platform::removeFile(path).ok()) continue;
    --count;
    total -= identity.size;
  }
}
