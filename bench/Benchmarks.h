#pragma once

// The benchmarks: each gives its measurements for the options. A new one is
// a function here and a line in Bench.cpp's list.

#include <vector>

#include "bench/Support.h"

namespace bench {

std::vector<Measurement> MeasureRename(const Options& options);
std::vector<Measurement> MeasureCopy(const Options& options);
std::vector<Measurement> MeasureWindow(const Options& options);
std::vector<Measurement> MeasureStartup(const Options& options);
/// Nothing in a build without the ID3v2 reader.
std::vector<Measurement> MeasureRenameID3v2(const Options& options);
/// orvanta-cli as a whole process: cli-rename, cli-rename-id3v2 (in a build
/// with the ID3v2 reader) and cli-preview.
std::vector<Measurement> MeasureCli(const Options& options);
/// The first line of MeasureCli alone.
std::vector<Measurement> MeasureCliRename(const Options& options);
/// The peak memory of orvanta-cli renaming one huge folder, against the
/// serial floor's.
std::vector<Measurement> MeasureMemory(const Options& options);
/// orvanta-cli copying into a folder on another file system.
std::vector<Measurement> MeasureCopyCross(const Options& options);

/// The process that MeasureStartup starts: shows the main window, or a bare
/// one, and says so on descriptor 3 once it is painted.
int StartupChild(const std::string& which, int argc, char** argv);

}  // namespace bench
