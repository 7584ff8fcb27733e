#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace platform {

/// The three operations below fail, and change nothing, whenever an entry
/// exists at `to`: a file, a link, a folder, or `from` itself under another
/// spelling on a file system that ignores letter case. Callers rely on that
/// failure in place of an existence test ahead of the operation.

/// Copies a file; fails when `to` exists. Never replaces a file and never
/// leaves a partial one under `to`; where the file system allows, a killed
/// process leaves nothing at all in the target folder.
OpResult copyFile(const std::string& from, const std::string& to);
/// Moves a file, across devices too; fails when `to` exists. Across devices
/// it removes only the file it copied, proven by identity and race-free: when
/// the source's name no longer holds that file (another process renamed files
/// meanwhile), or the source cannot be removed, the copy is removed again and
/// the move fails. On any failure the source stays and no partial target
/// remains.
OpResult moveFile(const std::string& from, const std::string& to);
/// Renames a file on its own device; fails when `to` exists.
OpResult renameFile(const std::string& from, const std::string& to);

}  // namespace platform
