#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

/// What starts every line on standard error, as GNU tools start theirs.
inline constexpr const char* MessagePrefix = "orvanta-cli: ";

/// The two output streams of the console program, and the progress bar at
/// the foot of a terminal's error stream. While the bar is shown, lines wait
/// and are written together with each redraw, so the bar stays put below
/// them and is redrawn at most 20 times a second.
class Terminal {
 public:
  /// With `showBar` false every line goes out at once and no bar is drawn.
  explicit Terminal(bool showBar);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// A line for standard output or standard error; `line` has no newline.
  void out(const std::string& line);
  /// A message for standard error; `line` comes after the program's name.
  void err(const std::string& line);

  /// The bar shows `done` of `total` files.
  void setProgress(long done, long total);
  /// Redraws the bar, and writes the waiting lines, when the last redraw is
  /// long enough ago.
  void tick();
  /// Writes what waits and takes the bar away for good.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;

  void flush();
  /// The bar for a terminal of `columns` columns; empty when none fits.
  std::string barText(int columns) const;

  bool m_showBar;
  bool m_drawn = false;
  std::vector<std::pair<std::FILE*, std::string>> m_waiting;
  long m_done = 0;
  long m_total = 0;
  Clock::time_point m_start = Clock::now();
  Clock::time_point m_lastDraw{};
};
