#pragma once

#include <vector>

#include "run/FileOps.h"
#include "run/RunLogReader.h"
#include "run/Undo.h"

/// Takes back the changes a run log records, last line first, through `ops`:
/// a rename or move goes back to the old name when that is free and the file
/// is still where the log put it; a copy is removed when it is still byte for
/// byte what was copied (with the tag the log says was appended to it). A
/// line that no run writes, or one that reads more than one way and the
/// files do not tell which, is left alone. Every line that changed a file
/// gives one outcome: `path` is the line's new path (the line itself when it
/// is ambiguous), `restored` its old one (empty for a copy). Returns the
/// number of problems.
long UndoLoggedChanges(const std::vector<LoggedChange>& changes, FileOps& ops, UndoReport& report);
