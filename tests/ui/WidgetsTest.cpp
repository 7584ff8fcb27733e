// The main window's own widgets: progress bar and radio group.

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <limits>

#include <gtest/gtest.h>

#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"

namespace {

TEST(ProgressBarTest, StepsByOneAndStartsAgainPastItsEnd) {
  ProgressBar bar;
  EXPECT_EQ(bar.maximum(), 100);
  bar.setMaximum(3);
  std::vector<int> positions;
  for (int i = 0; i < 5; ++i) {
    bar.stepIt();
    positions.push_back(bar.position());
  }
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 0, 1}));

  bar.setMaximum(0);
  bar.stepIt();
  EXPECT_EQ(bar.position(), 0);
}

// Several steps at once end where as many single steps end, over and over
// the end of the range, and past what an int holds.
TEST(ProgressBarTest, StepsManyAtOnceAsOneByOne) {
  struct Case {
    int maximum;
    int start;
    int times;
  };
  for (const Case& c : {Case{3, 0, 0}, Case{3, 2, 1}, Case{3, 2, 2}, Case{3, 1, 11},
                        Case{0, 0, 5}, Case{1, 1, 4}, Case{100, 99, 102}, Case{10000, 0, 10000}}) {
    SCOPED_TRACE(testing::Message() << c.maximum << " " << c.start << " " << c.times);
    ProgressBar once;
    ProgressBar single;
    for (ProgressBar* bar : {&once, &single}) {
      bar->setMaximum(c.maximum);
      bar->setPosition(c.start);
    }
    once.stepIt(c.times);
    for (int i = 0; i < c.times; ++i) single.stepIt();
    EXPECT_EQ(once.position(), single.position());
  }
  ProgressBar big;
  big.setMaximum(std::numeric_limits<int>::max());
  big.setPosition(std::numeric_limits<int>::max() - 1);
  big.stepIt(3);
  EXPECT_EQ(big.position(), 1);
}

TEST(ProgressBarTest, KeepsItsPositionInsideTheRange) {
  ProgressBar bar;
  bar.setPosition(150);
  EXPECT_EQ(bar.position(), 100);
  bar.setPosition(-4);
  EXPECT_EQ(bar.position(), 0);
  bar.setPosition(80);
  bar.setMaximum(10);
  EXPECT_EQ(bar.position(), 10);
}

// Where Qt draws a busy animation for an empty range, this bar stays empty:
// at maximum 0 it looks exactly like a bar at the start of its range.
TEST(ProgressBarTest, AMaximumOfZeroDrawsAnEmptyBar) {
  ProgressBar empty;
  empty.resize(153, 16);
  empty.setMaximum(0);
  ProgressBar atStart;
  atStart.resize(153, 16);
  atStart.setMaximum(100);
  ProgressBar half;
  half.resize(153, 16);
  half.setPosition(50);
  const QImage emptyImage = empty.grab().toImage();
  EXPECT_EQ(emptyImage, atStart.grab().toImage());
  EXPECT_NE(emptyImage, half.grab().toImage());
  QTest::qWait(120);  // long enough for a busy animation to move
  EXPECT_EQ(empty.grab().toImage(), emptyImage);
}

class RadioGroupTest : public ::testing::Test {
 protected:
  RadioGroupTest()
      : group("Caption:", {"One", "Two", "Three"}), spy(&group, &RadioGroup::itemSelected) {
    group.resize(161, 89);
    group.show();
  }
  std::vector<int> selections() {
    std::vector<int> indexes;
    for (const QList<QVariant>& call : spy) indexes.push_back(call.at(0).toInt());
    spy.clear();
    return indexes;
  }
  RadioGroup group;
  QSignalSpy spy;
};

TEST_F(RadioGroupTest, ReportsEachItemThatBecomesSelectedByUserOrProgram) {
  EXPECT_EQ(group.itemIndex(), -1);
  group.setItemIndex(1);
  QTest::mouseClick(group.item(2), Qt::LeftButton, {}, {8, 8});
  group.setItemIndex(0);
  EXPECT_EQ(selections(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(group.itemIndex(), 0);
  EXPECT_FALSE(group.item(1)->isChecked());
}

TEST_F(RadioGroupTest, SelectingTheSelectedItemAgainOrNoneReportsNothing) {
  group.setItemIndex(2);
  selections();
  group.setItemIndex(2);
  QTest::mouseClick(group.item(2), Qt::LeftButton, {}, {8, 8});
  EXPECT_TRUE(selections().empty());

  for (const int none : {-1, 3, -7}) {
    group.setItemIndex(2);
    selections();
    group.setItemIndex(none);
    EXPECT_EQ(group.itemIndex(), -1) << none;
    EXPECT_TRUE(selections().empty()) << none;
  }
  // And the items are exclusive again afterwards.
  group.setItemIndex(0);
  group.setItemIndex(1);
  EXPECT_FALSE(group.item(0)->isChecked());
}

TEST_F(RadioGroupTest, ItemsShareTheRoomBelowTheCaptionInOneColumn) {
  const int top = group.item(0)->y();
  EXPECT_GE(top, group.fontMetrics().height());
  EXPECT_EQ(group.item(1)->y() - top, group.item(2)->y() - group.item(1)->y());
  EXPECT_LE(group.item(2)->geometry().bottom(), group.height() - 4);
  for (int i = 0; i < group.count(); ++i) {
    EXPECT_EQ(group.item(i)->x(), 8);
    EXPECT_EQ(group.item(i)->width(), 151);
  }
}

}  // namespace
