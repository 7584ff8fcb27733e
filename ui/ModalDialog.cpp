/*
 * Gives dialogs a fixed size, a centred place when the program shows them, and one way out:
 * reject() does nothing, while a close event ends in the subclass's closeAsOk(). Captions refit
 * themselves when their font changes.
 */
#include "ui/ModalDialog.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "ui/WindowHints.h"

void CentreOnScreen(QWidget& window) {
  const QScreen* where = window.screen();
  if (where == nullptr) return;
  QRect frame(QPoint(), window.frameGeometry().size());
  frame.moveCenter(where->availableGeometry().center());
  window.move(frame.topLeft());
}

ModalDialog::ModalDialog(const QString& title, int clientWidth, int clientHeight, QWidget* parent)
    : QDialog(parent) {
  // A title and nothing else: no close box, no system menu, no help button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(title);
  setFixedSize(clientWidth, clientHeight);
}

void ModalDialog::reject() {}

void ModalDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  closeAsOk();
}

void ModalDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as on restoring a minimised window;
  // centring then would undo a move by the user.
  if (event->spontaneous()) return;
  CentreOnScreen(*this);
  KeepTitleBarOnly(*this);
}

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent, const QRect& place,
                           Qt::Alignment alignment)
    : QLabel(parent), m_place(place) {
  setTextFormat(Qt::PlainText);
  setAlignment(alignment);
  setText(text);
  fitText();
}

void CaptionLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) fitText();
}

void CaptionLabel::fitText() {
  const QFontMetrics metrics = fontMetrics();
  // Measured from m_place, not the current geometry, so a smaller font shrinks the label again: a
  // place 50 wide with text 70 wide gives 70, and with text 40 wide gives 50.
  setGeometry(m_place.x(), m_place.y(),
              std::max(m_place.width(), metrics.horizontalAdvance(text())),
              std::max(m_place.height(), metrics.height()));
}
