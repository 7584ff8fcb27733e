#pragma once

#include <string>
#include <string_view>

#include "platform/NameLimits.h"

/// A new name (ending in ".mp3") as the target folder's file system can hold
/// it. On a volume that keeps Windows' rules a device name ("CON", "LPT1",
/// "COM¹") before the first "." gets the space character after it, or "_"
/// where that is a blank or removes (Windows ignores trailing blanks there).
/// A name longer than the limits is cut at a character boundary, blanks and
/// space characters at the cut taken off, ".mp3" kept. A name that fits and
/// names no device comes back unchanged.
std::string FitNewName(std::string name, std::string_view spaceCharacter,
                       const platform::NameLimits& limits);

/// True when `path` is within the system's limit for a whole path.
bool PathFits(const std::string& path, const platform::NameLimits& limits);

/// The error box's text for a new path that is too long for the system,
/// naming its limits.
std::string TooLongText(const std::string& path, const platform::NameLimits& limits);
