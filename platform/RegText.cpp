/*
 * Turns lines of registry export text into names and typed values, and values back into lines. The
 * readers work on a view of the line and cut off its front what they have recognised: the quoted
 * name, the equals sign, then the data, whose first characters choose the kind. A wrapped hex
 * value has to be made one line first: continues() and continuesHexList() decide whether two lines
 * belong together, joinContinuation() merges them, and parseValueLine() reads the result. The
 * formatters write what these readers accept, wrapped lines included. No state is kept between
 * calls.
 */
#include "platform/RegText.h"

#include <cstddef>
#include <string_view>

namespace platform::regtext {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

/// Takes `prefix` off the front of `s`, letters in any case.
bool takePrefix(std::string_view& s, std::string_view prefix) {
  // `prefix` has to be given in lower case, since only the characters of `s` are folded. On a
  // mismatch `s` stays whole, so the caller can try another prefix.
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != prefix[i]) return false;
  s.remove_prefix(prefix.size());
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// A quoted string at the front of `s`, with \\ and \" as its only escapes;
/// `s` is left after the closing quote.
bool takeQuoted(std::string_view& s, std::string& out) {
  if (s.empty() || s.front() != '"') return false;
  out.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      // A backslash before any other character, or as the last one, makes the string unreadable
      // instead of being taken literally.
      if (i + 1 == s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return false;
      out += s[++i];
    } else {
      out += c;
    }
  }
  return false;
}

/// Comma-separated byte values of one or two hex digits; nothing at all is
/// an empty value.
bool parseBytes(std::string_view s, std::vector<unsigned char>& bytes) {
  bytes.clear();
  s = trimmed(s);
  if (s.empty()) return true;
  while (true) {
    const std::size_t comma = s.find(',');
    const std::string_view item = trimmed(s.substr(0, comma));
    // An empty item fails too, so "61,,62" and a list that ends in a comma are refused.
    if (item.empty() || item.size() > 2) return false;
    int byte = 0;
    for (char c : item) {
      const int digit = hexDigit(c);
      if (digit < 0) return false;
      byte = byte * 16 + digit;
    }
    bytes.push_back(static_cast<unsigned char>(byte));
    if (comma == std::string_view::npos) return true;
    s.remove_prefix(comma + 1);
  }
}

Value parseData(std::string_view data) {
  // Starts as Unreadable, and the kind is set only once the data have been read to the end, so
  // each early return reports unreadable data.
  Value value;
  if (data == "-") {
    value.kind = Kind::Deleted;
  } else if (!data.empty() && data.front() == '"') {
    if (takeQuoted(data, value.text) && trimmed(data).empty()) value.kind = Kind::Text;
  } else if (takePrefix(data, "dword:")) {
    // The registry editor writes eight digits; people typing by hand write
    // fewer, and "dword:0" means 0.
    if (data.empty() || data.size() > 8) return value;
    std::uint32_t n = 0;
    for (char c : data) {
      const int digit = hexDigit(c);
      if (digit < 0) return value;
      n = n * 16 + static_cast<std::uint32_t>(digit);
    }
    value.integer = n;
    value.kind = Kind::Integer;
  } else if (takePrefix(data, "hex")) {
    if (takePrefix(data, "(")) {
      const std::size_t close = data.find(')');
      // Refuses "hex()", a missing bracket and a type of more than eight digits. For
      // "hex(2):61,00" `close` is 1, the type is 2 and ":61,00" is left for the bytes.
      if (close == 0 || close == std::string_view::npos || close > 8) return value;
      long type = 0;
      for (char c : data.substr(0, close)) {
        const int digit = hexDigit(c);
        if (digit < 0) return value;
        type = type * 16 + digit;
      }
      value.hexType = type;
      data.remove_prefix(close + 1);
    }
    if (takePrefix(data, ":") && parseBytes(data, value.bytes)) value.kind = Kind::Hex;
  }
  return value;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

/// The hex(N) lines the registry editor writes: lines of at most 80
/// characters, each but the last ending in ",\", the next indented by two.
std::vector<std::string> hexLines(const std::string& name, int type, const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::vector<std::string> lines{quoted(name) + "=hex(" + std::to_string(type) + "):"};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A plain char may be negative for bytes from 0x80 on, which would index before the digit
    // table.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    std::string item{digits[byte >> 4], digits[byte & 15]};
    if (i + 1 < bytes.size()) item += ',';
    // 79 leaves room for the backslash. An indented line holds 25 bytes with their commas, 2 + 25
    // * 3 = 77 characters; another three would make 80, so it wraps. The size test keeps a line of
    // bare indentation from being wrapped again.
    if (lines.back().size() + item.size() > 79 && lines.back().size() > 2) {
      lines.back() += '\\';
      lines.emplace_back("  ");
    }
    lines.back() += item;
  }
  return lines;
}

}  // namespace

bool sectionName(const std::string& line, std::string& name) {
  const std::string_view s = trimmed(line);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
  name = trimmed(s.substr(1, s.size() - 2));
  return true;
}

bool continues(const std::string& line) {
  std::string_view s = trimmed(line);
  if (s.empty() || s.back() != '\\') return false;
  std::string name;
  // The name is read properly first, so a quoted text or a comment that merely ends in a backslash
  // does not count as continued.
  if (!takeQuoted(s, name)) return false;
  s = trimmed(s);
  if (!takePrefix(s, "=")) return false;
  s = trimmed(s);
  return takePrefix(s, "hex");
}

bool continuesHexList(const std::string& line) {
  if (line.empty() || !isBlank(line.front())) return false;
  std::string_view s = trimmed(line);
  // The backslash goes before the comma, as they stand in that order at the line's end: "
  // 6c,6f,\" becomes "6c,6f". parseBytes() would refuse the comma left over.
  if (!s.empty() && s.back() == '\\') s = trimmed(s.substr(0, s.size() - 1));
  if (!s.empty() && s.back() == ',') s.remove_suffix(1);
  std::vector<unsigned char> bytes;
  return !s.empty() && parseBytes(s, bytes);
}

bool endsInBackslash(const std::string& line) {
  const std::string_view s = trimmed(line);
  return !s.empty() && s.back() == '\\';
}

void joinContinuation(std::string& line, const std::string& next) {
  while (!line.empty() && isBlank(line.back())) line.pop_back();
  // Removes the backslash without testing for it, so `line` must end in one, blanks aside.
  // `"a"=hex(1):61,\` and "  0a" become `"a"=hex(1):61,0a`.
  line.pop_back();
  std::size_t start = 0;
  while (start < next.size() && isBlank(next[start])) ++start;
  line.append(next, start, std::string::npos);
}

bool parseValueLine(const std::string& line, std::string& name, Value& value) {
  std::string_view s = trimmed(line);
  if (!takeQuoted(s, name)) return false;
  s = trimmed(s);
  if (!takePrefix(s, "=")) return false;
  // Unreadable data still count as success: the name is known, and value.kind tells the caller
  // that the data are not.
  value = parseData(trimmed(s));
  return true;
}

std::vector<std::string> formatText(const std::string& name, const std::string& text) {
  // The length is given because the set itself starts with a zero character, which would otherwise
  // end it. "a", line feed, "b" is stored as hex(1):61,0a,62.
  if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
    return hexLines(name, 1, text);
  return {quoted(name) + '=' + quoted(text)};
}

std::string formatInteger(const std::string& name, std::uint32_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string hex(8, '0');
  // Filled from the right, four bits a step, so leading zeros stay: 42 puts "a" in place 7 and "2"
  // in place 6, giving 0000002a.
  for (int i = 7; i >= 0; --i, value >>= 4) hex[static_cast<std::size_t>(i)] = digits[value & 15];
  return quoted(name) + "=dword:" + hex;
}

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Bytes outside A to Z have to match exactly, so accented letters in different case make
  // different names.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace platform::regtext
