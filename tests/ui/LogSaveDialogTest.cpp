// The log file's save dialog, driven as a person would: the real dialog,
// found as the active modal window once it is up.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/ui/Languages.h"
#include "tests/ui/WindowFixture.h"
#include "ui/LogSaveDialog.h"

namespace testing_support {
namespace {

/// What the dialog showed, and what the test did with it.
struct Visit {
  QString proposedName;
  QString title;
  QStringList filters;
  QString refusal;          // text of a message box raised by Save, if any
  bool stayedOpen = false;  // still up after Save
};

class LogSaveDialogTest : public WindowTest {
 protected:
  /// Clicks "..." and, in the dialog, types `name` and presses Save (or
  /// Cancel for an empty name). A dialog that stays up is cancelled.
  Visit visit(const QString& name) {
    Visit seen;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        ADD_FAILURE() << "no save dialog";
        return;
      }
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      seen.proposedName = edit->text();
      seen.title = dialog->windowTitle();
      seen.filters = dialog->nameFilters();
      if (name.isEmpty()) {
        buttons->button(QDialogButtonBox::Cancel)->click();
        return;
      }
      edit->setText(name);
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          seen.refusal = box->text();
          box->accept();
        }
      });
      buttons->button(QDialogButtonBox::Save)->click();
      seen.stayedOpen = dialog->isVisible();
      if (seen.stayedOpen) buttons->button(QDialogButtonBox::Cancel)->click();
    });
    QTest::mouseClick(form->LogButton1, Qt::LeftButton);
    return seen;
  }

  /// Typing `typed` and pressing Save raises a box that says `refusal`, and
  /// the dialog stays up with the log's path unchanged.
  void expectRefused(const QString& typed, const char* refusal) {
    const Visit seen = visit(typed);
    EXPECT_TRUE(seen.refusal.contains(refusal)) << seen.refusal.toStdString();
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(form->LogLabel1->text(), "/elsewhere/other.log");
  }

  void SetUp() override {
    WindowTest::SetUp();
    form->LogSaveDialog1->setDirectory(QString::fromStdString(folder.path()));
    form->LogLabel1->setText("/elsewhere/other.log");
  }

  TempDir folder;
};

TEST_F(LogSaveDialogTest, ProposesOrvantaLogFirstAndAddsTheLogExtension) {
  const Visit first = visit("mylog");
  EXPECT_EQ(first.proposedName, "Orvanta.log");
  EXPECT_EQ(first.title, "Location of log file.");
  EXPECT_EQ(first.filters, QStringList{"*.log"});
  EXPECT_FALSE(first.stayedOpen);
  EXPECT_EQ(form->LogLabel1->text().toStdString(), folder / "mylog.log");

  // Afterwards the last confirmed path, not what the label shows.
  form->LogLabel1->setText("/elsewhere/other.log");
  const Visit second = visit("again.log");
  EXPECT_EQ(second.proposedName, "mylog.log");
  EXPECT_EQ(
      QDir::toNativeSeparators(form->LogSaveDialog1->directory().absolutePath()).toStdString(),
      folder.path());
  EXPECT_EQ(form->LogLabel1->text().toStdString(), folder / "again.log");
}

TEST_F(LogSaveDialogTest, CancelChangesNothing) {
  const Visit seen = visit(QString());
  EXPECT_EQ(seen.proposedName, "Orvanta.log");
  EXPECT_EQ(form->LogLabel1->text(), "/elsewhere/other.log");
  EXPECT_EQ(visit(QString()).proposedName, "Orvanta.log");
}

TEST_F(LogSaveDialogTest, AnExistingFileIsChosenWithoutAQuestion) {
  writeFile(folder / "old.log", "earlier run");
  const Visit seen = visit("old.log");
  EXPECT_TRUE(seen.refusal.isEmpty());
  EXPECT_EQ(form->LogLabel1->text().toStdString(), folder / "old.log");
  EXPECT_EQ(readFile(folder / "old.log"), "earlier run");
}

// The owner's missing write permission marks a file or folder read-only, as
// the rest of the program sees it, so these hold for root as well.
TEST_F(LogSaveDialogTest, AReadOnlyFileCannotBeChosen) {
  writeFile(folder / "locked.log", "");
  ASSERT_TRUE(platform_testing::setMode(folder / "locked.log", 0444));
  expectRefused("locked.log", "read-only");
}

TEST_F(LogSaveDialogTest, AFileInAWriteProtectedFolderCannotBeChosen) {
  ASSERT_TRUE(makeFolder(folder / "shut"));
  ASSERT_TRUE(platform_testing::setMode(folder / "shut", 0555));
  if (platform_testing::underWine() &&
      (platform::attributesOf(folder / "shut") & platform::AttrReadOnly) == 0)
    GTEST_SKIP() << "Wine keeps no read-only attribute on a folder";
  expectRefused("shut/new.log", "permission");
}

// The dialog is made at start-up but lists its folder only when opened. (Qt
// keeps the folder a file dialog was last in among its settings, which are
// the test's own here.)
TEST(LogSaveDialogFirstOpening, ShowsTheCurrentFolder) {
  const ConfigHome settings;
  LogSaveDialog dialog;
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      shown = open->directory().absolutePath();
      open->reject();
    }
  });
  EXPECT_FALSE(dialog.choose().has_value());
  EXPECT_EQ(shown, QDir::current().absolutePath());
}

// In German the dialog is German throughout: its title from the program's
// translation, Qt's own labels and buttons from Qt's, which the program finds
// where it is installed (on Windows in translations/ beside it).
TEST(LogSaveDialogInGerman, ShowsQtsOwnTextsInGermanToo) {
  const ConfigHome settings;
  const ui_testing::InLanguage german("de");
  LogSaveDialog dialog;
  QString title;
  QString lookIn;
  QString cancel;
  QTimer::singleShot(0, [&] {
    if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      title = open->windowTitle();
      if (auto* label = open->findChild<QLabel*>(QStringLiteral("lookInLabel")))
        lookIn = label->text();
      if (auto* buttons = open->findChild<QDialogButtonBox*>())
        cancel = buttons->button(QDialogButtonBox::Cancel)->text();
      open->reject();
    }
  });
  EXPECT_FALSE(dialog.choose().has_value());
  EXPECT_EQ(title.toStdString(), "Ort der Protokolldatei.");
  EXPECT_EQ(lookIn.toStdString(), "Suchen in:");
  EXPECT_EQ(cancel.toStdString(), "Abbrechen");
}

}  // namespace
}  // namespace testing_support
