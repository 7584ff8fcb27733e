#pragma once

#include <string>
#include <vector>

#include "run/BatchRun.h"

/// Renames each file named in `arguments` in its own folder, in order, and
/// reports each result: a success in a box, or to the services' report when
/// one is given; failures always in boxes. Relative paths resolve against `startFolder`, the
/// folder the program was started in. The caller closes the window after.
void RenameArguments(const std::vector<std::string>& arguments, const std::string& startFolder,
                     const RunServices& services);
