/*
 * Pins down how a SettingsKey turns texts and 32-bit integers into registry export text and back,
 * which stored forms each reader accepts, and in which folder the file lands. Tests go one of two
 * ways: they write through a key and check the file or a second key, or they put a store in place
 * with writeStore and read it through a key. A test that writes closes its key before it looks at
 * the result.
 */
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/SettingsKey.h"
#include "tests/platform/SettingsKeyFixture.h"

using platform::SettingsKey;
using testing_support::exists;

namespace {

// The values are read through a second key object, opened without create, so they must come from
// the stored file and not from the first object's memory.
TEST_F(SettingsKeyTest, EveryKindSurvivesACloseAndAnOpen) {
  // These need care in a quoted form: quotes, a backslash right before the closing quote,
  // non-ASCII text, an empty text and line breaks.
  const std::string texts[] = {"%A - %T", "C:\\sound\\\"x\"\\", "Ärger – 日本", "", "a\nb\r\nc"};
  const std::int32_t integers[] = {0, 1, -1, 42, INT32_MIN, INT32_MAX, -3};
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    for (std::size_t i = 0; i < std::size(texts); ++i)
      EXPECT_TRUE(key.writeText("T" + std::to_string(i), texts[i]));
    for (std::size_t i = 0; i < std::size(integers); ++i)
      EXPECT_TRUE(key.writeInteger("I" + std::to_string(i), integers[i]));
    key.close();
  }
  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // The old content makes a read that reports success but leaves its output alone fail, above
    // all for the empty text. The 7 below does the same for integers, as it is not among the
    // stored ones.
    std::string text = "stale";
    EXPECT_TRUE(key.readText("T" + std::to_string(i), text));
    EXPECT_EQ(text, texts[i]) << i;
  }
  for (std::size_t i = 0; i < std::size(integers); ++i) {
    std::int32_t value = 7;
    EXPECT_TRUE(key.readInteger("I" + std::to_string(i), value));
    EXPECT_EQ(value, integers[i]) << i;
  }
}

// Compares the whole file, so header, order of values, escaping and number format are all fixed.
// Integers are eight lower-case hex digits in two's complement: 42 becomes 0000002a and -1 becomes
// ffffffff.
TEST_F(SettingsKeyTest, WritesTheRegistryEditorsExportText) {
  SettingsKey key;
  ASSERT_TRUE(key.open(Key, true));
  key.writeText("NewName", "%A - %T");
  key.writeText("LogLabel", "/home/a\\b \"c\"");
  key.writeInteger("CopyMoveRename", 42);
  key.writeInteger("SkipAsk", -1);
  // The length of 4 keeps the zero byte and the "c" after it; without it the string would end at
  // "ab". Such a text is stored as hex bytes, with no terminator added.
  key.writeText("Zero", std::string("ab\0c", 4));
  key.close();
  EXPECT_EQ(store(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n"
            "\"NewName\"=\"%A - %T\"\n"
            "\"LogLabel\"=\"/home/a\\\\b \\\"c\\\"\"\n"
            "\"CopyMoveRename\"=dword:0000002a\n"
            "\"SkipAsk\"=dword:ffffffff\n"
            "\"Zero\"=hex(1):61,62,00,63\n");
}

TEST_F(SettingsKeyTest, LongHexValuesAreWrappedAndReadBack) {
  // The line break at the end forces the hex form. At two digits and a comma for each of the 101
  // bytes, the value takes some 300 characters and must be wrapped.
  const std::string text = std::string(100, 'x') + '\n';
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    key.writeText("Long", text);
    key.close();
  }
  const std::string file = store();
  // A wrapped line ends in a comma and a backslash, and the next starts with two spaces; 78 is the
  // hex code of "x".
  EXPECT_NE(file.find(",\\\n  78,"), std::string::npos) << file;
  for (std::size_t start = 0, end; (end = file.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 80u) << file.substr(start, end - start);
  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  std::string read;
  EXPECT_TRUE(key.readText("Long", read));
  EXPECT_EQ(read, text);
}

TEST_F(SettingsKeyTest, AbsentKeyOpensOnlyWithCreate) {
  SettingsKey key;
  EXPECT_FALSE(key.open(Key, false));
  EXPECT_FALSE(exists(folder())) << "a load must not make the folder";

  // The file now exists and even holds a value of the wanted name, but under another section, so
  // finding the file or the name is not enough.
  writeStore(
      "Windows Registry Editor Version "
      "5.00\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"NewName\"=\"x\"\n");
  EXPECT_FALSE(key.open(Key, false)) << "another key's section is not this key";
  std::string text;
  EXPECT_FALSE(key.readText("NewName", text)) << "a key that failed to open reads nothing";
}

TEST_F(SettingsKeyTest, CreateMakesThePrivateFolderAndTheKey) {
  setenv("XDG_CONFIG_HOME", (m_home / "deep/config").c_str(), 1);
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    key.close();
  }
  struct stat st;
  ASSERT_EQ(stat((m_home / "deep/config/Orvanta").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The section line is written although no value was set; it is what lets the open without create
  // below succeed.
  EXPECT_EQ(
      testing_support::readFile(m_home / "deep/config/Orvanta/Config.reg"),
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n");
  SettingsKey key;
  EXPECT_TRUE(key.open(Key, false)) << "an empty key is still a key";
}

TEST_F(SettingsKeyTest, HomeConfigWithoutXdgConfigHome) {
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  setenv("HOME", m_home.path().c_str(), 1);
  // An empty and a relative XDG_CONFIG_HOME both count as unset, so the store goes below HOME, and
  // no folder is made from the relative path.
  for (const char* xdg : {"", "relative/config"}) {
    setenv("XDG_CONFIG_HOME", xdg, 1);
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true)) << xdg;
    key.writeInteger("Where", 1);
    key.close();
    EXPECT_TRUE(exists(m_home / ".config/Orvanta/Config.reg")) << xdg;
    EXPECT_FALSE(exists(m_home / "relative"));
  }
  setenv("HOME", savedHome.c_str(), 1);
}

// The two readers treat absence differently: an absent text reads as empty and succeeds, while an
// absent integer fails. A caller can thus tell a missing integer from a stored 0, but not a
// missing text from an empty one.
TEST_F(SettingsKeyTest, AbsentValues) {
  writeStore(storeWith("\"Other\"=dword:00000001\n\"Gone\"=-"));
  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  std::string text = "stale";
  EXPECT_TRUE(key.readText("NewName", text));
  EXPECT_EQ(text, "");
  std::int32_t value = 0;
  EXPECT_FALSE(key.readInteger("CopyMoveRename", value));
  text = "stale";
  EXPECT_TRUE(key.readText("Gone", text)) << "a value the file deletes is absent";
  EXPECT_EQ(text, "");
  EXPECT_FALSE(key.readInteger("Gone", value));
}

/// How each stored form reads as a text and as an integer.
struct KindRow {
  // What follows the equals sign of the value V in the store.
  const char* line;
  // Without a value here the read must fail; the same goes for the integer.
  std::optional<std::string> text;
  std::optional<std::int32_t> integer;
};

class SettingsKeyKinds : public SettingsKeyTest, public ::testing::WithParamInterface<KindRow> {};

TEST_P(SettingsKeyKinds, ReadsOnlyWhatTheKindAllows) {
  const KindRow& row = GetParam();
  writeStore(storeWith(std::string("\"Before\"=\"ok\"\n\"V\"=") + row.line +
                       "\n\"After\"=dword:00000005"));
  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  std::string text = "stale";
  std::int32_t value = 99;
  EXPECT_EQ(key.readText("V", text), row.text.has_value());
  // The output is compared only when the read should succeed; what a failed read leaves in it is
  // not laid down here.
  if (row.text) {
    EXPECT_EQ(text, *row.text);
  }
  EXPECT_EQ(key.readInteger("V", value), row.integer.has_value());
  if (row.integer) {
    EXPECT_EQ(value, *row.integer);
  }
  // A value that cannot be read spoils no other.
  EXPECT_TRUE(key.readText("Before", text));
  EXPECT_EQ(text, "ok");
  EXPECT_TRUE(key.readInteger("After", value));
  EXPECT_EQ(value, 5);
}

// Quoted, hex(1) and hex(2) forms read as texts only, dword and hex(4) as integers only. Hex texts
// end at their first zero byte, so 61,62,00,63,64 gives "ab", and %HOME% comes back unexpanded.
// Hex(4) is little-endian and may be short: 01,02 gives 0x0201, which is 513, but five bytes are
// refused. DWORD:FFFFFFFD shows that case does not matter and that the top bit is the sign, giving
// -3. Unlike an absent value, an unreadable one fails as a text too.
INSTANTIATE_TEST_SUITE_P(
    Forms, SettingsKeyKinds,
    ::testing::Values(
        KindRow{"\"plain\"", "plain", std::nullopt}, KindRow{"\"\"", "", std::nullopt},
        KindRow{"dword:0000002a", std::nullopt, 42}, KindRow{"DWORD:FFFFFFFD", std::nullopt, -3},
        KindRow{"dword:80000000", std::nullopt, INT32_MIN},
        // Fewer digits, as people type them by hand.
        KindRow{"dword:0", std::nullopt, 0}, KindRow{"dword:2a", std::nullopt, 42},
        KindRow{"dword:fffffff", std::nullopt, 0x0fffffff},
        KindRow{"hex(2):25,48,4f,4d,45,25,00", "%HOME%", std::nullopt},
        KindRow{"hex(1):61,62,00,63,64", "ab", std::nullopt}, KindRow{"hex(1):", "", std::nullopt},
        KindRow{"hex(4):2a,00,00,00", std::nullopt, 42},
        KindRow{"hex(4):01,02", std::nullopt, 0x0201},
        KindRow{"hex(4):01,00,00,00,00", std::nullopt, std::nullopt},
        KindRow{"hex:01,00,00,00", std::nullopt, std::nullopt},
        KindRow{"hex(7):61,00,00,00", std::nullopt, std::nullopt},
        KindRow{"hex(b):01,00,00,00,00,00,00,00", std::nullopt, std::nullopt},
        // Lines that cannot be read: the value is there but unreadable.
        KindRow{"dword:0000002a0", std::nullopt, std::nullopt},
        KindRow{"dword:0000zz2a", std::nullopt, std::nullopt},
        KindRow{"dword:", std::nullopt, std::nullopt},
        KindRow{"\"no end", std::nullopt, std::nullopt},
        KindRow{"\"bad \\escape\"", std::nullopt, std::nullopt},
        KindRow{"\"text\" trailing", std::nullopt, std::nullopt},
        KindRow{"hex(2):4g,00", std::nullopt, std::nullopt},
        KindRow{"hex(2):41,", std::nullopt, std::nullopt},
        KindRow{"hex(2):123", std::nullopt, std::nullopt},
        KindRow{"hex(q):41", std::nullopt, std::nullopt},
        KindRow{"garbage", std::nullopt, std::nullopt}, KindRow{"", std::nullopt, std::nullopt}));

}  // namespace
