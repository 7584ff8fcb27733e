#include "ui/AccessKey.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace {

/// Takes the button's own shortcut event (a button gets none but that of
/// its access key) before the button starts its delayed click.
class ImmediateAccessKey final : public QObject {
 public:
  explicit ImmediateAccessKey(QAbstractButton* button) : QObject(button), m_button(button) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_button || event->type() != QEvent::Shortcut ||
        static_cast<QShortcutEvent*>(event)->isAmbiguous())
      return false;
    m_button->click();  // does nothing for a disabled button, as Qt's own
    return true;
  }

 private:
  QAbstractButton* m_button;
};

}  // namespace

void ClickAtOnceOnAccessKey(QAbstractButton* button) {
  button->installEventFilter(new ImmediateAccessKey(button));
}
