#include "ui/MessageBoxes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/ErrorText.h"
#include "ui/Text.h"

namespace {

/// The widest a box's text runs before it wraps, in pixels.
constexpr int WrapWidth = 480;

/// A label whose lines wrap between words and, where a word (a long path) is
/// wider than the line, inside the word. Its text stays the message as it
/// is, so a screen reader reads what the box says.
class WrappingLabel final : public QLabel {
 public:
  explicit WrappingLabel(const QString& text) : QLabel(text) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return layoutAt(width, nullptr); }
  QSize sizeHint() const override {
    const int width = std::min(fontMetrics().horizontalAdvance(text()) + 1, WrapWidth);
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layoutAt(width(), &painter);
  }

 private:
  /// Lays the text out `width` pixels wide, drawing it when given a painter;
  /// returns the height it takes.
  int layoutAt(int width, QPainter* painter) const {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal leading = fontMetrics().leading();
    qreal height = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
      QTextLayout layout(paragraph, font());
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
      }
      layout.endLayout();
      if (painter != nullptr) layout.draw(painter, QPointF());
    }
    return static_cast<int>(std::ceil(height));
  }
};

/// Puts a wrapping label in place of the box's own label of that name.
void wrapLabel(QMessageBox& box, const char* name) {
  auto* own = box.findChild<QLabel*>(QLatin1String(name));
  if (own == nullptr || own->text().isEmpty()) return;
  auto* wrapping = new WrappingLabel(own->text());
  wrapping->setObjectName(QLatin1String(name));
  own->setObjectName(QString());
  delete box.layout()->replaceWidget(own, wrapping);
  own->hide();
}

/// A message box whose Ctrl+C copies its message, and nothing else.
class CopyingMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Copy)) {
      QMessageBox::keyPressEvent(event);
      return;
    }
    QString message = text();
    if (!informativeText().isEmpty()) message += QLatin1Char('\n') + informativeText();
    QGuiApplication::clipboard()->setText(message);
  }
};

}  // namespace

QString FaultDetail(const SystemFault& fault) {
  const QString path = toQt(fault.path);
  if (fault.error == 0) return path;
  return toQt(platform::errorText(fault.error)) + QStringLiteral(": ") + path;
}

void WidgetMessageBoxes::showMessage(MessageKind kind, const std::string& text) {
  show(kind, text, QString());
}

void WidgetMessageBoxes::showFault(MessageKind kind, const std::string& text,
                                   const SystemFault& fault) {
  show(kind, text, FaultDetail(fault));
}

void WidgetMessageBoxes::show(MessageKind kind, const std::string& text, const QString& detail) {
  const bool warning = kind == MessageKind::Warning;
  CopyingMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Critical,
                        warning ? QCoreApplication::translate("MessageBoxes", "Warning")
                                : QCoreApplication::translate("MessageBoxes", "Error"),
                        toQt(text),
                        QMessageBox::Ok, m_parent);
  // Paths and tag texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  if (!detail.isEmpty()) box.setInformativeText(detail);
  // A long path wraps inside the box rather than widening it past the screen.
  wrapLabel(box, "qt_msgbox_label");
  wrapLabel(box, "qt_msgbox_informativelabel");
  box.exec();
}
