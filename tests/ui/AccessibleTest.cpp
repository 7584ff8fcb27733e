// What a screen reader learns of the controls: each box named by its own
// label, the counters by their captions, the progress bar's range and value.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QLineEdit>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/WindowFixture.h"
#include "ui/ID3Ask.h"
#include "ui/ProgressBar.h"

namespace testing_support {
namespace {

QString nameOf(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
}

// Before the labels were buddies, every box of the tag group was read by the
// group's caption, "ID3-tag (v1.0):".
TEST(AccessibleNames, EachBoxOfTheMissingTagDialogIsNamedByItsLabel) {
  TID3Form1 d;
  const struct {
    QWidget* box;
    const char* name;
  } rows[] = {
      {d.FileEdit1, "Filename:"}, {d.ArtistEdit1, "Artist:"},   {d.TitleEdit1, "Title:"},
      {d.AlbumEdit1, "Album:"},   {d.YearEdit1, "Year"},        {d.CommentsEdit1, "Comments:"},
  };
  for (const auto& row : rows) EXPECT_EQ(nameOf(row.box).toStdString(), row.name);
  // A drop-down box is named by its entry on Linux and labelled by a relation.
  for (QLabel* label : {d.Label7, d.Label6}) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(label->buddy());
    ASSERT_NE(box, nullptr) << label->text().toStdString();
    const auto labels = box->relations(QAccessible::Label);
    ASSERT_FALSE(labels.isEmpty()) << label->text().toStdString();
    EXPECT_EQ(labels.constFirst().first->text(QAccessible::Name), label->text());
  }
}

TEST_F(WindowTest, CountersAreReadWithTheirCaptionsAndTheButtonsByWhatTheyDo) {
  form->SkippedLabel1->setText(QStringLiteral("12"));
  EXPECT_EQ(nameOf(form->TotalLabel1), "Total mp3-files: 0");
  EXPECT_EQ(nameOf(form->SkippedLabel1), "Skipped mp3-files: 12");
  EXPECT_EQ(nameOf(form->ProcessedLabel1), "Processed mp3-files: 0");
  EXPECT_EQ(nameOf(form->LogButton1), "Choose the log file");
  EXPECT_EQ(nameOf(form->ProgressBar1), "Total progress:");
  EXPECT_NE(nameOf(form->FromDir1), nameOf(form->ToDir1));
}

TEST(AccessibleProgress, TheBarTellsItsRangeAndPosition) {
  ProgressBar bar;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&bar);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
  QAccessibleValueInterface* value = accessible->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  bar.setMaximum(7);
  bar.setPosition(3);
  bar.stepIt();
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 7);
  EXPECT_EQ(value->currentValue().toInt(), 4);
}

}  // namespace
}  // namespace testing_support
