// The four windows as start-up makes them: the dialogs belong to the main
// window and keep their own frame and place.

#include <QScreen>
#include <QWindow>
#include <initializer_list>

#include "tests/ui/WhenModal.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ProgramWindows.h"

namespace testing_support {
namespace {

using ui_testing::whenModal;

using ProgramWindowsTest = MainWindowFixture;

TEST_F(ProgramWindowsTest, DialogsAreHiddenTransientsOfTheMainWindow) {
  ProgramWindows windows;
  windows.Form1.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.Form1));
  for (QDialog* dialog :
       std::initializer_list<QDialog*>{&windows.ID3Form1, &windows.Form2, &windows.AboutForm1}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    EXPECT_EQ(dialog->parentWidget(), &windows.Form1);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_FALSE(dialog->isVisible());
    // Still a title and nothing else: no minimize, maximize or close button.
    EXPECT_EQ(dialog->windowFlags(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const QWindow* transientParent = nullptr;
    QPoint centre;
    QPoint screenCentre;
    whenModal([&](QDialog& up) {
      transientParent = up.windowHandle()->transientParent();
      centre = up.frameGeometry().center();
      screenCentre = up.screen()->availableGeometry().center();
      up.close();
    });
    dialog->exec();
    EXPECT_EQ(transientParent, windows.Form1.windowHandle());
    EXPECT_LE((centre - screenCentre).manhattanLength(), 1) << "centred on the screen";
  }
}

}  // namespace
}  // namespace testing_support
