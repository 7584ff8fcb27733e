/*
 * Shows a folder's path and sub-folders as a list, keeps a volume selector in step with it and
 * shortens folder texts for labels. Both ways of changing the folder store it and its sub-folders,
 * rebuild the items through fill and then emit directoryChanged if the folder differs. The
 * selector answers that signal by remembering the folder under its volume, and moves the list when
 * the user picks a volume. A listing begun ahead waits in one shared slot, which the next listing
 * from disk empties.
 */
#include "ui/FolderList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <future>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Folders.h"
#include "platform/Path.h"
#include "ui/FolderOrder.h"
#include "ui/Text.h"
#include "ui/Volumes.h"

namespace {

constexpr char Separator = platform::PathSeparator;

constexpr int LevelRole = Qt::UserRole + 1;
constexpr int ItemHeight = 16;
constexpr int IndentPerLevel = 6;
constexpr int MostIndent = 48;

/// The folders of the folder text `folder` below its root.
std::vector<std::string> elementsOf(const std::string& folder) {
  std::vector<std::string> elements;
  const std::string below = folder.substr(platform::rootOf(folder).length);
  std::size_t start = 0;
  while (start < below.size()) {
    std::size_t end = below.find(Separator, start);
    if (end == std::string::npos) end = below.size();
    // Skips the empty pieces that doubled or trailing separators leave: "music//rock/" gives
    // "music" and "rock".
    if (end > start) elements.push_back(below.substr(start, end - start));
    start = end + 1;
  }
  return elements;
}

/// A root that is a drive's ("C:\", "/") ends in the separator already.
std::string joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == Separator ? folder + name : folder + Separator + name;
}

/// Whether `folder` is `volume` or lies on it; drive letters in any case
/// where the file system ignores it.
bool liesOn(const std::string& folder, const std::string& volume) {
  const auto same = [](const std::string& a, const std::string& b) {
    // With both ends given, texts of different lengths compare unequal instead of being read past
    // the shorter one's end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      if (!platform::NamesIgnoreCase) return x == y;
      const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      };
      return lower(x) == lower(y);
    });
  };
  // The prefix ends in a separator so that only whole folder names match: "/media/stick2" does not
  // lie on "/media/stick".
  const std::string prefix = joined(volume, "");
  return same(folder, volume) ||
         (folder.size() > prefix.size() && same(folder.substr(0, prefix.size()), prefix));
}

// Paths go into item data as bytes, so they come back exactly as stored, without a conversion to
// text and back.
QByteArray bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

/// Indents each item by its depth and gives it the list's item height.
class FolderItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    // Level 3 is indented by 18 pixels. From level 8 on it stays at 48, so deep paths keep room
    // for their names.
    indented.rect.setLeft(option.rect.left() +
                          std::min(index.data(LevelRole).toInt() * IndentPerLevel, MostIndent));
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
  }
};

/// What listAhead began, until a list next enters a folder.
struct ListingAhead {
  std::string folder;
  std::future<std::vector<std::string>> subfolders;
};

std::optional<ListingAhead>& listingAhead() {
  static std::optional<ListingAhead> ahead;
  return ahead;
}

std::vector<std::string> SubfoldersOf(const std::string& folder) {
  // The slot is emptied whether or not the folder matches, so an old listing is never used later.
  // Dropping an unfinished one still waits for its thread, because the future comes from
  // std::async.
  std::optional<ListingAhead> ahead = std::exchange(listingAhead(), std::nullopt);
  if (ahead && ahead->folder == folder) return ahead->subfolders.get();
  return platform::subfolders(folder);
}

}  // namespace

// Without a thread to spare, the folder is listed when entered.
void FolderList::listAhead(const std::string& folder) {
  // Normalised as setDirectory does it, since SubfoldersOf compares the two texts exactly.
  std::string target = platform::normalisedPath(folder);
  try {
    // The thread gets its own copy of target, so moving target into the slot on the next line does
    // not disturb it.
    auto subfolders = std::async(std::launch::async, platform::subfolders, target);
    listingAhead().emplace(ListingAhead{std::move(target), std::move(subfolders)});
  } catch (const std::system_error&) {
    listingAhead().reset();
  }
}

// The icons are taken from the style once: each lookup searches the icon
// theme on disk again, and a folder can hold thousands of sub-folders. They
// are its small pixmaps, the size the list draws: the style's icons decode
// every size they hold (up to 128 pixels) when made, which the first paint
// of the window waited for.
FolderList::FolderList(QWidget* parent)
    : QListWidget(parent),
      m_openIcon(style()->standardPixmap(QStyle::SP_DirOpenIcon, nullptr, this)),
      m_closedIcon(style()->standardPixmap(QStyle::SP_DirIcon, nullptr, this)) {
  setItemDelegate(new FolderItemDelegate(this));
  setUniformItemSizes(true);
  setIconSize({14, 14});
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::enterItem);
}

bool FolderList::setDirectory(const std::string& folder) {
  // All checks come before the first member is written, which keeps the old folder and items
  // intact on failure.
  if (!platform::isAbsolutePath(folder)) return false;
  const std::string target = platform::normalisedPath(folder);
  if (!platform::canEnter(target)) return false;
  const bool changed = target != m_directory;
  m_directory = target;
  m_subfolders = ListedSubfolders(m_directory, SubfoldersOf(m_directory));
  fill();
  // Sent after the members and items are up to date, because listeners read directory() at once.
  // Entering the same folder again refreshes the list without a signal.
  if (changed) emit directoryChanged();
  return true;
}

// Neither checks nor reads the disk: the folder passed those checks when the other list entered
// it.
void FolderList::showFolderOf(const FolderList& other) {
  const bool changed = other.m_directory != m_directory;
  m_directory = other.m_directory;
  m_subfolders = other.m_subfolders;
  fill();
  if (changed) emit directoryChanged();
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    enterItem(currentItem());
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void FolderList::enterItem(QListWidgetItem* item) {
  // The path is copied out first, because a successful setDirectory clears the list and deletes
  // this item.
  const QByteArray path = item->data(PathRole).toByteArray();
  if (!setDirectory(path.toStdString())) QApplication::beep();
}

void FolderList::addFolderItem(const std::string& path, const std::string& name, int level,
                               bool open) {
  // Filled in before it joins the list, which then hears of it once.
  auto* item = new QListWidgetItem(open ? m_openIcon : m_closedIcon, toQt(name));
  item->setData(PathRole, bytes(path));
  item->setData(LevelRole, level);
  addItem(item);
}

void FolderList::fill() {
  clear();
  // For "/music/rock" the items are "/" at level 0, "music" at 1 and "rock" at 2, followed by the
  // sub-folders at 3.
  std::string path = platform::rootOf(m_directory).text;
  addFolderItem(path, path, 0, true);
  int level = 0;
  for (const std::string& element : elementsOf(m_directory)) {
    path = joined(path, element);
    addFolderItem(path, element, ++level, true);
  }
  // Taken before the sub-folders are added, while the last item is still the current folder.
  QListWidgetItem* current = item(count() - 1);
  for (const std::string& name : m_subfolders)
    addFolderItem(joined(m_directory, name), name, level + 1, false);
  setCurrentItem(current);
  scrollToItem(current);
}

// The list must not be null and must outlive the selector, which keeps the bare pointer and asks
// it for its folder.
DriveCombo::DriveCombo(FolderList* list, const std::vector<std::string>& volumes, QWidget* parent)
    : QComboBox(parent), m_list(list) {
  showVolumes(volumes);
  connect(m_list, &FolderList::directoryChanged, this, &DriveCombo::followList);
  // The activated signal comes from the user's choice alone, so setCurrentIndex in
  // showVolumeOfList does not move the list.
  connect(this, &QComboBox::activated, this, &DriveCombo::volumeChosen);
}

void DriveCombo::showPopup() {
  showVolumes(UserVolumes());
  QComboBox::showPopup();
}

void DriveCombo::showVolumes(const std::vector<std::string>& volumes) {
  clear();
  for (const std::string& point : volumes) addItem(toQt(point), bytes(point));
  // Clearing lost the selection, so it is found again from the list's folder.
  showVolumeOfList();
}

// The volume is the longest mount point, or the drive, that holds the folder.
std::string DriveCombo::volumeOf(const std::string& folder) const {
  std::string volume = platform::rootOf(folder).text;
  for (int i = 0; i < count(); ++i) {
    const std::string point = itemData(i).toByteArray().toStdString();
    // With "/" and "/media/stick" offered, "/media/stick/rock" belongs to the longer one. On equal
    // length the offered spelling replaces the root's, so that findData, which compares bytes, can
    // find it.
    if (liesOn(folder, point) && point.size() >= volume.size()) volume = point;
  }
  return volume;
}

void DriveCombo::showVolumeOfList() {
  // If the volume is not among the items, findData gives -1 and the selector shows no choice.
  setCurrentIndex(findData(bytes(volumeOf(m_list->directory()))));
}

void DriveCombo::followList() {
  m_lastFolder[volumeOf(m_list->directory())] = m_list->directory();
  showVolumeOfList();
}

void DriveCombo::volumeChosen(int index) {
  const std::string volume = itemData(index).toByteArray().toStdString();
  const auto last = m_lastFolder.find(volume);
  // The remembered folder may be gone by now; setDirectory then returns false and the volume
  // itself is tried.
  const bool moved = (last != m_lastFolder.end() && m_list->setDirectory(last->second)) ||
                     m_list->setDirectory(volume);
  if (!moved) QApplication::beep();
  // Needed even when nothing moved: no signal comes then, and the selector would keep showing the
  // volume just picked.
  showVolumeOfList();
}

QString ShortenedFolder(const QString& folder, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(folder) <= width) return folder;
  const QString separator(QChar::fromLatin1(Separator));
  const std::string text = fromQt(folder);
  const platform::PathRoot root = platform::rootOf(text);
  QStringList elements = toQt(text.substr(root.length)).split(separator, Qt::SkipEmptyParts);
  // A root alone ("C:\\", "/") is shown whole.
  if (elements.isEmpty()) return folder;
  // A single folder has no leading ones to give up, so its text is cut at the end.
  if (elements.size() == 1) return metrics.elidedText(folder, Qt::ElideRight, width);
  const QString shownRoot = toQt(root.text);
  // Gives "/.../" for the root "/"; a root without a closing separator gets one first.
  const QString dots = shownRoot + (shownRoot.endsWith(separator) ? QString() : separator) +
                       QStringLiteral("...") + separator;
  while (elements.size() > 1) {
    // One folder goes before the first try, as the whole text is known not to fit: "/a/b/c" is
    // tried as "/.../b/c", then "/.../c".
    elements.removeFirst();
    const QString shortened = dots + elements.join(separator);
    if (metrics.horizontalAdvance(shortened) <= width) return shortened;
  }
  return metrics.elidedText(dots + elements.last(), Qt::ElideRight, width);
}

void ShowFolderIn(QLabel* label, const std::string& folder) {
  // Measured with the label's present font and width, so both must be set before the call; a later
  // resize does not shorten the text anew.
  label->setText(ShortenedFolder(toQt(folder), label->fontMetrics(), label->width()));
}
