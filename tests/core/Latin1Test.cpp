#include <string>

#include <gtest/gtest.h>

#include "core/Latin1.h"

namespace {

TEST(Latin1, FieldBytesBecomeUtf8) {
  struct Row {
    std::string bytes;
    std::string text;
  };
  const Row rows[] = {
      {"", ""},
      {"Plain ASCII", "Plain ASCII"},
      {"Caf\xe9", "Caf\xc3\xa9"},                    // ISO-8859-1
      {"\xff\xa0\x80", "\xc3\xbf\xc2\xa0\xc2\x80"},  // the high half, byte by byte
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},                // already UTF-8: kept
      {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},          // a three-byte sequence
      {"\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e"},      // a four-byte sequence
      // Not well-formed UTF-8, so ISO-8859-1 after all:
      {"\xc3", "\xc3\x83"},                          // cut short
      {"\xc3\xa9\xe9", "\xc3\x83\xc2\xa9\xc3\xa9"},  // one good sequence, one stray byte
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},              // overlong "/"
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate
  };
  for (const Row& row : rows) EXPECT_EQ(fieldBytesToUtf8(row.bytes), row.text) << row.bytes;
}

TEST(Latin1, TypedTextBecomesOneBytePerCharacter) {
  struct Row {
    std::string text;
    std::string bytes;
  };
  const Row rows[] = {
      {"", ""},
      {"Plain ASCII", "Plain ASCII"},
      {"Caf\xc3\xa9", "Caf\xe9"},
      {"\xc3\xbf\xc2\xa0", "\xff\xa0"},
      {"5 \xe2\x82\xac", "5 ?"},           // the euro sign is not in ISO-8859-1
      {"\xe6\x97\xa5\xe6\x9c\xac", "??"},  // two characters, two question marks
      {"\xf0\x9d\x84\x9e!", "?!"},
      {"a\377b", "a?b"},        // a stray byte
      {"\xc0\xaf", "??"},       // overlong "/" never becomes "/"
      {"\xed\xa0\x80", "???"},  // a surrogate
      {"\xc3", "?"},            // cut short
  };
  for (const Row& row : rows) EXPECT_EQ(utf8ToLatin1(row.text), row.bytes) << row.text;
}

TEST(Latin1, SequenceLengthOfTheFirstCharacter) {
  EXPECT_EQ(utf8SequenceLength(""), 0u);
  EXPECT_EQ(utf8SequenceLength("ab"), 1u);
  EXPECT_EQ(utf8SequenceLength("\xc3\xa9x"), 2u);
  EXPECT_EQ(utf8SequenceLength("\xe2\x82\xac"), 3u);
  EXPECT_EQ(utf8SequenceLength("\xf0\x9d\x84\x9e"), 4u);
  EXPECT_EQ(utf8SequenceLength("\xa9"), 0u);
  EXPECT_EQ(utf8SequenceLength("\xe2\x82"), 0u);
  EXPECT_EQ(utf8SequenceLength("\xf4\x90\x80\x80"), 0u);  // above U+10FFFF
}

}  // namespace
