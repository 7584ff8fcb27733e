/*
 * Checks the folder functions on POSIX against real folders, links and environment variables. The
 * current folder and HOME belong to the whole process, so tests that change them put them back:
 * one by hand, the others through a scoped object whose destructor restores the variable. What a
 * permission forbids is tried in a child process under another user, because root passes
 * permission checks.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "tests/support/PosixFixtures.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;
using Names = std::vector<std::string>;

/// Sets an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  // A null value removes the variable for the length of the scope.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      // Copied, because the text getenv points to may change or go away with the setenv or
      // unsetenv below.
      m_old = old;
      m_had = true;
    }
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }
  // A copy would restore the variable a second time, at the end of its own scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::string m_old;
  // Tells a variable that was set to an empty text from one that was not set at all; only the
  // first is set again.
  bool m_had = false;
};

TEST(Folders, CurrentFolderIsAFolderText) {
  TempDir dir;
  // With a null buffer getcwd allocates the text itself, hence the free at the end.
  char* saved = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(platform::currentFolder(), dir.path());
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(platform::currentFolder(), "/");
  ASSERT_EQ(chdir(saved), 0);
  std::free(saved);
}

TEST(Folders, HomeFolderFromTheEnvironmentElseThePasswordFile) {
  {
    // The separator at the end of HOME must not appear in the result.
    ScopedEnv home("HOME", "/home/someone/");
    EXPECT_EQ(platform::homeFolder(), "/home/someone");
  }
  {
    // Without HOME the answer depends on the machine, so only its form is checked: not empty, and
    // absolute.
    ScopedEnv home("HOME", nullptr);
    const std::string found = platform::homeFolder();
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(found.front(), '/');
  }
}

// The log's path before anything is stored, and for a stored one that cannot
// be read: the home folder's Orvanta.log, also when home is the root.
TEST(Folders, LogPathsAreOrvantaLogInTheHomeFolder) {
  {
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(platform::startLogPath(), "/home/someone/Orvanta.log");
    EXPECT_EQ(platform::fallbackLogPath(), "/home/someone/Orvanta.log");
  }
  // The root already ends in a separator, so joining must not give "//Orvanta.log".
  ScopedEnv home("HOME", "/");
  EXPECT_EQ(platform::startLogPath(), "/Orvanta.log");
}

TEST(Folders, CanEnterOnlyFoldersThatOpen) {
  TempDir dir;
  // Lets other users pass through the temporary folder, so that the 0700 on "closed" is what stops
  // the child below.
  chmod(dir.path().c_str(), 0755);
  writeFile(dir / "file.mp3", "x");
  mkdir((dir / "closed").c_str(), 0700);
  ASSERT_EQ(symlink(dir.path().c_str(), (dir / "link").c_str()), 0);
  EXPECT_TRUE(platform::canEnter(dir.path()));
  EXPECT_TRUE(platform::canEnter("/"));
  EXPECT_TRUE(platform::canEnter(dir / "link"));
  EXPECT_FALSE(platform::canEnter(dir / "file.mp3"));
  EXPECT_FALSE(platform::canEnter(dir / "missing"));
  const int closed = platform_testing::asNobody([&] { return platform::canEnter(dir / "closed"); });
  // Checked only if the child could switch users, which needs root. A result of 0 is canEnter's
  // false.
  if (closed != platform_testing::CannotDropPrivileges) {
    EXPECT_EQ(closed, 0);
  }
}

TEST(Folders, SubfoldersSortedByBytesWithLinksAndOddNames) {
  TempDir dir;
  for (const char* name : {"b", "a", "C", ".hidden", "\xff-not-utf8", "\xc3\xa9t\xc3\xa9"})
    mkdir((dir / name).c_str(), 0755);
  ASSERT_EQ(symlink("a", (dir / "link-to-a").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  writeFile(dir / "file", "x");
  // Order by unsigned byte: '.' is 0x2e, 'C' 0x43, 'a' 0x61, then 0xc3 and 0xff. Compared as
  // signed characters the last two would come first. The plain file and the dangling link are left
  // out, while the link to a folder stays under its own name.
  EXPECT_EQ(platform::subfolders(dir.path()),
            (Names{".hidden", "C", "a", "b", "link-to-a", "\xc3\xa9t\xc3\xa9", "\xff-not-utf8"}));
  EXPECT_EQ(platform::subfolders(dir / "missing"), Names{});
}

}  // namespace
