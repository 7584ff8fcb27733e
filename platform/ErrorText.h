#pragma once

#include <cerrno>
#include <string>

#include "platform/DirWalk.h"

namespace platform {

/// The system's own words for an error code that a platform call gave (errno
/// here, GetLastError on Windows), e.g. "File name too long".
std::string errorText(int code);

/// The system error behind a code of DirWalk::first. The walk names three
/// outcomes with Windows' numbers on every platform; elsewhere those numbers
/// mean other errors, so they are turned back into the ones that happened.
inline int walkSystemError(int walkCode) {
#ifdef _WIN32
  return walkCode;
#else
  switch (walkCode) {
    case WalkNothingMatches:
    case WalkFolderMissing:
      return ENOENT;
    case WalkNoMoreEntries:
      // Only folders are passed over here: every match was one.
      return EISDIR;
    default:
      return walkCode;
  }
#endif
}

}  // namespace platform
