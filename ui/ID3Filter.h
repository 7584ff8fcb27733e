#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "run/BatchRun.h"
#include "run/Journal.h"
#include "run/RunSettings.h"
#include "run/RunStatus.h"
#include "ui/ID3FilterControls.h"
#include "ui/KeptOutcomes.h"
#include "ui/MessageBoxes.h"

class QDialog;

/// Item indexes of CopyMoveRename1 and SkipAsk1.
inline constexpr int ActionCopy = IndexOf(FileAction::Copy);
inline constexpr int ActionMove = IndexOf(FileAction::Move);
inline constexpr int ActionRename = IndexOf(FileAction::Rename);
inline constexpr int WhenStuckSkip = IndexOf(WhenStuck::Skip);
inline constexpr int WhenStuckAsk = IndexOf(WhenStuck::Ask);

/// The window's own flags, which its runs and close requests share.
struct RunFlags {
  bool AbortRequested = false;
  bool CanQuit = true;
};

/// The main window: every run setting lives in one of its controls. Start
/// runs a batch inside its click handler; the first showing renames the
/// files named on the command line, if any, and closes the window. The runs
/// report to it, and it alone turns their reports into its controls, which
/// it holds as TForm1Controls under their specified names.
class TForm1 : public QWidget, public TForm1Controls, private RunStatus {
  Q_OBJECT

 public:
  /// Builds the window with both folder lists at the process's current
  /// folder, then loads the stored settings (FormCreate).
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void Start1Click();
  /// Previews the run of the current settings and lists what it would do;
  /// from the list the user may start that run.
  void Preview1Click();
  /// Lists what the last run did.
  void Results1Click();
  /// Shows what undo would do with the last run kept, of either program;
  /// from that list the user takes the run back.
  void Undo1Click();
  /// Lists the kept runs; the user picks one to undo as Undo1Click does.
  void History1Click();
  void Cancel1Click();
  void SpacesReplace1Exit();
  void CopyMoveRename1Exit();
  void LogCheckBox1Click();
  void LogButton1Click();
  void Quit1Click();
  void Button1Click();
  bool FormCloseQuery();
  void FormCreate();
  void FormClose();
  /// Renames the command-line files once, then closes the window; without
  /// arguments, and on every later call, it does nothing.
  void FormActivate();

  /// The dialogs exist only after the main window; start-up hands them over,
  /// the About box as what makes it when first shown.
  void setDialogs(TagDialog* tagDialog, NameDialog* nameDialog,
                  std::function<QDialog&()> about);
  /// Message boxes other than the window's own; nullptr restores those.
  void setMessageBoxes(MessageBoxes* boxes);
  /// The files to rename at the first showing, and the folder the program
  /// was started in, against which relative paths resolve.
  void setArguments(std::vector<std::string> arguments, std::string startFolder);
  /// From now on a request of the system to end the process (see
  /// platform::catchInterrupt) aborts a run after the file in hand and then
  /// closes the window as Quit does.
  void watchForInterrupt();

  const RunFlags& flags() const { return m_flags; }
  /// The program's exit status: 1 once command-line renaming skipped a file
  /// or failed on one, else 0.
  int exitStatus() const { return m_exitStatus; }

  /// The run settings as the controls hold them now.
  RunSettings runSettings() const;
  TagSources tagSources() const { return m_tagSources; }
  /// Which tag names a file: the pattern box's menu chooses it, the settings
  /// load and save it.
  void setTagSources(TagSources sources) { m_tagSources = sources; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createFolderGroups();
  void createNameGroups();
  void createStatusGroups();
  void createButtons();
  void bindRules();
  void setTabOrders();
  void startInFolder(FolderList* list);
  /// What a run talks to; it changes files through `files`.
  RunServices services(FileOps& files);
  /// An Abort and then a Quit once the process is asked to end.
  void endOnInterrupt();
  /// The batch run of `settings`, as Start runs it.
  void startRun(const RunSettings& settings);
  /// Shows what undo would do with `run`, then undoes it if the user asks,
  /// and shows what it did.
  void undoRun(const JournalRun& run);
  /// The buttons below the classic window, which neither a run nor an undo
  /// lets start.
  void enableListButtons(bool enabled);
  std::vector<QWidget*> settingControls() const;
  /// The run's start: Abort in place of Start, the settings disabled.
  void lockSettings();
  /// The run's end: the idle state again.
  void unlockSettings();
  bool frameDue() const;
  /// Shows the counts and the steps of the bar reported since they were
  /// last shown.
  void showCounts();
  /// Paints what has changed, now.
  void paintChanges();
  /// When a frame is due, shows the counts and paints what has changed, and
  /// says so; else leaves both to the next due frame.
  bool repaintNow();
  /// Lets pending events run; a new frame starts.
  void processEvents();

  // What the runs report.
  void runStarted(int total) override;
  void fileDone(const FileOutcome& outcome, const RunCounts& counts) override;
  bool keepResponsive() override;
  void runFinished(const RunEnd& end) override;

  /// The boxes and dialogs a run shows, which show the counts first: the
  /// window paints under them.
  class CountsFirst final : public MessageBoxes, public TagDialog, public NameDialog {
   public:
    explicit CountsFirst(TForm1& form) : m_form(form) {}
    void showMessage(MessageKind kind, const std::string& text) override;
    void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) override;
    TagAnswer askTag(const std::string& fileName, const TagAnswer& offered) override;
    bool askNewName(std::string& name) override;

   private:
    TForm1& m_form;
  };

  RunFlags m_flags;
  WidgetMessageBoxes m_widgetBoxes;
  MessageBoxes* m_boxes;
  TagDialog* m_tagDialog = nullptr;
  NameDialog* m_nameDialog = nullptr;
  CountsFirst m_countsFirst{*this};
  std::function<QDialog&()> m_about;
  platform::SystemClock m_clock;
  std::vector<std::string> m_arguments;
  int m_exitStatus = 0;
  /// Whether the run in hand is command-line renaming, which shows its
  /// counters and steps the bar but lets no event through.
  bool m_renamingArguments = false;
  RunCounts m_lastCounts;
  /// What the run reported last, and the bar's steps since the counters and
  /// the bar were last set: they are shown once a frame at most.
  RunCounts m_counts;
  int m_unshownSteps = 0;
  bool m_countsShown = true;
  /// The last batch run: its settings and what became of each file.
  RunSettings m_lastSettings;
  RunEnd m_lastEnd;
  KeptOutcomes m_outcomes;
  std::string m_startFolder;
  bool m_shown = false;
  QElapsedTimer m_lastFrame;
  bool m_interruptWatched = false;
  TagSources m_tagSources = DefaultTagSources;
};
