#include "cli/Terminal.h"

#include <algorithm>

#include "platform/Console.h"

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(50);

/// Back to the start of the line and everything to its right cleared.
constexpr const char* EraseLine = "\r\x1b[K";

std::string ClockText(long seconds) {
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

Terminal::Terminal(bool showBar) : m_showBar(showBar) {}

Terminal::~Terminal() { finish(); }

void Terminal::out(const std::string& line) {
  if (m_showBar) {
    m_waiting.emplace_back(stdout, line);
    return;
  }
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

void Terminal::err(const std::string& message) {
  const std::string line = MessagePrefix + message;
  if (m_showBar) {
    m_waiting.emplace_back(stderr, line);
    return;
  }
  // Standard output first, so that the two streams read in order on one
  // screen.
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

void Terminal::setProgress(long done, long total) {
  m_done = done;
  m_total = total;
}

void Terminal::tick() {
  // Before the files are counted there is nothing to show.
  if (!m_showBar || m_total == 0) return;
  const Clock::time_point now = Clock::now();
  if (m_drawn && now - m_lastDraw < RedrawInterval) return;
  m_lastDraw = now;
  flush();
  const std::string bar = barText(platform::terminalColumns());
  if (bar.empty()) return;
  std::fputs(bar.c_str(), stderr);
  std::fflush(stderr);
  m_drawn = true;
}

void Terminal::finish() {
  if (!m_showBar) {
    std::fflush(stdout);
    return;
  }
  flush();
  m_showBar = false;
}

void Terminal::flush() {
  if (m_drawn) std::fputs(EraseLine, stderr);
  m_drawn = false;
  for (const auto& [stream, line] : m_waiting) {
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
  }
  m_waiting.clear();
  std::fflush(stderr);
}

std::string Terminal::barText(int columns) const {
  const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
  const double rate = seconds > 0 ? static_cast<double>(m_done) / seconds : 0;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " %ld/%ld", m_done, m_total);
  const std::string count = numbers;
  std::snprintf(numbers, sizeof numbers, "  %.0f files/s", rate);
  std::string tail = count + numbers;
  if (rate > 0 && m_total > m_done)
    tail +=
        "  " + ClockText(static_cast<long>(static_cast<double>(m_total - m_done) / rate)) + " left";

  // The line keeps its last column free, so that the cursor never wraps to
  // a new line. On a narrow terminal the rate goes first, then the bar.
  constexpr int MinimumBar = 10;
  const int room = columns - 1 - 2;
  if (room - static_cast<int>(tail.size()) < MinimumBar) tail = count;
  const int width = room - static_cast<int>(tail.size());
  if (width < MinimumBar) return {};
  const long filled =
      m_total > 0 ? std::min<long>(width, m_done * width / std::max<long>(m_total, 1)) : 0;
  std::string line = "\r[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(width - filled), '.');
  line += "]" + tail;
  return line + "\x1b[K";
}
