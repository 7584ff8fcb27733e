#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The registry editor's export text, as the POSIX settings store keeps it:
/// reading one value line and writing one back. Private to platform/.
namespace platform::regtext {

/// The kind of a value as its line gives it.
enum class Kind {
  Text,        // "Name"="text"
  Integer,     // "Name"=dword:0000002a (one to eight digits)
  Hex,         // "Name"=hex(N):..., "Name"=hex:... (N = -1)
  Deleted,     // "Name"=-, the registry editor's way of removing a value
  Unreadable,  // the name could be read, the data could not
};

struct Value {
  Kind kind = Kind::Unreadable;
  std::string text;                  // Text
  std::uint32_t integer = 0;         // Integer
  long hexType = -1;                 // Hex: N of hex(N), -1 for plain hex:
  std::vector<unsigned char> bytes;  // Hex
};

/// The first line of every file the registry editor writes.
inline constexpr const char* Header = "Windows Registry Editor Version 5.00";

/// The name of the section that a line such as "[HKEY_CURRENT_USER\A\B]"
/// opens ("HKEY_CURRENT_USER\A\B"), or false when the line opens none.
bool sectionName(const std::string& line, std::string& name);

/// True when `line` is a hex value line that goes on in the next line: the
/// registry editor ends such a line in a backslash.
bool continues(const std::string& line);

/// True when `line` can go on a hex list: leading blanks, then byte values
/// separated by commas, perhaps ended by a comma and a backslash. Only such a
/// line is joined to a continued hex value; a line that starts a value, a
/// section or a comment never is.
bool continuesHexList(const std::string& line);

/// True when `line` ends in a backslash: a reader may take the next line as
/// its continuation, so nothing new is written right after it.
bool endsInBackslash(const std::string& line);

/// Joins a continuation line to the line before it, as the registry editor
/// reads them: the backslash and the next line's leading blanks go.
void joinContinuation(std::string& line, const std::string& next);

/// Reads a value line, continuation lines joined into one. False when not
/// even the quoted name can be read; the line then belongs to nobody.
bool parseValueLine(const std::string& line, std::string& name, Value& value);

/// The lines that store a text: a quoted text, or hex(1) bytes (the text's
/// own bytes) when it holds a zero character or a line break, which a quoted
/// text cannot carry. Long hex values are wrapped as the registry editor does.
std::vector<std::string> formatText(const std::string& name, const std::string& text);
/// The line that stores a 32-bit integer as dword.
std::string formatInteger(const std::string& name, std::uint32_t value);

/// True when the names match as the registry matches them: letters a to z in
/// any case.
bool sameName(const std::string& a, const std::string& b);

}  // namespace platform::regtext
