#pragma once

// What every benchmark shares: the options, scratch folders of tagged files,
// and the timing of a run against its baseline on fresh copies of the files.

#include <functional>
#include <string>
#include <vector>

#include "core/ID3Tag.h"
#include "run/RunSettings.h"

namespace bench {

struct Options {
  int files = 10000;
  int copyFiles = 1000;
  int rounds = 3;
  int startupEntries = 10000;
  /// The files of the memory benchmark's one folder.
  int memoryFiles = 1000000;
  /// The reading threads of the parallel floor.
  int threads = 8;
  /// The 1 MB files of the copy across file systems.
  int crossFiles = 300;
  /// Where that copy goes: a folder on another file system than `folder`.
  std::string crossFolder;
  /// Where the scratch folders go: TMPDIR, else /tmp, unless given.
  std::string folder;
  /// The window system of the start-up benchmark's processes, as the
  /// bench found it: QT_QPA_PLATFORM, else the X display when there is one.
  std::string startupPlatform;
  /// The benchmarks to run, by name; all when empty.
  std::vector<std::string> only;
};

/// One measured task: the program's time and a baseline's for the same files.
struct Measurement {
  std::string name;
  std::string baseline;
  int files = 0;
  double runSeconds = 0;
  double baseSeconds = 0;
  /// Further figures, one line each, printed under the timings.
  std::vector<std::string> notes = {};
  /// For a benchmark of memory, the ratio of the peaks, which its ratio line
  /// gives instead of the times'.
  double peakRatio = 0;
};

[[noreturn]] void Fail(const std::string& what);

double SecondsOf(const std::function<void()>& work);

/// The parent folder of every scratch folder (Options::folder).
const std::string& ScratchParent();
void SetScratchParent(const std::string& folder);

/// A folder under the scratch parent, removed with its files and empty
/// sub-folders when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  /// One under `parent` instead (another file system, say).
  explicit ScratchFolder(const std::string& parent);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return m_path; }

  /// The names in `folder`, without "." and "..", in listing order.
  static std::vector<std::string> Names(const std::string& folder);

 private:
  std::string m_path;
};

void WriteWhole(const std::string& path, const std::string& bytes);

/// Writes back every dirty page, untimed, so that neither side pays for the
/// other's (or the set-up's) writeback.
void Settle();

/// `count` tagged files in `folder`, all written back to disk.
void MakeFiles(const std::string& folder, int count, std::size_t audioBytes);
/// The same with `audio` as every file's audio part.
void MakeFilesWithAudio(const std::string& folder, int count, const std::string& audio);
/// The order in which the files 0 to count - 1 are made: a fixed shuffle.
/// A file system lays its files out in the order they are made, and keeps
/// that order in its listing or in the files' numbers (ext4 numbers them in
/// that order, and its listing follows the names' hashes). Made in the
/// order of their names, the files favour a renamer that goes in that
/// order; copied in the order of the listing, one that goes in that order.
/// Made in neither, they favour no side.
std::vector<int> CreationOrder(int count);

inline constexpr std::size_t SmallFile = 4096;
inline constexpr std::size_t LargeFile = 1024 * 1024;

using Work = std::function<void(const std::string& from, const std::string& to)>;

/// One side of a measurement: `work` is timed; `prepare`, when given, points
/// the side at its folders beforehand, and `check`, when given, looks at what
/// the work left in them afterwards, both untimed.
struct Side {
  Work work;
  Work prepare = {};
  Work check = {};
};

/// Fills a folder with `count` files of one kind.
using MakeFolder = std::function<void(const std::string& folder, int count)>;

/// Times `side` on a fresh source folder of `count` files and an empty target
/// folder, both removed afterwards. The two sides each get their own, made the
/// same way, so neither finds the other's pages in the cache or pays for the
/// other's writeback.
/// `make`, when given, makes the files in place of MakeFiles.
double TimeOnFreshFiles(int count, std::size_t audioBytes, const Side& side,
                        const MakeFolder& make = {});

/// The median of `rounds` timings of each side, the sides taking turns, so
/// that other load on the machine shows in none more than the others.
Measurement Measure(const std::string& name, const std::string& baseline, int files,
                    std::size_t audioBytes, int rounds, const Side& run, const Side& base);

/// A baseline by its name.
struct NamedSide {
  std::string name;
  Side side;
};

/// The same against several baselines: one measurement for each, all with
/// the run's one median.
std::vector<Measurement> MeasureAgainst(const std::string& name, int files,
                                        std::size_t audioBytes, int rounds, const Side& run,
                                        const std::vector<NamedSide>& baselines,
                                        const MakeFolder& make = {});

/// The median of the timings.
double Median(std::vector<double> seconds);

/// The names in `folder`, sorted: what a check compares.
std::vector<std::string> SortedNames(const std::string& folder);

/// A run that skipped files did less than the other side: say so.
void ReportSkipped(const std::string& skipped);

/// The batch run as the Start button runs it, with logging and asking off,
/// through a window that draws nothing. Gives the entries the run handled
/// (its Processed and Skipped counters). Keeps a journal unless `journaled`
/// is false.
int RunBatchOn(const std::string& from, const std::string& to, FileAction action,
               bool journaled = true);

/// Reads the last 128 bytes of an open file.
TID3Tag ReadTag(int fd);

}  // namespace bench
