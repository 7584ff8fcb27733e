/*
 * Takes the place of the main window in tests of a run. What the run reads comes from plain fields
 * a test sets beforehand, and what it writes lands in maps and numbers the test reads afterwards.
 * setCopyMoveRename and setLogChecked work in both directions: they change a setting and the
 * enabled state of a control with it. The run hands over control in processEvents, whose hook may
 * change this state before the run goes on.
 */
#pragma once

#include <functional>
#include <map>
#include <string>

#include "run/RunWindow.h"

namespace testing_support {

/// A main window for the runs: the settings are plain fields, the controls
/// remember whether they are enabled and shown, and processEvents calls a
/// hook, where a test can click Abort or look at the window mid-run.
class ScriptedWindow final : public RunWindow {
 public:
  std::string from;
  std::string to;
  std::string pattern = "%A - %T";
  bool spacesRemove = false;
  bool spacesReplace = false;
  std::string spacesEdit = "_";
  int action = ActionCopy;
  int whenStuck = WhenStuckSkip;
  bool log = false;
  std::string logFile;
  TagSources sources = DefaultTagSources;

  // Both maps start empty, so a control the run never touched has no entry, which differs from an
  // entry of false.
  std::map<RunControl, bool> enabled;
  std::map<RunControl, bool> visible;
  // These entries must exist from the start, because counterText and counts use at(), which throws
  // on a missing key.
  std::map<RunCounter, std::string> counters{
      {RunCounter::Total, "0"}, {RunCounter::Skipped, "0"}, {RunCounter::Processed, "0"}};
  int maximum = 100;
  int position = 0;
  int repaints = 0;
  int eventRounds = 0;
  std::function<void()> onProcessEvents;

  std::string fromDir() const override { return from; }
  std::string toDir() const override { return to; }
  std::string newName() const override { return pattern; }
  bool spacesRemoveSelected() const override { return spacesRemove; }
  bool spacesReplaceSelected() const override { return spacesReplace; }
  std::string spacesEditText() const override { return spacesEdit; }
  int copyMoveRename() const override { return action; }
  int skipAsk() const override { return whenStuck; }
  bool logChecked() const override { return log; }
  std::string logPath() const override { return logFile; }
  TagSources tagSources() const override { return sources; }

  void setCopyMoveRename(int index) override {
    action = index;
    // Setting the field `action` directly skips this step and leaves the map as it was.
    enabled[RunControl::ToGroupBox1] = index != ActionRename;
  }
  void setLogChecked(bool ticked) override {
    log = ticked;
    enabled[RunControl::LogButton1] = ticked;
  }

  void setControlEnabled(RunControl control, bool on) override { enabled[control] = on; }
  void setControlVisible(RunControl control, bool on) override { visible[control] = on; }

  std::string counterText(RunCounter counter) const override { return counters.at(counter); }
  void setCounterText(RunCounter counter, const std::string& text) override {
    counters[counter] = text;
  }

  void setProgressMax(int value) override { maximum = value; }
  int progressMax() const override { return maximum; }
  void setProgressPosition(int value) override { position = value; }
  void stepProgress() override { position = SteppedProgress(position, 1, maximum); }

  void repaintNow() override { ++repaints; }
  void processEvents() override {
    ++eventRounds;
    // The round is counted first, so the hook sees 1 on the first call. Calling an empty
    // std::function would throw, hence the test.
    if (onProcessEvents) onProcessEvents();
  }

  /// Total, Skipped and Processed as one text, "T/S/P", for compact checks.
  std::string counts() const {
    return counters.at(RunCounter::Total) + "/" + counters.at(RunCounter::Skipped) + "/" +
           counters.at(RunCounter::Processed);
  }
};

}  // namespace testing_support
