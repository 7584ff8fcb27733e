#include "ui/ProgressBar.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <algorithm>

#include "ui/Accessible.h"

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  InstallAccessibleWidgets();
}

void ProgressBar::setMaximum(int maximum) {
  m_maximum = std::max(maximum, 0);
  m_position = std::min(m_position, m_maximum);
  update();
}

void ProgressBar::setPosition(int position) {
  m_position = std::clamp(position, 0, m_maximum);
  update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(this, m_position);
    QAccessible::updateAccessibility(&event);
  }
}

// One step past the maximum gives 0, so the positions go round 0 to the
// maximum.
void ProgressBar::stepIt(int times) {
  const long long positions = static_cast<long long>(m_maximum) + 1;
  setPosition(static_cast<int>((m_position + static_cast<long long>(times) * m_step) % positions));
}

QSize ProgressBar::sizeHint() const { return {153, 16}; }

void ProgressBar::paintEvent(QPaintEvent*) {
  QStyleOptionProgressBar option;
  option.initFrom(this);
  // An empty range of 0 to 1 in place of 0 to 0, which styles draw as busy.
  option.minimum = 0;
  option.maximum = std::max(m_maximum, 1);
  option.progress = m_position;
  option.textVisible = false;
  option.state |= QStyle::State_Horizontal;
  QPainter painter(this);
  style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}
