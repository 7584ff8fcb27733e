#include "ui/FolderList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "platform/Folders.h"
#include "platform/Path.h"
#include "ui/FolderOrder.h"
#include "ui/Text.h"
#include "ui/Volumes.h"

namespace {

constexpr char Separator = platform::PathSeparator;
const std::string Root(1, Separator);

constexpr int LevelRole = Qt::UserRole + 1;
constexpr int ItemHeight = 16;
constexpr int IndentPerLevel = 6;
constexpr int MostIndent = 48;

/// The folders of a normalised absolute path below the root.
std::vector<std::string> elementsOf(const std::string& path) {
  std::vector<std::string> elements;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(Separator, start);
    if (end == std::string::npos) end = path.size();
    if (end > start) elements.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return elements;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == Root ? folder + name : folder + Separator + name;
}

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
    indented.rect.setLeft(option.rect.left() +
                          std::min(index.data(LevelRole).toInt() * IndentPerLevel, MostIndent));
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
  }
};

}  // namespace

// The icons are taken from the style once: each lookup searches the icon
// theme on disk again, and a folder can hold thousands of sub-folders.
FolderList::FolderList(QWidget* parent)
    : QListWidget(parent),
      m_openIcon(style()->standardIcon(QStyle::SP_DirOpenIcon)),
      m_closedIcon(style()->standardIcon(QStyle::SP_DirIcon)) {
  setItemDelegate(new FolderItemDelegate(this));
  setUniformItemSizes(true);
  setIconSize({14, 14});
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::enterItem);
}

bool FolderList::setDirectory(const std::string& folder) {
  if (!platform::isAbsolutePath(folder)) return false;
  const std::string target = platform::normalisedPath(folder);
  if (!platform::canEnter(target)) return false;
  const bool changed = target != m_directory;
  m_directory = target;
  m_subfolders = ListedSubfolders(m_directory, platform::subfolders(m_directory));
  fill();
  if (changed) emit directoryChanged();
  return true;
}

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
  const std::vector<std::string> elements = elementsOf(m_directory);
  std::string path = Root;
  addFolderItem(path, Root, 0, true);
  int level = 0;
  for (const std::string& element : elements) {
    path = joined(path, element);
    addFolderItem(path, element, ++level, true);
  }
  QListWidgetItem* current = item(count() - 1);
  for (const std::string& name : m_subfolders)
    addFolderItem(joined(m_directory, name), name, level + 1, false);
  setCurrentItem(current);
  scrollToItem(current);
}

DriveCombo::DriveCombo(FolderList* list, QWidget* parent) : QComboBox(parent), m_list(list) {
  refreshVolumes();
  connect(m_list, &FolderList::directoryChanged, this, &DriveCombo::followList);
  connect(this, &QComboBox::activated, this, &DriveCombo::volumeChosen);
}

void DriveCombo::showPopup() {
  refreshVolumes();
  QComboBox::showPopup();
}

void DriveCombo::refreshVolumes() {
  clear();
  for (const std::string& point : UserVolumes()) addItem(toQt(point), bytes(point));
  showVolumeOfList();
}

// The volume is the longest mount point that holds the folder.
std::string DriveCombo::volumeOf(const std::string& folder) const {
  std::string volume = Root;
  for (int i = 0; i < count(); ++i) {
    const std::string point = itemData(i).toByteArray().toStdString();
    const bool holds = folder == point || folder.rfind(point + Separator, 0) == 0;
    if (holds && point.size() > volume.size()) volume = point;
  }
  return volume;
}

void DriveCombo::showVolumeOfList() {
  setCurrentIndex(findData(bytes(volumeOf(m_list->directory()))));
}

void DriveCombo::followList() {
  m_lastFolder[volumeOf(m_list->directory())] = m_list->directory();
  showVolumeOfList();
}

void DriveCombo::volumeChosen(int index) {
  const std::string volume = itemData(index).toByteArray().toStdString();
  const auto last = m_lastFolder.find(volume);
  const bool moved = (last != m_lastFolder.end() && m_list->setDirectory(last->second)) ||
                     m_list->setDirectory(volume);
  if (!moved) QApplication::beep();
  showVolumeOfList();
}

QString ShortenedFolder(const QString& folder, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(folder) <= width) return folder;
  const QString separator(QChar::fromLatin1(Separator));
  const QString root = separator;
  QStringList elements = folder.mid(root.size()).split(separator, Qt::SkipEmptyParts);
  if (elements.size() <= 1) return metrics.elidedText(folder, Qt::ElideRight, width);
  const QString dots = root + QStringLiteral("...") + separator;
  while (elements.size() > 1) {
    elements.removeFirst();
    const QString shortened = dots + elements.join(separator);
    if (metrics.horizontalAdvance(shortened) <= width) return shortened;
  }
  return metrics.elidedText(dots + elements.last(), Qt::ElideRight, width);
}

void ShowFolderIn(QLabel* label, const std::string& folder) {
  label->setText(ShortenedFolder(toQt(folder), label->fontMetrics(), label->width()));
}
