#pragma once

// Whole processes for the benchmarks that time a program as a shell starts
// it: the real orvanta-cli and the floors' own program.

#include <string>
#include <vector>

namespace bench {

/// The floors' program and orvanta-cli, found where the build puts them
/// beside the bench (a copy of the build folder measures its own programs).
std::string FloorProgram();
std::string CliProgram();
std::string PeakProgram();

/// Runs `argv` with its output to /dev/null, in `folder` (so that names
/// relative to it are the folder's), with HOME and XDG_CONFIG_HOME set to
/// `home` and nothing else in its environment. Fails unless it ends with
/// status 0. Gives its peak resident memory in KiB, which counts the pages
/// the bench had when it forked the process, too.
long RunProcess(const std::vector<std::string>& argv, const std::string& folder,
                const std::string& home);
/// RunProcess started from orvanta_peak, a process of a few pages: gives
/// the peak of the program alone. It leaves the file "peak" in `home`.
long PeakOf(const std::vector<std::string>& argv, const std::string& folder,
            const std::string& home);

}  // namespace bench
