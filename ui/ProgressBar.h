#pragma once

#include <QWidget>

/// A progress bar from 0 to a maximum, stepped by one. Unlike QProgressBar it
/// draws an empty bar for a maximum of 0, where Qt would show a busy
/// animation.
class ProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  int maximum() const { return m_maximum; }
  /// A negative maximum counts as 0; the position is kept within the range.
  void setMaximum(int maximum);
  int position() const { return m_position; }
  void setPosition(int position);
  int step() const { return m_step; }
  /// Moves the position on by the step, `times` (0 or more) times over; each
  /// time it passes the maximum it starts again from the beginning.
  void stepIt(int times = 1);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_maximum = 100;
  int m_position = 0;
  const int m_step = 1;
};
