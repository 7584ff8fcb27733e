#pragma once

#include "ui/ModalDialog.h"

class QGroupBox;
class QLabel;
class QKeyEvent;
class QMouseEvent;

/// The About box (AboutForm1): the program's name and version and a few lines
/// about it. A click almost anywhere closes it, and so do Escape and Enter;
/// it has no buttons.
/// How far inside GroupBox1's edges its frame is drawn, in pixels.
inline constexpr int AboutFrameInset = 3;

class TAboutForm1 : public ModalDialog {
  Q_OBJECT

 public:
  explicit TAboutForm1(QWidget* parent = nullptr);

  /// Closes the box: a click on the window, GroupBox1 or Label1 to Label6.
  void FormClick();

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeAsOk() override;
  void keyPressEvent(QKeyEvent* event) override;
};
