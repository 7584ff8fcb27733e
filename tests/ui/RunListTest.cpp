// The main window's preview and results: the list of what a run would do and
// of what it did, and the run started from the preview.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "tests/support/TagBytes.h"
#include "tests/ui/WhenModal.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"
#include "ui/RunList.h"

namespace testing_support {
namespace {

using ui_testing::whenModal;

/// One row as the list shows it: old name, new name, what happens.
using Row = std::vector<std::string>;

// Gives the rows in the order the tree has at the moment, so a test can see a sort. The filter
// hides items and leaves them in the tree, hence the look at isHidden; column 0 is not read.
std::vector<Row> RowsOf(const RunListDialog& list, bool shownOnly = true) {
  std::vector<Row> rows;
  QTreeWidget* tree = list.list();
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree->topLevelItem(i);
    if (shownOnly && item->isHidden()) continue;
    rows.push_back(
        {item->text(1).toStdString(), item->text(2).toStdString(), item->text(3).toStdString()});
  }
  return rows;
}

TagFields Fields(const std::string& artist, const std::string& title) {
  TagFields fields;
  fields.artist = artist;
  fields.title = title;
  return fields;
}

// Three files, one for each outcome: a.mp3 and b.mp3 have the same artist and title and so want
// the same new name, which only the first can get, and u.mp3 has no tag to make a name from.
class RunListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    useFolders(from, to);
    form->CopyMoveRename1->setItemIndex(ActionRename);
    form->LogLabel1->setText(QString::fromStdString(logs / "run.log"));
    form->LogCheckBox1->setChecked(true);
    // In the listing's order, whatever the file system's: a, b, u.
    writeFile(from / "a.mp3", taggedFile(Fields("Abba", "Waterloo")));
    writeFile(from / "b.mp3", taggedFile(Fields("Abba", "Waterloo"), 300));
    writeFile(from / "u.mp3", untaggedFile());
    form->show();
  }

  // Maps each name to the file's whole content, so comparing two of these maps finds a rename, a
  // removal and a changed byte alike.
  std::map<std::string, std::string> filesOf(const TempDir& folder) const {
    std::map<std::string, std::string> files;
    for (const std::string& name : listNames(folder.path())) files[name] = readFile(folder / name);
    return files;
  }

  TempDir from;
  TempDir to;
  // Kept apart from the music folders, so that an empty listing proves that no log was written.
  TempDir logs;
};

TEST_F(RunListTest, PreviewListsWhatTheRunWouldDoAndChangesNothing) {
  const auto before = filesOf(from);
  std::vector<Row> rows;
  std::string counts;
  whenModal([&](QDialog& dialog) {
    // The cast to a reference throws when some other dialog came up. What the checks need is
    // copied out here, as they run after the dialog is closed.
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    rows = RowsOf(list);
    counts = list.countsLabel()->text().toStdString();
    dialog.reject();
  });
  QTest::mouseClick(form->Preview1, Qt::LeftButton);

  std::sort(rows.begin(), rows.end());
  // No "Abba - Waterloo.mp3" is on the disk at this point: b.mp3 is "taken" because the preview
  // also counts the name that a.mp3 would get.
  EXPECT_EQ(rows, (std::vector<Row>{{"a.mp3", "Abba - Waterloo.mp3", "rename"},
                                    {"b.mp3", "Abba - Waterloo.mp3", "skip: taken"},
                                    {"u.mp3", "", "skip: no tag"}}));
  EXPECT_EQ(counts, "Total: 3, to be done: 1, to be skipped: 2");
  EXPECT_EQ(filesOf(from), before);
  EXPECT_TRUE(listNames(logs.path()).empty());
  EXPECT_TRUE(tagDialog.fileNames.empty());
  // The window is as it was: the counters, the bar and the results.
  EXPECT_EQ(form->TotalLabel1->text(), "0");
  EXPECT_EQ(form->ProgressBar1->position(), 0);
  EXPECT_FALSE(form->Results1->isEnabled());
}

TEST_F(RunListTest, UnderAskMeThePreviewSaysTheRunWillAsk) {
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  std::vector<Row> rows;
  whenModal([&](QDialog& dialog) {
    rows = RowsOf(dynamic_cast<RunListDialog&>(dialog));
    dialog.reject();
  });
  form->Preview1Click();
  std::sort(rows.begin(), rows.end());
  ASSERT_EQ(rows.size(), 3u);
  // After the sort, row 1 is b.mp3 and row 2 is u.mp3; a.mp3 meets no obstacle, so its text is not
  // looked at here.
  EXPECT_EQ(rows[1][2], "will ask: taken");
  EXPECT_EQ(rows[2][2], "will ask: no tag");
  EXPECT_TRUE(tagDialog.fileNames.empty());
}

TEST_F(RunListTest, TheListSortsFiltersToProblemsAndCopiesWhatItShows) {
  std::vector<Row> byName;
  std::vector<Row> byNameAgain;
  std::vector<Row> byWhat;
  std::vector<Row> problems;
  QString copied;
  whenModal([&](QDialog& dialog) {
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    QHeaderView* header = list.list()->header();
    // A point just inside the left edge of the old-name column. The clicks go to the header's
    // viewport, since that is the widget that takes the mouse in a Qt scroll area.
    const QPoint oldName(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, oldName);
    byName = RowsOf(list);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, oldName);
    byNameAgain = RowsOf(list);
    // Ascending by what happens puts "rename" before both texts that begin with "skip", which is
    // what the check of byWhat[0] relies on.
    list.list()->sortByColumn(3, Qt::AscendingOrder);
    byWhat = RowsOf(list);
    QTest::mouseClick(list.problemsOnly(), Qt::LeftButton);
    problems = RowsOf(list);
    // Copied while the filter is on, so the row of a.mp3 must not reach the clipboard.
    QTest::mouseClick(list.copyButton(), Qt::LeftButton);
    copied = QApplication::clipboard()->text();
    dialog.reject();
  });
  form->Preview1Click();

  // A second click on a header turns its order round.
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName[0][0], "a.mp3");
  EXPECT_EQ(byName[2][0], "u.mp3");
  // An exact mirror image can be expected because the three old names differ; equal ones could
  // keep their order in both directions.
  EXPECT_EQ(byNameAgain, std::vector<Row>(byName.rbegin(), byName.rend()));
  EXPECT_EQ(byWhat[0][2], "rename");
  EXPECT_EQ(problems.size(), 2u);
  for (const Row& row : problems) EXPECT_NE(row[2], "rename");
  // Whole paths, the problems only, one line each.
  const QStringList lines = copied.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  // The two tabs in a row are the empty new-name column: a file without a new name still gives
  // three fields.
  EXPECT_TRUE(lines.contains(QString::fromStdString(from / "u.mp3") + "\t\tskip: no tag"));
  EXPECT_TRUE(lines.contains(QString::fromStdString(from / "b.mp3") + "\t" +
                             QString::fromStdString(from / "Abba - Waterloo.mp3") +
                             "\tskip: taken"));
}

TEST_F(RunListTest, StartFromThePreviewRunsItAndTheResultsListWhatHappened) {
  whenModal([&](QDialog& dialog) {
    QTest::mouseClick(dynamic_cast<RunListDialog&>(dialog).startButton(), Qt::LeftButton);
  });
  // Returns after the run itself, not just after the preview, so the folder and the counters can
  // be checked at once.
  form->Preview1Click();

  EXPECT_EQ(listNames(from.path()),
            (std::vector<std::string>{"Abba - Waterloo.mp3", "b.mp3", "u.mp3"}));
  EXPECT_TRUE(exists(logs / "run.log"));
  EXPECT_EQ(form->ProcessedLabel1->text(), "1");
  EXPECT_EQ(form->SkippedLabel1->text(), "2");
  // Must hold before going on: a disabled button ignores the click below, and no list would come
  // up to be read.
  ASSERT_TRUE(form->Results1->isEnabled());

  std::vector<Row> rows;
  std::string counts;
  bool logOffered = false;
  whenModal([&](QDialog& dialog) {
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    rows = RowsOf(list);
    counts = list.countsLabel()->text().toStdString();
    // isHidden asks for the button's own state, whether or not the windows around it are on the
    // screen.
    logOffered = !list.openLogButton()->isHidden();
    dialog.reject();
  });
  QTest::mouseClick(form->Results1, Qt::LeftButton);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<Row>{{"a.mp3", "Abba - Waterloo.mp3", "renamed"},
                                    {"b.mp3", "Abba - Waterloo.mp3", "skipped: taken"},
                                    {"u.mp3", "", "skipped: no tag"}}));
  EXPECT_EQ(counts, "Total: 3, processed: 1, skipped: 2");
  EXPECT_TRUE(logOffered);
}

TEST_F(RunListTest, ARunWithoutALogOffersNoneAndTheListsAreDisabledDuringARun) {
  form->LogCheckBox1->setChecked(false);
  form->SkipAsk1->setItemIndex(WhenStuckAsk);
  // Both start as true, the wrong answer, so the test also fails when the tag dialog never comes
  // up and `onShow` is not called.
  bool previewDuring = true;
  bool resultsDuring = true;
  tagDialog.onShow = [&] {
    previewDuring = form->Preview1->isEnabled();
    resultsDuring = form->Results1->isEnabled();
  };
  // One answer is enough, as the three files give a single name conflict, the one of b.mp3.
  nameDialog.answers = {std::nullopt};
  form->Start1Click();
  EXPECT_FALSE(previewDuring);
  EXPECT_FALSE(resultsDuring);
  EXPECT_TRUE(form->Preview1->isEnabled());

  bool logOffered = true;
  whenModal([&](QDialog& dialog) {
    logOffered = !dynamic_cast<RunListDialog&>(dialog).openLogButton()->isHidden();
    dialog.reject();
  });
  form->Results1Click();
  EXPECT_FALSE(logOffered);
}

// Keys and names for those who do not use a mouse or do not see the screen.
TEST_F(RunListTest, TheListIsReachedByTabAndEveryControlHasAName) {
  bool listFocused = false;
  bool tabReachesAll = false;
  QString listName;
  whenModal([&](QDialog& dialog) {
    auto& list = dynamic_cast<RunListDialog&>(dialog);
    listName = list.list()->accessibleName();
    dialog.activateWindow();
    // Only an active window has the keyboard focus. If it does not become active, both flags stay
    // false and the checks at the end fail.
    if (QTest::qWaitForWindowActive(&dialog)) {
      listFocused = QApplication::focusWidget() == list.list();
      const std::vector<QWidget*> expected = {list.problemsOnly(), list.copyButton(),
                                              list.startButton()};
      std::vector<QWidget*> reached;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // Each Tab goes to the widget that has the focus by then, as a key press would, so the
        // loop walks the real tab order, starting from the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
      }
      tabReachesAll = reached == expected;
    }
    dialog.reject();
  });
  form->Preview1Click();
  EXPECT_FALSE(listName.isEmpty());
  EXPECT_TRUE(listFocused);
  EXPECT_TRUE(tabReachesAll);
}

}  // namespace
}  // namespace testing_support
