// orvanta-cli as a whole process, as a shell starts it, against the floor on
// identical copies of the rename benchmark's files: renaming in place
// against the rename floor, and its --dry-run against the floor's read loop
// without the renames (open, read the tag, close, build the name).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/Benchmarks.h"
#include "bench/NullStatus.h"
#include "core/NameBuilder.h"

namespace bench {
namespace {

/// The names are built and dropped; their length keeps the work from being
/// optimised away.
void FloorRead(const std::string& folder) {
  std::size_t length = 0;
  for (const std::string& name : ScratchFolder::Names(folder)) {
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    length += BuildNewName(ReadTag(fd), NamePattern, " ").size();
    close(fd);
  }
  if (length == 0) Fail("no names built");
}

/// orvanta-cli with its output to /dev/null and a settings home of its own,
/// so that no stored settings are read. Fails unless it ends with status 0.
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
    Fail("orvanta-cli ended with status " + std::to_string(status));
}

}  // namespace

std::vector<Measurement> MeasureCli(const Options& options) {
  const ScratchFolder home;
  const auto cli = [&](std::vector<std::string> arguments) {
    return Side{[&home, arguments](const std::string& from, const std::string&) {
      std::vector<std::string> withFolder = arguments;
      withFolder.push_back(from);
      RunCli(withFolder, home.path());
    }};
  };
  return {Measure("cli-rename", "floor", options.files, SmallFile, options.rounds,
                  cli({"-a", "rename", "--no-log"}),
                  {[](const std::string& from, const std::string&) { FloorRename(from); }}),
          Measure("cli-preview", "read floor", options.files, SmallFile, options.rounds,
                  cli({"-n", "-a", "rename", "--no-log"}),
                  {[](const std::string& from, const std::string&) { FloorRead(from); }})};
}

}  // namespace bench
