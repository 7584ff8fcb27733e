// orvanta-cli as a whole process, started in the folder with the folder
// named "." as a shell starts any renamer, against the floors' own program
// (bench/floor: no Qt, no code of ours) started the same way, on identical
// fresh copies of the files. Each side's result is checked, untimed: every
// file under its new name, nothing else in the folder.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Benchmarks.h"
#include "bench/ID3v2Bench.h"
#include "bench/NullStatus.h"
#include "bench/Process.h"
#include "core/ID3v2Tag.h"
#include "core/NameBuilder.h"

namespace bench {
namespace {

/// The names built and dropped; their length keeps the work from being
/// optimised away.
void FloorRead(const std::string& folder) {
  std::size_t length = 0;
  for (const std::string& name : ScratchFolder::Names(folder)) {
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    length += BuildNewName(ReadTag(fd), NamePattern, " ").size();
    close(fd);
  }
  if (length == 0) Fail("no names built");
}

/// What MakeFiles and MakeID3v2Files leave once renamed by NamePattern.
std::vector<std::string> RenamedNames(int files) {
  std::vector<std::string> names;
  for (int i = 0; i < files; ++i) names.push_back("Artist - Title " + std::to_string(i) + ".mp3");
  std::sort(names.begin(), names.end());
  return names;
}

/// A settings home for orvanta-cli: nothing stored, or the one TagSources
/// value given.
void StoreTagSources(const std::string& home, const std::string& sources) {
  const std::string folder = home + "/Orvanta";
  if (mkdir(folder.c_str(), 0755) != 0) Fail("mkdir " + folder);
  WriteWhole(folder + "/Config.reg",
             "Windows Registry Editor Version 5.00\r\n\r\n"
             "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\r\n"
             "\"TagSources\"=\"" +
                 sources + "\"\r\n");
}

/// A whole process in the source folder; its peak memory goes to `peak`.
Side ProcessSide(std::vector<std::string> argv, const std::string& home, long& peak,
                 const std::vector<std::string>& expected) {
  return {[argv, &home, &peak](const std::string& from, const std::string&) {
            peak = RunProcess(argv, from, home);
          },
          {},
          [&expected, program = argv.front()](const std::string& from, const std::string&) {
            if (SortedNames(from) != expected) Fail(program + " did not rename every file");
          }};
}

/// The same side with the peak of the program alone (PeakOf).
Side PeakSide(std::vector<std::string> argv, const std::string& home, long& peak,
              const std::vector<std::string>& expected) {
  Side side = ProcessSide(argv, home, peak, expected);
  side.work = [argv, &home, &peak](const std::string& from, const std::string&) {
    peak = PeakOf(argv, from, home);
  };
  return side;
}

std::vector<Measurement> CliRename(const Options& options, const std::string& home) {
  const std::vector<std::string> expected = RenamedNames(options.files);
  long cliPeak = 0, serialPeak = 0, parallelPeak = 0;
  const std::vector<std::string> cli = {CliProgram(), "-a", "rename", "-p", NamePattern,
                                        "--no-log", "-q", "."};
  std::vector<Measurement> m = MeasureAgainst(
      "cli-rename", options.files, SmallFile, options.rounds,
      ProcessSide(cli, home, cliPeak, expected),
      {{"serial floor",
        ProcessSide({FloorProgram(), "rename", ".", NamePattern}, home, serialPeak, expected)},
       {"parallel floor", ProcessSide({FloorProgram(), "rename-parallel", ".",
                                       std::to_string(options.threads)},
                                      home, parallelPeak, expected)}});
  char line[256];
  std::snprintf(line, sizeof line,
                "cli-rename: peak memory %ld KiB, serial floor %ld KiB (%.2f x), parallel floor "
                "(%d threads) %ld KiB",
                cliPeak, serialPeak, static_cast<double>(cliPeak) / serialPeak, options.threads,
                parallelPeak);
  m.front().notes.emplace_back(line);
  return m;
}

std::vector<Measurement> CliRenameID3v2(const Options& options) {
  // Both sides name each file by its ID3v2 tag alone, the block unread.
  const ScratchFolder home;
  StoreTagSources(home.path(), "2,1");
  const std::vector<std::string> expected = RenamedNames(options.files);
  long cliPeak = 0, floorPeak = 0;
  const std::vector<std::string> cli = {CliProgram(), "-a", "rename", "-p", NamePattern,
                                        "--no-log", "-q", "."};
  return MeasureAgainst(
      "cli-rename-id3v2", options.files, SmallFile, options.rounds,
      ProcessSide(cli, home.path(), cliPeak, expected),
      {{"hand ID3v2 floor", ProcessSide({FloorProgram(), "rename-id3v2", ".", NamePattern},
                                        home.path(), floorPeak, expected)}},
      MakeID3v2Files);
}

}  // namespace

std::vector<Measurement> MeasureMemory(const Options& options) {
  // One run a side, one after the other: a peak varies far less than a
  // time, and a million files take minutes. Each file is its tag block
  // alone, so that the folder fits where it is told to be made.
  const ScratchFolder home;
  const std::vector<std::string> expected = RenamedNames(options.memoryFiles);
  long cliPeak = 0, floorPeak = 0;
  const std::vector<std::string> cli = {CliProgram(), "-a", "rename", "-p", NamePattern,
                                        "--no-log", "-q", "."};
  std::vector<Measurement> m = MeasureAgainst(
      "memory", options.memoryFiles, 0, 1, PeakSide(cli, home.path(), cliPeak, expected),
      {{"serial floor", PeakSide({FloorProgram(), "rename", ".", NamePattern}, home.path(),
                                 floorPeak, expected)}});
  m.front().peakRatio = static_cast<double>(cliPeak) / floorPeak;
  char line[160];
  std::snprintf(line, sizeof line, "memory: peak %ld KiB, serial floor %ld KiB (%.2f x)", cliPeak,
                floorPeak, m.front().peakRatio);
  m.front().notes.emplace_back(line);
  return m;
}

std::vector<Measurement> MeasureCliRename(const Options& options) {
  const ScratchFolder home;
  return CliRename(options, home.path());
}

std::vector<Measurement> MeasureCli(const Options& options) {
  const ScratchFolder home;
  std::vector<Measurement> results = CliRename(options, home.path());
  if (ID3v2Available())
    for (Measurement& m : CliRenameID3v2(options)) results.push_back(std::move(m));
  results.push_back(Measure(
      "cli-preview", "read floor", options.files, SmallFile, options.rounds,
      {[&](const std::string& from, const std::string&) {
        RunProcess({CliProgram(), "-n", "-a", "rename", "--no-log", "."}, from, home.path());
      }},
      {[](const std::string& from, const std::string&) { FloorRead(from); }}));
  return results;
}

}  // namespace bench
