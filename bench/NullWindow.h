/*
 * Stands in for the main window when only the cost of a run is to be timed. The getters answer
 * from plain members or fixed values, and the calls that draw, enable, show or handle events do
 * nothing. Counter texts and the progress maximum are still stored, so what is set through the
 * interface reads back the same.
 */
#pragma once

#include <string>

#include "run/RunWindow.h"

namespace bench {

/// The name pattern of every measured run.
inline constexpr const char* NamePattern = "%A - %T";

/// A main window that only holds values: the run's own cost, without drawing.
class NullWindow final : public RunWindow {
 public:
  std::string from;
  std::string to;
  std::string pattern = NamePattern;
  int action = ActionRename;
  TagSources sources = DefaultTagSources;

  std::string fromDir() const override { return from; }
  std::string toDir() const override { return to; }
  std::string newName() const override { return pattern; }
  bool spacesRemoveSelected() const override { return false; }
  bool spacesReplaceSelected() const override { return false; }
  std::string spacesEditText() const override { return "_"; }
  int copyMoveRename() const override { return action; }
  int skipAsk() const override { return WhenStuckSkip; }
  bool logChecked() const override { return false; }
  std::string logPath() const override { return {}; }
  TagSources tagSources() const override { return sources; }

  // Writes the field that copyMoveRename() reads, so a choice set here stays in force for later
  // runs on the same object.
  void setCopyMoveRename(int index) override { action = index; }
  void setLogChecked(bool) override {}
  void setControlEnabled(RunControl, bool) override {}
  void setControlVisible(RunControl, bool) override {}

  // The enum's value is the index, with no bounds check, so it has to stay within 0 to 2.
  std::string counterText(RunCounter counter) const override {
    return m_counters[static_cast<int>(counter)];
  }
  void setCounterText(RunCounter counter, const std::string& text) override {
    m_counters[static_cast<int>(counter)] = text;
  }

  void setProgressMax(int maximum) override { m_maximum = maximum; }
  int progressMax() const override { return m_maximum; }
  void setProgressPosition(int position) override { m_position = position; }
  void stepProgress() override { m_position = SteppedProgress(m_position, 1, m_maximum); }

  void repaintNow() override {}
  void processEvents() override {}

 private:
  std::string m_counters[3] = {"0", "0", "0"};
  int m_maximum = 100;
  int m_position = 0;
};

}  // namespace bench
