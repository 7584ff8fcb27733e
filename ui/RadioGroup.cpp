#include "ui/RadioGroup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)) {
  for (const QString& text : items) {
    auto* button = new QRadioButton(text, this);
    m_group->addButton(button, static_cast<int>(m_items.size()));
    m_items.push_back(button);
  }
  connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit itemSelected(id);
  });
  connect(qApp, &QApplication::focusChanged, this, &RadioGroup::focusMoved);
  arrangeItems();
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  if (index >= 0 && index < count()) {
    item(index)->setChecked(true);
    return;
  }
  // An exclusive group never lets its last selected button go.
  QAbstractButton* checked = m_group->checkedButton();
  if (checked == nullptr) return;
  m_group->setExclusive(false);
  checked->setChecked(false);
  m_group->setExclusive(true);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  arrangeItems();
}

void RadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) arrangeItems();
}

// The items share the room below the caption in equal rows, as the classic
// radio group lays them out.
void RadioGroup::arrangeItems() {
  if (m_items.empty()) return;
  const int lineHeight = fontMetrics().height();
  const int rows = count();
  const int room = height() - lineHeight - 5;
  const int rowHeight = room / rows;
  const int top = lineHeight + 1 + (room % rows) / 2;
  for (int row = 0; row < rows; ++row)
    item(row)->setGeometry(8, top + row * rowHeight, width() - 10, rowHeight);
}

// Only a move to another control of the same window counts: switching to
// another window or application leaves the group's focus where it was.
void RadioGroup::focusMoved(QWidget* from, QWidget* to) {
  if (from != nullptr && to != nullptr && isAncestorOf(from) && !isAncestorOf(to) &&
      to->window() == window())
    emit exited();
}
