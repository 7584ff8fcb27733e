#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// ID3v1 fields hold ISO-8859-1 by the format's convention, while the rest of
/// the program speaks UTF-8. These conversions are used only where field bytes
/// meet text: reading a field, and writing typed text into a block.

/// The well-formed UTF-8 sequence at the start of `text`: its length, 0 when
/// there is none (see utf8SequenceLength), and the code point it encodes.
struct Utf8Sequence {
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
};
Utf8Sequence firstUtf8Sequence(std::string_view text);

/// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
/// when `text` is empty or does not start with one (overlong forms,
/// surrogates and values above U+10FFFF are not well formed).
std::size_t utf8SequenceLength(std::string_view text);

/// True when `text` is well-formed UTF-8 throughout, as JSON texts must be.
bool isUtf8(std::string_view text);

/// Appends the UTF-8 form of a code point up to U+10FFFF.
void appendUtf8(std::string& text, std::uint32_t codePoint);

/// Field bytes as UTF-8. Bytes that already are well-formed UTF-8 with at
/// least one multi-byte sequence were written by a tagger that used UTF-8 and
/// are kept; anything else is taken as ISO-8859-1.
std::string fieldBytesToUtf8(std::string_view bytes);

/// UTF-8 text as ISO-8859-1 bytes, one byte per character; "?" for a
/// character beyond U+00FF and for each byte that is not well-formed UTF-8.
std::string utf8ToLatin1(std::string_view text);

/// True when every character of the UTF-8 `text` is one of ISO-8859-1
/// (U+0000 to U+00FF), so that a block can hold it faithfully.
bool fitsLatin1(std::string_view text);
