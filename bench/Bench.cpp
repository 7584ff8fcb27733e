// Times the program's work against baselines that do the least the same job
// needs, and prints each ratio. See README "Benchmark".

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Benchmarks.h"

namespace bench {
namespace {

// Runs a table of named benchmarks chosen on the command line. The main function first serves two
// single-task forms, then parses the options, sets the scratch parent if one is given, and walks
// the table in its own order, gathering the measurements of each entry the selection lets through.
// Printing waits until the whole table is done, so a benchmark that throws midway leaves no
// results printed. Errors travel as exceptions up to main, which turns them into a line on stderr
// and exit status 1.
struct Benchmark {
  const char* name;
  std::vector<Measurement> (*measure)(const Options&);
  /// Run only when named in --only: it takes minutes and gigabytes, or
  /// another benchmark measures it too.
  bool onlyWhenNamed = false;
};

// One line per benchmark, in the order they run.
const Benchmark Benchmarks[] = {
    {"rename", MeasureRename},
    {"copy", MeasureCopy},
    {"window", MeasureWindow},
    {"startup", MeasureStartup},
    {"rename-id3v2", MeasureRenameID3v2},
    {"cli", MeasureCli},
    {"copy-cross", MeasureCopyCross},
    {"memory", MeasureMemory, true},
    {"cli-rename", MeasureCliRename, true},
};

int PositiveArgument(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The whole text must be a number from 1 to 10,000,000. An empty text leaves end at its start
  // and "12x" leaves it on the x, so both are refused. A number too big for long comes back as the
  // largest or smallest long and fails the range test, so errno need not be read.
  if (end == text || *end != '\0' || value <= 0 || value > 10'000'000)
    throw std::runtime_error(std::string("not a count: ") + text);
  // The upper limit makes this narrowing lossless.
  return static_cast<int>(value);
}

// Empty parts are kept: "copy,,cli" gives "copy", "" and "cli", and an empty text gives one empty
// part. ParseOptions then refuses the empty name, as no table entry has it.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string WholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  // Stream buffer iterators take the bytes as they are; formatted reading would skip whitespace
  // bytes.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Known(const std::string& name) {
  for (const Benchmark& benchmark : Benchmarks)
    if (name == benchmark.name) return true;
  return false;
}

// An empty variable counts as unset. The Qt variable wins over DISPLAY, and with neither set the
// answer is "offscreen".
std::string WindowSystem() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return platform;
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0' ? "xcb" : "offscreen";
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  // Before any benchmark sets its own.
  options.startupPlatform = WindowSystem();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An option given last, without its value, matches no branch below and ends in the usage
    // error. A repeated option overwrites the earlier value.
    const bool hasValue = i + 1 < argc;
    if (argument == "--files" && hasValue)
      options.files = PositiveArgument(argv[++i]);
    else if (argument == "--copy-files" && hasValue)
      options.copyFiles = PositiveArgument(argv[++i]);
    else if (argument == "--rounds" && hasValue)
      options.rounds = PositiveArgument(argv[++i]);
    else if (argument == "--startup-entries" && hasValue)
      options.startupEntries = PositiveArgument(argv[++i]);
    else if (argument == "--memory-files" && hasValue)
      options.memoryFiles = PositiveArgument(argv[++i]);
    else if (argument == "--threads" && hasValue)
      options.threads = PositiveArgument(argv[++i]);
    else if (argument == "--cross-files" && hasValue)
      options.crossFiles = PositiveArgument(argv[++i]);
    else if (argument == "--cross-folder" && hasValue)
      options.crossFolder = argv[++i];
    else if (argument == "--folder" && hasValue)
      options.folder = argv[++i];
    else if (argument == "--only" && hasValue)
      options.only = SplitAtCommas(argv[++i]);
    else
      throw std::runtime_error(
          "usage: orvanta_bench [--files N] [--copy-files N] [--rounds N] "
          "[--startup-entries N] [--memory-files N] [--threads N] [--cross-files N] "
          "[--cross-folder DIR] [--folder DIR] [--only NAME,...]");
  }
  // Checked before anything is measured, so a mistyped name fails at once and not after minutes of
  // work.
  for (const std::string& name : options.only)
    if (!Known(name)) throw std::runtime_error("no benchmark named " + name);
  return options;
}

// Names given in --only replace the default choice entirely, so they also reach the entries marked
// onlyWhenNamed. A name given twice still runs its benchmark once, since main asks once for each
// table entry.
bool Wanted(const Options& options, const Benchmark& benchmark) {
  if (options.only.empty()) return !benchmark.onlyWhenNamed;
  for (const std::string& wanted : options.only)
    if (wanted == benchmark.name) return true;
  return false;
}

void Print(const std::vector<Measurement>& results) {
  for (const Measurement& m : results) {
    std::printf("%s: %d files, run %.3f s (%.0f files/s), %s %.3f s (%.0f files/s)\n",
                m.name.c_str(), m.files, m.runSeconds, m.files / m.runSeconds, m.baseline.c_str(),
                m.baseSeconds, m.files / m.baseSeconds);
    for (const std::string& note : m.notes) std::printf("%s\n", note.c_str());
  }
  // A second pass, so that the ratios stand together at the end. A peakRatio of 0 means that time
  // is compared: 3.0 s against 2.0 s prints 1.50. Any other value is printed in its place and
  // marked as peak memory.
  for (const Measurement& m : results)
    std::printf("%s: ratio %.2f to the %s%s\n", m.name.c_str(),
                m.peakRatio != 0 ? m.peakRatio : m.runSeconds / m.baseSeconds,
                m.baseline.c_str(), m.peakRatio != 0 ? " (peak memory)" : "");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    // Single tasks for other processes: the start-up benchmark's children
    // and bench/compare.sh's files.
    const std::string task = argc >= 3 ? argv[1] : "";
    if (task == "--startup-child") return bench::StartupChild(argv[2], argc, argv);
    // Takes a folder, a count and a file whose bytes serve as the audio. With another number of
    // arguments the word falls through to ParseOptions, which answers with the usage text.
    if (task == "--make-files" && argc == 5) {
      bench::MakeFilesWithAudio(argv[2], bench::PositiveArgument(argv[3]),
                                bench::WholeFile(argv[4]));
      return 0;
    }
    const bench::Options options = bench::ParseOptions(argc, argv);
    // Must come before the loop, as the benchmarks make their scratch folders while they measure.
    if (!options.folder.empty()) bench::SetScratchParent(options.folder);
    std::vector<bench::Measurement> results;
    for (const bench::Benchmark& benchmark : bench::Benchmarks) {
      if (!bench::Wanted(options, benchmark)) continue;
      for (bench::Measurement& m : benchmark.measure(options)) results.push_back(std::move(m));
    }
    bench::Print(results);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvanta_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
