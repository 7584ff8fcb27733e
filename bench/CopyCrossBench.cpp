// A Copy of 1 MB files into a folder on another file system, as whole
// processes started in the source folder: orvanta-cli against the floors'
// crash-safe serial copy (each file's data flushed before its name). Where
// the bench may (as root), the page cache is dropped before each timing, so
// that both sides read their sources from the disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/Benchmarks.h"
#include "bench/NullStatus.h"
#include "bench/Process.h"

namespace bench {
namespace {

dev_t DeviceOf(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) Fail("stat " + folder);
  return st.st_dev;
}

/// The given target parent, else the first of the usual scratch places on
/// another file system than the source's.
std::string CrossParent(const Options& options) {
  if (!options.crossFolder.empty()) {
    if (DeviceOf(options.crossFolder) == DeviceOf(ScratchParent()))
      Fail(options.crossFolder + " is on the file system of " + ScratchParent());
    return options.crossFolder;
  }
  for (const char* candidate : {"/dev/shm", "/tmp", "/var/tmp"}) {
    struct stat st;
    if (stat(candidate, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_dev != DeviceOf(ScratchParent()))
      return candidate;
  }
  Fail("no folder on another file system than " + ScratchParent() + ": give --cross-folder");
}

/// Writes back and then drops the page cache; false where the bench may not.
bool DropCaches() {
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool dropped = write(fd, "3", 1) == 1;
  close(fd);
  return dropped;
}

off_t SizeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) Fail("stat " + path);
  return st.st_size;
}

/// Every source under its new name in `to`, of the source's size.
void CheckCopies(const std::string& from, const std::string& to, const std::string& program) {
  std::vector<std::string> expected;
  const std::vector<std::string> sources = ScratchFolder::Names(from);
  for (std::size_t i = 0; i < sources.size(); ++i)
    expected.push_back("Artist - Title " + std::to_string(i) + ".mp3");
  std::sort(expected.begin(), expected.end());
  if (SortedNames(to) != expected) Fail(program + " did not copy every file");
  for (const std::string& source : sources) {
    const std::string number = source.substr(5, source.size() - 9);  // trackN.mp3
    if (SizeOf(from + "/" + source) != SizeOf(to + "/Artist - Title " + number + ".mp3"))
      Fail(program + " left a copy of another size than " + source);
  }
}

struct CopySide {
  std::vector<std::string> argv;  // "TO" stands for the target folder
  std::string home;
};

double TimeCopy(int files, const std::string& crossParent, const CopySide& side, bool& cold) {
  const ScratchFolder from;
  const ScratchFolder to(crossParent);
  MakeFiles(from.path(), files, LargeFile);
  std::vector<std::string> argv = side.argv;
  std::replace(argv.begin(), argv.end(), std::string("TO"), to.path());
  cold = DropCaches();
  const double seconds = SecondsOf([&] { RunProcess(argv, from.path(), side.home); });
  CheckCopies(from.path(), to.path(), argv.front());
  Settle();
  return seconds;
}

}  // namespace

std::vector<Measurement> MeasureCopyCross(const Options& options) {
  const ScratchFolder home;
  const std::string crossParent = CrossParent(options);
  const CopySide cli{{CliProgram(), "-a", "copy", "-t", "TO", "-p", NamePattern, "--no-log", "-q",
                      "."},
                     home.path()};
  const CopySide floor{{FloorProgram(), "copy", ".", "TO"}, home.path()};
  std::vector<double> runTimes, floorTimes;
  bool cold = false;
  for (int round = 0; round < options.rounds; ++round) {
    runTimes.push_back(TimeCopy(options.crossFiles, crossParent, cli, cold));
    floorTimes.push_back(TimeCopy(options.crossFiles, crossParent, floor, cold));
  }
  Measurement m{"copy-cross", "crash-safe copy floor", options.crossFiles, Median(runTimes),
                Median(floorTimes)};
  m.notes.push_back("copy-cross: " + ScratchParent() + " to " + crossParent + ", " +
                    (cold ? "cold cache (dropped before each timing)"
                          : "warm cache (dropping it needs root)"));
  return {m};
}

}  // namespace bench
