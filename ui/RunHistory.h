#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "run/Journal.h"

class QLabel;
class QPushButton;
class QTreeWidget;

/// The kept runs, newest first, each with its time, the program that ran it,
/// its action, its folders and its count of files, as its journal holds
/// them. The user picks one to see what undo would do with it.
class RunHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  /// `runs` oldest first, as ListJournals gives them.
  RunHistoryDialog(std::vector<JournalRun> runs, QWidget* parent);

  /// The run picked, once the dialog is accepted; nullptr when none is.
  const JournalRun* chosen() const;

  QTreeWidget* list() const { return m_list; }
  QPushButton* undoButton() const { return m_undo; }
  QLabel* emptyLabel() const { return m_empty; }

  /// A run in one line, for the lists of its undo.
  static QString RunText(const JournalRun& run);
  /// The run's time, in the user's time zone and words.
  static QString TimeText(const JournalRun& run);
  /// The action of a run in the user's words.
  static QString ActionText(const JournalRun& run);
  /// The program that ran it.
  static QString FrontEndText(const JournalRun& run);

 private:
  std::vector<JournalRun> m_runs;
  QTreeWidget* m_list;
  QLabel* m_empty;
  QPushButton* m_undo;
};
