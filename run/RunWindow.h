#pragma once

#include <string>

#include "core/TagReader.h"

/// The main window's controls that the runs enable, disable, show or hide.
enum class RunControl {
  ToGroupBox1,
  FromGroupBox1,
  NameGroupBox1,
  SpacesGroupBox1,
  CopyMoveRename1,
  SkipAsk1,
  FromDir1,
  ToDir1,
  NewNameEdit1,
  SpacesNoChange1,
  SpacesRemove1,
  SpacesReplace1,
  SpacesEdit1,
  LogCheckBox1,
  LogButton1,
  Quit1,
  Start1,
  Cancel1,
};

/// The three counters, kept only as the texts of their labels.
enum class RunCounter { Total, Skipped, Processed };

/// Item indexes of CopyMoveRename1 and SkipAsk1.
inline constexpr int ActionCopy = 0;
inline constexpr int ActionMove = 1;
inline constexpr int ActionRename = 2;
inline constexpr int WhenStuckSkip = 0;
inline constexpr int WhenStuckAsk = 1;

/// Where a progress bar's position goes when stepped: past the maximum it
/// starts again from the beginning (the minimum is always 0).
inline int SteppedProgress(int position, int step, int maximum) {
  const int next = position + step;
  return next > maximum ? 0 : next;
}

/// What the batch run and the command-line renaming need of the main window.
/// Settings are read from the controls at the moment they are needed.
class RunWindow {
 public:
  virtual ~RunWindow() = default;

  // The run settings.
  virtual std::string fromDir() const = 0;
  virtual std::string toDir() const = 0;
  virtual std::string newName() const = 0;
  virtual bool spacesRemoveSelected() const = 0;
  virtual bool spacesReplaceSelected() const = 0;
  virtual std::string spacesEditText() const = 0;
  virtual int copyMoveRename() const = 0;
  virtual int skipAsk() const = 0;
  virtual bool logChecked() const = 0;
  virtual std::string logPath() const = 0;
  /// Which tags name a file (the stored TagSources; no control shows it).
  virtual TagSources tagSources() const = 0;

  /// Selects an action item; the group's rule (CopyMoveRename1Exit) follows.
  virtual void setCopyMoveRename(int index) = 0;
  /// Ticks or unticks LogCheckBox1; its rule (LogCheckBox1Click) follows.
  virtual void setLogChecked(bool ticked) = 0;

  virtual void setControlEnabled(RunControl control, bool enabled) = 0;
  virtual void setControlVisible(RunControl control, bool visible) = 0;

  virtual std::string counterText(RunCounter counter) const = 0;
  virtual void setCounterText(RunCounter counter, const std::string& text) = 0;

  virtual void setProgressMax(int maximum) = 0;
  virtual int progressMax() const = 0;
  virtual void setProgressPosition(int position) = 0;
  /// Steps the bar by its step; past the end it starts again from the beginning.
  virtual void stepProgress() = 0;

  /// Repaints the whole window at once.
  virtual void repaintNow() = 0;
  /// Lets every pending window event run, then returns.
  virtual void processEvents() = 0;
};
