#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "core/Dialogs.h"
#include "run/RunStatus.h"
#include "run/Undo.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

/// What a run told of its files, as a list: the files' old and new names and
/// what becomes of each, in the run's order until a column header sorts it.
/// A preview's list offers to start the run it shows; a run's own list offers
/// its log. An undo's lists show where each file stands and where undo puts
/// it back; the undo's preview offers to start the undo.
class RunListDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Preview, Results, UndoPreview, UndoResults };

  RunListDialog(Kind kind, QWidget* parent);

  /// The files in the run's order and its counters. `willAsk`: the run asks
  /// about missing tags and taken names ("Ask me!"), which a preview cannot.
  /// `notes`: what the run said in its message boxes.
  void setOutcomes(const std::vector<FileOutcome>& outcomes, const RunCounts& counts, bool willAsk,
                   const std::vector<QString>& notes);
  /// The files undo handles, in its order, and how many of them are
  /// problems.
  void setUndoOutcomes(const std::vector<UndoOutcome>& outcomes, long problems);
  /// The run an undo takes back, in a line above the list.
  void setRunText(const QString& text);
  /// The log the run wrote, which "Open log" opens; none hides the button.
  void setLog(const std::optional<QString>& path);

  /// The shown rows, one line each: old path, new path and what happens,
  /// separated by tabs, as "Copy" puts them on the clipboard.
  QString shownText() const;

  QTreeWidget* list() const { return m_list; }
  QCheckBox* problemsOnly() const { return m_problemsOnly; }
  QPushButton* copyButton() const { return m_copy; }
  /// A preview's only: closes the list and starts the run or the undo.
  QPushButton* startButton() const { return m_start; }
  QPushButton* openLogButton() const { return m_openLog; }
  QLabel* countsLabel() const { return m_counts; }
  QLabel* notesLabel() const { return m_notes; }
  QLabel* runLabel() const { return m_run; }

  /// The words for what becomes of a file, as the list shows them.
  static QString WhatHappens(Kind kind, const FileOutcome& outcome, bool willAsk);
  /// The words for what undo does with a file.
  static QString WhatUndoDoes(Kind kind, const UndoOutcome& outcome);

 private:
  void showProblemsOnly(bool only);
  void copyShown();
  void openLog();

  bool isPreview() const { return m_kind == Kind::Preview || m_kind == Kind::UndoPreview; }
  void setCounts(long total, long done, long skipped);

  Kind m_kind;
  QLabel* m_run;
  QTreeWidget* m_list;
  QLabel* m_counts;
  QLabel* m_notes;
  QCheckBox* m_problemsOnly;
  QPushButton* m_copy;
  QPushButton* m_start = nullptr;
  QPushButton* m_openLog = nullptr;
  std::optional<QString> m_log;
};

/// The outcomes of a run that shows nothing while it goes, as a preview's.
class OutcomeCollector final : public RunStatus {
 public:
  void runStarted(int) override {}
  void fileDone(const FileOutcome& outcome, const RunCounts&) override {
    outcomes.push_back(outcome);
  }
  bool keepResponsive() override { return false; }
  void runFinished(const RunEnd& runEnd) override { end = runEnd; }

  std::vector<FileOutcome> outcomes;
  RunEnd end;
};

/// The outcomes of an undo, for its list.
class UndoCollector final : public UndoReport {
 public:
  void outcome(const UndoOutcome& outcome) override { outcomes.push_back(outcome); }

  std::vector<UndoOutcome> outcomes;
};

/// Message boxes kept as notes for a list, shown to no one at once.
class NoteBoxes final : public MessageBoxes {
 public:
  void showMessage(MessageKind, const std::string& text) override;
  void showFault(MessageKind, const std::string& text, const SystemFault& fault) override;

  std::vector<QString> notes;
};
