#include "ui/PathLabel.h"

#include <QHelpEvent>
#include <QToolTip>

#include "ui/Text.h"

PathLabel::PathLabel(const QString& path, QWidget* parent) : QLabel(path, parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Read at the moment the tooltip is asked for, so it is the path shown now,
// however the text was set.
bool PathLabel::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QLabel::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), PlainToolTip(text()), this);
  return true;
}
