// The folder lists, their drive selectors and the shortened folder labels.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "platform/Path.h"
#include "tests/support/TempDir.h"
#include "ui/FolderList.h"
#include "ui/FolderOrder.h"
#include "ui/Font.h"
#include "ui/Volumes.h"

namespace testing_support {
namespace {

// Drives folder lists over real temporary trees with simulated mouse and keyboard input, and
// checks the functions behind them with tables. An item carries its folder as bytes next to the
// text it displays, and items are looked up by those bytes, because a folder name need not be
// valid text. The fixture makes the tree first, then a shown list and a spy that counts change
// reports; a test has to enter a folder before it looks for items. Expected paths are put together
// with the platform's own separator and root, so one set of expectations serves POSIX and Windows.
std::string itemPath(const QListWidgetItem* item) {
  return item->data(FolderList::PathRole).toByteArray().toStdString();
}

/// The root of the folder a test runs in: "/", or its drive ("C:\\").
std::string rootOfTests() { return platform::rootOf(temporaryFolder()).text; }

/// A folder text written the POSIX way in the platform's own: on Windows the
/// leading "/" is the drive of the tests' folder and "\\" separates.
QString native(std::string folder) {
  std::replace(folder.begin(), folder.end(), '/', platform::PathSeparator);
  // On Windows "/home" has become "\home" by now and turns into "C:\home" when the tests run on
  // C:. On POSIX the root is "/" and the text comes out unchanged. The empty check comes first
  // because front() on an empty string is undefined.
  if (!folder.empty() && folder.front() == platform::PathSeparator)
    folder = rootOfTests() + folder.substr(1);
  return QString::fromStdString(folder);
}

/// The folders from the root down to `folder`, then its sub-folders.
std::vector<std::string> pathsDownTo(const std::string& folder) {
  const std::filesystem::path whole = fsPath(folder);
  std::string path = utf8Of(whole.root_path());
  std::vector<std::string> paths = {path};
  for (const auto& element : whole.relative_path()) {
    // The root already ends in a separator, so one is added only from the second element on:
    // "/tmp/x" gives "/", "/tmp", "/tmp/x".
    if (path.back() != platform::PathSeparator) path += Sep;
    path += utf8Of(element);
    paths.push_back(path);
  }
  // Ends at `folder` itself; the callers append the sub-folders they expect.
  return paths;
}

/// A folder name that is not UTF-8, where names are bytes (POSIX); on
/// Windows, whose names are UTF-16, one outside the ANSI code page.
const std::string OddName =
    platform::PathSeparator == '/' ? "\xff\xfe-latin1" : "\xe6\x97\xa5-latin1";

class FolderListTest : public ::testing::Test {
 protected:
  // The names are created out of order, with one in upper case, so a list that kept the creation
  // order or sorted by byte value would be noticed.
  FolderListTest() : spy(&list, &FolderList::directoryChanged) {
    for (const std::string& name : {std::string("b"), std::string("a"), std::string("C"), OddName})
      makeFolder(folder / name);
    writeFile(folder / "file.mp3", "");
    // Small enough that items may lie out of view, which is why placeOf() scrolls first; the list
    // is shown so that its items have a place to click.
    list.resize(177, 89);
    list.show();
  }

  QListWidgetItem* itemFor(const std::string& path) {
    for (int i = 0; i < list.count(); ++i)
      if (itemPath(list.item(i)) == path) return list.item(i);
    // Marks the test as failed but still returns the first item, so callers that use the result at
    // once do not dereference null as long as the list has items.
    ADD_FAILURE() << "no item for " << path;
    return list.item(0);
  }

  QPoint placeOf(QListWidgetItem* item) {
    // Scrolling comes first because the rectangle depends on the scroll position. It is in
    // viewport coordinates, so the point is meant for list.viewport() and not for the list.
    list.scrollToItem(item);
    return list.visualItemRect(item).center();
  }

  /// Press, release, double click, release: what the mouse sends.
  void doubleClick(QListWidgetItem* item) {
    const QPoint place = placeOf(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, place);
  }

  // The order of these members matters: the spy connects to the list and so must follow it, and
  // the folder, destroyed last, is still there while the list goes away.
  TempDir folder;
  FolderList list;
  QSignalSpy spy;
};

TEST_F(FolderListTest, ShowsThePathFromTheRootThenTheSortedSubfolders) {
  ASSERT_TRUE(list.setDirectory(folder.path()));
  EXPECT_EQ(list.directory(), folder.path());
  std::vector<std::string> expected = pathsDownTo(folder.path());
  for (const std::string& name : {std::string("a"), std::string("b"), std::string("C"), OddName})
    expected.push_back(folder / name);
  std::vector<std::string> shown;
  for (int i = 0; i < list.count(); ++i) shown.push_back(itemPath(list.item(i)));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(list.item(0)->text().toStdString(), rootOfTests());
  EXPECT_EQ(itemPath(list.currentItem()), folder.path());
  EXPECT_EQ(spy.count(), 1);
}

// The second list of a window starts where the first does, from its listing.
TEST_F(FolderListTest, AListShowingTheFolderOfAnotherHasItsItemsAndReportsTheChange) {
  ASSERT_TRUE(list.setDirectory(folder.path()));
  FolderList other;
  QSignalSpy otherSpy(&other, &FolderList::directoryChanged);
  other.showFolderOf(list);
  EXPECT_EQ(other.directory(), list.directory());
  ASSERT_EQ(other.count(), list.count());
  for (int i = 0; i < list.count(); ++i) {
    EXPECT_EQ(itemPath(other.item(i)), itemPath(list.item(i)));
    EXPECT_EQ(other.item(i)->text(), list.item(i)->text());
  }
  EXPECT_EQ(itemPath(other.currentItem()), folder.path());
  EXPECT_EQ(otherSpy.count(), 1);
  other.showFolderOf(list);
  EXPECT_EQ(otherSpy.count(), 1);
}

// Start-up lists the first folder ahead. The list entering it shows what a
// listing of its own shows; a listing ahead is taken once, and dropped by a
// list that enters another folder, so no later entering shows a stale one.
TEST_F(FolderListTest, AListingAheadServesTheNextEnteringOfItsFolderOnly) {
  const auto shown = [](const FolderList& list) {
    std::vector<std::string> paths;
    for (int i = 0; i < list.count(); ++i) paths.push_back(itemPath(list.item(i)));
    return paths;
  };
  ASSERT_TRUE(list.setDirectory(folder.path()));
  const std::vector<std::string> own = shown(list);

  FolderList::listAhead(folder.path());
  FolderList ahead;
  ASSERT_TRUE(ahead.setDirectory(folder.path()));
  EXPECT_EQ(shown(ahead), own);
  makeFolder(folder / "later");
  // The listing ahead was used up by the first entering. This one has to read the disk, where
  // "later" now exists; a listing used twice would miss it.
  ASSERT_TRUE(ahead.setDirectory(folder.path()));
  std::vector<std::string> later = shown(ahead);
  EXPECT_EQ(std::count(later.begin(), later.end(), folder / "later"), 1);
  EXPECT_EQ(later.size(), own.size() + 1);

  const TempDir other;
  FolderList::listAhead(folder.path());
  // Entering a different folder has to discard the waiting listing, which was made before "latest"
  // existed. Returning to the first folder then shows two more items than at the start, "later"
  // and "latest".
  ASSERT_TRUE(ahead.setDirectory(other.path()));
  EXPECT_EQ(ahead.directory(), other.path());
  makeFolder(folder / "latest");
  ASSERT_TRUE(ahead.setDirectory(folder.path()));
  later = shown(ahead);
  EXPECT_EQ(std::count(later.begin(), later.end(), folder / "latest"), 1);
  EXPECT_EQ(later.size(), own.size() + 2);
}

// As a file manager lists them: letters in any case together, numbers by
// value, and no dot folders, which hold settings, not songs.
TEST_F(FolderListTest, SortsAsAFileManagerDoesAndLeavesOutDotFolders) {
  for (const char* name : {"Zed", "alpha", "track10", "track9", "Track2", ".config", ".cache"})
    std::filesystem::create_directories(fsPath(folder / ("music/" + std::string(name))));
  ASSERT_TRUE(list.setDirectory(folder / "music"));
  EXPECT_EQ(list.currentItem()->text(), "music");
  std::vector<std::string> shown;
  // The current item is the entered folder, the last of the path from the root, so everything
  // after it is a sub-folder.
  for (int i = list.currentRow() + 1; i < list.count(); ++i)
    shown.push_back(list.item(i)->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"alpha", "Track2", "track9", "track10", "Zed"}));
}

// A dot folder the user is in is shown, and so are the dot folders inside it.
TEST_F(FolderListTest, InsideADotFolderItsDotFoldersAreListed) {
  std::filesystem::create_directories(fsPath(folder / ".config/.inner"));
  std::filesystem::create_directories(fsPath(folder / ".config/Orvanta"));
  ASSERT_TRUE(list.setDirectory(folder / ".config"));
  std::vector<std::string> expected = pathsDownTo(folder / ".config");
  expected.push_back(folder / ".config/.inner");
  expected.push_back(folder / ".config/Orvanta");
  std::vector<std::string> shown;
  for (int i = 0; i < list.count(); ++i) shown.push_back(itemPath(list.item(i)));
  EXPECT_EQ(shown, expected);
}

// Works on given names, with no such folders needed on the disk. The folder decides about dot
// names: inside "/home/u/.local" they are listed, under "/music" and "/" they are dropped. Digits
// compare by value, so "a9" comes before "a010", while "a010" and "a10", equal in value, are
// expected in that order.
TEST(ListedSubfoldersTest, OrdersByCollationAndFiltersDotNames) {
  struct Row {
    const char* folder;
    std::vector<std::string> names;
    std::vector<std::string> listed;
  };
  const Row rows[] = {
      {"/music", {"b", "A", "a", "B"}, {"A", "a", "B", "b"}},
      {"/music", {"disc 10", "disc 2", "Disc 1"}, {"Disc 1", "disc 2", "disc 10"}},
      // A letter with an accent goes with the letter, after it when alike.
      {"/music", {"f", "\xc3\x89", "e", "E"}, {"E", "e", "\xc3\x89", "f"}},
      {"/music", {"a10", "a9", "a010", "b"}, {"a9", "a010", "a10", "b"}},
      {"/music", {".git", "..hidden", "ok"}, {"ok"}},
      {"/home/u/.local", {".x", "share"}, {".x", "share"}},
      {"/", {".snapshots", "home"}, {"home"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(ListedSubfolders(row.folder, row.names), row.listed);
  }
}

// Place and type both count. A tmpfs is refused even at "/mnt/ram", and a vfat volume is listed
// under "/media" but not at "/boot/efi". "/home" is listed only where it is also the third
// argument, the root of the home volume. "/mediaX" shows that "/media" has to match as a whole
// folder name and not as the beginning of one.
TEST(VolumesTest, OnlyTheRootTheHomeVolumeAndUserMountsAreListed) {
  struct Row {
    const char* root;
    const char* type;
    const char* homeRoot;
    bool listed;
  };
  const Row rows[] = {
      {"/", "ext4", "/", true},
      {"/", "overlay", "/", true},
      {"/home", "btrfs", "/home", true},
      {"/home", "btrfs", "/", false},
      {"/media/u/STICK", "vfat", "/", true},
      {"/run/media/u/Disk", "exfat", "/", true},
      {"/mnt/music", "ext4", "/", true},
      {"/mnt/nas", "nfs4", "/", true},
      {"/proc", "proc", "/", false},
      {"/sys/fs/cgroup", "cgroup2", "/", false},
      {"/run/user/1000", "tmpfs", "/", false},
      {"/dev/shm", "tmpfs", "/", false},
      {"/snap/core22/1380", "squashfs", "/", false},
      {"/boot/efi", "vfat", "/", false},
      {"/mnt/ram", "tmpfs", "/", false},
      {"/mediaX", "ext4", "/", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsUserVolume(QString::fromUtf8(row.root), row.type, QString::fromUtf8(row.homeRoot)),
              row.listed)
        << row.root << " " << row.type;
  }
}

TEST(VolumesTest, TheRealListIsTheDrivesWhereThereAreAny) {
  const std::vector<std::string> drives = platform::driveRoots();
  // Exactly one of this test and the next runs on a machine: both ask driveRoots() and skip on
  // opposite answers.
  if (drives.empty()) GTEST_SKIP() << "no drive letters here: the list is of mounted volumes";
  EXPECT_EQ(UserVolumes(), drives);
  EXPECT_NE(std::find(drives.begin(), drives.end(), rootOfTests()), drives.end()) << rootOfTests();
}

TEST(VolumesTest, TheRealListStartsAtTheRootWithEnterableVolumesOnly) {
  if (!platform::driveRoots().empty()) GTEST_SKIP() << "drive letters here: the list is of drives";
  const std::vector<std::string> volumes = UserVolumes();
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.front(), "/");
  EXPECT_EQ(std::set<std::string>(volumes.begin(), volumes.end()).size(), volumes.size());
  for (const std::string& volume : volumes) {
    EXPECT_TRUE(platform::canEnter(volume)) << volume;
    for (const char* never : {"/proc", "/sys", "/dev", "/run/user"})
      EXPECT_NE(volume.rfind(never, 0), 0u) << volume;
  }
}

TEST_F(FolderListTest, TheDriveSelectorListsTheUserVolumes) {
  DriveCombo drive(&list, UserVolumes());
  std::vector<std::string> listed;
  for (int i = 0; i < drive.count(); ++i) listed.push_back(drive.itemText(i).toStdString());
  EXPECT_EQ(listed, UserVolumes());
}

TEST_F(FolderListTest, ADoubleClickOrEnterEntersAFolderAndASingleClickDoesNot) {
  ASSERT_TRUE(list.setDirectory(folder.path()));
  // Entering the folder has already reported once; from here on only the effects of the mouse and
  // the keys are counted.
  spy.clear();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, placeOf(itemFor(folder / "a")));
  EXPECT_EQ(list.directory(), folder.path());
  EXPECT_EQ(spy.count(), 0);

  doubleClick(itemFor(folder / "a"));
  EXPECT_EQ(list.directory(), folder / "a");
  EXPECT_EQ(spy.count(), 1);

  // Up again by the parent's item, with the keyboard.
  list.setCurrentItem(itemFor(folder.path()));
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(list.directory(), folder.path());
  list.setCurrentItem(itemFor(rootOfTests()));
  QTest::keyClick(&list, Qt::Key_Enter);
  EXPECT_EQ(list.directory(), rootOfTests());
  // One report for each entering since the clear: "a", its parent and the root.
  EXPECT_EQ(spy.count(), 3);
}

TEST_F(FolderListTest, AFolderNameThatIsNotUtf8OrOutsideTheCodePageIsListedAndEntered) {
  ASSERT_TRUE(list.setDirectory(folder.path()));
  const std::string odd = folder / OddName;
  QListWidgetItem* item = itemFor(odd);
  // Only the ASCII end is compared, because bytes that are not UTF-8 have no fixed text to show.
  // The path below must still match byte for byte.
  EXPECT_TRUE(item->text().endsWith("-latin1"));
  doubleClick(item);
  EXPECT_EQ(list.directory(), odd);
  EXPECT_EQ(itemPath(list.currentItem()), odd);
}

// Shown as its characters, not as the ANSI code page would spell its bytes
// ("CafÃ©").
TEST_F(FolderListTest, AFolderNameOutsideAsciiShowsAsItIsSpelt) {
  const std::string name = "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac";
  ASSERT_TRUE(makeFolder(folder / name));
  ASSERT_TRUE(list.setDirectory(folder / name));
  EXPECT_EQ(list.currentItem()->text(), QString::fromUtf8(name));
  EXPECT_EQ(list.directory(), folder / name);
}

TEST_F(FolderListTest, AFolderThatCannotBeEnteredLeavesTheListAsItWas) {
  ASSERT_TRUE(list.setDirectory(folder.path()));
  spy.clear();
  const int items = list.count();
  std::filesystem::remove(folder / "b");  // gone since it was listed
  // The list has not been refreshed, so the item for "b" is still there to be clicked although its
  // folder is gone.
  doubleClick(itemFor(folder / "b"));
  EXPECT_EQ(list.directory(), folder.path());
  EXPECT_EQ(list.count(), items);
  EXPECT_EQ(spy.count(), 0);

  for (const std::string& refused : {folder / "b", folder / "file.mp3",
                                     std::string("relative") + Sep + "folder", std::string()}) {
    EXPECT_FALSE(list.setDirectory(refused)) << refused;
    EXPECT_EQ(list.directory(), folder.path());
  }
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(FolderListTest, TakesAFolderInItsPlainForm) {
  // The rows cover a separator at the end, doubled separators with a ".", a ".." and a root
  // followed by one more separator, which must come back as the root and not as an empty text.
  const struct {
    std::string given;
    std::string shown;
  } rows[] = {
      {folder.path() + Sep, folder.path()},
      {folder.path() + Sep + Sep + "a" + Sep + "." + Sep, folder / "a"},
      {folder / "a/../b", folder / "b"},
      {rootOfTests() + Sep, rootOfTests()},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(list.setDirectory(row.given)) << row.given;
    EXPECT_EQ(list.directory(), row.shown) << row.given;
  }
}

TEST_F(FolderListTest, EnteringTheShownFolderAgainReportsNoChange) {
  ASSERT_TRUE(list.setDirectory(folder.path()));
  std::filesystem::create_directory(folder / "new");
  ASSERT_TRUE(list.setDirectory(folder.path()));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(itemPath(itemFor(folder / "new")), folder / "new");  // listed afresh
}

TEST_F(FolderListTest, NeverChangesTheProcessCurrentFolder) {
  const std::string before = platform::currentFolder();
  ASSERT_TRUE(list.setDirectory(folder.path()));
  doubleClick(itemFor(folder / "a"));
  EXPECT_EQ(platform::currentFolder(), before);
}

TEST_F(FolderListTest, TheDriveSelectorFollowsTheListAndReturnsToTheLastFolderOnAVolume) {
  DriveCombo drive(&list, UserVolumes());
  ASSERT_GT(drive.count(), 0);
  const std::string first = UserVolumes().front();
  EXPECT_EQ(drive.itemText(0).toStdString(), first);
  ASSERT_TRUE(list.setDirectory(first));
  EXPECT_EQ(drive.currentText().toStdString(), first);
  ASSERT_TRUE(list.setDirectory(folder / "a"));
  const std::string volume = drive.currentText().toStdString();
  EXPECT_EQ((folder / "a").rfind(volume, 0), 0u) << volume;

  // Choosing the first volume goes back to the folder last entered on it.
  const std::string expected = volume == first ? folder / "a" : first;
  // Stands in for the user's choice, since activated() is not emitted when code sets the index. If
  // the temporary folder lies on the first volume, the list stays at "a"; otherwise it goes back
  // to the volume's root, entered above.
  emit drive.activated(0);
  EXPECT_EQ(list.directory(), expected);
  EXPECT_EQ(drive.currentText().toStdString(), first);
}

// A folder in another letter case is on the drive all the same.
TEST_F(FolderListTest, TheDriveSelectorShowsTheDriveOfAFolderInAnyLetterCase) {
  if (platform::driveRoots().empty()) GTEST_SKIP() << "no drive letters here";
  DriveCombo drive(&list, UserVolumes());
  std::string lower = folder.path();
  // tolower() is undefined for negative values other than EOF, hence the cast to unsigned char.
  lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  ASSERT_TRUE(list.setDirectory(lower));
  EXPECT_EQ(drive.currentText().toStdString(), rootOfTests());
}

TEST(ShortenedFolderTest, LeadingFoldersGiveWayToDots) {
  const QFont font = ProgramFont();
  const QFontMetrics metrics(font);
  const QString folder = native("/home/user/music/rock");
  const QString rows[] = {
      // the widest text that must fit, and what is shown
      native("/home/user/music/rock"),
      native("/.../user/music/rock"),
      native("/.../music/rock"),
      native("/.../rock"),
  };
  // Each row is offered exactly its own width, so a text that just fits must be taken, and the
  // next longer one, being too wide, must not.
  for (const QString& row : rows)
    EXPECT_EQ(ShortenedFolder(folder, metrics, metrics.horizontalAdvance(row)), row);

  const QString cut =
      ShortenedFolder(folder, metrics, metrics.horizontalAdvance(native("/.../ro")));
  EXPECT_TRUE(cut.startsWith(native("/..."))) << cut.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(cut), metrics.horizontalAdvance(native("/.../ro")));
  const QString single = ShortenedFolder(native("/averyveryverylongfolder"), metrics, 40);
  EXPECT_LE(metrics.horizontalAdvance(single), 40);
  // The root is the exception: it comes back whole even when it is wider than the space.
  EXPECT_EQ(ShortenedFolder(native("/"), metrics, 1), native("/"));
}

TEST(ShortenedFolderTest, TheLabelShowsTheFolderShortenedToItsWidth) {
  QLabel label;
  label.setFont(ProgramFont());
  label.resize(144, 13);
  const QString folder = native("/home/user/a rather long folder name/music/rock");
  ShowFolderIn(&label, folder.toStdString());
  // Dots at the front and "rock" whole at the end: the last folder is the part that has to
  // survive, and 144 pixels are too few for the full path.
  EXPECT_TRUE(label.text().startsWith(native("/.../"))) << label.text().toStdString();
  EXPECT_TRUE(label.text().endsWith(QString::fromStdString(Sep + "rock")))
      << label.text().toStdString();
  EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), 144);
}

}  // namespace
}  // namespace testing_support
