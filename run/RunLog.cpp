/*
 * Writes a log as lines of text between a framed header and footer, and holds the escaping that
 * keeps an event on one line, along with its inverse. A successful create comes first; until then,
 * and again after the footer or a failed write, the writing methods return without doing anything.
 * Each line goes through writeLine, which on failure stores the file's error and ends the log.
 */
#include "run/RunLog.h"

#include <cstddef>
#include <string_view>

#include "platform/FileSystem.h"

namespace {

constexpr std::size_t LineWidth = 54;

// Parentheses matter: with braces the two values would be taken as a list of two characters.
const std::string Stars(LineWidth, '*');

/// `text` centred between an asterisk at each end; an odd blank goes right.
std::string FramedLine(std::string_view text) {
  const std::size_t inner = LineWidth - 2;
  // Text wider than the inside gets no padding and makes the line longer, where a plain
  // subtraction would wrap around. A text of 49 characters leaves 3 blanks, 1 to its left and 2 to
  // its right.
  const std::size_t padding = text.size() < inner ? inner - text.size() : 0;
  std::string line(1, '*');
  line.append(padding / 2, ' ').append(text).append(padding - padding / 2, ' ').append(1, '*');
  return line;
}

/// The short date and the long time; at midnight exactly the date alone.
std::string Stamp(const platform::DateTime& now) {
  const std::string date = platform::shortDateText(now);
  if (now.hour == 0 && now.minute == 0 && now.second == 0) return date;
  return date + " " + platform::longTimeText(now);
}

/// "\x" and the two upper-case hex digits of `byte`.
std::string HexEscape(unsigned char byte) {
  constexpr char Digits[] = "0123456789ABCDEF";
  return {'\\', 'x', Digits[byte >> 4], Digits[byte & 0x0F]};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EscapedLogText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, since where char is signed a UTF-8 byte from 0x80 up would be negative and pass
    // for a control character below 0x20.
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : '\0');
    if (byte == '\n') {
      escaped += "\\n";
    } else if (byte == '\r') {
      escaped += "\\r";
    } else if (byte == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      // The UTF-8 form of the control characters U+0080 to U+009F: both bytes are escaped, so C2
      // 85 becomes "\xC2\x85", and the second is skipped.
      escaped += HexEscape(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escaped += HexEscape(byte) + HexEscape(next);
      ++i;
    } else if (byte == '\\' && platform::PathSeparator != '\\') {
      // Doubled so that a name holding a backslash and an "n" does not read back as a line break.
      escaped += "\\\\";
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

std::string UnescapedLogText(std::string_view text) {
  // Where the backslash separates paths, the log writes names as they are.
  if (platform::PathSeparator == '\\') return std::string(text);
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || next == '\0') {
      plain += text[i];
      continue;
    }
    ++i;
    if (next == 'n') {
      plain += '\n';
    } else if (next == 'r') {
      plain += '\r';
    } else if (next == 't') {
      plain += '\t';
    } else if (next == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // "\x1B" gives 1 * 16 + 11 = 27; a character beyond ASCII comes back byte by byte.
      plain += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      // "\\", and any other escape the writer never makes, keep the second
      // character.
      plain += next;
    }
  }
  return plain;
}

bool NamesAnMp3File(std::string_view path) {
  constexpr std::string_view suffix = ".mp3";
  if (path.size() < suffix.size()) return false;
  const std::string_view end = path.substr(path.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c = end[i];
    // Folds ASCII letters alone, so the result does not depend on the locale.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != suffix[i]) return false;
  }
  return true;
}

bool RunLog::create(const std::string& path) {
  m_writeError = 0;
  // A log path that names an MP3 file, itself or through a link, would
  // replace a song with the log.
  m_open =
      !NamesAnMp3File(path) && !NamesAnMp3File(platform::resolvedPath(path)) && m_file.create(path);
  return m_open;
}

void RunLog::writeHeader() {
  if (!m_open) return;
  writeLine(Stars);
  writeLine(FramedLine("Orvanta v2.0"));
  writeLine(Stars);
  writeLine("Log file from " + Stamp(m_clock.now()));
  writeLine("");
}

void RunLog::writeEvent(const std::string& text) {
  if (!isOpen()) return;
  writeLine(platform::longTimeText(m_clock.now()) + ": " + EscapedLogText(text));
}

void RunLog::writeEvent(std::initializer_list<std::string_view> pieces) {
  if (!isOpen()) return;
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  // Joined before escaping, so a two-byte character split between pieces is still recognised.
  writeEvent(text);
}

void RunLog::writeFooterAndClose() {
  if (!m_open) return;
  writeLine("");
  writeLine("Log file end: " + Stamp(m_clock.now()));
  writeLine(Stars);
  writeLine(FramedLine("Orvanta v2.0 by the Orvanta developers"));
  writeLine(FramedLine("orvanta@example.org - https://orvanta.example.org"));
  writeLine(Stars);
  // Tested again because a footer line that failed has already closed the file and stored its
  // error, which must stay.
  if (m_open && !m_file.close()) m_writeError = m_file.error();
  m_open = false;
}

void RunLog::writeLine(const std::string& line) {
  if (!m_open) return;
  if (m_file.writeLine(line)) return;
  // Read before the close, which could otherwise replace the error of the write.
  m_writeError = m_file.error();
  m_file.close();
  m_open = false;
}
