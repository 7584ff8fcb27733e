// Undo in the main window: the preview of what undo will do, the undo it
// starts, the history of kept runs, and a run of orvanta-cli taken back.

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <map>

#include "tests/support/TagBytes.h"
#include "tests/ui/WhenModal.h"
#include "tests/ui/WindowFixture.h"
#include "ui/RadioGroup.h"
#include "ui/RunHistory.h"
#include "ui/RunList.h"

namespace testing_support {
namespace {

using ui_testing::whenModal;

/// One row of an undo's list: the file, where it goes back, what happens.
using Row = std::vector<std::string>;

// Takes columns 1 to 3 of each top-level item, in the order the tree shows them. Column 0 is left
// out, so row[2] is the tree's column 3, the words for what happens to the file.
std::vector<Row> RowsOf(const RunListDialog& list) {
  std::vector<Row> rows;
  QTreeWidget* tree = list.list();
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree->topLevelItem(i);
    rows.push_back(
        {item->text(1).toStdString(), item->text(2).toStdString(), item->text(3).toStdString()});
  }
  return rows;
}

/// Every file under `folder` by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  // The directory iterator would throw on a missing folder. A missing folder and an empty one
  // therefore compare equal.
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string relative = std::filesystem::relative(entry.path(), folder).generic_string();
    // Folders get an entry too, so a subfolder left behind by an undo shows up as a difference
    // even when it holds no files.
    files[relative] = entry.is_regular_file() ? readFile(entry.path().string()) : "(folder)";
  }
  return files;
}

/// Whether `dialog` becomes the window that keys go to; the main window's
/// own activation may still be on its way.
bool BecomesActive(QDialog& dialog) {
  // The condition is polled until it holds or the wait runs out, and each poll asks for activation
  // again. On false the caller must do without keys that follow the focus.
  return QTest::qWaitFor([&dialog] {
    dialog.activateWindow();
    return QApplication::activeWindow() == &dialog;
  });
}

TagFields Fields(const std::string& artist, const std::string& title) {
  TagFields fields;
  fields.artist = artist;
  fields.title = title;
  return fields;
}

/// What the undo's preview says it will do, and the words of the undo after.
const std::map<std::string, std::string> DoneWords = {{"rename back", "renamed back"},
                                                      {"move back", "moved back"},
                                                      {"remove the copy", "copy removed"}};

// Every test starts with two tagged files and an untagged one in `from`, an empty `to`, and a
// state folder of its own, so no run kept by another test can turn up in the history.
class UndoListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    useFolders(from, to);
    writeFile(from / "a.mp3", taggedFile(Fields("Abba", "Waterloo")));
    writeFile(from / "b.mp3", taggedFile(Fields("Queen", "Innuendo")));
    writeFile(from / "u.mp3", untaggedFile());
    // Taken after the files are written and before any run, since the tests compare the folder
    // with it once a run is undone.
    original = Tree(from.path());
    form->show();
  }

  /// A run of the window with `action` over `from` into `to`.
  void run(int action) {
    // The action must be chosen before the start. Callers read the folders as soon as this
    // returns, so they count on Start1Click coming back only when the run is over.
    form->CopyMoveRename1->setItemIndex(action);
    form->Start1Click();
  }

  /// Clicks `button` and has the undo's preview started, then reads the
  /// list of what undo did and closes it.
  void undoThrough(QPushButton* button, std::vector<Row>* previewed, std::vector<Row>* done) {
    // The script is queued before the click at the end, because that click does not return while
    // the dialog is open. The lambdas copy the pointers, not the vectors, so the rows reach the
    // caller; a null pointer means the rows are not wanted.
    whenModal([=](QDialog& dialog) {
      auto& list = dynamic_cast<RunListDialog&>(dialog);
      if (previewed != nullptr) *previewed = RowsOf(list);
      // Queued before the start button is clicked, so that it meets the next dialog. The preview
      // has to close through that click, or the outer whenModal reports it as still up.
      whenModal([=](QDialog& after) {
        if (done != nullptr) *done = RowsOf(dynamic_cast<RunListDialog&>(after));
        after.reject();
      });
      QTest::mouseClick(list.startButton(), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Declared ahead of the two variables because members are built in this order and both take its
  // path; it is also destroyed after them.
  TempDir state;
  const platform_testing::ScopedVariable xdgState{"XDG_STATE_HOME", state.path()};
  const platform_testing::ScopedVariable localAppData{"LOCALAPPDATA", state.path()};
  TempDir from;
  TempDir to;
  std::map<std::string, std::string> original;
};

// The parameter is the item index that run() selects, so the same test goes through each action.
class UndoActionTest : public UndoListTest, public ::testing::WithParamInterface<int> {};

TEST_P(UndoActionTest, ThePreviewChangesNothingAndListsWhatTheUndoThenDoes) {
  run(GetParam());
  // A copy leaves `from` alone and fills `to`, while a rename changes `from` and leaves `to`
  // empty, so either sign is enough. Without this check the comparisons with the original folder
  // could hold for a run without effect.
  ASSERT_TRUE(Tree(from.path()) != original || !Tree(to.path()).empty()) << "the run did nothing";
  const auto folderAfterRun = Tree(from.path());
  const auto targetAfterRun = Tree(to.path());
  // The state folder is compared as well: opening a preview and rejecting it must not add or
  // change anything kept there.
  const auto stateAfterRun = Tree(state.path());

  std::vector<Row> previewed;
  std::string counts;
  std::string runText;
  whenModal([&](QDialog& dialog) {
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    previewed = RowsOf(list);
    counts = list.countsLabel()->text().toStdString();
    runText = list.runLabel()->text().toStdString();
    dialog.reject();
  });
  QTest::mouseClick(form->Undo1, Qt::LeftButton);
  EXPECT_EQ(Tree(from.path()), folderAfterRun);
  EXPECT_EQ(Tree(to.path()), targetAfterRun);
  EXPECT_EQ(Tree(state.path()), stateAfterRun);
  ASSERT_EQ(previewed.size(), 2u);  // the untagged file was never touched
  for (const Row& row : previewed) EXPECT_TRUE(DoneWords.count(row[2])) << row[2];
  EXPECT_EQ(counts, "Total: 2, to be undone: 2, to be skipped: 0");
  EXPECT_NE(runText.find("window"), std::string::npos) << runText;

  std::vector<Row> again;
  std::vector<Row> done;
  undoThrough(form->Undo1, &again, &done);
  EXPECT_EQ(again, previewed);
  // Must stop the test on a mismatch, because the loop uses the index of `done` on `previewed`.
  ASSERT_EQ(done.size(), previewed.size());
  for (std::size_t i = 0; i < done.size(); ++i) {
    EXPECT_EQ(done[i][0], previewed[i][0]);
    EXPECT_EQ(done[i][1], previewed[i][1]);
    // For a copy, "remove the copy" in the preview has to become "copy removed" here. at() throws
    // on words the map lacks, which the loop over `previewed` above has reported by then.
    EXPECT_EQ(done[i][2], DoneWords.at(previewed[i][2]));
  }
  EXPECT_EQ(Tree(from.path()), original);
  EXPECT_TRUE(Tree(to.path()).empty());
  EXPECT_TRUE(form->Start1->isEnabled());
  EXPECT_TRUE(form->Undo1->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Actions, UndoActionTest,
                         ::testing::Values(ActionCopy, ActionMove, ActionRename),
                         [](const auto& info) {
                           // gtest needs a different name for each case. The last branch takes
                           // every other value as Rename, so a further action needs a branch of
                           // its own.
                           return info.param == ActionCopy   ? std::string("Copy")
                                  : info.param == ActionMove ? std::string("Move")
                                                             : std::string("Rename");
                         });

// A file changed since the run stays, and the preview said so.
TEST_F(UndoListTest, WhatUndoCannotDoIsAProblemInBothLists) {
  run(ActionRename);
  // The rename freed the name a.mp3; taking it again leaves the undo no place to put the first
  // file back, while b.mp3 is still free.
  writeFile(from / "a.mp3", "a new file under the old name");
  std::vector<Row> previewed;
  std::vector<Row> done;
  undoThrough(form->Undo1, &previewed, &done);
  // Both lists are sorted so that the comparison does not depend on the order in which the undo
  // lists its files.
  std::sort(previewed.begin(), previewed.end());
  std::sort(done.begin(), done.end());
  EXPECT_EQ(previewed,
            (std::vector<Row>{{"Abba - Waterloo.mp3", "a.mp3", "skip: the old name is taken"},
                              {"Queen - Innuendo.mp3", "b.mp3", "rename back"}}));
  EXPECT_EQ(done,
            (std::vector<Row>{{"Abba - Waterloo.mp3", "a.mp3", "skipped: the old name is taken"},
                              {"Queen - Innuendo.mp3", "b.mp3", "renamed back"}}));
  // Neither file may be lost: the new one keeps its bytes and the renamed one stays under its new
  // name.
  EXPECT_EQ(readFile(from / "a.mp3"), "a new file under the old name");
  EXPECT_TRUE(exists(from / "Abba - Waterloo.mp3"));
}

TEST_F(UndoListTest, TheHistoryListsTheRunsNewestFirstAndPicksAnOlderOne) {
  run(ActionRename);
  const auto renamed = Tree(from.path());
  TempDir second;
  writeFile(second / "c.mp3", taggedFile(Fields("Yes", "Roundabout")));
  // run() sets only the action, so the source folder is changed here; the second run then copies
  // one file from `second` into `to`.
  ASSERT_TRUE(form->FromDir1->setDirectory(second.path()));
  run(ActionCopy);
  const auto copied = Tree(to.path());
  ASSERT_EQ(copied.size(), 1u);

  std::vector<std::vector<std::string>> history;
  std::vector<Row> previewed;
  // Three scripts are nested, one each for the history, the preview and the list of what was done.
  // Each is queued before the key or click that brings up its dialog.
  whenModal([&](QDialog& dialog) {
    auto& picker = dynamic_cast<RunHistoryDialog&>(dialog);
    QTreeWidget* list = picker.list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      std::vector<std::string> row;
      for (int column = 1; column < list->columnCount(); ++column)
        row.push_back(list->topLevelItem(i)->text(column).toStdString());
      history.push_back(row);
    }
    // The keyboard's way: down to the older run, Enter.
    if (BecomesActive(dialog)) {
      // The focus can be checked only while the dialog is active. Down leads to the older run only
      // if the newest row is the current one at the start.
      EXPECT_EQ(QApplication::focusWidget(), list);
      QTest::keyClick(list, Qt::Key_Down);
    } else {
      // Without an active window the older run is selected directly, so the rest of the test goes
      // on the same way.
      list->setCurrentItem(list->topLevelItem(1));
    }
    whenModal([&](QDialog& preview) {
      auto& undo = dynamic_cast<RunListDialog&>(preview);
      previewed = RowsOf(undo);
      whenModal([](QDialog& after) { after.reject(); });
      QTest::mouseClick(undo.startButton(), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
  });
  QTest::mouseClick(form->History1, Qt::LeftButton);

  // The rename counts 3 files because u.mp3 is included, although its undo lists only the two that
  // were renamed.
  EXPECT_EQ(history, (std::vector<std::vector<std::string>>{
                         {"window", "copy", "1", second.path(), to.path()},
                         {"window", "rename", "3", from.path(), from.path()}}));
  std::sort(previewed.begin(), previewed.end());
  EXPECT_EQ(previewed, (std::vector<Row>{{"Abba - Waterloo.mp3", "a.mp3", "rename back"},
                                         {"Queen - Innuendo.mp3", "b.mp3", "rename back"}}));
  // The older run is back; the newer one stands.
  EXPECT_EQ(Tree(from.path()), original);
  EXPECT_EQ(Tree(to.path()), copied);
}

TEST_F(UndoListTest, ARunOfTheCommandLineProgramIsUndoneFromTheWindow) {
  QProcess cli;
  // The child process inherits this process's environment, and with it the state folder. The
  // pattern turns a.mp3 into "Waterloo by Abba.mp3".
  cli.start(QStringLiteral(ORVANTA_CLI),
            {"--no-log", "-a", "rename", "-p", "%T by %A", QString::fromStdString(from.path())});
  ASSERT_TRUE(cli.waitForFinished(30000));
  // A finished process may still have failed, so the renamed file is the proof that the run
  // worked; otherwise the message shows what the program wrote to stderr.
  ASSERT_TRUE(exists(from / "Waterloo by Abba.mp3")) << cli.readAllStandardError().toStdString();

  std::string runText;
  std::vector<Row> done;
  whenModal([&](QDialog& dialog) {
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    runText = list.runLabel()->text().toStdString();
    whenModal([&](QDialog& after) {
      done = RowsOf(dynamic_cast<RunListDialog&>(after));
      after.reject();
    });
    QTest::mouseClick(list.startButton(), Qt::LeftButton);
  });
  QTest::mouseClick(form->Undo1, Qt::LeftButton);
  // The preview names the program that made the run; for a run of the window the label says
  // "window" instead.
  EXPECT_NE(runText.find("orvanta-cli"), std::string::npos) << runText;
  EXPECT_EQ(done.size(), 2u);
  EXPECT_EQ(Tree(from.path()), original);
}

// The undo keeps a journal of its own: undoing the last run again takes
// the undo back, and the history shows it.
TEST_F(UndoListTest, AnUndoIsARunOfItsOwnInTheHistory) {
  run(ActionRename);
  const auto renamed = Tree(from.path());
  undoThrough(form->Undo1, nullptr, nullptr);
  // The second undo below means something only if the first one really restored the folder.
  ASSERT_EQ(Tree(from.path()), original);

  std::vector<std::string> newest;
  whenModal([&](QDialog& dialog) {
    QTreeWidget* list = dynamic_cast<RunHistoryDialog&>(dialog).list();
    // Columns 1 and 2 of the top row, the newest run: which program made it and what it did.
    for (int column = 1; column < 3; ++column)
      newest.push_back(list->topLevelItem(0)->text(column).toStdString());
    dialog.reject();
  });
  form->History1Click();
  EXPECT_EQ(newest, (std::vector<std::string>{"window", "undo"}));
  // The newest run is now the undo itself, so this brings the renamed files back.
  undoThrough(form->Undo1, nullptr, nullptr);
  EXPECT_EQ(Tree(from.path()), renamed);
}

TEST_F(UndoListTest, WithoutAKeptRunUndoSaysSoAndTheHistoryIsEmpty) {
  // No dialog script is queued here, as the answer is expected as a message text in `boxes`.
  form->Undo1Click();
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"No run is kept that undo could take back."}));

  // Both flags start at the value that fails the test, so a script that never runs cannot pass it.
  bool undoOffered = true;
  bool emptyShown = false;
  whenModal([&](QDialog& dialog) {
    auto& history = dynamic_cast<RunHistoryDialog&>(dialog);
    undoOffered = history.undoButton()->isEnabled();
    emptyShown = !history.emptyLabel()->isHidden();
    dialog.reject();
  });
  form->History1Click();
  EXPECT_FALSE(undoOffered);
  EXPECT_TRUE(emptyShown);
  EXPECT_EQ(Tree(from.path()), original);
}

TEST_F(UndoListTest, NoUndoStartsDuringARun) {
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  form->CopyMoveRename1->setItemIndex(ActionRename);
  bool undoDuring = true;
  bool historyDuring = true;
  // Reads the buttons while Start1Click is still at work. If the tag dialog never shows, both
  // flags stay true and the test fails.
  tagDialog.onShow = [&] {
    undoDuring = form->Undo1->isEnabled();
    historyDuring = form->History1->isEnabled();
  };
  nameDialog.answers = {std::nullopt};
  form->Start1Click();
  EXPECT_FALSE(undoDuring);
  EXPECT_FALSE(historyDuring);
  EXPECT_TRUE(form->Undo1->isEnabled());
  EXPECT_TRUE(form->History1->isEnabled());
}

// Keys and names for those who do not use a mouse or do not see the screen.
TEST_F(UndoListTest, TheListsAreReachedByTabAndEveryControlHasAName) {
  // The history needs a kept run, since its undo button is disabled when the list is empty and Tab
  // could not reach it.
  run(ActionRename);
  QString historyName;
  bool historyTabs = false;
  whenModal([&](QDialog& dialog) {
    auto& history = dynamic_cast<RunHistoryDialog&>(dialog);
    historyName = history.list()->accessibleName();
    // There is no other way here as in the history test: if the dialog does not become active,
    // `historyTabs` stays false and the test fails.
    if (BecomesActive(dialog)) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      historyTabs = QApplication::focusWidget() == history.undoButton();
    }
    dialog.reject();
  });
  form->History1Click();
  EXPECT_FALSE(historyName.isEmpty());
  EXPECT_TRUE(historyTabs);

  QString listName;
  bool listFocused = false;
  bool tabReachesAll = false;
  whenModal([&](QDialog& dialog) {
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    listName = list.list()->accessibleName();
    if (BecomesActive(dialog)) {
      listFocused = QApplication::focusWidget() == list.list();
      // The order matters: these are the stops of three Tab presses, starting from the list.
      const std::vector<QWidget*> expected = {list.problemsOnly(), list.copyButton(),
                                              list.startButton()};
      std::vector<QWidget*> reached;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // The focus widget is asked for anew each time, so every Tab goes to the control the one
        // before it reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
      }
      tabReachesAll = reached == expected;
    }
    dialog.reject();
  });
  form->Undo1Click();
  EXPECT_EQ(listName, "Files of the undo preview");
  EXPECT_TRUE(listFocused);
  EXPECT_TRUE(tabReachesAll);
}

}  // namespace
}  // namespace testing_support
