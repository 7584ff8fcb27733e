#pragma once

#include <string>

#include "cli/Results.h"
#include "run/FileOps.h"

/// Takes back what the run log at `logPath` records, last line first,
/// through `files`: a rename or move goes back to the old name when that is
/// free and the file is still where the log put it; a copy is removed when
/// it is still byte for byte what was copied. Every line that changed a file
/// gets a result line; `preview` says that `files` changes nothing. Returns
/// the exit status.
int UndoRunLog(const std::string& logPath, FileOps& files, bool preview, ResultPrinter& printer,
               Terminal& terminal);

/// `undo --list`: the kept runs, oldest first, one line (or JSON object) each.
int ListRuns(bool json, Terminal& terminal);

/// Takes back the run of the journal at `journalPath` through `files`, which
/// keep the undo's own journal where it changes anything (`preview`: they
/// change nothing). Returns the exit status.
int UndoRun(const std::string& journalPath, FileOps& files, bool preview, ResultPrinter& printer,
            Terminal& terminal);

/// The journal that `argument` of `undo` names: empty for the last run, a
/// name as --list shows it, or a path to a journal. Empty when it names none.
std::string JournalNamed(const std::string& argument);
