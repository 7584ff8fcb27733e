#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/TextFile.h"

/// `text` as an event line holds it, so that every event stays one line and
/// a reader gets the text back byte for byte:
/// - line feed, carriage return and tab become "\n", "\r" and "\t";
/// - every other byte below 0x20, and DEL (0x7F), becomes "\x" and two
///   upper-case hex digits ("\x01", "\x7F");
/// - a C1 control (U+0080 to U+009F, the UTF-8 bytes C2 80 to C2 9F) becomes
///   "\xC2" and "\x" with the hex digits of its second byte ("\xC2\x85"):
///   readers that know Unicode break lines at U+0085;
/// - a backslash becomes "\\" where it is an ordinary character of a name,
///   i.e. where the path separator is not the backslash. Where it is the
///   separator, names hold no backslash and no control character, so a text
///   that names a file never needs an escape, and backslashes stay single;
/// - every other byte, those of text that is not UTF-8 included, stays.
std::string EscapedLogText(std::string_view text);

/// The text back from its escaped form in an event line.
std::string UnescapedLogText(std::string_view text);

/// True when the last element of `path` matches "*.mp3", letters in any case,
/// as the walk matches it.
bool NamesAnMp3File(std::string_view path);

/// The run log of one batch run: header, event lines, footer, each line ended
/// by CR LF. A log that fails to take a line is dropped for the rest of the
/// run, so a full disk never stops the run itself.
class RunLog {
 public:
  explicit RunLog(const platform::Clock& clock) : m_clock(clock) {}

  /// Creates the log at `path`, replacing a file of that name. Refuses a path
  /// that names anything but a regular file, or that names an MP3 file.
  bool create(const std::string& path);
  /// The platform's error code of a create that failed.
  int createError() const { return m_file.error(); }
  /// True from a successful create until the footer, or until a line failed.
  bool isOpen() const { return m_open; }
  /// The platform's error code of the line or the close that failed after
  /// the log was created, so the log is cut short; 0 while none has.
  int writeError() const { return m_writeError; }

  /// The banner, "Log file from " and the stamp, and an empty line.
  void writeHeader();
  /// One event line: the time of day, ": " and `text`, escaped.
  void writeEvent(const std::string& text);
  /// The same with `pieces` one after another as the text, put together
  /// only while the log is open.
  void writeEvent(std::initializer_list<std::string_view> pieces);
  /// An empty line, "Log file end: " and the stamp, the credits; then closes.
  void writeFooterAndClose();

 private:
  void writeLine(const std::string& line);

  const platform::Clock& m_clock;
  platform::TextFile m_file;
  bool m_open = false;
  int m_writeError = 0;
};
