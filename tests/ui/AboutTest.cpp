// The About box: a click on almost any part of it closes it, and so do
// Escape and Enter; other keys do not.

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/WhenModal.h"
#include "ui/About.h"

namespace {

using ui_testing::pressKey;
using ui_testing::whenModal;

struct ClickRow {
  const char* on;
  // A function rather than a widget, because the table is built before any dialog exists; each
  // test applies it to its own box.
  QWidget* (*target)(TAboutForm1&);
  Qt::MouseButton button;
  bool closes;
};

void PrintTo(const ClickRow& row, std::ostream* out) { *out << "a click on " << row.on; }

const ClickRow kClicks[] = {
    {"Label3 name", [](TAboutForm1& d) -> QWidget* { return d.Label3; }, Qt::LeftButton, true},
    {"Label4 version", [](TAboutForm1& d) -> QWidget* { return d.Label4; }, Qt::LeftButton, true},
    {"Label5 credit", [](TAboutForm1& d) -> QWidget* { return d.Label5; }, Qt::LeftButton, true},
    {"Label1 freeware", [](TAboutForm1& d) -> QWidget* { return d.Label1; }, Qt::LeftButton, true},
    {"Label2 comments", [](TAboutForm1& d) -> QWidget* { return d.Label2; }, Qt::LeftButton, true},
    {"Label6 contact", [](TAboutForm1& d) -> QWidget* { return d.Label6; }, Qt::LeftButton, true},
    {"GroupBox1", [](TAboutForm1& d) -> QWidget* { return d.GroupBox1; }, Qt::LeftButton, true},
    {"the window", [](TAboutForm1& d) -> QWidget* { return &d; }, Qt::LeftButton, true},
    {"Label7 homepage line", [](TAboutForm1& d) -> QWidget* { return d.Label7; }, Qt::LeftButton,
     false},
    {"Label8 homepage", [](TAboutForm1& d) -> QWidget* { return d.Label8; }, Qt::LeftButton, false},
    {"Label3 right button", [](TAboutForm1& d) -> QWidget* { return d.Label3; }, Qt::RightButton,
     false},
};

/// A point of `target` that no child covers, so the click lands on it.
QPoint bareSpot(QWidget* target) {
  // Searches from the bottom row up and from left to right, so a label 20 high without children
  // gives (0, 19).
  for (int y = target->height() - 1; y >= 0; --y)
    for (int x = 0; x < target->width(); ++x)
      if (target->childAt(x, y) == nullptr) return {x, y};
  // The failure is recorded but the test goes on, and QTest takes the null point returned here as
  // the middle of the widget.
  ADD_FAILURE() << "no bare spot";
  return {};
}

class AboutClick : public ::testing::TestWithParam<ClickRow> {};

TEST_P(AboutClick, ClosesTheBoxOrNot) {
  const ClickRow& row = GetParam();
  TAboutForm1 d;
  bool stillUp = false;
  // The callback has to be set up before exec, which blocks until the box is closed.
  whenModal([&](QDialog&) {
    QWidget* target = row.target(d);
    QTest::mouseClick(target, row.button, {}, bareSpot(target));
    // Read before the fallback below, which would otherwise hide whether the click itself closed
    // the box. Without that fallback, exec would not return for the rows that expect the box to
    // stay.
    stillUp = d.isVisible();
    if (stillUp) d.FormClick();
  });
  d.exec();
  EXPECT_EQ(stillUp, !row.closes);
}

INSTANTIATE_TEST_SUITE_P(Places, AboutClick, ::testing::ValuesIn(kClicks),
                         [](const ::testing::TestParamInfo<ClickRow>& info) {
                           // The row texts contain blanks, which GoogleTest does not accept in
                           // test names, so they go through caseName first.
                           return ui_testing::caseName(info.param.on);
                         });

TEST(About, APressThatLeavesTheLabelBeforeReleaseDoesNotClose) {
  TAboutForm1 d;
  bool stillUp = false;
  whenModal([&](QDialog&) {
    QTest::mousePress(d.Label3, Qt::LeftButton, {}, QPoint(5, 5));
    // QTest delivers the release to Label3 as well, so only its position, 35 pixels below the
    // press, tells the label that the pointer has left.
    QTest::mouseRelease(d.Label3, Qt::LeftButton, {}, QPoint(5, 40));
    stillUp = d.isVisible();
    d.FormClick();
  });
  d.exec();
  EXPECT_TRUE(stillUp);
}

struct KeyRow {
  const char* name;
  Qt::Key key;
  bool closes;
};

void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

// Qt has separate codes for the Return key and the keypad's Enter, so each needs its own row.
const KeyRow kKeys[] = {
    {"Escape", Qt::Key_Escape, true}, {"Return", Qt::Key_Return, true},
    {"Enter", Qt::Key_Enter, true},   {"Space", Qt::Key_Space, false},
    {"Tab", Qt::Key_Tab, false},      {"A", Qt::Key_A, false},
};

class AboutKey : public ::testing::TestWithParam<KeyRow> {};

// A box without buttons must still let a keyboard user out of it.
TEST_P(AboutKey, ClosesTheBoxOrNot) {
  const KeyRow& row = GetParam();
  TAboutForm1 d;
  bool stillUp = false;
  whenModal([&](QDialog& up) {
    pressKey(up, row.key);
    stillUp = d.isVisible();
    if (stillUp) d.FormClick();
  });
  d.exec();
  EXPECT_EQ(stillUp, !row.closes);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKey, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyRow>& info) {
                           // These names are single words of letters and can serve as test names
                           // unchanged.
                           return std::string(info.param.name);
                         });

TEST(About, ACloseRequestClosesIt) {
  TAboutForm1 d;
  whenModal([](QDialog& up) { up.close(); });
  d.exec();
  EXPECT_FALSE(d.isVisible());
}

TEST(About, CanBeShownAgain) {
  TAboutForm1 d;
  // Both rounds use the same object, so a state left over from the first closing would show in the
  // second. Each round needs its own callback, set up before its exec.
  for (int showing = 0; showing < 2; ++showing) {
    whenModal([&](QDialog&) { QTest::mouseClick(d.Label4, Qt::LeftButton); });
    d.exec();
  }
  EXPECT_FALSE(d.isVisible());
}

// The window's edge is the window's own border; the box's frame is a single
// line drawn inside it, on all four sides.
TEST(About, TheFrameIsOneFlatLineInsideTheWindowEdge) {
  TAboutForm1 d;
  d.show();
  const QImage image = d.grab().toImage();
  const QRgb background = d.palette().color(QPalette::Window).rgb();
  const QRgb line = d.palette().color(QPalette::Mid).rgb();
  // The image has the window's coordinates while right and bottom come from the group box, so the
  // samples fit only if the box fills the window from its top left corner and one image pixel is
  // one widget pixel.
  const int in = AboutFrameInset;
  const int right = d.GroupBox1->width() - 1;
  const int bottom = d.GroupBox1->height() - 1;
  struct Side {
    const char* name;
    QPoint edge;
    QPoint frame;
    QPoint inside;
  };
  // Each side is sampled at three depths, at 100 pixels along it, where nothing else may be drawn.
  // With a width of 300 and an inset of 4, say, the right side is read at x 299, 295 and 294.
  const Side sides[] = {
      {"left", {0, 100}, {in, 100}, {in + 1, 100}},
      {"right", {right, 100}, {right - in, 100}, {right - in - 1, 100}},
      {"top", {100, 0}, {100, in}, {100, in + 1}},
      {"bottom", {100, bottom}, {100, bottom - in}, {100, bottom - in - 1}},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    EXPECT_EQ(image.pixel(side.edge), background);
    EXPECT_EQ(image.pixel(side.frame), line);
    EXPECT_EQ(image.pixel(side.inside), background) << "one line, not an etched pair";
  }
}

}  // namespace
