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
  for (QDialog* dialog : std::initializer_list<QDialog*>{&windows.ID3Form1(), &windows.Form2(),
                                                          &windows.AboutForm1()}) {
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

// Start-up makes the main window alone; a dialog comes when first wanted,
// by a run or by a button, and the same one serves every later showing.
TEST_F(ProgramWindowsTest, EachDialogIsMadeWhenFirstWantedAndThenKept) {
  ProgramWindows windows;
  EXPECT_TRUE(windows.Form1.findChildren<TID3Form1*>().isEmpty());
  EXPECT_TRUE(windows.Form1.findChildren<TForm2*>().isEmpty());
  EXPECT_TRUE(windows.Form1.findChildren<TAboutForm1*>().isEmpty());

  QDialog* shown = nullptr;
  whenModal([&](QDialog& up) {
    shown = &up;
    up.close();
  });
  windows.Form1.Button1Click();
  const QList<TAboutForm1*> abouts = windows.Form1.findChildren<TAboutForm1*>();
  ASSERT_EQ(abouts.size(), 1);
  EXPECT_EQ(shown, abouts[0]);
  EXPECT_EQ(&windows.AboutForm1(), abouts[0]);

  TID3Form1& tagDialog = windows.ID3Form1();
  EXPECT_EQ(&windows.ID3Form1(), &tagDialog);
  EXPECT_EQ(windows.Form1.findChildren<TID3Form1*>().size(), 1);
  EXPECT_EQ(&windows.Form2(), &windows.Form2());
  EXPECT_EQ(windows.Form1.findChildren<TForm2*>().size(), 1);
}

}  // namespace
}  // namespace testing_support
