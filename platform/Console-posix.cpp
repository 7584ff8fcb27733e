#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "platform/Console.h"

namespace platform {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

/// One path for all three: the first raises the flag and hands all of them
/// back to the default action, so that the next one of any kind ends the
/// process. sigaction is safe in a handler.
extern "C" void onInterrupt(int) {
  g_interrupted = 1;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (const int signal : EndingSignals) sigaction(signal, &standard, nullptr);
}

int descriptorOf(Stream stream) { return stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

void catchInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : EndingSignals) sigaddset(&action.sa_mask, signal);
  // Calls in progress go on.
  action.sa_flags = SA_RESTART;
  for (const int signal : EndingSignals) sigaction(signal, &action, nullptr);
}

bool interruptRequested() { return g_interrupted != 0; }

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool isTerminal(Stream stream) { return isatty(descriptorOf(stream)) == 1; }

int terminalColumns() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace platform
