#pragma once

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace ui_testing {

/// Runs `act` on the modal dialog as soon as it is up, from inside its own
/// event loop (call it just before exec()). `act` must close the dialog; one
/// still up afterwards is closed here and the test fails, so a dialog that
/// ignores its script cannot hang the suite.
inline void whenModal(std::function<void(QDialog&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog is up";
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog is still up after its script";
      dialog->done(QDialog::Rejected);
    }
  });
}

/// A key pressed where the user's keys go: the dialog's focus widget.
inline void pressKey(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* target = dialog.focusWidget();
  QTest::keyClick(target != nullptr ? target : &dialog, key, modifiers);
}

/// An access key (Alt + letter) goes through the shortcut map, which needs
/// the dialog to be the active window.
inline bool pressAccessKey(QDialog& dialog, Qt::Key letter) {
  if (!QTest::qWaitForWindowActive(&dialog)) return false;
  QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
  return QTest::qWaitFor([&dialog] { return !dialog.isVisible(); });
}

/// A test-case name made of the letters and digits of `words`.
inline std::string caseName(const char* words) {
  std::string name;
  for (const char* c = words; *c != '\0'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

/// The font the captions must fit: the program falls back to Liberation Sans
/// 8 pt where "MS Sans Serif" is missing, and it is the wider of the two.
class DialogFont {
 public:
  DialogFont() : m_saved(QApplication::font()) {
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  }
  ~DialogFont() { QApplication::setFont(m_saved); }
  DialogFont(const DialogFont&) = delete;
  DialogFont& operator=(const DialogFont&) = delete;
  static bool installed() {
    return QFontInfo(QApplication::font()).family() == QStringLiteral("Liberation Sans");
  }

 private:
  QFont m_saved;
};

}  // namespace ui_testing
