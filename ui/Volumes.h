#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

/// The volumes a drive selector offers, as a file manager offers them: on a
/// system with drive letters its drives ("C:\", ...); elsewhere "/" first,
/// then the home folder's volume and mounted user volumes (removable media,
/// /media, /mnt, /run/media), each ready to be entered, by their mount points
/// as bytes.
std::vector<std::string> UserVolumes();

/// Whether a mounted volume belongs in the list: `root` is its mount point,
/// `type` its file-system type, `homeRoot` the mount point of the home
/// folder's volume.
bool IsUserVolume(const QString& root, const QByteArray& type, const QString& homeRoot);
