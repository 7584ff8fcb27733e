// Times the batch run against the least work any renamer must do for the
// same files: open, read the tag, close, build the name, rename (or copy)
// without replacing. The floor calls POSIX directly; it is a yardstick, not
// product code. Then times the same Rename through the real main window
// against the run with a window that draws nothing: what the screen costs.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ID3v2Bench.h"
#include "bench/NoDialogs.h"
#include "bench/NullWindow.h"
#include "bench/WindowBench.h"
#include "core/ID3v2Tag.h"
#include "core/NameBuilder.h"
#include "run/BatchRun.h"
#include "tests/support/TagBytes.h"

namespace bench {
namespace {

/// One measured task: the program's time and a baseline's for the same files.
struct Measurement {
  std::string name;
  std::string baseline;
  int files = 0;
  double runSeconds = 0;
  double baseSeconds = 0;
};

struct Options {
  int files = 10000;
  int copyFiles = 1000;
  int rounds = 3;
};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A folder under the temporary folder, removed with its files (no
/// sub-folders) when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent) {
    std::string pattern = parent + "/orvanta-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp " + pattern);
    m_path = pattern;
  }
  ~ScratchFolder() {
    for (const std::string& name : Names(m_path)) unlink((m_path + "/" + name).c_str());
    rmdir(m_path.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return m_path; }

  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
  }

 private:
  std::string m_path;
};

std::string TempParent() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + path);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("write");
  close(fd);
}

/// Writes back every dirty page, untimed, so that neither side pays for the
/// other's (or the set-up's) writeback.
void Settle() { sync(); }

/// `count` tagged files in `folder`, all written back to disk.
void MakeFiles(const std::string& folder, int count, std::size_t audioBytes) {
  for (int i = 0; i < count; ++i) {
    testing_support::TagFields fields;
    fields.artist = "Artist";
    fields.title = "Title " + std::to_string(i);
    WriteWhole(folder + "/track" + std::to_string(i) + ".mp3",
               testing_support::taggedFile(fields, audioBytes));
  }
  Settle();
}

using Work = std::function<void(const std::string& from, const std::string& to)>;

/// One side of a measurement: `work` is timed; `prepare`, when given, points
/// the side at its folders beforehand, untimed.
struct Side {
  Work work;
  Work prepare = {};
};

/// Times `side` on a fresh source folder of `count` files and an empty target
/// folder, both removed afterwards. The two sides each get their own, made the
/// same way, so neither finds the other's pages in the cache or pays for the
/// other's writeback.
double TimeOnFreshFiles(int count, std::size_t audioBytes, const Side& side) {
  const ScratchFolder from(TempParent());
  const ScratchFolder to(TempParent());
  MakeFiles(from.path(), count, audioBytes);
  if (side.prepare) side.prepare(from.path(), to.path());
  const double seconds = SecondsOf([&] { side.work(from.path(), to.path()); });
  Settle();
  return seconds;
}

/// A run that skipped files did less than the other side: say so.
void ReportSkipped(const std::string& skipped) {
  if (skipped != "0") std::fprintf(stderr, "run skipped %s files\n", skipped.c_str());
}

/// The batch run as the Start button runs it, with logging and asking off.
void RunBatchOn(const std::string& from, const std::string& to, int action) {
  NullWindow window;
  window.from = from;
  window.to = to;
  window.action = action;
  RunFlags flags;
  NoBoxes boxes;
  NoTagDialog tagDialog;
  NoNameDialog nameDialog;
  const platform::SystemClock clock;
  const RunServices services{window, boxes, tagDialog, nameDialog, clock};
  RunBatch(flags, services);
  ReportSkipped(window.counterText(RunCounter::Skipped));
}

/// Reads the last 128 bytes of an open file.
TID3Tag ReadTag(int fd) {
  TID3Tag tag{};
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size < static_cast<off_t>(sizeof tag) ||
      pread(fd, &tag, sizeof tag, size - static_cast<off_t>(sizeof tag)) !=
          static_cast<ssize_t>(sizeof tag))
    Fail("read tag");
  return tag;
}

void FloorRename(const std::string& folder) {
  for (const std::string& name : ScratchFolder::Names(folder)) {
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    const TID3Tag tag = ReadTag(fd);
    close(fd);
    const std::string target = folder + "/" + BuildNewName(tag, NamePattern, " ");
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
      Fail("rename " + path);
  }
}

void FloorCopy(const std::string& from, const std::string& to) {
  std::vector<char> buffer(256 * 1024);
  for (const std::string& name : ScratchFolder::Names(from)) {
    const std::string path = from + "/" + name;
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("open " + path);
    const TID3Tag tag = ReadTag(in);
    const std::string target = to + "/" + BuildNewName(tag, NamePattern, " ");
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) Fail("create " + target);
    off_t offset = 0;
    for (ssize_t got; (got = pread(in, buffer.data(), buffer.size(), offset)) > 0; offset += got)
      if (write(out, buffer.data(), static_cast<std::size_t>(got)) != got) Fail("write");
    close(out);
    close(in);
  }
}

constexpr std::size_t SmallFile = 4096;
constexpr std::size_t LargeFile = 1024 * 1024;

/// The best of `rounds` timings of each side, the two taking turns, so that
/// other load on the machine shows in neither.
Measurement Measure(const std::string& name, const std::string& baseline, int files,
                    std::size_t audioBytes, int rounds, const Side& run, const Side& base) {
  Measurement m{name, baseline, files, 1e300, 1e300};
  for (int round = 0; round < rounds; ++round) {
    m.runSeconds = std::min(m.runSeconds, TimeOnFreshFiles(files, audioBytes, run));
    m.baseSeconds = std::min(m.baseSeconds, TimeOnFreshFiles(files, audioBytes, base));
  }
  return m;
}

void RenameWithNullWindow(const std::string& from, const std::string&) {
  RunBatchOn(from, from, ActionRename);
}

Measurement MeasureRename(const Options& options) {
  return Measure("rename", "floor", options.files, SmallFile, options.rounds,
                 {RenameWithNullWindow},
                 {[](const std::string& from, const std::string&) { FloorRename(from); }});
}

Measurement MeasureCopy(const Options& options) {
  return Measure(
      "copy", "floor", options.copyFiles, LargeFile, options.rounds,
      {[](const std::string& from, const std::string& to) { RunBatchOn(from, to, ActionCopy); }},
      {[](const std::string& from, const std::string& to) { FloorCopy(from, to); }});
}

/// The Rename of MeasureRename through the real main window, against the
/// same run with the null window.
Measurement MeasureWindow(const Options& options) {
  const ScratchFolder home(TempParent());
  WindowBench window(home.path());
  const Side windowRun{
      [&](const std::string&, const std::string&) {
        window.start();
        ReportSkipped(window.skippedText());
      },
      [&](const std::string& from, const std::string&) { window.useFolder(from); }};
  return Measure("window", "null window", options.files, SmallFile, options.rounds, windowRun,
                 {RenameWithNullWindow});
}

Measurement MeasureRenameID3v2(const Options& options) {
  const ID3v2Timing t = MeasureID3v2Rename(options.files, options.rounds);
  return {"rename-id3v2", "floor", t.files, t.runSeconds, t.floorSeconds};
}

int PositiveArgument(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value <= 0 || value > 10'000'000)
    throw std::runtime_error(std::string("not a file count: ") + text);
  return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--files" && i + 1 < argc)
      options.files = PositiveArgument(argv[++i]);
    else if (argument == "--copy-files" && i + 1 < argc)
      options.copyFiles = PositiveArgument(argv[++i]);
    else if (argument == "--rounds" && i + 1 < argc)
      options.rounds = PositiveArgument(argv[++i]);
    else
      throw std::runtime_error("usage: orvanta_bench [--files N] [--copy-files N] [--rounds N]");
  }
  return options;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    const bench::Options options = bench::ParseOptions(argc, argv);
    // One function per measurement; each prints its own ratio line below.
    std::vector<bench::Measurement> results = {
        bench::MeasureRename(options), bench::MeasureCopy(options), bench::MeasureWindow(options)};
    // A build without the ID3v2 reader has no ID3v2 run to measure.
    if (ID3v2Available()) results.push_back(bench::MeasureRenameID3v2(options));
    for (const bench::Measurement& m : results) {
      std::printf("%s: %d files, run %.3f s (%.0f files/s), %s %.3f s (%.0f files/s)\n",
                  m.name.c_str(), m.files, m.runSeconds, m.files / m.runSeconds, m.baseline.c_str(),
                  m.baseSeconds, m.files / m.baseSeconds);
    }
    for (const bench::Measurement& m : results)
      std::printf("%s: ratio %.2f\n", m.name.c_str(), m.runSeconds / m.baseSeconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvanta_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
