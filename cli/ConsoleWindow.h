#pragma once

#include <map>
#include <string>

#include "cli/Terminal.h"
#include "core/Dialogs.h"
#include "run/BatchRun.h"
#include "run/RunWindow.h"
#include "run/Settings.h"

/// The settings of one run, as the console program hands them to it.
struct RunSettings {
  std::string fromDir;
  std::string toDir;
  std::string pattern = "%A - %T";
  SpacesChoice spaces = SpacesChoice::NoChange;
  std::string spacesEdit = "_";
  int action = ActionCopy;
  TagSources tagSources = DefaultTagSources;
};

/// The main window of a run without a window: the settings are fields, the
/// controls are nowhere, the counters are kept as the labels keep them, the
/// progress goes to the terminal's bar, and Ctrl+C is the Abort button.
class ConsoleWindow final : public RunWindow {
 public:
  /// `doneBefore` and `totalBefore`: what earlier runs of the same program
  /// call did, so that the bar counts over all of them.
  ConsoleWindow(RunSettings settings, RunFlags& flags, Terminal& terminal, long doneBefore,
                long totalBefore);

  std::string fromDir() const override { return m_settings.fromDir; }
  std::string toDir() const override { return m_settings.toDir; }
  std::string newName() const override { return m_settings.pattern; }
  bool spacesRemoveSelected() const override { return m_settings.spaces == SpacesChoice::Remove; }
  bool spacesReplaceSelected() const override { return m_settings.spaces == SpacesChoice::Replace; }
  std::string spacesEditText() const override { return m_settings.spacesEdit; }
  int copyMoveRename() const override { return m_settings.action; }
  /// There is no one to ask.
  int skipAsk() const override { return WhenStuckSkip; }
  /// The console program keeps the log itself, across its runs.
  bool logChecked() const override { return false; }
  std::string logPath() const override { return {}; }
  TagSources tagSources() const override { return m_settings.tagSources; }

  void setCopyMoveRename(int index) override { m_settings.action = index; }
  void setLogChecked(bool) override {}
  void setControlEnabled(RunControl, bool) override {}
  void setControlVisible(RunControl, bool) override {}

  std::string counterText(RunCounter counter) const override { return m_counters.at(counter); }
  void setCounterText(RunCounter counter, const std::string& text) override {
    m_counters[counter] = text;
  }
  /// A counter as a number.
  long counter(RunCounter counter) const;

  void setProgressMax(int maximum) override;
  int progressMax() const override { return m_maximum; }
  void setProgressPosition(int position) override;
  void stepProgress() override;
  void repaintNow() override { m_terminal.tick(); }
  /// Ctrl+C, caught, is the click on Abort.
  void processEvents() override;

  /// The files this run has finished.
  long done() const { return m_done; }

 private:
  RunSettings m_settings;
  RunFlags& m_flags;
  Terminal& m_terminal;
  long m_doneBefore;
  long m_totalBefore;
  long m_done = 0;
  std::map<RunCounter, std::string> m_counters{
      {RunCounter::Total, "0"}, {RunCounter::Skipped, "0"}, {RunCounter::Processed, "0"}};
  int m_maximum = 100;
  int m_position = 0;
};

/// Message boxes as lines on standard error that wait for no one.
class ConsoleBoxes final : public MessageBoxes {
 public:
  explicit ConsoleBoxes(Terminal& terminal) : m_terminal(terminal) {}
  void showMessage(MessageKind kind, const std::string& text) override;
  /// The path and the system's words for the error, and after them the text.
  void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) override;

 private:
  Terminal& m_terminal;
};

/// The two questions, which no one answers: the file is skipped.
class SkippingDialogs final : public TagDialog, public NameDialog {
 public:
  TagAnswer askTag(const std::string&, const TagAnswer&) override {
    TagAnswer answer;
    answer.skipped = true;
    return answer;
  }
  bool askNewName(std::string&) override { return true; }
};
