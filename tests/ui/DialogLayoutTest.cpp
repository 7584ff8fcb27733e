// Where the three dialogs put their controls, what they show, and that no
// caption is cut in the program's fallback font.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/Languages.h"
#include "tests/ui/WhenModal.h"
#include "ui/About.h"
#include "ui/ID3Ask.h"
#include "ui/NameAsk.h"

namespace {

using ui_testing::DialogFont;
using ui_testing::whenModal;

// Builds the dialogs and compares them with tables of the place, parent and caption their controls
// must have. A test passes its Control rows to expectLayout, which picks the checks by the type of
// each widget, while expectFrame and tabChain cover the window itself and the keyboard order. The
// second suite needs no table: it builds the dialogs under each language and looks for captions
// that are cut or run into other controls. Both fixtures hold a DialogFont for the length of a
// test and skip where the font is missing, since the expected widths only make sense in a known
// font.
struct Control {
  const char* name;
  QWidget* widget;
  QWidget* parent;
  QRect place;
  QString caption;  // label text, group box title or button text; "" for none
};

// The copy taken by value is edited, so the caller's caption keeps its ampersand. A button draws
// "&Skip" as "Skip" with a marked letter, so counting the "&" would overstate the width.
QString withoutAccessKey(QString caption) { return caption.remove(QLatin1Char('&')); }

/// Labels may widen (or grow downwards) to hold their caption but never move
/// or shrink; every other control is exactly at its place.
void expectLayout(const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    // A null widget ends this function here and leaves the later rows unchecked, because the lines
    // below dereference it; the calling test itself carries on.
    ASSERT_NE(c.widget, nullptr);
    EXPECT_EQ(c.widget->parentWidget(), c.parent);
    // Geometry is relative to the parent, so a row's place is in the coordinates of its group box,
    // not of the dialog.
    const QRect at = c.widget->geometry();
    const QFontMetrics metrics = c.widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(c.widget)) {
      EXPECT_EQ(at.topLeft(), c.place.topLeft());
      EXPECT_GE(at.width(), c.place.width());
      EXPECT_GE(at.height(), c.place.height());
      EXPECT_EQ(label->text(), c.caption);
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
      // A buddy makes an "&" an access key; a caption with one must show it.
      if (c.caption.contains(QLatin1Char('&'))) {
        EXPECT_EQ(label->buddy(), nullptr);
      }
      EXPECT_GE(at.width(), metrics.horizontalAdvance(c.caption)) << "caption cut";
      EXPECT_GE(at.height(), metrics.height()) << "caption cut";
      // QRect::right() is left + width - 1, the last column inside, so equality is allowed. In a
      // box 241 wide the limit is 240, and a label at x = 8 may grow to 233 pixels.
      EXPECT_LE(at.right(), c.parent->rect().right()) << "caption runs out of its box";
      continue;
    }
    // Reached only by widgets that are not labels. Line edits and combo boxes match neither branch
    // below, so the caption of their rows is not compared.
    EXPECT_EQ(at, c.place);
    if (auto* box = qobject_cast<QGroupBox*>(c.widget)) {
      EXPECT_EQ(box->title(), c.caption);
      EXPECT_LE(metrics.horizontalAdvance(c.caption) + 16, at.width()) << "caption cut";
    } else if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
      EXPECT_EQ(button->text(), c.caption);
      // Eight pixels must remain beside the text, so a button 75 wide holds at most 67 pixels of
      // caption.
      EXPECT_LE(metrics.horizontalAdvance(withoutAccessKey(c.caption)) + 8, at.width())
          << "caption cut";
    }
  }
}

/// A fixed client area and a title bar with nothing but the title.
void expectFrame(QDialog& dialog, const QString& title, QSize client) {
  EXPECT_EQ(dialog.windowTitle(), title);
  EXPECT_EQ(dialog.size(), client);
  // Equal minimum and maximum sizes are what keep the user from resizing the dialog; the current
  // size alone would not.
  EXPECT_EQ(dialog.minimumSize(), client);
  EXPECT_EQ(dialog.maximumSize(), client);
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Dialog));
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (Qt::WindowType button :
       {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
        Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
    EXPECT_FALSE(flags.testFlag(button)) << "title-bar button " << button;
}

/// The widgets that Tab visits, in order, starting at `first`.
std::vector<QWidget*> tabChain(QWidget* first) {
  std::vector<QWidget*> chain{first};
  // The focus chain is a ring through the widgets of the window, labels and boxes included, so the
  // walk ends on coming back to `first` and keeps only those whose policy has the Tab bit. `first`
  // itself goes in without that check and must not be null.
  for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->window() == first->window()) chain.push_back(w);
  return chain;
}

// The font member is constructed before SetUp and destroyed after the test body, so it outlives
// every dialog that a test creates as a local variable.
class DialogLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DialogFont::installed()) GTEST_SKIP() << "Liberation Sans is not installed";
  }
  DialogFont m_font;
};

TEST_F(DialogLayout, MissingTagDialog) {
  TID3Form1 d;
  expectFrame(d, QStringLiteral("ID3-tag not found!"), {242, 312});
  QWidget* w = &d;
  QWidget* g1 = d.GroupBox1;
  QWidget* g2 = d.GroupBox2;
  expectLayout({
      {"GroupBox1", d.GroupBox1, w, {0, 0, 241, 89}, QStringLiteral("Filename:")},
      {"FileEdit1", d.FileEdit1, g1, {8, 16, 225, 21}, {}},
      {"Label7", d.Label7, g1, {8, 40, 86, 13}, QStringLiteral("Suggested format:")},
      {"SuggestComboBox1", d.SuggestComboBox1, g1, {8, 56, 225, 21}, {}},
      {"GroupBox2", d.GroupBox2, w, {0, 96, 241, 177}, QStringLiteral("ID3-tag (v1.0):")},
      {"Label2", d.Label2, g2, {8, 32, 26, 21}, QStringLiteral("Artist:")},
      {"ArtistEdit1", d.ArtistEdit1, g2, {64, 24, 169, 21}, {}},
      {"Label1", d.Label1, g2, {8, 56, 23, 13}, QStringLiteral("Title:")},
      {"TitleEdit1", d.TitleEdit1, g2, {64, 48, 169, 21}, {}},
      {"Label3", d.Label3, g2, {8, 80, 32, 17}, QStringLiteral("Album:")},
      {"AlbumEdit1", d.AlbumEdit1, g2, {64, 72, 169, 21}, {}},
      {"Label4", d.Label4, g2, {8, 104, 22, 17}, QStringLiteral("Year")},
      {"YearEdit1", d.YearEdit1, g2, {64, 96, 49, 21}, {}},
      {"Label5", d.Label5, g2, {8, 128, 52, 21}, QStringLiteral("Comments:")},
      {"CommentsEdit1", d.CommentsEdit1, g2, {64, 120, 169, 21}, {}},
      {"Label6", d.Label6, g2, {8, 152, 32, 13}, QStringLiteral("Genre:")},
      {"GenreComboBox1", d.GenreComboBox1, g2, {64, 144, 169, 21}, {}},
      {"Skip1", d.Skip1, w, {40, 280, 75, 25}, QStringLiteral("&Skip")},
      {"Ok1", d.Ok1, w, {128, 280, 75, 25}, QStringLiteral("&Ok")},
  });
  // A widened caption must stay clear of the box beside it.
  for (QLabel* label : {d.Label2, d.Label1, d.Label3, d.Label4, d.Label5, d.Label6})
    EXPECT_LE(label->geometry().right(), d.ArtistEdit1->x() - 1) << label->text().toStdString();

  EXPECT_EQ(tabChain(d.FileEdit1),
            (std::vector<QWidget*>{d.FileEdit1, d.SuggestComboBox1, d.ArtistEdit1, d.TitleEdit1,
                                   d.AlbumEdit1, d.YearEdit1, d.CommentsEdit1, d.GenreComboBox1,
                                   d.Skip1, d.Ok1}));
  EXPECT_TRUE(d.Ok1->isDefault());
  EXPECT_FALSE(d.Skip1->isDefault());

  for (QComboBox* box : {d.SuggestComboBox1, d.GenreComboBox1}) EXPECT_FALSE(box->isEditable());
  ASSERT_EQ(d.SuggestComboBox1->count(), 4);
  EXPECT_EQ(d.SuggestComboBox1->itemText(0), QStringLiteral("No suggestion"));
  EXPECT_EQ(d.SuggestComboBox1->itemText(1), QStringLiteral("Title - Artist"));
  EXPECT_EQ(d.SuggestComboBox1->itemText(2), QStringLiteral("Artist - Title"));
  EXPECT_EQ(d.SuggestComboBox1->itemText(3), QStringLiteral("(Artist) Title"));
  EXPECT_EQ(d.SuggestComboBox1->currentIndex(), 0);

  // The position in the list is the genre number: table order, unsorted.
  ASSERT_EQ(d.GenreComboBox1->count(), 126);
  // Samples from both ends and the middle: with 126 entries, 0 and 125 are the first and the last,
  // so sorting the list or shifting it by one shows up here.
  EXPECT_EQ(d.GenreComboBox1->itemText(0), QStringLiteral("Blues"));
  EXPECT_EQ(d.GenreComboBox1->itemText(67), QStringLiteral("Psychadelic"));
  EXPECT_EQ(d.GenreComboBox1->itemText(78), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(d.GenreComboBox1->itemText(125), QStringLiteral("Dance Hall"));
  // An index of -1 means nothing is chosen; 0 would already stand for Blues.
  EXPECT_EQ(d.GenreComboBox1->currentIndex(), -1);

  EXPECT_FALSE(d.TagSkipped);
  // An ID3v1 tag stores album and comment in fields of 30 bytes and the year in 4, so the edits
  // stop the typing there.
  EXPECT_EQ(d.AlbumEdit1->maxLength(), 30);
  EXPECT_EQ(d.CommentsEdit1->maxLength(), 30);
  EXPECT_EQ(d.YearEdit1->maxLength(), 4);
}

TEST_F(DialogLayout, NameConflictDialog) {
  TForm2 d;
  expectFrame(d, QStringLiteral("File already exists or error creating this file..."), {347, 165});
  QWidget* w = &d;
  // NameLabel1 is expected empty because the dialog is checked as constructed, before a file name
  // is put into it; its text is then 0 wide and the place alone sets the minimum.
  expectLayout({
      {"GroupBox1", d.GroupBox1, w, {0, 0, 345, 49}, QStringLiteral("Old filename:")},
      {"NameLabel1", d.NameLabel1, d.GroupBox1, {13, 24, 60, 13}, {}},
      {"GroupBox2", d.GroupBox2, w, {0, 56, 345, 73}, QStringLiteral("Please specify a new name:")},
      {"NameEdit1", d.NameEdit1, d.GroupBox2, {8, 24, 313, 21}, {}},
      {"Label3",
       d.Label3,
       d.GroupBox2,
       {12, 52, 239, 13},
       QStringLiteral("Note: the extention (.mp3) must be left unchanged!")},
      {"Skip1", d.Skip1, w, {176, 136, 75, 25}, QStringLiteral("&Skip")},
      {"Ok1", d.Ok1, w, {256, 136, 75, 25}, QStringLiteral("&Ok")},
  });
  EXPECT_EQ(tabChain(d.NameEdit1), (std::vector<QWidget*>{d.NameEdit1, d.Skip1, d.Ok1}));
  EXPECT_TRUE(d.Ok1->isDefault());
  EXPECT_FALSE(d.Skip1->isDefault());
  EXPECT_FALSE(d.NameSkipped);
}

TEST_F(DialogLayout, AboutBox) {
  TAboutForm1 d;
  expectFrame(d, QStringLiteral("About Orvanta v2.0.1"), {217, 186});
  EXPECT_EQ(d.GroupBox1->title(), QString());
  EXPECT_TRUE(d.GroupBox1->isFlat());
  QWidget* g = d.GroupBox1;
  expectLayout({
      {"GroupBox1", d.GroupBox1, &d, {0, 0, 217, 185}, {}},
      {"Label3", d.Label3, g, {8, 16, 201, 13}, QStringLiteral("Orvanta")},
      {"Label4", d.Label4, g, {8, 32, 201, 13}, QStringLiteral("v2.0.1")},
      {"Label5", d.Label5, g, {8, 56, 201, 13}, QStringLiteral("by the Orvanta developers")},
      {"Label1", d.Label1, g, {8, 80, 201, 13}, QStringLiteral("This program is freeware.")},
      {"Label2",
       d.Label2,
       g,
       {8, 112, 201, 13},
       QStringLiteral("Comments & bugreports can be sent to:")},
      {"Label6", d.Label6, g, {8, 128, 201, 13}, QStringLiteral("orvanta@example.org")},
      {"Label7", d.Label7, g, {8, 152, 201, 13}, QStringLiteral("Check out my homepage at:")},
      {"Label8", d.Label8, g, {8, 168, 201, 13}, QStringLiteral("https://orvanta.example.org")},
  });
  for (QLabel* label :
       {d.Label1, d.Label2, d.Label3, d.Label4, d.Label5, d.Label6, d.Label7, d.Label8}) {
    SCOPED_TRACE(label->text().toStdString());
    // Stricter than expectLayout, which would let a label widen: growth to the right would move
    // the centre of this line away from that of the others.
    EXPECT_EQ(label->width(), 201) << "a centred line keeps its width";
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
  EXPECT_TRUE(d.findChildren<QAbstractButton*>().isEmpty()) << "the box has no buttons";
}

/// Each dialog comes up in the middle of the screen.
TEST_F(DialogLayout, DialogsComeUpCentredOnTheScreen) {
  TID3Form1 tag;
  TForm2 name;
  TAboutForm1 about;
  for (QDialog* dialog : std::initializer_list<QDialog*>{&tag, &name, &about}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    // Moved away, it comes back to the middle at the next showing.
    dialog->move(0, 0);
    QPoint centre;
    QPoint screenCentre;
    // The callback has to be in place before exec(), which blocks until the dialog closes. It
    // reads the positions while the dialog is up and then closes it, which lets exec() return.
    whenModal([&](QDialog& up) {
      centre = up.frameGeometry().center();
      screenCentre = up.screen()->availableGeometry().center();
      up.close();
    });
    dialog->exec();
    // The offsets in both directions may add up to 1, which leaves room for integer rounding along
    // one axis: (1, 0) passes, (1, 1) gives 2 and fails.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 1);
  }
}

class DialogCaptionFit : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!DialogFont::installed()) GTEST_SKIP() << "Liberation Sans is not installed";
  }
  DialogFont m_font;
};

/// Every caption of `dialog` fits: buttons and group boxes hold their text,
/// and a label that widened for its text stays inside its box and off the
/// controls beside it.
void expectCaptionsFit(QDialog& dialog) {
  SCOPED_TRACE(dialog.windowTitle().toStdString());
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    const QFontMetrics metrics(button->font());
    EXPECT_LE(metrics.horizontalAdvance(withoutAccessKey(button->text())) + 8, button->width())
        << button->text().toStdString();
  }
  for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->title()) + 16, box->width())
        << box->title().toStdString();
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    const QWidget* parent = label->parentWidget();
    EXPECT_LE(label->geometry().right(), parent->rect().right()) << label->text().toStdString();
    // Only siblings are compared, because their geometry shares the label's coordinate system.
    // Other labels are left out of the comparison.
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || qobject_cast<QLabel*>(other) != nullptr) continue;
      EXPECT_FALSE(label->geometry().intersects(other->geometry()))
          << label->text().toStdString() << " overlaps " << other->metaObject()->className();
    }
  }
}

TEST_P(DialogCaptionFit, NoCaptionIsCutOrCoversAControl) {
  // Must precede the dialogs and stay alive to the end of the test, so that they are built and
  // measured in the language of the parameter.
  ui_testing::InLanguage language(GetParam());
  TID3Form1 tag;
  expectCaptionsFit(tag);
  TForm2 name;
  expectCaptionsFit(name);
  TAboutForm1 about;
  expectCaptionsFit(about);
}

// The lambda makes the language name the suffix of the test name, so the names must be distinct
// and consist of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Languages, DialogCaptionFit, ::testing::ValuesIn(ui_testing::kLanguages),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
