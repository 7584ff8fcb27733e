/*
 * Runs other programs to completion for the benchmarks and gives their peak memory. Programs are
 * located relative to the bench's own executable, so the current folder does not matter.
 * RunProcess() forks, executes and waits; PeakOf() goes through it with a small helper in between,
 * which leaves its figure in a file that is read back here.
 */
#include "bench/Process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "bench/Support.h"

namespace bench {
namespace {

/// `path` relative to the folder of the running bench.
std::string BesideBench(const std::string& path) {
  std::string self(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) Fail("readlink /proc/self/exe");
  // readlink() writes no terminating null, so its return value is the only measure of the path's
  // length.
  self.resize(static_cast<std::size_t>(length));
  return self.substr(0, self.rfind('/') + 1) + path;
}

}  // namespace

std::string FloorProgram() { return BesideBench(ORVANTA_FLOOR_BESIDE); }

std::string CliProgram() { return BesideBench(ORVANTA_CLI_BESIDE); }

std::string PeakProgram() { return BesideBench(ORVANTA_PEAK_BESIDE); }

long RunProcess(const std::vector<std::string>& argv, const std::string& folder,
                const std::string& home) {
  // execve() wants writable char pointers; this copy owns the characters they point to.
  std::vector<std::string> texts = argv;
  const std::string homeVar = "HOME=" + home;
  const std::string configVar = "XDG_CONFIG_HOME=" + home;
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    // A relative program path in argv is resolved after this change of folder. The child leaves by
    // _exit() so that it does not flush stdio buffers copied from the bench.
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    char* envp[] = {const_cast<char*>(homeVar.c_str()), const_cast<char*>(configVar.c_str()),
                    nullptr};
    execve(pointers[0], pointers.data(), envp);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail("wait");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail(argv.front() + " ended with status " + std::to_string(status));
  return usage.ru_maxrss;
}

long PeakOf(const std::vector<std::string>& argv, const std::string& folder,
            const std::string& home) {
  // `home` should be absolute: the helper opens this path from inside `folder`, while fopen()
  // below uses the bench's own folder.
  const std::string result = home + "/peak";
  std::vector<std::string> started = {PeakProgram(), result};
  started.insert(started.end(), argv.begin(), argv.end());
  RunProcess(started, folder, home);
  std::FILE* in = std::fopen(result.c_str(), "r");
  if (in == nullptr) Fail("open " + result);
  long peak = 0;
  const bool read = std::fscanf(in, "%ld", &peak) == 1;
  std::fclose(in);
  if (!read || peak <= 0) Fail("no peak in " + result);
  return peak;
}

}  // namespace bench
