/*
 * Builds the list of volumes from the platform's drive roots or, where there are none, from the
 * mounted volumes. There, each mount point other than "/" must pass IsUserVolume, which judges its
 * path and file-system type, and then platform::canEnter. What passes is listed once, in sorted
 * order, after "/".
 */
#include "ui/Volumes.h"

#include <QDir>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>

#include "platform/Folders.h"
#include "ui/Text.h"

namespace {

/// Kernel views, memory and package images: none holds the user's songs.
bool isSystemType(const QByteArray& type) {
  static const QByteArrayList system = {
      "proc",        "sysfs",       "cgroup",          "cgroup2",      "devpts",    "devtmpfs",
      "tmpfs",       "ramfs",       "mqueue",          "tracefs",      "debugfs",   "securityfs",
      "pstore",      "bpf",         "configfs",        "fusectl",      "hugetlbfs", "autofs",
      "binfmt_misc", "nsfs",        "efivarfs",        "rpc_pipefs",   "selinuxfs", "squashfs",
      "overlay",     "fuse.portal", "fuse.gvfsd-fuse", "fuse.snapfuse"};
  return system.contains(type);
}

// The added slash keeps the match strictly below `parent`: "/mnt/usb" is under "/mnt", but "/mnt"
// itself and "/mnt2" are not.
bool isUnder(const QString& root, const QString& parent) {
  return root.startsWith(parent + QLatin1Char('/'));
}

}  // namespace

bool IsUserVolume(const QString& root, const QByteArray& type, const QString& homeRoot) {
  // Tested before the type, so a home folder on tmpfs or overlay still counts.
  if (root == QLatin1String("/") || root == homeRoot) return true;
  if (isSystemType(type)) return false;
  return isUnder(root, QStringLiteral("/media")) || isUnder(root, QStringLiteral("/mnt")) ||
         isUnder(root, QStringLiteral("/run/media"));
}

std::vector<std::string> UserVolumes() {
  // Where there are drive letters, the drives are the volumes, as Explorer
  // lists them; one without a medium is listed too, and cannot be entered.
  std::vector<std::string> drives = platform::driveRoots();
  if (!drives.empty()) return drives;
  const QString home = toQt(platform::homeFolder());
  const QString homeRoot = QStorageInfo(home).rootPath();
  std::vector<std::string> volumes;
  if (platform::canEnter("/")) volumes.emplace_back("/");
  std::vector<std::string> others;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    // IsUserVolume accepts "/" too; without this skip it would be listed a second time.
    if (root == QLatin1String("/") || !IsUserVolume(root, volume.fileSystemType(), homeRoot))
      continue;
    std::string point = fromQt(root);
    // Searched first, so a mount point already listed is not tried again.
    if (std::find(others.begin(), others.end(), point) == others.end() && platform::canEnter(point))
      others.push_back(std::move(point));
  }
  // Byte order: "/media/B" comes before "/media/a".
  std::sort(others.begin(), others.end());
  volumes.insert(volumes.end(), others.begin(), others.end());
  return volumes;
}
