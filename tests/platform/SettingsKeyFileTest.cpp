/*
 * Runs SettingsKey against store files in a private settings folder and checks both what it reads
 * and the exact lines a save leaves behind. The usual path is to put a file in place, open the key
 * with true, write values, close(), then compare the file's text and read it back through a key
 * opened with false. Written values reach the file with close(), and a key open for writing keeps
 * another open waiting until then, so successive keys get scopes of their own. Later tests cover
 * the file around the text: its mode, a symbolic link, a folder that refuses the save, and the
 * lock between two stores.
 */
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/SettingsKey.h"
#include "tests/platform/SettingsKeyFixture.h"

using platform::SettingsKey;
using testing_support::listNames;

namespace {

// A file as a hand edit or another tool may leave it: a byte-order mark, CR
// LF line ends, comments, garbage, a name without quotes, the key's section
// in other letters, other keys with values of the same names, a value given
// twice, a continued hex value and one continued past the end of the file.
const std::string Damaged =
    "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; kept by hand\r\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
    "\"NewName\"=\"not ours\"\r\n"
    "\r\n"
    "[hkey_current_user\\software\\orvanta\\config]\r\n"
    "\"NewName\"=\"%T\"\r\n"
    "this line means nothing\r\n"
    "SpacesEdit=\"-\"\r\n"
    "\"SkipAsk\"=dword:0001\r\n"
    "\"Unknown\"=hex(7):61,00,62,00,00,00\r\n"
    "\"LogLabel\"=hex(2):2f,74,6d,70,2f,\\\r\n"
    "  6c,6f,67,00\r\n"
    "\"CopyMoveRename\"=dword:00000001\r\n"
    "\"copymoverename\"=dword:00000002\r\n"
    "@=\"default\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config\\Sub]\r\n"
    "\"LogCheckBox\"=dword:00000000\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\r\n"
    "\"ToDir\"=\"/music\"\r\n"
    "\"FromDir\"=hex(1):2f,\\\r\n";

// Splits at LF alone, so a CR stays at the end of its line and comparisons also cover the line
// ends. A final LF adds no empty entry: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_F(SettingsKeyTest, DamagedFileKeepsWhatCanBeRead) {
  writeStore(Damaged);
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, false));
    std::string text;
    std::int32_t value = 0;
    EXPECT_TRUE(key.readText("NewName", text));
    EXPECT_EQ(text, "%T");
    EXPECT_TRUE(key.readText("SpacesEdit", text)) << "a name without quotes is no value of ours";
    // The text still held "%T" from the read before, so this also shows that reading a missing
    // value empties it. A missing integer is different: its read returns false.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(key.readInteger("SkipAsk", value)) << "fewer than eight digits, typed by hand";
    EXPECT_EQ(value, 1);
    // The list runs over two lines: 2f 74 6d 70 2f gives "/tmp/", 6c 6f 67 gives "log", and the
    // closing 00 is not part of the text.
    EXPECT_TRUE(key.readText("LogLabel", text));
    EXPECT_EQ(text, "/tmp/log");
    EXPECT_TRUE(key.readInteger("CopyMoveRename", value));
    EXPECT_EQ(value, 2) << "the later line for a value holds, names in any case";
    EXPECT_FALSE(key.readInteger("LogCheckBox", value)) << "a sub-key's values are not the key's";
    EXPECT_TRUE(key.readText("ToDir", text)) << "the key's second section counts too";
    EXPECT_EQ(text, "/music");
    EXPECT_FALSE(key.readText("FromDir", text)) << "continued past the end of the file";
    // The bytes are well formed, but the value is of type hex(7), which readText() does not accept
    // as a text.
    EXPECT_FALSE(key.readText("Unknown", text));
  }
  EXPECT_EQ(store(), Damaged) << "reading alone never writes";

  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    EXPECT_TRUE(key.writeText("NewName", "%A"));
    // The same number as before, yet the save must still rewrite the line, from 0001 to the full
    // eight digits.
    EXPECT_TRUE(key.writeInteger("SkipAsk", 1));
    EXPECT_TRUE(key.writeText("SpacesEdit", "_"));
    key.close();
  }
  const std::string after = store();
  EXPECT_EQ(after.compare(0, 3, "\xEF\xBB\xBF"), 0) << "the byte-order mark stays";
  // The expectation is the damaged file itself with three edits, so every other line, garbage and
  // foreign sections included, has to come back unchanged. The NewName of the other section has a
  // different text and is not matched below.
  std::vector<std::string> expected = linesOf(Damaged);
  for (std::string& line : expected) {
    if (line == "\"NewName\"=\"%T\"\r") line = "\"NewName\"=\"%A\"\r";
    if (line == "\"SkipAsk\"=dword:0001\r") line = "\"SkipAsk\"=dword:00000001\r";
  }
  // The new value goes at the end of the key's first section.
  const auto at = std::find(expected.begin(), expected.end(), "@=\"default\"\r");
  // Must stop the test here when nothing was found, as at + 1 is not valid for the end iterator.
  ASSERT_NE(at, expected.end());
  // This lands before the blank line that parts the sections. The new line ends in CR like its
  // neighbours.
  expected.insert(at + 1, "\"SpacesEdit\"=\"_\"\r");
  EXPECT_EQ(linesOf(after), expected) << after;

  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  std::string text;
  EXPECT_TRUE(key.readText("SpacesEdit", text));
  EXPECT_EQ(text, "_");
  EXPECT_TRUE(key.readText("LogLabel", text));
  EXPECT_EQ(text, "/tmp/log");
}

/// A hex value that ends in a backslash, and the line after it.
struct DanglingRow {
  const char* what;
  std::string file;
  /// A text value of the file that reads back after the save ("" for none).
  const char* keptName;
  const char* keptText;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's description in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const DanglingRow& row, std::ostream* out) { *out << row.what; }

class DanglingContinuation : public SettingsKeyTest,
                             public ::testing::WithParamInterface<DanglingRow> {};

TEST_P(DanglingContinuation, SwallowsNoLineAndPutsNothingNewAfterIt) {
  const DanglingRow& row = GetParam();
  writeStore(row.file);
  std::string text;
  // Read once before any save, so a value swallowed while loading is told apart from one lost
  // while writing.
  if (*row.keptName != '\0') {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, false));
    EXPECT_TRUE(key.readText(row.keptName, text));
    EXPECT_EQ(text, row.keptText);
  }
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    ASSERT_TRUE(key.writeText("NewName", "%A - %T"));
    ASSERT_TRUE(key.writeInteger("SkipAsk", 1));
    key.close();
  }
  // Every line of the file is still there, in its order, and no new line
  // follows one that ends in a backslash.
  const std::vector<std::string> before = linesOf(row.file);
  const std::vector<std::string> after = linesOf(store());
  // Counts the old lines found so far, in order. A line of the new file either is the next old one
  // or counts as added. In the first row five old lines must all be matched, and the two written
  // values are the added ones. A lost line stops the count for good, so the total falls short.
  std::size_t matched = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (matched < before.size() && after[i] == before[matched]) {
      ++matched;
      continue;
    }
    // back() is undefined on an empty string, hence the test for a blank line before.
    if (i > 0 && !after[i - 1].empty()) {
      EXPECT_NE(after[i - 1].back(), '\\') << "a new line after a dangling one:\n" << store();
    }
  }
  EXPECT_EQ(matched, before.size()) << "a line went missing:\n" << store();

  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  EXPECT_TRUE(key.readText("NewName", text));
  EXPECT_EQ(text, "%A - %T") << store();
  std::int32_t value = 0;
  EXPECT_TRUE(key.readInteger("SkipAsk", value));
  EXPECT_EQ(value, 1);
  if (*row.keptName != '\0') {
    EXPECT_TRUE(key.readText(row.keptName, text));
    EXPECT_EQ(text, row.keptText);
  }
}

// storeWith() already writes this section line once; a row adds it again to open the same section
// a second time.
const std::string OurKey = "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]";

// Each row puts something else after the unfinished hex line. Tests are named by index because the
// descriptions hold blanks and punctuation, which GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    NextLines, DanglingContinuation,
    ::testing::Values(
        DanglingRow{"a value of the user's own",
                    storeWith("\"Bin\"=hex:01,02,\\\n\"MyOwn\"=\"mine\""), "MyOwn", "mine"},
        DanglingRow{"a section of another key, with a value of our name",
                    storeWith("\"Bin\"=hex:01,\\\n[HKEY_CURRENT_USER\\Software\\Other]\n"
                              "\"NewName\"=\"not ours\""),
                    "", ""},
        DanglingRow{"a blank line and our key again",
                    storeWith("\"Bin\"=hex:01,\\\n\n" + OurKey + "\n\"MyOwn\"=\"mine\""), "MyOwn",
                    "mine"},
        DanglingRow{"a comment", storeWith("\"Bin\"=hex(2):41,\\\n; a note\n\"MyOwn\"=\"mine\""),
                    "MyOwn", "mine"},
        DanglingRow{"the end of the file", storeWith("\"MyOwn\"=\"mine\"\n\"Bin\"=hex:01,\\"),
                    "MyOwn", "mine"},
        DanglingRow{"a line that goes on, then the end of the file",
                    storeWith("\"MyOwn\"=\"mine\"\n\"Bin\"=hex:01,\\\n  02,\\"), "MyOwn", "mine"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(SettingsKeyTest, HexListGoesOnOnlyInLinesOfBytes) {
  writeStore(
      storeWith("\"A\"=hex(1):61,\\\n  62 , 63,\\\n\t64\n\"B\"=hex(1):61,\\\n"
                "\"C\"=\"c\"\n\"D\"=hex(1):61,\\\n  zz\n\"E\"=hex(1):61,\\\n62"));
  SettingsKey key;
  ASSERT_TRUE(key.open(Key, false));
  std::string text;
  EXPECT_TRUE(key.readText("A", text)) << "blanks, bytes and commas go on";
  EXPECT_EQ(text, "abcd");
  // An unfinished list fails as a whole: the byte 61 that B does have is not handed out as "a".
  EXPECT_FALSE(key.readText("B", text)) << "a value line ends it";
  EXPECT_TRUE(key.readText("C", text));
  EXPECT_EQ(text, "c");
  EXPECT_FALSE(key.readText("D", text)) << "no bytes: no continuation";
  EXPECT_FALSE(key.readText("E", text)) << "no leading blank: no continuation";
}

TEST_F(SettingsKeyTest, CreateAddsTheKeyToAFileOfOtherKeys) {
  const std::string other =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"A\"=\"b\"";
  writeStore(other);
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    key.writeInteger("SkipAsk", 1);
    key.close();
  }
  // The old text has no final line end, so the first "\n" completes its last line and the second
  // makes the blank line before the new section.
  EXPECT_EQ(
      store(),
      other + "\n\n[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n\"SkipAsk\"=dword:00000001\n");
}

TEST_F(SettingsKeyTest, WriteBackLeavesNoTemporaryFileAndKeepsTheMode) {
  writeStore(storeWith("\"NewName\"=\"old\""));
  chmod(storePath().c_str(), 0640);
  // The second round saves over a file that a save has written, with the lock file already there.
  for (int round = 0; round < 2; ++round) {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    key.writeText("NewName", "new" + std::to_string(round));
    key.close();
  }
  // The lock file stays after close(); a further name would be a leftover of the save.
  EXPECT_EQ(listNames(folder()), (std::vector<std::string>{"Config.reg", "Config.reg.lock"}));
  EXPECT_EQ(store(), storeWith("\"NewName\"=\"new1\""));
  struct stat st;
  ASSERT_EQ(stat(storePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SettingsKeyTest, StoreLinkedFromElsewhereStaysALink) {
  testing_support::TempDir elsewhere;
  testing_support::writeFile(elsewhere / "Config.reg", storeWith("\"NewName\"=\"old\""));
  std::filesystem::create_directories(folder());
  std::filesystem::create_symlink(elsewhere / "Config.reg", storePath());
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    key.writeText("NewName", "new");
    key.close();
  }
  // Renaming a new file onto the link's own path would turn it into a plain file and leave the
  // target with the old text.
  EXPECT_TRUE(std::filesystem::is_symlink(storePath()));
  EXPECT_EQ(testing_support::readFile(elsewhere / "Config.reg"), storeWith("\"NewName\"=\"new\""));
  EXPECT_EQ(listNames(elsewhere.path()), std::vector<std::string>{"Config.reg"});
}

TEST_F(SettingsKeyTest, FailedWriteBackLeavesTheOldFile) {
  const std::string old = storeWith("\"NewName\"=\"old\"\n\"SkipAsk\"=dword:00000001");
  writeStore(old);
  // Made now because nothing can be created in the folder once it is read-only.
  testing_support::writeFile(storePath() + ".lock", "");
  // The folder becomes read-only for its owner; root would write anyway, so
  // the store is used by an unprivileged user in a child process.
  const bool root = geteuid() == 0;
  if (root) {
    // Lets the other user pass through the home folder to reach the store.
    chmod(m_home.path().c_str(), 0755);
    for (const std::string& path : {folder(), storePath(), storePath() + ".lock"})
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  // Mode 0500 still allows listing and entering, but no creating, renaming or deleting. It does
  // not bar writing into an existing file, so the old text also shows that the save did not fall
  // back to that.
  chmod(folder().c_str(), 0500);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, since after setuid() the process may no longer change it. _exit()
    // skips the exit handlers and output buffers copied from the parent.
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    SettingsKey key;
    if (!key.open(Key, true)) _exit(2);
    if (!key.writeText("NewName", "new")) _exit(3);
    key.close();
    std::string text;
    // The same object must now show "old" from the file and not the "new" it was given before the
    // failed save.
    if (!key.open(Key, false) || !key.readText("NewName", text)) _exit(4);
    _exit(text == "old" ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Comes before the checks that can end the test early, as an ordinary owner could not delete the
  // files from a read-only folder.
  chmod(folder().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(store(), old);
  EXPECT_EQ(listNames(folder()), (std::vector<std::string>{"Config.reg", "Config.reg.lock"}));
}

TEST_F(SettingsKeyTest, OneStoreAfterAnotherSeesItsWrites) {
  {
    SettingsKey first;
    ASSERT_TRUE(first.open(Key, true));
    first.writeText("NewName", "first");
    first.writeInteger("SkipAsk", 1);
    first.close();
  }
  {
    SettingsKey second;
    ASSERT_TRUE(second.open(Key, true));
    std::string text;
    EXPECT_TRUE(second.readText("NewName", text));
    EXPECT_EQ(text, "first");
    second.writeText("NewName", "second");
    second.close();
  }
  SettingsKey third;
  ASSERT_TRUE(third.open(Key, false));
  std::string text;
  std::int32_t value = 0;
  EXPECT_TRUE(third.readText("NewName", text));
  EXPECT_EQ(text, "second");
  // The second store wrote only NewName, so this value shows that its save kept what it had not
  // touched.
  EXPECT_TRUE(third.readInteger("SkipAsk", value));
  EXPECT_EQ(value, 1);
}

TEST_F(SettingsKeyTest, SecondOpenWaitsForTheFirstClose) {
  SettingsKey first;
  ASSERT_TRUE(first.open(Key, true));
  first.writeInteger("Count", 1);

  // A second store opened from a thread takes the lock through its own open
  // file, so it waits as a second running copy would. It opens the lock file
  // right before it tries the lock, which inotify shows.
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The lock file exists by now, which the watch needs, and the first store's own open came too
  // early to be reported.
  ASSERT_GE(inotify_add_watch(watch, (storePath() + ".lock").c_str(), IN_OPEN), 0);
  std::int32_t seen = -1;
  std::thread second([&seen] {
    SettingsKey key;
    if (!key.open(Key, false) || !key.readInteger("Count", seen)) seen = -1;
  });
  pollfd ready{watch, POLLIN, 0};
  // Not an ASSERT: returning here would destroy a thread not yet joined, which ends the whole
  // program.
  EXPECT_EQ(poll(&ready, 1, 20000), 1) << "the second store never came to the lock";
  close(watch);
  // Give a second store that does not wait time to read what is stored
  // now (no key at all, since the first has not written yet); one that waits
  // sees only the values of the close.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  first.writeInteger("Count", 2);
  // Has to come before join(), or the second store would wait for the lock while this thread waits
  // for the second store. The join also makes it safe to read seen.
  first.close();
  second.join();
  EXPECT_EQ(seen, 2);
}

}  // namespace
