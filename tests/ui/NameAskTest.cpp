// The name-conflict dialog: what AskNewName hands back for each answer.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/WhenModal.h"
#include "ui/NameAsk.h"

namespace {

using ui_testing::DialogFont;
using ui_testing::pressAccessKey;
using ui_testing::pressKey;
using ui_testing::whenModal;

/// Replaces the box's text by typing, as the user does.
void retype(TForm2& d, const QString& text) {
  // Typing replaces the selection, but an empty `text` sends no key at all; the Delete is what
  // empties the box for the "emptied box" row.
  d.NameEdit1->selectAll();
  QTest::keyClick(d.NameEdit1, Qt::Key_Delete);
  QTest::keyClicks(d.NameEdit1, text);
}

// One answer to the dialog and what must come of it. `answer` is a plain function pointer, so the
// lambdas of the table capture nothing and reach the dialog through their parameter.
struct AnswerRow {
  const char* how;
  void (*answer)(TForm2&);
  bool skipped;
  const char* name;  // the name variable afterwards
};

void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.how; }

// The accented letters take two bytes each in UTF-8, so a conversion through another encoding on
// the way to the label, to the box or back would change the name.
const char* const kTaken = "Café Tacvba - Éso.mp3";

// The rows with `skipped` true expect the taken name back even when the box was edited; in the
// others the box's text comes back as it stands. Escape alone gives no answer, and a close request
// counts as Ok.
const AnswerRow kAnswers[] = {
    {"Skip", [](TForm2& d) { d.Skip1->click(); }, true, kTaken},
    {"Skip after editing",
     [](TForm2& d) {
       retype(d, QStringLiteral("other.mp3"));
       d.Skip1->click();
     },
     true, kTaken},
    {"Alt+S", [](TForm2& d) { EXPECT_TRUE(pressAccessKey(d, Qt::Key_S)); }, true, kTaken},
    {"Ok unchanged", [](TForm2& d) { d.Ok1->click(); }, false, kTaken},
    {"Enter unchanged", [](TForm2& d) { pressKey(d, Qt::Key_Return); }, false, kTaken},
    {"Alt+O", [](TForm2& d) { EXPECT_TRUE(pressAccessKey(d, Qt::Key_O)); }, false, kTaken},
    {"Escape, then Ok",
     [](TForm2& d) {
       pressKey(d, Qt::Key_Escape);
       EXPECT_TRUE(d.isVisible()) << "Escape closed the dialog";
       d.Ok1->click();
     },
     false, kTaken},
    {"a close request", [](TForm2& d) { d.close(); }, false, kTaken},
    {"emptied box",
     [](TForm2& d) {
       retype(d, QString());
       d.Ok1->click();
     },
     false, ""},
    {"blanks around the name",
     [](TForm2& d) {
       // The two blanks in front and the one behind must come back too: the name is not to be
       // trimmed.
       retype(d, QStringLiteral("  Band - Song (2).mp3 "));
       pressKey(d, Qt::Key_Return);
     },
     false, "  Band - Song (2).mp3 "},
    {"no extension",
     [](TForm2& d) {
       retype(d, QStringLiteral("Band - Song"));
       d.Ok1->click();
     },
     false, "Band - Song"},
};

class NameAnswer : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(NameAnswer, HandsBackTheNameAsTypedOrSkips) {
  const AnswerRow& row = GetParam();
  TForm2 d;
  d.NameSkipped = true;  // whatever an earlier showing left
  QString label;
  QString box;
  // Set up first, because askNewName below returns only once the dialog is answered, and this
  // callback gives the answer.
  whenModal([&](QDialog&) {
    label = d.NameLabel1->text();
    box = d.NameEdit1->text();
    row.answer(d);
  });
  std::string name = kTaken;
  const bool skipped = d.askNewName(name);

  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(label, QString::fromUtf8(kTaken));
  EXPECT_EQ(box, QString::fromUtf8(kTaken));
  EXPECT_EQ(skipped, row.skipped);
  // NameSkipped was set to true above, so the rows that end without a skip also show that a
  // showing clears it.
  EXPECT_EQ(d.NameSkipped, row.skipped);
  EXPECT_EQ(name, row.name);
}

// GoogleTest takes only letters, digits and underscores in these names, while `how` holds blanks,
// commas and a plus sign, so the name is made from it by caseName.
INSTANTIATE_TEST_SUITE_P(Ways, NameAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerRow>& info) {
                           return ui_testing::caseName(info.param.how);
                         });

// The extension must stay, so only the part before it is selected: typing
// replaces the name and keeps ".mp3".
TEST(NameConflictDialog, ComesUpWithTheNameBeforeTheExtensionSelected) {
  // `afterTyping` is the name once "New" is typed over the selection: "A - B.MP3" keeps ".MP3" in
  // its own case, and a name without a dot is selected, and so replaced, as a whole.
  struct Row {
    const char* name;
    const char* selected;
    const char* afterTyping;
  };
  const Row rows[] = {
      {"taken.mp3", "taken", "New.mp3"},
      {"A - B.MP3", "A - B", "New.MP3"},
      {"no extension", "no extension", "New"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TForm2 d;
    whenModal([&](QDialog& up) {
      EXPECT_EQ(up.focusWidget(), d.NameEdit1);
      EXPECT_EQ(d.NameEdit1->selectedText(), QString::fromUtf8(row.selected));
      QTest::keyClicks(d.NameEdit1, QStringLiteral("New"));
      d.Ok1->click();
    });
    std::string name = row.name;
    EXPECT_FALSE(d.askNewName(name));
    EXPECT_EQ(name, row.afterTyping);
  }
}

TEST(NameConflictDialog, EachShowingShowsTheNameOfThatCall) {
  TForm2 d;
  for (const char* taken : {"first.mp3", "second.mp3"}) {
    QString label;
    whenModal([&](QDialog&) {
      label = d.NameLabel1->text();
      d.Ok1->click();
    });
    std::string name = taken;
    EXPECT_FALSE(d.askNewName(name));
    EXPECT_EQ(label, QString::fromUtf8(taken));
  }
}

TEST(NameConflictDialog, TheOldNameLabelGrowsWithTheNameAndShortensOneTooLong) {
  const DialogFont font;
  if (!DialogFont::installed()) GTEST_SKIP() << "Liberation Sans is not installed";
  TForm2 d;
  // The widest the label may get: the group box less the label's left margin on both sides. A box
  // of 300 with the label at 10 would give 280.
  const int room = d.GroupBox1->width() - 2 * d.NameLabel1->x();

  const QString medium = QStringLiteral("A Rather Long Artist Name - A Longer Title.mp3");
  const QString tooLong = QStringLiteral("An Artist Name That Goes On And On - ") +
                          QString(60, QLatin1Char('x')) + QStringLiteral(" - Live (2).mp3");
  for (const QString& taken : {medium, tooLong}) {
    const int needed = d.NameLabel1->fontMetrics().horizontalAdvance(taken);
    QString label;
    QString tip;
    QString box;
    int width = 0;
    whenModal([&](QDialog&) {
      label = d.NameLabel1->text();
      tip = d.NameLabel1->toolTip();
      box = d.NameEdit1->text();
      width = d.NameLabel1->width();
      d.Ok1->click();
    });
    std::string name = taken.toStdString();
    EXPECT_FALSE(d.askNewName(name));
    EXPECT_EQ(name, taken.toStdString()) << "the box always holds the whole name";
    EXPECT_EQ(box, taken);
    EXPECT_LE(width, room);
    EXPECT_GE(width, d.NameLabel1->fontMetrics().horizontalAdvance(label)) << "label cut";
    // The measured width picks the expectation, not the name's place in the list. The checks of
    // the other branch fit the text of `tooLong` alone, so `medium` has to fit the room.
    if (needed <= room) {
      EXPECT_EQ(label, taken);
      EXPECT_GE(width, needed) << "the label grows with its text";
      EXPECT_GT(width, 60);
      EXPECT_EQ(tip, QString());
    } else {
      // Start and extension stay readable; the whole name is in the tooltip.
      EXPECT_NE(label, taken);
      EXPECT_TRUE(label.startsWith(QStringLiteral("An Artist"))) << label.toStdString();
      EXPECT_TRUE(label.endsWith(QStringLiteral("(2).mp3"))) << label.toStdString();
      EXPECT_EQ(tip, taken);
    }
  }
}

// A long name that looks like markup is shown in its tooltip as it is.
TEST(NameConflictDialog, TheTooltipOfALongNameIsNeverReadAsMarkup) {
  TForm2 d;
  // Read as markup, the tags would vanish and "&amp;" would become "&". The run of 80 letters
  // makes the name too long for its label, so that there is a tooltip to look at.
  const QString taken =
      QStringLiteral("<b>Live</b> &amp; ") + QString(80, QLatin1Char('x')) + QStringLiteral(".mp3");
  QString tip;
  whenModal([&](QDialog&) {
    tip = d.NameLabel1->toolTip();
    d.Ok1->click();
  });
  std::string name = taken.toStdString();
  EXPECT_FALSE(d.askNewName(name));
  ASSERT_FALSE(tip.isEmpty()) << "the name should be too long for its label";
  QTextDocument shown;
  // Qt's tooltips decide with this same function whether a text is rich, so `tip` is read here as
  // the user would see it; plain text and escaped markup can both pass.
  if (Qt::mightBeRichText(tip))
    shown.setHtml(tip);
  else
    shown.setPlainText(tip);
  EXPECT_EQ(shown.toPlainText(), taken);
}

}  // namespace
