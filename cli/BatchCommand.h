#pragma once

#include "cli/Options.h"

/// A batch run of each folder of the plan, or the renaming of its files;
/// returns the exit status.
int RunBatchCommand(const CliOptions& options, const BatchPlan& plan);
