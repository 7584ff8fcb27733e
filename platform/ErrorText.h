#pragma once

#include <string>

#include "platform/DirWalk.h"

namespace platform {

/// The system's own words for an error code that a platform call gave (errno
/// here, GetLastError on Windows), e.g. "File name too long".
std::string errorText(int code);

/// The system error behind one of the walk's own numbers (WalkNothingMatches,
/// WalkFolderMissing, WalkNoMoreEntries), which are Windows' codes on every
/// system; elsewhere they mean other errors, so they are turned back into the
/// ones that happened. Any other code is the system's own.
int walkSystemError(int walkCode);

}  // namespace platform
