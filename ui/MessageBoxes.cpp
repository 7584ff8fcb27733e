#include "ui/MessageBoxes.h"

#include <QMessageBox>

#include "ui/Text.h"

void WidgetMessageBoxes::showMessage(MessageKind kind, const std::string& text) {
  const bool warning = kind == MessageKind::Warning;
  QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Critical,
                  warning ? QStringLiteral("Warning") : QStringLiteral("Error"), toQt(text),
                  QMessageBox::Ok, m_parent);
  // Paths and tag texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
