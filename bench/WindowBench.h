#pragma once

#include <memory>
#include <string>

#include "bench/NoDialogs.h"

class QApplication;
class TForm1;

namespace bench {

/// The program's own main window on the offscreen platform, set by its
/// controls for a Rename that skips what it cannot do, logging off, with
/// the no-op dialogs and boxes. The program's environment points the
/// settings home (XDG_CONFIG_HOME and HOME) at `home` from here on, so that
/// no real settings are read or written.
class WindowBench {
 public:
  explicit WindowBench(const std::string& home);
  ~WindowBench();
  WindowBench(const WindowBench&) = delete;
  WindowBench& operator=(const WindowBench&) = delete;

  /// Makes `folder` the source folder and lets the window catch up, so that
  /// none of this lands in the next run.
  void useFolder(const std::string& folder);
  /// Runs the batch as a click on Start does.
  void start();
  /// Previews the batch as a click on Preview does, until its list is up.
  void preview();
  /// The Skipped counter as the window shows it.
  std::string skippedText() const;

 private:
  int m_argc = 1;
  char m_programName[14] = "orvanta_bench";
  char* m_argv[2] = {m_programName, nullptr};
  std::unique_ptr<QApplication> m_application;
  NoBoxes m_boxes;
  NoTagDialog m_tagDialog;
  NoNameDialog m_nameDialog;
  // Last, so that the window goes before the application and the dialogs.
  std::unique_ptr<TForm1> m_form;
};

}  // namespace bench
