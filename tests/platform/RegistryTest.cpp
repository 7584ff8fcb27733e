// The registry store: every kind a value can have, as the store reads it.

#include <windows.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SettingsKey.h"

using platform::SettingsKey;

namespace {

/// A key of its own under HKEY_CURRENT_USER\Software for each test, removed
/// with everything in it afterwards, so that no test touches the settings of
/// the user running it.
class RegistryTest : public ::testing::Test {
 protected:
  // The random number keeps test runs at the same time from sharing a key. Nothing is created
  // here; the key appears with the first open that creates it or with storeRaw.
  RegistryTest() {
    std::mt19937 random{std::random_device{}()};
    m_top = L"Software\\Orvanta-test-" + std::to_wstring(random());
    // Narrowing character by character is right only because this path is plain ASCII.
    m_key = std::string(m_top.begin(), m_top.end()) + "\\Config";
  }
  // Deletes from the level above "Config", so that the parent goes too. The result is ignored, as
  // a test may not have created the key.
  ~RegistryTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_top.c_str()); }

  const std::string& key() const { return m_key; }

  /// Stores raw bytes of any kind under `name`, as another program may have.
  void storeRaw(const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
    HKEY handle = nullptr;
    const std::wstring path = m_top + L"\\Config";
    // Creates the key and its missing parents, or opens it if it is there, so a test can store a
    // value before any SettingsKey exists.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes, and zero bytes go with a null pointer.
    EXPECT_EQ(RegSetValueExW(handle, name, 0, type, data.empty() ? nullptr : data.data(),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(handle);
  }

  /// The kind and bytes stored under `name`, exactly as stored (RegGetValueW
  /// would add a terminating zero to a text).
  std::pair<DWORD, std::vector<BYTE>> stored(const wchar_t* name) {
    const std::wstring path = m_top + L"\\Config";
    HKEY handle = nullptr;
    DWORD type = REG_NONE;
    BYTE data[256];
    // In: the room in the buffer. Out: the number of bytes stored, which sets the length of the
    // result. A value over 256 bytes would fail the query.
    DWORD size = sizeof data;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &handle), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(handle, name, nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(handle);
    return {type, std::vector<BYTE>(data, data + size)};
  }

 private:
  std::wstring m_top;
  // The same key as m_top with "\Config" added, as the narrow text that SettingsKey::open takes.
  std::string m_key;
};

// The bytes of a text as the registry holds them, two for each wchar_t on Windows: "plain" gives
// 10 bytes, or 12 with its zero. The extra one may be read because c_str ends in a zero. Zeros
// inside the text are kept, since the length comes from size().
std::vector<BYTE> utf16(const std::wstring& text, bool withZero) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(bytes, bytes + (text.size() + (withZero ? 1 : 0)) * sizeof(wchar_t));
}

TEST_F(RegistryTest, EveryKindSurvivesACloseAndAnOpen) {
  const std::string texts[] = {"%A - %T", "C:\\sound\\\"x\"\\", "Ärger – 日本 🎵", "", "a\nb\r\nc"};
  const std::int32_t integers[] = {0, 1, -1, 42, INT32_MIN, INT32_MAX, -3};
  {
    // The inner scope ends this store before a second one reads, so the values must come from the
    // registry and not from anything the first object kept.
    SettingsKey store;
    ASSERT_TRUE(store.open(key(), true));
    for (std::size_t i = 0; i < std::size(texts); ++i)
      EXPECT_TRUE(store.writeText("T" + std::to_string(i), texts[i]));
    for (std::size_t i = 0; i < std::size(integers); ++i)
      EXPECT_TRUE(store.writeInteger("I" + std::to_string(i), integers[i]));
    store.close();
  }
  SettingsKey store;
  ASSERT_TRUE(store.open(key(), false));
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // Starts with a text that is not among those written, so a read that returns true without
    // setting it shows, above all for the empty text.
    std::string text = "stale";
    EXPECT_TRUE(store.readText("T" + std::to_string(i), text));
    EXPECT_EQ(text, texts[i]) << i;
  }
  for (std::size_t i = 0; i < std::size(integers); ++i) {
    // 7 is not among the integers written, for the same reason.
    std::int32_t value = 7;
    EXPECT_TRUE(store.readInteger("I" + std::to_string(i), value));
    EXPECT_EQ(value, integers[i]) << i;
  }
}

TEST_F(RegistryTest, WritesTextsWithoutATerminatingZeroAndIntegersAsDwords) {
  SettingsKey store;
  ASSERT_TRUE(store.open(key(), true));
  EXPECT_TRUE(store.writeText("NewName", "%A - é"));
  EXPECT_TRUE(store.writeText("Empty", ""));
  EXPECT_TRUE(store.writeInteger("SkipAsk", -1));
  store.close();
  // Compared with the bytes as stored: no zero at the end, and for the empty text no bytes at all.
  // The integer -1 is four bytes of 0xff.
  EXPECT_EQ(stored(L"NewName"), std::make_pair(DWORD{REG_SZ}, utf16(L"%A - \u00e9", false)));
  EXPECT_EQ(stored(L"Empty"), std::make_pair(DWORD{REG_SZ}, std::vector<BYTE>{}));
  EXPECT_EQ(stored(L"SkipAsk"),
            std::make_pair(DWORD{REG_DWORD}, std::vector<BYTE>{0xff, 0xff, 0xff, 0xff}));
}

TEST_F(RegistryTest, AbsentKeyOpensOnlyWithCreateWhichMakesItsParents) {
  SettingsKey store;
  EXPECT_FALSE(store.open(key(), false));
  std::string text;
  // After a failed open, reading and writing must fail too, without a key to work on.
  EXPECT_FALSE(store.readText("NewName", text));
  EXPECT_FALSE(store.writeText("NewName", "x"));
  ASSERT_TRUE(store.open(key(), true));
  store.close();
  // Opening without create succeeds now, so the key outlived the close.
  EXPECT_TRUE(store.open(key(), false));
}

TEST_F(RegistryTest, AbsentValues) {
  // Makes the key exist with a value of another name, so that the open succeeds and only the
  // values asked for are absent.
  storeRaw(L"Other", REG_DWORD, {1, 0, 0, 0});
  SettingsKey store;
  ASSERT_TRUE(store.open(key(), false));
  std::string text = "stale";
  // An absent text counts as read and gives the empty text, so a caller cannot tell it from a
  // stored empty one. An absent integer fails instead, since no number could stand for it.
  EXPECT_TRUE(store.readText("NewName", text));
  EXPECT_EQ(text, "");
  std::int32_t value = 0;
  EXPECT_FALSE(store.readInteger("CopyMoveRename", value));
}

/// How each stored kind reads as a text and as an integer.
struct KindRow {
  const char* what;
  DWORD type;
  std::vector<BYTE> data;
  // No value here means that the read must return false; what the variable passed in holds
  // afterwards is not checked.
  std::optional<std::string> text;
  std::optional<std::int32_t> integer;
};

// RegistryTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class RegistryKinds : public RegistryTest, public ::testing::WithParamInterface<KindRow> {};

TEST_P(RegistryKinds, ReadsOnlyWhatTheKindAllows) {
  const KindRow& row = GetParam();
  storeRaw(L"V", row.type, row.data);
  SettingsKey store;
  ASSERT_TRUE(store.open(key(), false));
  std::string text = "stale";
  std::int32_t value = 99;
  // Both reads are tried on the same stored value, so each row also shows that a text does not
  // read as a number nor a number as a text.
  EXPECT_EQ(store.readText("V", text), row.text.has_value());
  if (row.text) {
    EXPECT_EQ(text, *row.text);
  }
  EXPECT_EQ(store.readInteger("V", value), row.integer.has_value());
  if (row.integer) {
    EXPECT_EQ(value, *row.integer);
  }
}

// Texts end at their first zero, so "ab", zero, "cd" reads as "ab"; of three bytes only the first
// whole unit counts and the odd one is dropped. Integers are little-endian: fd ff ff ff is -3, and
// the two bytes 01 02 read as 0x0201, or 513, with the missing high bytes as zero. Five bytes are
// refused. The expandable text comes back with its %HOME% not replaced. Each row's first field
// becomes part of a test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RegistryKinds,
    ::testing::Values(
        KindRow{"TextWithItsZero", REG_SZ, utf16(L"plain", true), "plain", std::nullopt},
        KindRow{"TextWithoutZero", REG_SZ, utf16(L"plain", false), "plain", std::nullopt},
        KindRow{"TextWithAZeroInside", REG_SZ, utf16(std::wstring(L"ab\0cd", 5), true), "ab",
                std::nullopt},
        KindRow{"EmptyText", REG_SZ, {}, "", std::nullopt},
        KindRow{"OddByteCount", REG_SZ, {'a', 0, 'b'}, "a", std::nullopt},
        KindRow{"ExpandableTextAsStored", REG_EXPAND_SZ, utf16(L"%HOME%\\x", true), "%HOME%\\x",
                std::nullopt},
        KindRow{"Dword", REG_DWORD, {0x2a, 0, 0, 0}, std::nullopt, 42},
        KindRow{"NegativeDword", REG_DWORD, {0xfd, 0xff, 0xff, 0xff}, std::nullopt, -3},
        KindRow{"MostNegativeDword", REG_DWORD, {0, 0, 0, 0x80}, std::nullopt, INT32_MIN},
        KindRow{"ShortDword", REG_DWORD, {0x01, 0x02}, std::nullopt, 0x0201},
        KindRow{"DwordOfFiveBytes", REG_DWORD, {1, 0, 0, 0, 0}, std::nullopt, std::nullopt},
        KindRow{"BigEndianDword", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, std::nullopt, std::nullopt},
        KindRow{"Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt, std::nullopt},
        KindRow{"Binary", REG_BINARY, {1, 0, 0, 0}, std::nullopt, std::nullopt},
        KindRow{"TextList", REG_MULTI_SZ, utf16(std::wstring(L"a\0b\0", 4), true), std::nullopt,
                std::nullopt},
        // Of zero length, any kind reads as the empty text; an integer
        // without bytes holds no number.
        KindRow{"EmptyBinary", REG_BINARY, {}, "", std::nullopt},
        KindRow{"EmptyDword", REG_DWORD, {}, "", std::nullopt}),
    [](const ::testing::TestParamInfo<KindRow>& info) { return std::string(info.param.what); });

}  // namespace
