#pragma once

#include <QDialog>
#include <QLabel>

class QCloseEvent;
class QEvent;
class QShowEvent;

/// Moves `window`'s frame to the middle of the screen it is on.
void CentreOnScreen(QWidget& window);

/// What the program's dialogs share: a fixed client area, a title bar without
/// buttons, a place in the middle of the screen at each showing. Escape does
/// not close them, and every close request (the window manager, close())
/// counts as the dialog's own Ok.
class ModalDialog : public QDialog {
  Q_OBJECT

 public:
  /// Escape lands here; these dialogs have no cancel.
  void reject() override;

  /// The program is asked to end while the dialog waits: it goes the way
  /// that changes no file (Skip where the dialog has one).
  virtual void closeForEnd() { closeAsOk(); }

 protected:
  ModalDialog(const QString& title, int clientWidth, int clientHeight, QWidget* parent);

  /// What a close request does in place of a cancel.
  virtual void closeAsOk() = 0;

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

/// A caption at its given place, plain text (an "&" is shown as such). When
/// the font needs more room than the place gives, the label widens to the
/// right and grows downwards instead of cutting its caption, the way a label
/// sized to its text does.
class CaptionLabel : public QLabel {
  Q_OBJECT

 public:
  CaptionLabel(const QString& text, QWidget* parent, const QRect& place,
               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fitText();
  QRect m_place;
};
