#include "ui/MessageBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include "platform/ErrorText.h"
#include "platform/Path.h"
#include "ui/Text.h"

namespace {

constexpr QChar BreakPoint(0x200B);  // zero width space
constexpr int LongestUnbrokenRun = 30;

/// A message box whose copied text (Ctrl+C) has no break points in it, so a
/// path pasted elsewhere is the path.
class WrappingMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QMessageBox::keyPressEvent(event);
    if (!event->matches(QKeySequence::Copy)) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(clipboard->text().remove(BreakPoint));
  }
};

}  // namespace

QString FaultDetail(const SystemFault& fault) {
  const QString path = toQt(fault.path);
  if (fault.error == 0) return path;
  return toQt(platform::errorText(fault.error)) + QStringLiteral(": ") + path;
}

QString Breakable(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  int run = 0;
  for (const QChar c : text) {
    out += c;
    run = c.isSpace() ? 0 : run + 1;
    if (c == QChar::fromLatin1(platform::PathSeparator) || run >= LongestUnbrokenRun) {
      out += BreakPoint;
      run = 0;
    }
  }
  return out;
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
  WrappingMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Critical,
                         warning ? QStringLiteral("Warning") : QStringLiteral("Error"),
                         Breakable(toQt(text)), QMessageBox::Ok, m_parent);
  // Paths and tag texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  if (!detail.isEmpty()) {
    box.setInformativeText(Breakable(detail));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
      label->setTextFormat(Qt::PlainText);
  }
  box.exec();
}
