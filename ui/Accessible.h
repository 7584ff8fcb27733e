#pragma once

#include <QLabel>

/// A counter of the main window: its text is the bare number, and a screen
/// reader hears it with its caption ("Total mp3-files: 3"). The caption is
/// the counter's buddy label.
class CounterLabel : public QLabel {
  Q_OBJECT

 public:
  CounterLabel(QLabel* caption, const QString& text, QWidget* parent);

  QLabel* caption() const { return m_caption; }

 private:
  QLabel* m_caption;
};

/// Makes the program's own widgets known to Qt's accessibility: the progress
/// bar with its value, the counters with their captions. Safe to call more
/// than once.
void InstallAccessibleWidgets();
