// Starts a program and tells its peak resident memory. A child's peak
// (ru_maxrss) takes in the pages of the process it was forked from, so the
// bench, holding a million names, starts the program from here instead.
// Usage: orvanta_peak RESULT PROGRAM [ARGS...]: runs PROGRAM with ARGS in
// this folder and environment, writes its peak in KiB to the file RESULT
// and ends with its status.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvanta_peak RESULT PROGRAM [ARGS...]\n");
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 126;
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 126;
  const bool written = std::fprintf(out, "%ld\n", usage.ru_maxrss) > 0;
  if (std::fclose(out) != 0 || !written) return 126;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
