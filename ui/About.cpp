#include "ui/About.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <initializer_list>

namespace {

/// The box's frame: one flat line, a little inside the window's edge, so it
/// never reads as a second border of the window.
class InsetFrameBox final : public QGroupBox {
 public:
  explicit InsetFrameBox(QWidget* parent) : QGroupBox(parent) { setFlat(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(AboutFrameInset, AboutFrameInset, -AboutFrameInset - 1,
                                     -AboutFrameInset - 1));
  }
};

/// A click is a left-button release over the widget that had the press.
bool isClickOn(const QWidget* widget, const QMouseEvent* event) {
  return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}

}  // namespace

TAboutForm1::TAboutForm1(QWidget* parent)
    : ModalDialog(tr("About Orvanta v2.0.1"), 217, 186, parent) {
  GroupBox1 = new InsetFrameBox(this);
  GroupBox1->setGeometry(0, 0, 217, 185);

  const auto line = [this](const QString& text, int top) -> QLabel* {
    return new CaptionLabel(text, GroupBox1, {8, top, 201, 13}, Qt::AlignHCenter | Qt::AlignTop);
  };
  // The name, the version and the addresses read the same in every language.
  Label3 = line(QStringLiteral("Orvanta"), 16);
  Label4 = line(QStringLiteral("v2.0.1"), 32);
  Label5 = line(tr("by the Orvanta developers"), 56);
  Label1 = line(tr("This program is freeware."), 80);
  Label2 = line(tr("Comments & bugreports can be sent to:"), 112);
  Label6 = line(QStringLiteral("orvanta@example.org"), 128);
  Label7 = line(tr("Check out my homepage at:"), 152);
  Label8 = line(QStringLiteral("https://orvanta.example.org"), 168);

  for (QWidget* closer :
       std::initializer_list<QWidget*>{GroupBox1, Label1, Label2, Label3, Label4, Label5, Label6})
    closer->installEventFilter(this);
  // Labels pass clicks on to the box they lie in; these two must not close it.
  Label7->setAttribute(Qt::WA_NoMousePropagation);
  Label8->setAttribute(Qt::WA_NoMousePropagation);
}

void TAboutForm1::FormClick() { done(Accepted); }

bool TAboutForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease) return ModalDialog::eventFilter(watched, event);
  if (isClickOn(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event))) FormClick();
  // A release that has left the widget it was pressed on is no click, and it
  // must not reach the box around it as one.
  return true;
}

void TAboutForm1::mouseReleaseEvent(QMouseEvent* event) {
  if (isClickOn(this, event)) {
    FormClick();
    return;
  }
  ModalDialog::mouseReleaseEvent(event);
}

void TAboutForm1::closeAsOk() { FormClick(); }

// The box has no button, so a keyboard user leaves it with the keys that
// leave any box.
void TAboutForm1::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FormClick();
      return;
    default:
      ModalDialog::keyPressEvent(event);
  }
}
