#pragma once

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <map>
#include <string>
#include <vector>

class QFontMetrics;
class QLabel;

/// A folder list: the path from the root down to the current folder, one
/// item per folder, then the current folder's sub-folders. A double click or
/// Enter on an item makes it the current folder; a single click only
/// highlights it. The list never changes the process's current folder.
class FolderList : public QListWidget {
  Q_OBJECT

 public:
  /// The role under which each item keeps its folder's path, as bytes.
  static constexpr int PathRole = Qt::UserRole;

  explicit FolderList(QWidget* parent = nullptr);

  /// Starts listing the sub-folders of `folder` (absolute) on a thread of its
  /// own: start-up begins it before the toolkit, which takes longer to start.
  /// The next list to enter any folder takes the listing if it is of that
  /// folder, else drops it; every later entering lists afresh.
  static void listAhead(const std::string& folder);

  /// The current folder: absolute, ending in the separator only at the root.
  std::string directory() const { return m_directory; }
  /// Makes `folder` the current folder and lists it afresh. False, with
  /// nothing changed, when it is not absolute or cannot be entered.
  bool setDirectory(const std::string& folder);
  /// Makes the current folder of `other` this list's one, with the
  /// sub-folders `other` has just listed: two lists that start in the same
  /// folder list it once.
  void showFolderOf(const FolderList& other);

 signals:
  /// The current folder has become another one.
  void directoryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void enterItem(QListWidgetItem* item);
  void addFolderItem(const std::string& path, const std::string& name, int level, bool open);
  void fill();

  std::string m_directory;
  /// The current folder's sub-folders as the list shows them.
  std::vector<std::string> m_subfolders;
  QIcon m_openIcon;
  QIcon m_closedIcon;
};

/// A drive selector bound to a folder list: the mounted volumes, the root
/// first. It shows the volume of the list's folder; choosing a volume moves
/// the list to the folder last entered on it, else to the volume's root.
class DriveCombo : public QComboBox {
  Q_OBJECT

 public:
  /// Offers `volumes` (as UserVolumes gives them) until the list is opened.
  DriveCombo(FolderList* list, const std::vector<std::string>& volumes, QWidget* parent = nullptr);

 protected:
  /// Volumes come and go (a stick plugged in): read them afresh each time.
  void showPopup() override;

 private:
  void showVolumes(const std::vector<std::string>& volumes);
  std::string volumeOf(const std::string& folder) const;
  void showVolumeOfList();
  void followList();
  void volumeChosen(int index);

  FolderList* m_list;
  std::map<std::string, std::string> m_lastFolder;
};

/// `folder` as it fits into `width` pixels: leading folders after the root
/// give way to "..." ("/.../music/rock"); when even the last folder alone
/// does not fit, it is cut at the end.
QString ShortenedFolder(const QString& folder, const QFontMetrics& metrics, int width);

/// Shows `folder` in `label`, shortened to the label's width.
void ShowFolderIn(QLabel* label, const std::string& folder);
