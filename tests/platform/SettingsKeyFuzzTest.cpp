// Load-save cycles over damaged stores: the files of store-corpus/, cut,
// spliced, salted with the store's own syntax and with huge lines, from a
// fixed seed so a failure repeats. Each cycle writes some of the program's
// values and checks that
//   - every line the save does not own is still there, byte for byte and in
//     its order (a line is owned when it stores, in the key's section, a
//     value of a name that was written; lines that continue it go with it),
//   - every value written reads back,
//   - the same writes again change nothing.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SettingsKey.h"
#include "tests/platform/SettingsKeyFixture.h"

using platform::SettingsKey;

namespace {

constexpr int Cycles = 600;

const char* const Names[] = {"NewName",    "SpacesNoChange", "SpacesRemove", "SpacesReplace",
                             "SpacesEdit", "CopyMoveRename", "SkipAsk",      "LogCheckBox",
                             "LogLabel",   "FromDir",        "ToDir",        "Extra"};

/// Pieces of the store's syntax that mutations put in.
const char* const Tokens[] = {"\"NewName\"=",
                              "\"newname\"=",
                              "\"SkipAsk\"=dword:",
                              "=hex(1):",
                              "=hex:",
                              "=hex(2):",
                              "00,",
                              "ff,\\",
                              ",\\",
                              "\\",
                              "\\\\",
                              "\"",
                              "\r",
                              "\n",
                              "\r\n",
                              "\n  ",
                              "=-",
                              "; ",
                              "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n",
                              "[HKEY_CURRENT_USER\\Software\\Other]\n",
                              "\xEF\xBB\xBF",
                              "\xFF\xFE",
                              "dword:0",
                              "@=",
                              "]"};

std::vector<std::string> corpus() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(STORE_CORPUS))
    files.push_back(testing_support::readFile(entry.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : m_random(seed) {}

  std::size_t below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
  }
  bool oneIn(std::size_t n) { return below(n) == 0; }

  std::string mutate(std::string data, const std::vector<std::string>& files) {
    for (std::size_t steps = 1 + below(6); steps-- > 0;) {
      const std::size_t at = below(data.size() + 1);
      switch (below(6)) {
        case 0: {  // a piece of another file
          const std::string& other = files[below(files.size())];
          const std::size_t from = below(other.size() + 1);
          data.insert(at, other, from, below(other.size() - from + 1));
          break;
        }
        case 1:
          if (oneIn(8))
            data.insert(at, 1, '\0');
          else
            data.insert(at, Tokens[below(std::size(Tokens))]);
          break;
        case 2:
          for (std::size_t n = 1 + below(16); n-- > 0;)
            data.insert(at, 1, static_cast<char>(below(256)));
          break;
        case 3:
          data.erase(at, below(64));
          break;
        case 4: {  // a line given twice
          const std::size_t start = data.rfind('\n', at == 0 ? 0 : at - 1);
          const std::size_t from = start == std::string::npos ? 0 : start + 1;
          const std::size_t end = data.find('\n', from);
          const std::string line =
              data.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
          data.insert(at, line);
          break;
        }
        case 5:
          if (oneIn(4)) data.insert(at, hugeLine());
          break;
      }
    }
    return data;
  }

  std::string hugeLine() {
    const std::size_t size = 100000 + below(300000);
    if (oneIn(2)) return "\n;" + std::string(size, 'x') + "\n";
    std::string line = "\n\"Huge\"=hex:";
    while (line.size() < size) line += oneIn(40) ? "00,\\\n  " : "00,";
    return line + "00\n";
  }

  /// A text as a user might store: plain, with quotes and backslashes,
  /// beyond ASCII, with line breaks and zero characters, sometimes long
  /// enough to be wrapped.
  std::string text() {
    static const char* const pieces[] = {"a",    "%A", " - ", "\"", "\\", "\\\"", "\xC3\xA9",
                                         "\r\n", "\n", "/",   ",",  "]",  "="};
    std::string out;
    for (std::size_t n = below(oneIn(5) ? 120 : 8); n-- > 0;) {
      // One piece more than the table: a zero character.
      const std::size_t piece = below(std::size(pieces) + 1);
      if (piece == std::size(pieces))
        out += '\0';
      else
        out += pieces[piece];
    }
    return out;
  }

  std::int32_t integer() { return static_cast<std::int32_t>(m_random()); }

 private:
  std::mt19937 m_random;
};

/// A value the cycle writes: a text or an integer.
struct Write {
  std::string name;
  std::optional<std::string> text;
  std::int32_t integer = 0;
};

/// The raw lines of a file, each with its line end ("\n", or none at the
/// end of the file).
std::vector<std::string> rawLines(const std::string& data) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < data.size();) {
    const std::size_t end = data.find('\n', start);
    const std::size_t next = end == std::string::npos ? data.size() : end + 1;
    lines.push_back(data.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string trimmed(std::string s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return s.substr(start);
}

/// The line without its line end.
std::string content(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool sameLetters(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

/// The lines of `data` that the writes may own and so need not keep.
std::vector<bool> ownable(const std::vector<std::string>& lines, const std::vector<Write>& writes) {
  const std::string ourKey = "HKEY_CURRENT_USER\\Software\\Orvanta\\Config";
  std::vector<bool> owned(lines.size(), false);
  bool inKey = false;
  bool goesOn = false;  // the line before was owned and ends in a backslash
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = content(lines[i]);
    if (i == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::string t = trimmed(line);
    if (goesOn && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      owned[i] = true;
    } else if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      inKey = sameLetters(trimmed(t.substr(1, t.size() - 2)), ourKey);
    } else if (inKey) {
      for (const Write& write : writes) {
        const std::string quoted = "\"" + write.name + "\"";
        if (t.size() > quoted.size() && sameLetters(t.substr(0, quoted.size()), quoted) &&
            trimmed(t.substr(quoted.size())).front() == '=')
          owned[i] = true;
      }
    }
    goesOn = owned[i] && !t.empty() && t.back() == '\\';
  }
  return owned;
}

/// Empty when every line of `before` that is not ownable is in `after`, in
/// its order; else the first line that is not.
std::optional<std::string> lostLine(const std::string& before, const std::string& after,
                                    const std::vector<Write>& writes) {
  const std::vector<std::string> old = rawLines(before);
  const std::vector<bool> owned = ownable(old, writes);
  const std::vector<std::string> now = rawLines(after);
  std::size_t at = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (owned[i]) continue;
    // The file's last line may have got a line end; a lone CR at the end of
    // the file is a line end too, made whole.
    const bool last = i + 1 == old.size();
    const auto same = [&](const std::string& line) {
      return line == old[i] || (last && content(line) == content(old[i]));
    };
    while (at < now.size() && !same(now[at])) ++at;
    if (at == now.size()) return old[i];
    ++at;
  }
  return std::nullopt;
}

bool endsInBackslash(const std::string& line) {
  const std::string t = trimmed(content(line));
  return !t.empty() && t.back() == '\\';
}

/// Empty when no line that the save added follows a line that ends in a
/// backslash, which a reader could take the new line to continue; else that
/// line. Only a value put in the place of an owned line that already stood
/// there may.
std::optional<std::string> addedAfterDangling(const std::string& before, const std::string& after,
                                              const std::vector<Write>& writes) {
  const std::vector<std::string> old = rawLines(before);
  const std::vector<bool> owned = ownable(old, writes);
  std::set<std::string> oldLines;
  for (const std::string& line : old) oldLines.insert(content(line));
  std::set<std::string> replacedAfter;  // dangling lines that an owned line followed
  for (std::size_t i = 1; i < old.size(); ++i)
    if (owned[i] && endsInBackslash(old[i - 1])) replacedAfter.insert(content(old[i - 1]));
  const std::vector<std::string> now = rawLines(after);
  // The save's own hex lines go on in lines that start with blanks; a key
  // added at the end is set off by a blank line, which at worst ends the
  // dangling value.
  for (std::size_t i = 1; i < now.size(); ++i)
    if (!oldLines.contains(content(now[i])) && now[i][0] != ' ' && !content(now[i]).empty() &&
        endsInBackslash(now[i - 1]) && !replacedAfter.contains(content(now[i - 1])))
      return now[i - 1];
  return std::nullopt;
}

class SettingsKeyFuzz : public SettingsKeyTest {};

TEST_F(SettingsKeyFuzz, LoadSaveKeepsForeignLinesAndReadsBackItsValues) {
  const std::vector<std::string> files = corpus();
  ASSERT_GE(files.size(), 5u);
  Mutator mutator(20261222);
  for (int cycle = 0; cycle < Cycles; ++cycle) {
    const std::string before = mutator.mutate(files[cycle % files.size()], files);
    writeStore(before);

    std::vector<Write> writes;
    for (const char* name : Names) {
      if (mutator.oneIn(3)) continue;
      Write write{name, std::nullopt, 0};
      if (mutator.oneIn(2))
        write.text = mutator.text();
      else
        write.integer = mutator.integer();
      writes.push_back(write);
    }
    const auto save = [&writes] {
      SettingsKey key;
      if (!key.open(Key, true)) return false;
      for (const Write& write : writes)
        if (write.text ? !key.writeText(write.name, *write.text)
                       : !key.writeInteger(write.name, write.integer))
          return false;
      key.close();
      return true;
    };
    ASSERT_TRUE(save()) << "cycle " << cycle;
    const std::string after = store();

    const std::optional<std::string> lost = lostLine(before, after, writes);
    ASSERT_FALSE(lost) << "cycle " << cycle << " lost the line [" << *lost << "]";
    const std::optional<std::string> dangling = addedAfterDangling(before, after, writes);
    ASSERT_FALSE(dangling) << "cycle " << cycle << " wrote after [" << *dangling << "]";

    SettingsKey key;
    ASSERT_TRUE(key.open(Key, false)) << "cycle " << cycle;
    for (const Write& write : writes) {
      if (write.text) {
        std::string text;
        ASSERT_TRUE(key.readText(write.name, text)) << "cycle " << cycle << " " << write.name;
        ASSERT_EQ(text, write.text->substr(0, write.text->find('\0')))
            << "cycle " << cycle << " " << write.name;
      } else {
        std::int32_t value = 0;
        ASSERT_TRUE(key.readInteger(write.name, value)) << "cycle " << cycle << " " << write.name;
        ASSERT_EQ(value, write.integer) << "cycle " << cycle << " " << write.name;
      }
    }
    key.close();

    ASSERT_TRUE(save());
    ASSERT_EQ(store(), after) << "cycle " << cycle << ": the same writes again changed the file";
  }
}

}  // namespace
