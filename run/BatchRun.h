#pragma once

#include "core/Dialogs.h"
#include "platform/Clock.h"
#include "run/FileOps.h"
#include "run/RunLog.h"
#include "run/RunSettings.h"
#include "run/RunStatus.h"

/// Everything outside itself that a run talks to.
struct RunServices {
  RunStatus& status;
  MessageBoxes& boxes;
  TagDialog& tagDialog;
  NameDialog& nameDialog;
  const platform::Clock& clock;
  /// Every change to a file goes through here.
  FileOps& files = SystemFiles();
  /// A log that spans several runs, when given: its owner creates it,
  /// writes its header and footer and closes it; the runs add their events.
  RunLog* log = nullptr;
  /// Command-line renaming shows each success in a box, as the window does;
  /// a front end that lists the outcomes shows them there alone.
  bool successBoxes = false;
};

/// The batch run of the Start button, from its first step to its last, on
/// the settings as they were when it started.
void RunBatch(const RunSettings& settings, const RunServices& services);

/// Creates the run log at `path`; when it cannot be, says so in a warning
/// box and returns false.
bool CreateRunLog(RunLog& log, const std::string& path, MessageBoxes& boxes);

/// Creates and heads the log that spans several runs of `settings`, when
/// they log and are no preview; false when there is none.
bool OpenSharedLog(RunLog& log, const RunSettings& settings, MessageBoxes& boxes);
