#pragma once

// The real orvanta-cli binary, started as a user's shell starts it: its own
// home and settings folder, its standard output and error caught in files.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "tests/support/TempDir.h"

namespace cli_tests {

using namespace testing_support;

/// What one run of the program gave.
struct Finished {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string out;
  std::string err;
};

/// One started program. Its home is `home`; standard output and error go to
/// files of its own, outside the home; standard input comes from the file
/// `input` when one is given. `asNobody` runs it as the user nobody, which
/// only root can do.
class CliProcess {
 public:
  CliProcess(const TempDir& home, const std::vector<std::string>& arguments,
             const std::string& folder = "", const std::string& input = "",
             bool asNobody = false)
      : m_outPath(m_streams / "out"), m_errPath(m_streams / "err") {
    std::vector<std::string> texts{ORVANTA_CLI};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    const std::string homeVar = "HOME=" + home.path();
    const std::string configVar = "XDG_CONFIG_HOME=" + home.path() + "/.config";
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
      const int out = open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      if (!input.empty()) {
        const int in = open(input.c_str(), O_RDONLY);
        if (in < 0) _exit(127);
        dup2(in, STDIN_FILENO);
      }
      if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
      if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
      std::vector<char*> argv;
      for (std::string& text : texts) argv.push_back(text.data());
      argv.push_back(nullptr);
      std::vector<char*> envp{const_cast<char*>(homeVar.c_str()),
                              const_cast<char*>(configVar.c_str()), const_cast<char*>("LC_ALL=C"),
                              nullptr};
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }

  pid_t pid() const { return m_pid; }
  /// What it has written to standard output so far.
  std::string outSoFar() const { return readFile(m_outPath); }

  Finished wait() {
    int raw = 0;
    waitpid(m_pid, &raw, 0);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(m_outPath), readFile(m_errPath)};
  }

 private:
  TempDir m_streams;
  std::string m_outPath;
  std::string m_errPath;
  pid_t m_pid = -1;
};

/// Runs the program to its end.
inline Finished runCli(const TempDir& home, const std::vector<std::string>& arguments,
                       const std::string& folder = "", const std::string& input = "") {
  return CliProcess(home, arguments, folder, input).wait();
}

/// The lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

/// The result lines of an output, without the summary that ends it: a
/// preview's are the real run's, its summary is not.
inline std::vector<std::string> resultLines(const std::string& text) {
  std::vector<std::string> lines = linesOf(text);
  if (!lines.empty()) lines.pop_back();
  return lines;
}

/// The summary line that ends an output.
inline std::string summaryLine(const std::string& text) {
  const std::vector<std::string> lines = linesOf(text);
  return lines.empty() ? "" : lines.back();
}

inline constexpr const char* PreviewNote = " (preview: nothing was changed)";

}  // namespace cli_tests
