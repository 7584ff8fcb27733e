#pragma once

#include "core/Dialogs.h"
#include "platform/Clock.h"
#include "run/FileOps.h"
#include "run/RunLog.h"
#include "run/RunReport.h"
#include "run/RunWindow.h"

/// The program-wide flags that the main window and the runs share.
struct RunFlags {
  bool AbortRequested = false;
  bool CanQuit = true;
};

/// Everything outside itself that a run talks to.
struct RunServices {
  RunWindow& window;
  MessageBoxes& boxes;
  TagDialog& tagDialog;
  NameDialog& nameDialog;
  const platform::Clock& clock;
  /// Every change to a file goes through here.
  FileOps& files = SystemFiles();
  /// Told of each file when given.
  RunReport* report = nullptr;
  /// A log that spans several runs, when given: its owner creates it,
  /// writes its header and footer and closes it; the runs add their events.
  RunLog* log = nullptr;
};

/// The batch run of the Start button, from its first step to its last.
void RunBatch(RunFlags& flags, const RunServices& services);

/// Creates the run log at `path`; when it cannot be, says so in a warning
/// box and returns false.
bool CreateRunLog(RunLog& log, const std::string& path, MessageBoxes& boxes);

/// Adds one to a counter label: reads its text as a number, writes back the sum.
void AddToCounter(RunWindow& window, RunCounter counter);
