// Message boxes: a failure of the system shows the path and the system's
// words under the unchanged text, a long path wraps within the screen with
// its text unchanged, and Ctrl+C copies the message alone.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <string>

#include <gtest/gtest.h>

#include "platform/ErrorText.h"
#include "tests/support/Fixtures.h"
#include "tests/ui/WhenModal.h"
#include "ui/MessageBoxes.h"

namespace {

using ui_testing::whenModal;

/// The system's own words for a name too long ("File name too long" with
/// glibc, Windows' own sentence there).
const std::string TooLong = platform::errorText(platform_testing::NameTooLongCode);

/// What the box showed: its texts, and the texts of the labels that show
/// them (what a screen reader reads).
struct Seen {
  QString title;
  QString text;
  QString detail;
  QString textLabel;
  QString detailLabel;
  Qt::TextFormat detailFormat = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int width = 0;
  int screenWidth = 0;
};

Seen showAndRead(const std::function<void(WidgetMessageBoxes&)>& show) {
  Seen seen;
  whenModal([&](QDialog& dialog) {
    auto& box = static_cast<QMessageBox&>(dialog);
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.detail = box.informativeText();
    seen.icon = box.icon();
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      seen.textLabel = label->text();
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
      seen.detailFormat = label->textFormat();
      seen.detailLabel = label->text();
    }
    seen.width = box.frameGeometry().width();
    seen.screenWidth = box.screen()->availableGeometry().width();
    box.accept();
  });
  WidgetMessageBoxes boxes(nullptr);
  show(boxes);
  return seen;
}

TEST(MessageBoxes, FaultShowsTheSystemsWordsAndThePathBelowTheUnchangedText) {
  const Seen seen = showAndRead([](WidgetMessageBoxes& boxes) {
    boxes.showFault(MessageKind::Error, "Internal error (36)!",
                    {"/music/<b>Live</b>.mp3", platform_testing::NameTooLongCode});
  });
  EXPECT_EQ(seen.title, "Error");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.text, "Internal error (36)!");
  EXPECT_EQ(seen.detail.toStdString(), TooLong + ": /music/<b>Live</b>.mp3");
  EXPECT_EQ(seen.detailFormat, Qt::PlainText) << "a path is never read as markup";
}

TEST(MessageBoxes, PlainMessageHasNoDetail) {
  const Seen seen = showAndRead(
      [](WidgetMessageBoxes& boxes) { boxes.showMessage(MessageKind::Warning, "No mp3-file!"); });
  EXPECT_EQ(seen.title, "Warning");
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.text, "No mp3-file!");
  EXPECT_EQ(seen.detail, "");
}

TEST(MessageBoxes, FaultWithoutAnErrorCodeShowsThePathAlone) {
  EXPECT_EQ(FaultDetail({"/music/a.mp3", 0}), "/music/a.mp3");
}

// A name of 300 characters in a deep folder: one unbroken run in the text and
// in the detail, far wider than any screen in one line.
TEST(MessageBoxes, LongPathWrapsInsteadOfWideningTheBoxPastTheScreen) {
  const std::string path = "/music/" + std::string(120, 'f') + "/" + std::string(300, 'n') + ".mp3";
  const Seen seen = showAndRead([&](WidgetMessageBoxes& boxes) {
    boxes.showFault(MessageKind::Error, "Error opening file " + path + "!",
                    {path, platform_testing::NameTooLongCode});
  });
  EXPECT_EQ(seen.text.toStdString(), "Error opening file " + path + "!");
  EXPECT_EQ(seen.detail.toStdString(), TooLong + ": " + path);
  // The wrapping is the layout's: the labels hold the texts unchanged.
  EXPECT_EQ(seen.textLabel, seen.text);
  EXPECT_EQ(seen.detailLabel, seen.detail);
  EXPECT_GT(seen.screenWidth, 0);
  EXPECT_LT(seen.width, seen.screenWidth);
}

// Ctrl+C puts the message, text and detail, on the clipboard, and touches
// the clipboard for no other key.
TEST(MessageBoxes, CtrlCCopiesTheMessageAndNothingElse) {
  QClipboard* clipboard = QApplication::clipboard();
  const QString before = QStringLiteral("another program's text");
  clipboard->setText(before);
  QString afterOtherKey;
  QString afterCopy;
  whenModal([&](QDialog& box) {
    ui_testing::pressKey(box, Qt::Key_X, Qt::ControlModifier);
    afterOtherKey = clipboard->text();
    ui_testing::pressKey(box, Qt::Key_C, Qt::ControlModifier);
    afterCopy = clipboard->text();
    box.accept();
  });
  WidgetMessageBoxes(nullptr).showFault(MessageKind::Error, "Error opening file /m/a.mp3!",
                                        {"/m/a.mp3", platform_testing::MissingFileCode});
  EXPECT_EQ(afterOtherKey, before);
  EXPECT_EQ(afterCopy.toStdString(), "Error opening file /m/a.mp3!\n" +
                                         platform::errorText(platform_testing::MissingFileCode) +
                                         ": /m/a.mp3");
}

}  // namespace
