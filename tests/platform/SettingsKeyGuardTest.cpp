// The store against what may stand where it expects its files: a FIFO, a
// device, a huge file, a lock that a stuck process holds, and a save that is
// killed half way. Each case runs in a child process, so a store that hangs
// or runs away fails the test instead of stopping the suite, and a store
// that turned read-only does so in the child alone.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SettingsKey.h"
#include "tests/platform/SettingsKeyFixture.h"
#include "tests/support/Sanitized.h"

using platform::SettingsKey;
using testing_support::listNames;

namespace {

/// How a child process ended.
struct Ended {
  bool inTime = false;  // false: it was still running and was killed
  int status = 0;
  std::string err;  // what it wrote to standard error
};

/// Runs `body` in a child process whose exit code is its result, and waits
/// for it a generous minute at most.
Ended inChild(const std::function<int()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 2);
    // A store that reads without end would take the machine's memory with
    // it; the sanitizer's own mappings do not fit such a limit.
    if (!Sanitized) {
      const rlimit limit{1UL << 30, 1UL << 30};
      setrlimit(RLIMIT_AS, &limit);
    }
    _exit(body());
  }
  close(pipeFds[1]);
  Ended ended;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (true) {
    const pid_t done = waitpid(child, &ended.status, WNOHANG);
    if (done == child) {
      ended.inTime = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &ended.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    ended.err.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  return ended;
}

/// A row's description as a test name.
std::string testName(const char* what) {
  std::string name;
  for (const char* c = what; *c != '\0'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

/// Exit codes of the children below: 0 when all went as expected, else the
/// number of the step that did not.
int opensFailBothWays() {
  SettingsKey key;
  if (key.open(Key, false)) return 1;
  if (key.open(Key, true)) return 2;
  return 0;
}

const std::string Stored = storeWith("\"NewName\"=\"stored\"");

struct SpecialRow {
  const char* what;
  /// Puts the special entry in place as `path`.
  void (*make)(const std::string& path);
  /// True when the entry at `path` is still what `make` made.
  bool (*intact)(const std::string& path);
};

void PrintTo(const SpecialRow& row, std::ostream* out) { *out << row.what; }

class SpecialStore : public SettingsKeyTest, public ::testing::WithParamInterface<SpecialRow> {};

TEST_P(SpecialStore, NeitherHangsNorReadsNorIsReplaced) {
  std::filesystem::create_directories(folder());
  GetParam().make(storePath());
  const Ended ended = inChild(opensFailBothWays);
  ASSERT_TRUE(ended.inTime) << "the store hung";
  ASSERT_TRUE(WIFEXITED(ended.status)) << "the store died: " << ended.err;
  EXPECT_EQ(WEXITSTATUS(ended.status), 0);
  EXPECT_TRUE(GetParam().intact(storePath()));
  EXPECT_EQ(listNames(folder()), (std::vector<std::string>{"Config.reg", "Config.reg.lock"}));
}

/// A store grown past any sane size: the key at its head, then a comment
/// line of five MiB.
std::string oversized() { return Stored + ";" + std::string(5 << 20, 'x') + "\n"; }

INSTANTIATE_TEST_SUITE_P(
    Entries, SpecialStore,
    ::testing::Values(
        SpecialRow{"a FIFO",
                   [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
                   [](const std::string& path) {
                     struct stat st;
                     return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
                   }},
        SpecialRow{
            "a link to /dev/zero",
            [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
            [](const std::string& path) {
              return std::filesystem::read_symlink(path) == "/dev/zero";
            }},
        SpecialRow{"a file over the size limit",
                   [](const std::string& path) { testing_support::writeFile(path, oversized()); },
                   [](const std::string& path) {
                     return testing_support::readFile(path) == oversized();
                   }}),
    [](const auto& info) { return testName(info.param.what); });

/// Holds the store's lock from another process until the object goes, as a
/// copy of the program that is stuck would.
class StuckHolder {
 public:
  explicit StuckHolder(const std::string& lockPath) {
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
      const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? '1' : '0';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      while (true) pause();
    }
    close(ready[1]);
    char ok = '0';
    m_holds = m_pid > 0 && read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
  }
  ~StuckHolder() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  StuckHolder(const StuckHolder&) = delete;
  StuckHolder& operator=(const StuckHolder&) = delete;

  bool holds() const { return m_holds; }

 private:
  pid_t m_pid = -1;
  bool m_holds = false;
};

TEST_F(SettingsKeyTest, StuckLockIsWaitedForABoundedTimeThenTheStoreIsOnlyRead) {
  writeStore(Stored);
  const StuckHolder holder(storePath() + ".lock");
  ASSERT_TRUE(holder.holds());

  const Ended ended = inChild([] {
    // The load of a start: the values as stored.
    SettingsKey key;
    std::string text;
    if (!key.open(Key, false) || !key.readText("NewName", text) || text != "stored") return 1;
    key.close();
    // The save at close stores nothing; and a later load reads again.
    if (key.open(Key, true)) return 2;
    if (!key.open(Key, false) || !key.readText("NewName", text) || text != "stored") return 3;
    return 0;
  });
  ASSERT_TRUE(ended.inTime) << "the store waited for the lock without end";
  ASSERT_TRUE(WIFEXITED(ended.status));
  EXPECT_EQ(WEXITSTATUS(ended.status), 0);
  EXPECT_EQ(std::count(ended.err.begin(), ended.err.end(), '\n'), 1) << ended.err;
  EXPECT_NE(ended.err.find("Config.reg.lock"), std::string::npos) << ended.err;
  EXPECT_EQ(store(), Stored);
}

/// A seccomp filter for the calling process: the system calls in `fatal`
/// kill it, as a kill -9 at that very moment would; with `noUnnamedFiles`
/// an open of an unnamed file (O_TMPFILE) fails as on a file system that
/// has none. False when the kernel refuses the filter.
bool trapSystemCalls(const std::vector<long>& fatal, bool noUnnamedFiles) {
  std::vector<sock_filter> program{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (long call : fatal) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  }
  if (noUnnamedFiles) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
    // The low half of the flags argument, on this little-endian machine.
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
    // O_TMPFILE includes O_DIRECTORY, which plain folder opens use too.
    constexpr auto unnamedBit = static_cast<std::uint32_t>(O_TMPFILE & ~O_DIRECTORY);
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unnamedBit, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog prog{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

constexpr int NoFilter = 77;

struct KilledRow {
  const char* what;
  std::vector<long> fatal;
  bool noUnnamedFiles;
};

void PrintTo(const KilledRow& row, std::ostream* out) { *out << row.what; }

class KilledSave : public SettingsKeyTest, public ::testing::WithParamInterface<KilledRow> {};

TEST_P(KilledSave, LeavesTheOldStoreAndNoTemporaryFileAfterTheNextSave) {
  const KilledRow& row = GetParam();
  writeStore(Stored);
  const Ended ended = inChild([&row] {
    SettingsKey key;
    if (!key.open(Key, true) || !key.writeText("NewName", "lost")) return 1;
    if (!trapSystemCalls(row.fatal, row.noUnnamedFiles)) return NoFilter;
    key.close();
    return 2;
  });
  ASSERT_TRUE(ended.inTime);
  if (WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == NoFilter)
    GTEST_SKIP() << "the kernel takes no seccomp filter here";
  ASSERT_TRUE(WIFSIGNALED(ended.status)) << "the save was not killed: " << ended.err;
  EXPECT_EQ(store(), Stored) << "a killed save keeps the old store";

  // Only an unnamed file goes without a trace; whatever name a kill may
  // leave is taken up by the next save.
  if (row.fatal.front() == SYS_fsync && !row.noUnnamedFiles) {
    EXPECT_EQ(listNames(folder()), (std::vector<std::string>{"Config.reg", "Config.reg.lock"}));
  }
  {
    SettingsKey key;
    ASSERT_TRUE(key.open(Key, true));
    key.writeText("NewName", "saved");
    key.close();
  }
  EXPECT_EQ(store(), storeWith("\"NewName\"=\"saved\""));
  EXPECT_EQ(listNames(folder()), (std::vector<std::string>{"Config.reg", "Config.reg.lock"}));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledSave,
    ::testing::Values(
        KilledRow{"while the data reach the disk", {SYS_fsync}, false},
        KilledRow{"right before the rename", {SYS_rename, SYS_renameat, SYS_renameat2}, false},
        KilledRow{"while the data reach the disk, no unnamed files", {SYS_fsync}, true}),
    [](const auto& info) { return testName(info.param.what); });

}  // namespace
