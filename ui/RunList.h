#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "core/Dialogs.h"
#include "run/RunStatus.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

/// What a run told of its files, as a list: the files' old and new names and
/// what becomes of each, in the run's order until a column header sorts it.
/// A preview's list offers to start the run it shows; a run's own list offers
/// its log.
class RunListDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Preview, Results };

  RunListDialog(Kind kind, QWidget* parent);

  /// The files in the run's order and its counters. `willAsk`: the run asks
  /// about missing tags and taken names ("Ask me!"), which a preview cannot.
  /// `notes`: what the run said in its message boxes.
  void setOutcomes(const std::vector<FileOutcome>& outcomes, const RunCounts& counts, bool willAsk,
                   const std::vector<QString>& notes);
  /// The log the run wrote, which "Open log" opens; none hides the button.
  void setLog(const std::optional<QString>& path);

  /// The shown rows, one line each: old path, new path and what happens,
  /// separated by tabs, as "Copy" puts them on the clipboard.
  QString shownText() const;

  QTreeWidget* list() const { return m_list; }
  QCheckBox* problemsOnly() const { return m_problemsOnly; }
  QPushButton* copyButton() const { return m_copy; }
  /// Preview only: closes the list and starts the run.
  QPushButton* startButton() const { return m_start; }
  QPushButton* openLogButton() const { return m_openLog; }
  QLabel* countsLabel() const { return m_counts; }
  QLabel* notesLabel() const { return m_notes; }

  /// The words for what becomes of a file, as the list shows them.
  static QString WhatHappens(Kind kind, const FileOutcome& outcome, bool willAsk);

 private:
  void showProblemsOnly(bool only);
  void copyShown();
  void openLog();

  Kind m_kind;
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

/// Message boxes kept as notes for a list, shown to no one at once.
class NoteBoxes final : public MessageBoxes {
 public:
  void showMessage(MessageKind, const std::string& text) override;
  void showFault(MessageKind, const std::string& text, const SystemFault& fault) override;

  std::vector<QString> notes;
};
