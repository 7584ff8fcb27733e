// The main window as it opens, and its enabling rules.

#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <tuple>

#include "platform/Folders.h"
#include "tests/ui/Languages.h"
#include "tests/ui/WhenModal.h"
#include "tests/ui/WindowFixture.h"
#include "ui/FolderList.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"
#include "ui/Translations.h"

namespace testing_support {
namespace {

using MainWindowTest = WindowTest;

// Pins the fixed pixel layout of the window before it is shown. The checks are EXPECTs, so one run
// reports all the misplaced controls instead of stopping at the first.
TEST_F(MainWindowTest, OpensAsTheClassicWindowLaidItOut) {
  EXPECT_EQ(form->windowTitle(), "Orvanta v2.0.1");
  // The classic 553 x 320 and one row of buttons below it.
  EXPECT_EQ(form->size(), QSize(553, 352));
  // Equal minimum and maximum sizes keep the user from resizing the window, which the absolute
  // coordinates below depend on.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());

  // A place is x, y, width and height relative to the parent widget, not to the window. That is
  // why FromDrive1 and ToDrive1 can both be at 8, 16: each sits in its own group box.
  struct Row {
    QWidget* control;
    QRect place;
  };
  // Start1 and Cancel1 share one rectangle, so only one of them may be shown at a time. The lowest
  // row ends at 320 + 25 = 345, which leaves 7 pixels below it in the height of 352, and History1
  // ends at 416 + 129 = 545, 8 pixels short of the width of 553.
  const Row rows[] = {
      {form->FromGroupBox1, {8, 0, 193, 153}},
      {form->FromDrive1, {8, 16, 177, 19}},
      {form->FromDir1, {8, 40, 177, 89}},
      {form->FromLabel1, {8, 136, 144, 13}},
      {form->ToGroupBox1, {8, 160, 193, 153}},
      {form->ToDrive1, {8, 16, 177, 19}},
      {form->ToDir1, {8, 40, 177, 89}},
      {form->ToLabel1, {8, 136, 144, 13}},
      {form->NameGroupBox1, {208, 0, 161, 121}},
      {form->NewNameEdit1, {8, 16, 145, 21}},
      {form->SpacesGroupBox1, {208, 128, 161, 89}},
      {form->SpacesNoChange1, {8, 16, 137, 17}},
      {form->SpacesRemove1, {8, 40, 113, 17}},
      {form->SpacesReplace1, {8, 64, 121, 17}},
      {form->SpacesEdit1, {136, 64, 17, 21}},
      {form->CopyMoveRename1, {208, 224, 161, 89}},
      {form->SkipAsk1, {376, 0, 169, 57}},
      {form->GroupBox3, {376, 64, 169, 113}},
      {form->TotalLabel1, {104, 16, 57, 13}},
      {form->SkippedLabel1, {104, 32, 57, 13}},
      {form->ProcessedLabel1, {112, 48, 49, 13}},
      {form->ProgressBar1, {8, 88, 153, 16}},
      {form->LogBox1, {376, 184, 169, 65}},
      {form->LogCheckBox1, {8, 16, 97, 17}},
      {form->LogButton1, {8, 40, 17, 17}},
      {form->LogLabel1, {32, 40, 129, 13}},
      {form->Start1, {376, 256, 169, 25}},
      {form->Cancel1, {376, 256, 169, 25}},
      {form->Button1, {376, 288, 81, 25}},
      {form->Quit1, {464, 288, 81, 25}},
      {form->Preview1, {8, 320, 129, 25}},
      {form->Results1, {144, 320, 129, 25}},
      {form->Undo1, {280, 320, 129, 25}},
      {form->History1, {416, 320, 129, 25}},
  };
  // A failure prints the control's address, since the rows carry no name; the expected rectangle
  // in the message is what identifies the row.
  for (const Row& row : rows) EXPECT_EQ(row.control->geometry(), row.place) << row.control;

  // Only the position is checked for these labels, because their size follows the font and the
  // text. Equal positions, such as those of Label9 and Label5, belong to labels in different
  // groups.
  const std::pair<QLabel*, QPoint> labels[] = {
      {form->Label6, {8, 40}},   {form->Label8, {88, 40}}, {form->Label7, {8, 56}},
      {form->Label10, {88, 56}}, {form->Label9, {8, 72}},  {form->Label11, {8, 88}},
      {form->Label12, {8, 104}}, {form->Label1, {8, 16}},  {form->Label2, {8, 32}},
      {form->Label3, {8, 48}},   {form->Label5, {8, 72}},
  };
  for (const auto& [label, place] : labels)
    EXPECT_EQ(label->pos(), place) << label->text().toStdString();
}

// The ampersands are part of the expected texts because they choose the access keys: "A&bout"
// answers to Alt+B. The captions are the English ones, so a test that switches the language has to
// switch it back.
TEST_F(MainWindowTest, StartsWithTheClassicCaptionsAndStates) {
  EXPECT_EQ(form->Start1->text(), "&Start Processing!");
  EXPECT_EQ(form->Cancel1->text(), "&Abort processing");
  EXPECT_EQ(form->Button1->text(), "A&bout");
  EXPECT_EQ(form->Quit1->text(), "&Quit");
  EXPECT_EQ(form->LogButton1->text(), "...");
  EXPECT_EQ(form->NewNameEdit1->text(), "%A - %T");
  EXPECT_EQ(form->NewNameEdit1->toolTip(), "%N = Track, %G = Genre");
  EXPECT_EQ(form->SpacesEdit1->text(), "_");
  EXPECT_EQ(form->SpacesEdit1->maxLength(), 1);
  EXPECT_EQ(form->CopyMoveRename1->title(), "The new mp3-files:");
  EXPECT_EQ(form->SkipAsk1->title(), "When I can't do the job:");
  EXPECT_EQ(form->Label11->text(), "All other caracters are copied");

  EXPECT_TRUE(form->SpacesNoChange1->isChecked());
  EXPECT_FALSE(form->SpacesEdit1->isEnabled());
  EXPECT_EQ(form->CopyMoveRename1->itemIndex(), ActionCopy);
  EXPECT_EQ(form->SkipAsk1->itemIndex(), WhenStuckSkip);
  EXPECT_TRUE(form->LogCheckBox1->isChecked());
  EXPECT_TRUE(form->LogButton1->isEnabled());
  // "c:\sound\test\Orvanta.log" on Windows, the home folder's elsewhere.
  EXPECT_EQ(form->LogLabel1->text().toStdString(), platform::startLogPath());
  // isHidden() tells whether the control itself is hidden, even while its window is not on the
  // screen. isVisible() would be false for both buttons then and could not tell them apart.
  EXPECT_TRUE(form->Cancel1->isHidden());
  EXPECT_FALSE(form->Start1->isHidden());
  EXPECT_TRUE(form->flags().CanQuit);
  EXPECT_FALSE(form->flags().AbortRequested);

  for (QLabel* counter : {form->TotalLabel1, form->SkippedLabel1, form->ProcessedLabel1}) {
    EXPECT_EQ(counter->text(), "0");
    // The alignment value also carries vertical flags, so the horizontal flag is masked out
    // instead of comparing the whole value.
    EXPECT_TRUE(counter->alignment() & Qt::AlignRight);
  }
  EXPECT_EQ(form->ProgressBar1->maximum(), 100);
  EXPECT_EQ(form->ProgressBar1->position(), 0);
  EXPECT_EQ(form->ProgressBar1->step(), 1);

  // No default button: Enter belongs to the control that has the focus.
  for (QPushButton* button :
       {form->Start1, form->Cancel1, form->Button1, form->Quit1, form->LogButton1}) {
    EXPECT_FALSE(button->isDefault());
    // Checked besides isDefault() because in a dialog an auto-default button becomes the default
    // one merely by getting the focus.
    EXPECT_FALSE(button->autoDefault());
  }
}

TEST_F(MainWindowTest, BothFolderListsStartInTheCurrentFolder) {
  EXPECT_EQ(form->FromDir1->directory(), platform::currentFolder());
  EXPECT_EQ(form->ToDir1->directory(), platform::currentFolder());
  // The folder text and the drive depend on the machine that runs the test, so they are only
  // required not to be empty.
  EXPECT_FALSE(form->FromLabel1->text().isEmpty());
  EXPECT_FALSE(form->FromDrive1->currentText().isEmpty());
}

// Checks the order twice: first by walking Qt's focus chain, which ignores the state of the
// controls, then by pressing Tab, which respects it.
TEST_F(MainWindowTest, FocusStartsOnTheSourceDriveAndTabFollowsTheClassicOrder) {
  form->show();
  EXPECT_EQ(form->focusWidget(), form->FromDrive1);

  // Holds hidden and disabled controls too, such as Cancel1 and SpacesEdit1, and each radio item
  // on its own, since the chain lists them whatever their state. A control that is shown or
  // enabled later thus has its place in the order checked as well.
  const std::vector<QWidget*> expected = {form->FromDrive1,
                                          form->FromDir1,
                                          form->ToDrive1,
                                          form->ToDir1,
                                          form->NewNameEdit1,
                                          form->SpacesNoChange1,
                                          form->SpacesRemove1,
                                          form->SpacesReplace1,
                                          form->SpacesEdit1,
                                          form->CopyMoveRename1->item(0),
                                          form->CopyMoveRename1->item(1),
                                          form->CopyMoveRename1->item(2),
                                          form->SkipAsk1->item(0),
                                          form->SkipAsk1->item(1),
                                          form->LogCheckBox1,
                                          form->LogButton1,
                                          form->Start1,
                                          form->Cancel1,
                                          form->Button1,
                                          form->Quit1,
                                          form->Preview1,
                                          form->Results1,
                                          form->Undo1,
                                          form->History1};
  std::vector<QWidget*> chain;
  QWidget* widget = form->FromDrive1;
  // The focus chain is a ring, so the walk ends when it is back at FromDrive1. The condition comes
  // last because the walk also begins there and would otherwise stop at once.
  do {
    // The chain also runs through widgets that are no Tab stops. Left out are those of other
    // windows, those that do not take the focus by Tab and those that pass it on to a proxy.
    if (widget->window() == form.get() && (widget->focusPolicy() & Qt::TabFocus) &&
        !widget->focusProxy())
      chain.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != form->FromDrive1);
  EXPECT_EQ(chain, expected);

  // Tab as a person presses it: a radio group is one stop, at its selected
  // item; hidden and disabled controls are passed over.
  form->activateWindow();
  // An ASSERT, because QApplication::focusWidget() is null while no window of the program is
  // active, and the key clicks below would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Begins with the control after FromDrive1, which has the focus already, and ends with
  // FromDrive1 to show that Tab wraps around. Of the 24 controls in the chain 16 remain: three
  // unselected action and skip items, two unselected spaces options, SpacesEdit1, Cancel1 and
  // Results1 drop out.
  const std::vector<QWidget*> stops = {form->FromDir1,
                                       form->ToDrive1,
                                       form->ToDir1,
                                       form->NewNameEdit1,
                                       form->SpacesNoChange1,
                                       form->CopyMoveRename1->item(ActionCopy),
                                       form->SkipAsk1->item(WhenStuckSkip),
                                       form->LogCheckBox1,
                                       form->LogButton1,
                                       form->Start1,
                                       form->Button1,
                                       form->Quit1,
                                       form->Preview1,
                                       form->Undo1,
                                       form->History1,
                                       form->FromDrive1};
  std::vector<QWidget*> reached;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    // The key goes to whatever has the focus at that moment, so each press continues from where
    // the one before it arrived.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(reached, stops);
}

// Both folders are fresh and empty, so a run started by accident would show itself by a message
// box. The Quit step has to come last because it closes the window.
TEST_F(MainWindowTest, EnterClicksTheFocusedPushButtonAsSpaceDoes) {
  TempDir from;
  TempDir to;
  useFolders(from, to);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  int aboutClicks = 0;
  QObject::connect(form->Button1, &QPushButton::clicked, [&] { ++aboutClicks; });

  // Enter in a box, or held down, clicks nothing.
  form->NewNameEdit1->setFocus();
  QTest::keyClick(form->NewNameEdit1, Qt::Key_Return);
  form->Button1->setFocus();
  // The last argument marks the event as an auto-repeat, which QTest::keyClick cannot produce, so
  // the event is built by hand and sent straight to the button.
  QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(form->Button1, &held);
  EXPECT_EQ(aboutClicks, 0);
  // With an empty source folder a run leaves a message, so an empty list shows that Enter in the
  // name field did not start one.
  EXPECT_TRUE(boxes.texts.empty());

  QTest::keyClick(form->Button1, Qt::Key_Return);
  EXPECT_EQ(aboutClicks, 1);
  // The keypad's Enter has a key code of its own, Key_Enter rather than Key_Return, so both need a
  // check.
  QTest::keyClick(form->Button1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(aboutClicks, 2);

  // Start runs over the empty source folder and says so.
  form->Start1->setFocus();
  QTest::keyClick(form->Start1, Qt::Key_Return);
  // Exactly one text also shows that the two clicks on Button1 added none to the list. The ASSERT
  // guards the access to element 0 below.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "No mp3-file found in " + from.path() + "!");

  form->Quit1->setFocus();
  QTest::keyClick(form->Quit1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(form->isVisible()) << "Quit closes the window";
}

// Qt's own access key shows the button pressed for a tenth of a second and
// clicks only then; here the click has happened when the key is through.
TEST_F(MainWindowTest, AccessKeysClickTheirButtonsAtOnce) {
  TempDir from;
  TempDir to;
  useFolders(from, to);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  int aboutClicks = 0;
  QObject::connect(form->Button1, &QPushButton::clicked, [&] { ++aboutClicks; });

  // The key goes to the window, not to the button, and the count is read straight after it with no
  // wait. A click delayed by a timer would fail here.
  QTest::keyClick(form.get(), Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(aboutClicks, 1);
  form->Button1->setEnabled(false);
  QTest::keyClick(form.get(), Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(aboutClicks, 1) << "a disabled button is not clicked";

  // Alt+S comes from the ampersand in "&Start Processing!".
  QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
  ASSERT_EQ(boxes.texts.size(), 1u) << "Start ran";
  EXPECT_EQ(boxes.texts[0], "No mp3-file found in " + from.path() + "!");

  QTest::keyClick(form.get(), Qt::Key_Q, Qt::AltModifier);
  EXPECT_FALSE(form->isVisible()) << "Quit closed the window";
}

TEST_F(MainWindowTest, OpensInTheMiddleOfTheScreen) {
  // The frame around the window takes part in the measurement and is known only once the window is
  // shown.
  form->show();
  const QPoint middle = form->screen()->availableGeometry().center();
  // manhattanLength() adds the horizontal and the vertical distance, so one pixel of rounding is
  // allowed in one direction but not in both.
  EXPECT_LE((form->frameGeometry().center() - middle).manhattanLength(), 1);
}

// The window's own enabling rules, by user clicks and by the program alike.
TEST_F(MainWindowTest, RenameDisablesTheTargetGroupAndCopyOrMoveEnablesIt) {
  QTest::mouseClick(form->CopyMoveRename1->item(ActionRename), Qt::LeftButton);
  EXPECT_EQ(form->CopyMoveRename1->itemIndex(), ActionRename);
  EXPECT_FALSE(form->ToGroupBox1->isEnabled());
  // Qt reports a child as disabled when its parent is, so disabling the group box is enough to
  // disable the list and the drive box in it.
  EXPECT_FALSE(form->ToDir1->isEnabled());
  EXPECT_FALSE(form->ToDrive1->isEnabled());

  QTest::mouseClick(form->CopyMoveRename1->item(ActionMove), Qt::LeftButton);
  EXPECT_TRUE(form->ToGroupBox1->isEnabled());

  // The same rule again, this time through setItemIndex() instead of a mouse click.
  form->CopyMoveRename1->setItemIndex(ActionRename);
  EXPECT_FALSE(form->ToGroupBox1->isEnabled());
  form->CopyMoveRename1->setItemIndex(ActionCopy);
  EXPECT_TRUE(form->ToGroupBox1->isEnabled());

  // No item selected enables the group.
  form->CopyMoveRename1->setItemIndex(ActionRename);
  // An index of -1 clears the selection. Rename is selected just before so that the group starts
  // out disabled and the check at the end has a change to show.
  form->CopyMoveRename1->setItemIndex(-1);
  EXPECT_EQ(form->CopyMoveRename1->itemIndex(), -1);
  // Called directly because the focus does not move in this test.
  form->CopyMoveRename1Exit();
  EXPECT_TRUE(form->ToGroupBox1->isEnabled());
}

TEST_F(MainWindowTest, FocusLeavingTheActionGroupAppliesItsRule) {
  form->show();
  form->activateWindow();
  // Focus changes reach the controls only while their window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->CopyMoveRename1->setItemIndex(ActionRename);
  ASSERT_FALSE(form->ToGroupBox1->isEnabled());
  // The rule holds again once something else changed the group's state.
  form->ToGroupBox1->setEnabled(true);
  // The focus has to be inside the action group before it can leave it; the next line moves it to
  // another group, which applies the rule.
  form->CopyMoveRename1->item(ActionRename)->setFocus();
  form->SkipAsk1->item(0)->setFocus();
  EXPECT_FALSE(form->ToGroupBox1->isEnabled());
}

TEST_F(MainWindowTest, OnlyReplaceSpacesEnablesTheReplacementFieldAndItsTextStays) {
  // Set by the program while the field is still disabled; the last check shows that none of the
  // switches below touched the text.
  form->SpacesEdit1->setText("x");
  QTest::mouseClick(form->SpacesReplace1, Qt::LeftButton);
  EXPECT_TRUE(form->SpacesEdit1->isEnabled());
  QTest::mouseClick(form->SpacesRemove1, Qt::LeftButton);
  EXPECT_FALSE(form->SpacesEdit1->isEnabled());
  form->SpacesReplace1->setChecked(true);
  EXPECT_TRUE(form->SpacesEdit1->isEnabled());
  form->SpacesNoChange1->setChecked(true);
  EXPECT_FALSE(form->SpacesEdit1->isEnabled());
  EXPECT_EQ(form->SpacesEdit1->text(), "x");
}

TEST_F(MainWindowTest, ClickingTheSelectedItemAgainAppliesNoRule) {
  // Something else enabled the field; a click on the selected option keeps it.
  form->SpacesEdit1->setEnabled(true);
  // SpacesNoChange1 is selected from the start, so neither this click nor setChecked(true) changes
  // the selection, and no rule runs that would disable the field.
  QTest::mouseClick(form->SpacesNoChange1, Qt::LeftButton);
  form->SpacesNoChange1->setChecked(true);
  EXPECT_TRUE(form->SpacesEdit1->isEnabled());

  form->CopyMoveRename1->setItemIndex(ActionRename);
  // The same for the action group: Rename has disabled the target group, this line enables it by
  // hand, and selecting Rename again by click or by index leaves it enabled.
  form->ToGroupBox1->setEnabled(true);
  QTest::mouseClick(form->CopyMoveRename1->item(ActionRename), Qt::LeftButton);
  form->CopyMoveRename1->setItemIndex(ActionRename);
  EXPECT_TRUE(form->ToGroupBox1->isEnabled());
}

TEST_F(MainWindowTest, TheLogTickEnablesTheLogButtonAndKeepsThePath) {
  const QString path = form->LogLabel1->text();
  QTest::mouseClick(form->LogCheckBox1, Qt::LeftButton);
  EXPECT_FALSE(form->LogCheckBox1->isChecked());
  EXPECT_FALSE(form->LogButton1->isEnabled());
  EXPECT_EQ(form->LogLabel1->text(), path);
  form->LogCheckBox1->setChecked(true);
  EXPECT_TRUE(form->LogButton1->isEnabled());
  form->LogCheckBox1->setChecked(false);
  EXPECT_FALSE(form->LogButton1->isEnabled());
}

// The label is cut to its width; its tooltip gives the whole path, whichever
// way the path was set.
TEST_F(MainWindowTest, TheLogPathLabelHasTheWholePathAsItsTooltip) {
  const QString path = QStringLiteral("/home/someone/music/logs/of/every/run/Orvanta run.log");
  form->LogLabel1->setText(path);
  // A precondition: if the path fitted the label, the test would say nothing about a path that is
  // cut.
  ASSERT_GT(form->LogLabel1->fontMetrics().horizontalAdvance(path), form->LogLabel1->width());
  // Sent directly, so the test need not hover over the label and wait for the tooltip delay. The
  // event takes the same point twice, in the label's and in the screen's coordinates.
  QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), form->LogLabel1->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(form->LogLabel1, &ask);
  EXPECT_TRUE(ask.isAccepted());
  EXPECT_EQ(QToolTip::text(), path);
  // The tooltip is shared by the whole program and would otherwise stay up into the next test.
  QToolTip::hideText();
}

TEST_F(MainWindowTest, OnlyTheReplacementFieldLimitsTyping) {
  // Typed at the end of the initial "%A - %T", so the pattern grows by the two characters.
  QTest::keyClicks(form->NewNameEdit1, "%Y");
  EXPECT_EQ(form->runSettings().pattern, "%A - %T%Y");
  // The field starts out disabled and would take no typing.
  form->SpacesEdit1->setEnabled(true);
  form->SpacesEdit1->clear();
  // The field holds one character, so "a" fills it and "b" is dropped.
  QTest::keyClicks(form->SpacesEdit1, "ab");
  EXPECT_EQ(form->runSettings().spacesEdit, "a");
}

using ui_testing::kLanguages;

// Every caption fits its control, with each font the program may use, in
// each language it speaks.
class CaptionFitTest : public WindowTest,
                       public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
 protected:
  // The font and the language are set before the base SetUp() so that they are in force when it
  // prepares the window.
  void SetUp() override {
    const char* family = std::get<0>(GetParam());
    // A skip leaves SetUp() here, but TearDown() still runs. m_language is empty then, so
    // resetting it does nothing.
    if (!QFontDatabase::families().contains(family)) GTEST_SKIP() << family << " is not installed";
    m_previous = QApplication::font();
    QApplication::setFont(QFont(family, 8));
    m_language.emplace(std::get<1>(GetParam()));
    WindowTest::SetUp();
  }
  // Undoes SetUp() in reverse order: the base fixture first, then the language and the font.
  void TearDown() override {
    WindowTest::TearDown();
    m_language.reset();
    QApplication::setFont(m_previous);
  }
  // The font is set for the whole application, so the earlier one is kept and put back for the
  // tests that follow.
  QFont m_previous;
  // Optional so that the language can be switched after the font check and switched back at a
  // chosen point in TearDown(), not when the fixture is destroyed.
  std::optional<ui_testing::InLanguage> m_language;
};

TEST_P(CaptionFitTest, NoCaptionIsCut) {
  form->show();  // radio groups place their items once they are shown
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    // findChildren() also goes into child windows, whose buttons are not part of this layout.
    if (button->window() != form.get()) continue;
    const QFontMetrics metrics(button->font());
    QString text = button->text();
    // The ampersand marks the access key and is not drawn, so it must not count towards the width.
    text.remove('&');
    if (qobject_cast<QPushButton*>(button)) {
      // A push button's size hint includes generous margins, so the text itself is measured with 4
      // pixels to spare. For LogButton1, 17 pixels wide, "..." may take up to 13.
      EXPECT_LE(metrics.horizontalAdvance(text) + 4, button->width()) << text.toStdString();
    } else {
      // For radio buttons and check boxes the size hint is the right measure, as it includes the
      // indicator and the gap before the text.
      EXPECT_LE(button->sizeHint().width(), button->width()) << text.toStdString();
    }
    EXPECT_LE(metrics.height(), button->height()) << text.toStdString();
  }

  for (QGroupBox* box : form->findChildren<QGroupBox*>()) {
    if (box->window() != form.get()) continue;
    // The style needs the title and the parts in use to work out where the title goes. They are
    // filled in here because the group box's own function for this is protected.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The title begins some way in from the left edge, so that indent is added to the full width
    // of the text.
    EXPECT_LE(title.left() + QFontMetrics(box->font()).horizontalAdvance(box->title()),
              box->width())
        << box->title().toStdString();
  }

  // Captions sized to their text stay inside their group and off their
  // neighbours.
  for (QLabel* label :
       {form->Label1, form->Label2, form->Label3, form->Label5, form->Label6, form->Label7,
        form->Label8, form->Label9, form->Label10, form->Label11, form->Label12}) {
    const QWidget* group = label->parentWidget();
    // right() is the last pixel inside the label, x + width - 1. In a group 161 wide it may be at
    // most 158, so a label at x = 8 may be up to 151 wide.
    EXPECT_LE(label->geometry().right(), group->width() - 3) << label->text().toStdString();
    // Direct children only, because their geometries share the group's coordinates and can be
    // compared with the label's.
    for (QWidget* other : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || other->isHidden()) continue;
      EXPECT_FALSE(label->geometry().intersects(other->geometry()))
          << label->text().toStdString() << " overlaps " << other->metaObject()->className();
    }
  }

  const QFontMetrics metrics(form->font());
  // Only the height is checked: these labels show paths and a counter, not captions, and are 13
  // pixels high.
  for (QLabel* label : {form->FromLabel1, form->ToLabel1, form->LogLabel1, form->TotalLabel1})
    EXPECT_LE(metrics.height(), label->height());
}

// Combine() runs each font with each language.
INSTANTIATE_TEST_SUITE_P(FontsAndLanguages, CaptionFitTest,
                         ::testing::Combine(::testing::Values("MS Sans Serif", "Liberation Sans"),
                                            ::testing::ValuesIn(kLanguages)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and the
                           // font names contain spaces, so the family goes through caseName().
                           return ui_testing::caseName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param);
                         });

// A translation shipped is a translation whose captions are checked above.
TEST(Languages, EveryShippedLanguageHasItsCaptionsChecked) {
  const QStringList shipped = ShippedLanguages();
  // An empty list would let the loop below pass without checking anything.
  EXPECT_FALSE(shipped.isEmpty());
  for (const QString& language : shipped)
    EXPECT_NE(std::find(std::begin(kLanguages), std::end(kLanguages), language.toStdString()),
              std::end(kLanguages))
        << language.toStdString() << " is shipped but not in kLanguages";
}

struct LanguageRow {
  const char* locale;
  const char* fromCaption;
  const char* start;
};

// googletest finds this by its name and the argument's namespace. Without it a failing case would
// print the raw bytes of the row, which are pointers.
void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.locale; }

// The locale picks the language; where none is shipped the texts are the
// source's, exactly.
class LanguageTest : public WindowTest, public ::testing::WithParamInterface<LanguageRow> {
 protected:
  // The language is chosen before the base SetUp(), as in CaptionFitTest, so that the window gets
  // its texts in it.
  void SetUp() override {
    UseLanguage(QLocale(QString::fromLatin1(GetParam().locale)));
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    // The chosen language outlives the test, and other tests compare English captions.
    UseLanguage(QLocale(QLocale::English));
  }
};

TEST_P(LanguageTest, TheLocaleChoosesTheWindowsLanguage) {
  EXPECT_EQ(form->FromGroupBox1->title().toStdString(), GetParam().fromCaption);
  EXPECT_EQ(form->Start1->text().toStdString(), GetParam().start);
  // The title is the same in each language.
  EXPECT_EQ(form->windowTitle(), "Orvanta v2.0.1");
}

// de_AT gets the same texts as de_DE, so the language decides and not the country. fr_FR and C
// stand for locales without a translation and expect the source's English.
const LanguageRow kLocales[] = {
    {"de_DE", "Ort der (alten) MP3-Dateien:", "Verarbeitung &starten!"},
    {"de_AT", "Ort der (alten) MP3-Dateien:", "Verarbeitung &starten!"},
    {"en_GB", "Location of (old) mp3-files:", "&Start Processing!"},
    {"fr_FR", "Location of (old) mp3-files:", "&Start Processing!"},
    {"C", "Location of (old) mp3-files:", "&Start Processing!"},
};

INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.locale); });

TEST(ProgramFontTest, IsAnEightPointSansSerif) {
  const QFont font = ProgramFont();
  EXPECT_EQ(font.pointSize(), 8);
  // Follows the fallback: MS Sans Serif where it is installed, otherwise Liberation Sans. family()
  // gives the name that was asked for, so the check holds even where neither font is installed.
  const QString expected = QFontDatabase::families().contains("MS Sans Serif")
                               ? QStringLiteral("MS Sans Serif")
                               : QStringLiteral("Liberation Sans");
  EXPECT_EQ(font.family(), expected);
}

}  // namespace
}  // namespace testing_support
