#pragma once

#include <string>
#include <vector>

#include "run/BatchRun.h"

/// Renames each file named in `arguments` in its own folder, in order, and
/// reports each result to the status, and a success in a box too when the
/// services ask for it; failures always in boxes. The pattern, spaces rule
/// and tag sources come from `settings`; missing tags and taken names are
/// always asked about, but for a preview, which asks no one and, like a
/// batch preview, changes nothing. Relative paths resolve against `startFolder`, the
/// folder the program was started in. A status that asks to stop between
/// files (Ctrl+C in the console) ends the work before the next file; the
/// window never asks, as its Abort button plays no part here. The caller
/// closes the window after.
void RenameArguments(const std::vector<std::string>& arguments, const std::string& startFolder,
                     const RunSettings& settings, const RunServices& services);
