// What the main window adds to a batch run and to command-line renaming:
// its two states, close requests, Abort, and the rules after a run.

#include <QImage>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "tests/support/TagBytes.h"
#include "tests/ui/WindowFixture.h"
#include "ui/FolderList.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"

namespace testing_support {
namespace {

/// What a person sees of the window's state.
struct WindowState {
  bool startShown = false;
  bool cancelShown = false;
  bool canQuit = false;
  // Keyed by control name, so that a failed comparison can say which control was wrong.
  std::map<std::string, bool> enabled;
  // Lets a test check the whole window with one EXPECT_EQ, including the controls it is not mainly
  // about.
  bool operator==(const WindowState&) const = default;
};

// GoogleTest finds this by its name and argument type; without it a mismatch would be printed as
// raw bytes.
void PrintTo(const WindowState& state, std::ostream* out) {
  *out << "start " << state.startShown << " cancel " << state.cancelShown << " canQuit "
       << state.canQuit;
  for (const auto& [name, on] : state.enabled) *out << ", " << name << " " << on;
}

class MainWindowRunTest : public WindowTest {
 protected:
  // The controls that follow one rule: usable while idle, disabled during a run. state() and
  // expected() both walk this list, so a control added here is checked in both. One with a rule of
  // its own has to be named in both functions instead, since differing keys make the maps unequal.
  std::vector<std::pair<std::string, QWidget*>> settingControls() const {
    return {{"FromGroupBox1", form->FromGroupBox1},
            {"NameGroupBox1", form->NameGroupBox1},
            {"SpacesGroupBox1", form->SpacesGroupBox1},
            {"CopyMoveRename1", form->CopyMoveRename1},
            {"SkipAsk1", form->SkipAsk1},
            {"FromDir1", form->FromDir1},
            {"ToDir1", form->ToDir1},
            {"NewNameEdit1", form->NewNameEdit1},
            {"SpacesNoChange1", form->SpacesNoChange1},
            {"SpacesRemove1", form->SpacesRemove1},
            {"SpacesReplace1", form->SpacesReplace1},
            {"LogCheckBox1", form->LogCheckBox1}};
  }

  WindowState state() const {
    WindowState s;
    // isHidden() reads the button's own setting; isVisible() would also be false whenever the
    // window itself is not up.
    s.startShown = !form->Start1->isHidden();
    s.cancelShown = !form->Cancel1->isHidden();
    s.canQuit = form->flags().CanQuit;
    // isEnabled() is false too for a control inside a disabled group, so this records what the
    // user can use, not only what was set on the control itself.
    for (const auto& [name, widget] : settingControls()) s.enabled[name] = widget->isEnabled();
    s.enabled["ToGroupBox1"] = form->ToGroupBox1->isEnabled();
    s.enabled["SpacesEdit1"] = form->SpacesEdit1->isEnabled();
    s.enabled["LogButton1"] = form->LogButton1->isEnabled();
    s.enabled["Quit1"] = form->Quit1->isEnabled();
    s.enabled["Button1"] = form->Button1->isEnabled();
    return s;
  }

  // The replacement field, the log button and the target group do not simply follow `running`, so
  // each test states them itself. Quit1 and Button1 stay enabled even during a run: quitting is
  // then held back by CanQuit, not by a disabled button.
  WindowState expected(bool running, bool logging, bool spacesEdit, bool toGroup) const {
    WindowState s;
    s.startShown = !running;
    s.cancelShown = running;
    s.canQuit = !running;
    for (const auto& [name, widget] : settingControls()) s.enabled[name] = !running;
    s.enabled["ToGroupBox1"] = toGroup;
    s.enabled["SpacesEdit1"] = spacesEdit;
    s.enabled["LogButton1"] = logging;
    s.enabled["Quit1"] = true;
    s.enabled["Button1"] = true;
    return s;
  }

  /// Files without a tag, so that "Ask me!" brings up the missing-tag
  /// dialog once per file.
  void putUntaggedFiles(const TempDir& folder, int count) {
    for (int i = 1; i <= count; ++i)
      writeFile(folder / ("song" + std::to_string(i) + ".mp3"), untaggedFile());
  }

  TempDir from;
  TempDir to;
};

TEST_F(MainWindowRunTest, ARunShowsAbortDisablesTheSettingsAndRestoresThemAtItsEnd) {
  // The one file has no tag, so the run stops once in the tag dialog. Its hook is the test's view
  // into the middle of the run, as Start1's click returns only when the run is over.
  useFolders(from, to);
  putUntaggedFiles(from, 1);
  form->LogLabel1->setText(QString::fromStdString(to / "run.log"));
  form->LogCheckBox1->setChecked(true);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  form->show();
  ASSERT_EQ(state(), expected(false, true, false, true));

  std::vector<WindowState> during;
  tagDialog.onShow = [&] { during.push_back(state()); };
  QTest::mouseClick(form->Start1, Qt::LeftButton);

  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], expected(true, true, false, false));
  // Not quite the state before the run: the replacement field was disabled then and is enabled
  // now.
  EXPECT_EQ(state(), expected(false, true, true, true));
  EXPECT_TRUE(exists(to / "run.log"));
}

TEST_F(MainWindowRunTest, ARenameRunWithoutLogKeepsTheTargetGroupDisabledAfterIt) {
  useFolders(from, to);
  putUntaggedFiles(from, 2);
  form->CopyMoveRename1->setItemIndex(ActionRename);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  form->show();
  // The target list lies inside the disabled target group.
  const auto idle = [&](bool spacesEdit) {
    // expected() would have ToDir1 enabled whenever no run is on, so the one exception is
    // corrected here.
    WindowState s = expected(false, false, spacesEdit, false);
    s.enabled["ToDir1"] = false;
    return s;
  };
  ASSERT_EQ(state(), idle(false));

  std::vector<WindowState> during;
  tagDialog.onShow = [&] { during.push_back(state()); };
  QTest::mouseClick(form->Start1, Qt::LeftButton);

  // One recording for each of the two files: the settings must still be disabled at the second,
  // not just when the run starts.
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0], expected(true, false, false, false));
  EXPECT_EQ(during[1], expected(true, false, false, false));
  EXPECT_EQ(state(), idle(true));
  EXPECT_EQ(form->ProgressBar1->maximum(), 2);
  EXPECT_EQ(form->ProgressBar1->position(), 2);
}

TEST_F(MainWindowRunTest, WithoutLoggingTheLogButtonStaysDisabledThroughTheRun) {
  // The source folder stays empty, so no tag dialog comes up and the message box is the only place
  // to look at the running state.
  useFolders(from, to);
  form->show();
  std::vector<WindowState> during;
  boxes.onShow = [&] { during.push_back(state()); };  // "No mp3-file found in ..."
  form->Start1Click();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], expected(true, false, false, false));
  EXPECT_EQ(state(), expected(false, false, true, true));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "No mp3-file found in " + from.path() + "!");
}

TEST_F(MainWindowRunTest, CountersAndTheBarMoveAfterEachFile) {
  useFolders(from, to);
  putUntaggedFiles(from, 3);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  std::vector<std::tuple<std::string, std::string, int>> seen;
  tagDialog.onShow = [&] {
    seen.emplace_back(form->TotalLabel1->text().toStdString(),
                      form->SkippedLabel1->text().toStdString(), form->ProgressBar1->position());
  };
  form->Start1Click();
  // Each row is total, skipped and bar position as a file's dialog comes up. The total is known
  // from the start; a file is counted only once its dialog is done, so the first sees 0 and the
  // third sees 2. The last step shows only after the run, as 3 and 3.
  const std::vector<std::tuple<std::string, std::string, int>> expectedSeen = {
      {"3", "0", 0}, {"3", "1", 1}, {"3", "2", 2}};
  EXPECT_EQ(seen, expectedSeen);
  EXPECT_EQ(form->SkippedLabel1->text(), "3");
  EXPECT_EQ(form->ProcessedLabel1->text(), "0");
  EXPECT_EQ(form->ProgressBar1->maximum(), 3);
  EXPECT_EQ(form->ProgressBar1->position(), 3);
}

/// A name-conflict dialog that calls a hook while "shown" and then skips.
class HookedNameDialog final : public NameDialog {
 public:
  // The name is left as it came; returning true is what makes the run skip the file.
  bool askNewName(std::string&) override {
    if (onShow) onShow();
    return true;
  }
  std::function<void()> onShow;
};

// The counters follow the run a frame at a time, but every box and dialog
// of the run comes up over the counts of the files done before it.
TEST_F(MainWindowRunTest, EveryBoxAndDialogOfARunComesUpOverTheCountsSoFar) {
  useFolders(from, to);
  TagFields fields;
  fields.title = "a";
  writeFile(from / "1.mp3", taggedFile(fields));
  writeFile(from / "2.mp3", untaggedFile());
  fields.title = "b";
  writeFile(from / "3.mp3", taggedFile(fields));
  writeFile(to / "bbb.mp3", untaggedFile());
  // A folder of the new name is no file that the name dialog could be asked
  // about: the copy fails, which a box says.
  fields.title = "d";
  writeFile(from / "4.mp3", taggedFile(fields));
  ASSERT_TRUE(std::filesystem::create_directory(to / "ddd.mp3"));
  // Three times the title: "a" becomes aaa.mp3, which is free, "b" becomes bbb.mp3, which exists
  // in the target, and "d" becomes ddd.mp3, which is a folder there.
  form->NewNameEdit1->setText(QStringLiteral("%T%T%T"));
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  HookedNameDialog names;
  // The form goes on using this pointer, and `names` is gone when the test body ends, so no run
  // may start after that.
  form->setDialogs(&tagDialog, &names, nullptr);

  using Seen = std::tuple<std::string, std::string, std::string, int>;
  std::vector<Seen> seen;
  const auto look = [&](const std::string& what) {
    // `what` is captured by copy because the hook is called long after look() has returned, when
    // its parameter no longer exists.
    return [&, what] {
      seen.emplace_back(what, form->ProcessedLabel1->text().toStdString(),
                        form->SkippedLabel1->text().toStdString(), form->ProgressBar1->position());
    };
  };
  tagDialog.onShow = look("tag");
  names.onShow = look("name");
  boxes.onShow = look("box");
  form->Start1Click();

  // Each row is the hook, processed, skipped and bar position. File 1 is copied without a
  // question, so the tag dialog for file 2 sees 1, 0, 1. That skip gives 1, 1, 2 at the name
  // conflict of file 3, and the next gives 1, 2, 3 at the failed copy of file 4. The failure
  // counts as skipped too, which makes 1, 3, 4 at the end.
  const std::vector<Seen> expectedSeen = {
      {"tag", "1", "0", 1}, {"name", "1", "1", 2}, {"box", "1", "2", 3}};
  EXPECT_EQ(seen, expectedSeen);
  EXPECT_EQ(form->ProcessedLabel1->text(), "1");
  EXPECT_EQ(form->SkippedLabel1->text(), "3");
  EXPECT_EQ(form->ProgressBar1->position(), 4);
}

// The run paints only what changed, the counters on their own: what is on
// the screen at its end is what painting the whole window gives.
TEST_F(MainWindowRunTest, AtTheEndOfARunTheScreenShowsWhatAWholePaintShows) {
  useFolders(from, to);
  TagFields fields;
  for (int i = 0; i < 300; ++i) {
    // Distinct titles keep the new names apart; a clash would leave a file out of the 300
    // processed.
    fields.title = "t" + std::to_string(i);
    writeFile(from / ("song" + std::to_string(i) + ".mp3"), taggedFile(fields));
  }
  form->show();
  // Until the window is exposed there may be nothing of it on the screen to compare.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->Start1Click();
  ASSERT_EQ(form->ProcessedLabel1->text(), "300");
  // Reads the pixels as the run left them, while grab() below has the whole window painted anew
  // into an image. An area the run changed but did not repaint would differ between the two.
  const QImage onScreen = form->screen()->grabWindow(form->winId()).toImage();
  const QImage whole = form->grab().toImage();
  ASSERT_EQ(onScreen.size(), whole.size());
  // Images of different pixel formats never compare equal, so both are brought to the same one
  // first.
  EXPECT_TRUE(onScreen.convertToFormat(QImage::Format_RGB32) ==
              whole.convertToFormat(QImage::Format_RGB32));
}

TEST_F(MainWindowRunTest, CloseRequestsAreDroppedDuringARunAndHonouredAfterIt) {
  useFolders(from, to);
  putUntaggedFiles(from, 1);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  form->show();
  // Both start as true, the failing value, so the test cannot pass if the hook is never called.
  bool closedByQuit = true;
  bool closedByCloseBox = true;
  tagDialog.onShow = [&] {
    QTest::mouseClick(form->Quit1, Qt::LeftButton);
    closedByQuit = form->isHidden();
    // close() returns false when the window refuses the request.
    closedByCloseBox = form->close();
  };
  form->Start1Click();
  EXPECT_FALSE(closedByQuit);
  EXPECT_FALSE(closedByCloseBox);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(boxes.texts.empty());  // refused silently

  // The same click as in the hook, now accepted because the run is over.
  QTest::mouseClick(form->Quit1, Qt::LeftButton);
  EXPECT_TRUE(form->isHidden());
}

TEST_F(MainWindowRunTest, AbortStopsTheRunBeforeTheNextFile) {
  useFolders(from, to);
  putUntaggedFiles(from, 3);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  form->show();
  WindowState afterAbort;
  tagDialog.onShow = [&] {
    // The click is handled at once, inside the dialog of the first file. That file is still
    // finished and counted, so one dialog has been shown and one file skipped, while the total
    // stays at the 3 files found.
    QTest::mouseClick(form->Cancel1, Qt::LeftButton);
    afterAbort = state();
  };
  form->Start1Click();
  EXPECT_EQ(tagDialog.fileNames.size(), 1u);
  // Abort only raises the flag; the window stays in its running state.
  EXPECT_EQ(afterAbort, expected(true, false, false, false));
  // The flag is still raised after the run has ended; the window's return to idle does not lower
  // it.
  EXPECT_TRUE(form->flags().AbortRequested);
  EXPECT_EQ(form->TotalLabel1->text(), "3");
  EXPECT_EQ(form->SkippedLabel1->text(), "1");
  EXPECT_EQ(state(), expected(false, false, true, true));
}

// A click that waits in the event queue is seen at the next file's end once
// a frame's time has passed since the last pump.
TEST_F(MainWindowRunTest, AQueuedAbortClickIsSeenAtTheNextFrame) {
  useFolders(from, to);
  putUntaggedFiles(from, 3);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  form->show();
  tagDialog.onShow = [&] {
    // Only the first dialog queues a click. If later ones came up they would just be counted, and
    // the check for 1 would fail.
    if (tagDialog.fileNames.size() != 1) return;
    // Queued, so the click does nothing until the run itself lets events through; a direct click
    // would set the flag here and test nothing new.
    QMetaObject::invokeMethod(form->Cancel1, &QPushButton::click, Qt::QueuedConnection);
    // Has to outlast the frame time, or the run could go on to the next file before it looks at
    // the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  };
  form->Start1Click();
  EXPECT_EQ(tagDialog.fileNames.size(), 1u);
}

TEST_F(MainWindowRunTest, AfterARunTheReplacementFieldIsEnabledUntilTheSpacesOptionChanges) {
  useFolders(from, to);
  QTest::mouseClick(form->SpacesRemove1, Qt::LeftButton);
  ASSERT_FALSE(form->SpacesEdit1->isEnabled());
  // The source folder is empty, but even a run without files enables the field, here although
  // "remove" is the chosen option.
  form->Start1Click();
  EXPECT_TRUE(form->SpacesEdit1->isEnabled());

  // Clicking the option that is already chosen changes nothing, so the field keeps the state the
  // run gave it.
  QTest::mouseClick(form->SpacesRemove1, Qt::LeftButton);  // already selected
  EXPECT_TRUE(form->SpacesEdit1->isEnabled());
  QTest::mouseClick(form->SpacesNoChange1, Qt::LeftButton);
  EXPECT_FALSE(form->SpacesEdit1->isEnabled());
  QTest::mouseClick(form->SpacesReplace1, Qt::LeftButton);
  EXPECT_TRUE(form->SpacesEdit1->isEnabled());
}

TEST_F(MainWindowRunTest, AMoveWithinOneFolderLeavesRenameSelectedAndTheTargetGroupDisabled) {
  // Source and target are the same folder, where a move can only change names; the run therefore
  // switches the choice to rename, and it stays there afterwards.
  useFolders(from, from);
  form->CopyMoveRename1->setItemIndex(ActionMove);
  form->Start1Click();
  EXPECT_EQ(form->CopyMoveRename1->itemIndex(), ActionRename);
  EXPECT_TRUE(form->CopyMoveRename1->item(ActionRename)->isChecked());
  EXPECT_FALSE(form->ToGroupBox1->isEnabled());
}

TEST_F(MainWindowRunTest, ALogThatCannotBeCreatedUnticksLoggingAndDisablesItsButton) {
  useFolders(from, to);
  form->LogCheckBox1->setChecked(true);
  // The folder "missing" does not exist, so the log file cannot be created in it.
  form->LogLabel1->setText(QString::fromStdString(from / "missing/run.log"));
  form->Start1Click();
  EXPECT_FALSE(form->LogCheckBox1->isChecked());
  EXPECT_FALSE(form->LogButton1->isEnabled());
  // Only the first box is checked: the run goes on without a log and may raise others, as the
  // source folder is empty.
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_EQ(boxes.texts[0], "Could not create log file: " + (from / "missing/run.log") +
                                ". Continuing without a logfile.");
}

TEST_F(MainWindowRunTest, TheFirstShowingRenamesTheCommandLineFilesAndClosesTheWindow) {
  TagFields fields;
  fields.artist = "Artist";
  fields.title = "Title";
  writeFile(from / "old.mp3", taggedFile(fields));
  // A relative name, to be found in the folder given as the second argument.
  form->setArguments({"old.mp3"}, from.path());
  form->show();
  // Lets events run until the window has closed, or fails after a timeout.
  QTRY_VERIFY(form->isHidden());
  EXPECT_TRUE(exists(from / "Artist - Title.mp3"));
  EXPECT_FALSE(exists(from / "old.mp3"));
  EXPECT_EQ(form->TotalLabel1->text(), "1");
  EXPECT_EQ(form->ProcessedLabel1->text(), "1");
  ASSERT_EQ(boxes.texts.size(), 1u);

  // It never runs again.
  writeFile(from / "old.mp3", taggedFile(fields));
  // old.mp3 is there again, so a second renaming would have work to do and would show itself by
  // another box or a closed window. Both ways in are tried: a new showing and a direct activation.
  form->show();
  form->FormActivate();
  QTest::qWait(20);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// The bar keeps the range it has at start-up and starts again past its end;
// no event runs between arguments, so a click waiting in the queue cannot
// close the window halfway.
TEST_F(MainWindowRunTest, CommandLineRenamingStepsTheBarOncePerArgumentAndLetsNoEventThrough) {
  std::vector<std::string> arguments;
  // None of these files exists, so each argument raises one box, and each box gives the hook a
  // look at the window. 102 is enough to take the bar past its end and two steps into a second
  // round.
  for (int i = 0; i < 102; ++i) arguments.push_back(from / ("gone" + std::to_string(i)));
  std::vector<bool> shownDuring;
  boxes.onShow = [&] {
    // Queued at the first box only. Were events let through between arguments, the click would
    // hide the window and a later box would record false.
    if (boxes.texts.size() == 1)
      QMetaObject::invokeMethod(form->Quit1, &QPushButton::click, Qt::QueuedConnection);
    shownDuring.push_back(form->isVisible());
  };
  form->setArguments(arguments, from.path());
  form->show();
  QTRY_VERIFY(form->isHidden());

  ASSERT_EQ(shownDuring.size(), 102u);
  EXPECT_EQ(std::count(shownDuring.begin(), shownDuring.end(), false), 0);
  // 0..100 takes 100 steps; the 101st starts again at 0, the 102nd gives 1.
  EXPECT_EQ(form->ProgressBar1->maximum(), 100);
  EXPECT_EQ(form->ProgressBar1->position(), 1);
  EXPECT_EQ(form->TotalLabel1->text(), "102");
  EXPECT_EQ(form->SkippedLabel1->text(), "102");
  // Every argument was skipped, and the program reports that through its exit status.
  EXPECT_EQ(form->exitStatus(), 1);
}

TEST_F(MainWindowRunTest, WithoutArgumentsTheWindowWaitsForTheUser) {
  form->show();
  QTest::qWait(20);
  // Showing the window and activating it directly must both leave it open when there are no files
  // to rename.
  form->FormActivate();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(form->TotalLabel1->text(), "0");
}

}  // namespace
}  // namespace testing_support
