#pragma once

#include "core/Dialogs.h"
#include "platform/Clock.h"
#include "run/FileOps.h"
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
};

/// The batch run of the Start button, from its first step to its last.
void RunBatch(RunFlags& flags, const RunServices& services);

/// Adds one to a counter label: reads its text as a number, writes back the sum.
void AddToCounter(RunWindow& window, RunCounter counter);
