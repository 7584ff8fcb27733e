// Times the whole orvanta-cli process renaming files in place, and its
// preview, against the floor loop on identical copies: for the rename, open,
// read the tag, close, build the name, rename without replacing; for the
// preview, the same without the rename. The files are those of the run
// benchmark (orvanta_bench). The floor calls POSIX directly; it is a
// yardstick, not product code.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/NameBuilder.h"
#include "tests/support/TagBytes.h"

namespace {

constexpr const char* NamePattern = "%A - %T";
constexpr std::size_t SmallFile = 4096;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

/// A folder under the temporary folder, removed with its files when the
/// object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvanta-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp " + pattern);
    m_path = pattern;
  }
  ~ScratchFolder() {
    for (const std::string& name : Names(m_path)) unlink((m_path + "/" + name).c_str());
    rmdir(m_path.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

/// The run benchmark's files: `count` tagged files, written back to disk.
void MakeFiles(const std::string& folder, int count) {
  for (int i = 0; i < count; ++i) {
    testing_support::TagFields fields;
    fields.artist = "Artist";
    fields.title = "Title " + std::to_string(i);
    const std::string bytes = testing_support::taggedFile(fields, SmallFile);
    const std::string path = folder + "/track" + std::to_string(i) + ".mp3";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      Fail("write " + path);
    close(fd);
  }
  sync();
}

TID3Tag ReadTag(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("open " + path);
  TID3Tag tag{};
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size < static_cast<off_t>(sizeof tag) ||
      pread(fd, &tag, sizeof tag, size - static_cast<off_t>(sizeof tag)) !=
          static_cast<ssize_t>(sizeof tag))
    Fail("read tag");
  close(fd);
  return tag;
}

void FloorRename(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    const std::string path = folder + "/" + name;
    const std::string target = folder + "/" + BuildNewName(ReadTag(path), NamePattern, " ");
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
      Fail("rename " + path);
  }
}

/// The names are built and then dropped; the sum keeps the work from being
/// optimised away.
void FloorRead(const std::string& folder) {
  std::size_t length = 0;
  for (const std::string& name : Names(folder))
    length += BuildNewName(ReadTag(folder + "/" + name), NamePattern, " ").size();
  if (length == 0) Fail("no names");
}

/// orvanta-cli as a shell starts it, its output to /dev/null, with a
/// settings home of its own. Fails unless it ends with status 0.
void RunCli(const std::vector<std::string>& arguments, const std::string& home) {
  std::vector<std::string> texts{ORVANTA_CLI};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  const std::string homeVar = "HOME=" + home;
  const std::string configVar = "XDG_CONFIG_HOME=" + home;
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>(homeVar.c_str()), const_cast<char*>(configVar.c_str()),
                    nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("orvanta-cli ended with status " + std::to_string(status));
}

double TimeOnFreshFiles(int count, const std::function<void(const std::string&)>& work) {
  const ScratchFolder folder;
  MakeFiles(folder.path(), count);
  const auto start = std::chrono::steady_clock::now();
  work(folder.path());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sync();
  return seconds;
}

/// The best of `rounds` of each side, taking turns.
void Measure(const char* name, int files, int rounds,
             const std::function<void(const std::string&)>& run,
             const std::function<void(const std::string&)>& floor) {
  double runSeconds = 1e300;
  double floorSeconds = 1e300;
  for (int round = 0; round < rounds; ++round) {
    runSeconds = std::min(runSeconds, TimeOnFreshFiles(files, run));
    floorSeconds = std::min(floorSeconds, TimeOnFreshFiles(files, floor));
  }
  std::printf("%s: %d files, orvanta-cli %.3f s, floor %.3f s\n", name, files, runSeconds,
              floorSeconds);
  std::printf("%s: ratio %.2f\n", name, runSeconds / floorSeconds);
  std::fflush(stdout);
}

int Count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value <= 0 || value > 10'000'000)
    throw std::runtime_error(std::string("not a count: ") + text);
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int files = 10000;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i];
      if (argument == "--files" && i + 1 < argc)
        files = Count(argv[++i]);
      else if (argument == "--rounds" && i + 1 < argc)
        rounds = Count(argv[++i]);
      else
        throw std::runtime_error("usage: orvanta_cli_bench [--files N] [--rounds N]");
    }
    const ScratchFolder home;
    Measure(
        "cli-rename", files, rounds,
        [&](const std::string& folder) {
          RunCli({"-a", "rename", "--no-log", folder}, home.path());
        },
        FloorRename);
    Measure(
        "cli-preview", files, rounds,
        [&](const std::string& folder) {
          RunCli({"-n", "-a", "rename", "--no-log", folder}, home.path());
        },
        FloorRead);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvanta_cli_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
