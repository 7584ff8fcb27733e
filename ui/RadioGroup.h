#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

/// A captioned group of radio buttons in one column, one selected at most,
/// known by the index of the selected item (-1 for none).
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  int itemIndex() const;
  /// Selects the item at `index`; -1, or any index outside the items,
  /// selects none.
  void setItemIndex(int index);
  int count() const { return static_cast<int>(m_items.size()); }
  QRadioButton* item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }

 signals:
  /// An item has become selected, by the user or by the program. Not sent
  /// when the selected item is clicked again, nor when none is selected.
  void itemSelected(int index);
  /// The keyboard focus has moved from an item to another control of the window.
  void exited();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void arrangeItems();
  void focusMoved(QWidget* from, QWidget* to);

  QButtonGroup* m_group;
  std::vector<QRadioButton*> m_items;
};
