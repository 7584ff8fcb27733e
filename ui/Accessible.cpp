/*
 * Connects two of the program's widgets to Qt's accessibility, one with a numeric value and one
 * with a spoken name. Constructing a CounterLabel registers the factory programWidget, which Qt
 * then asks for an interface by class name and object. The interfaces keep no copies: they read
 * position, caption and number from the live widget at each query.
 */
#include "ui/Accessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "ui/ProgressBar.h"

namespace {

/// What a screen reader learns of the progress bar: its range and position.
class ProgressBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ProgressBarAccessible(ProgressBar* bar)
      : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  // The cast moves the pointer to the value-interface base. With two bases, a plain this turned
  // into void* would point at the wrong one.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override { return bar()->position(); }
  // A screen reader may read the position but not move it.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return bar()->maximum(); }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return bar()->step(); }

 private:
  ProgressBar* bar() const { return static_cast<ProgressBar*>(widget()); }
};

class CounterAccessible final : public QAccessibleWidget {
 public:
  explicit CounterAccessible(CounterLabel* counter)
      : QAccessibleWidget(counter, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    const auto* counter = static_cast<CounterLabel*>(widget());
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    return counter->caption()->text() + QLatin1Char(' ') + counter->text();
  }
};

QAccessibleInterface* programWidget(const QString& className, QObject* object) {
  if (className == QLatin1String("ProgressBar") && object->isWidgetType())
    return new ProgressBarAccessible(static_cast<ProgressBar*>(object));
  if (className == QLatin1String("CounterLabel") && object->isWidgetType())
    return new CounterAccessible(static_cast<CounterLabel*>(object));
  // Null tells Qt that this factory has no interface for the class, so it goes on looking
  // elsewhere.
  return nullptr;
}

}  // namespace

CounterLabel::CounterLabel(QLabel* caption, const QString& text, QWidget* parent)
    : QLabel(text, parent), m_caption(caption) {
  caption->setBuddy(this);
  InstallAccessibleWidgets();
}

void InstallAccessibleWidgets() {
  // The static's initialiser runs once per process, so many counters still register the factory
  // once.
  static const bool installed = (QAccessible::installFactory(programWidget), true);
  (void)installed;
}
