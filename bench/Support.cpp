/*
 * Makes the tagged files the benchmarks work on, times work on them and reduces the timings to
 * medians. MeasureAgainst() lets the run and its baselines take turns, each timing going through
 * TimeOnFreshFiles(), which builds its own pair of scratch folders and flushes writes outside the
 * timed part. RunBatchOn() is the batch run in a form that can serve as one such side. Failures of
 * system calls mostly end in Fail(), which throws, so scratch folders are still removed as the
 * stack unwinds when the exception is caught.
 */
#include "bench/Support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>

#include "bench/NoDialogs.h"
#include "bench/NullStatus.h"
#include "platform/Clock.h"
#include "run/BatchRun.h"
#include "run/Journal.h"
#include "run/JournaledFiles.h"
#include "tests/support/TagBytes.h"

namespace bench {

namespace {

// The one shared setting for where scratch folders go. The environment is read at the first call
// only, and an empty TMPDIR counts as unset. A later SetScratchParent() affects just the folders
// made after it.
std::string& scratchParent() {
  static std::string parent = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
  }();
  return parent;
}

}  // namespace

// The reason comes from errno, so call this straight after the failing call, before anything else
// can change it.
void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const std::string& ScratchParent() { return scratchParent(); }

void SetScratchParent(const std::string& folder) { scratchParent() = folder; }

ScratchFolder::ScratchFolder() : ScratchFolder(ScratchParent()) {}

ScratchFolder::ScratchFolder(const std::string& parent) {
  // mkdtemp() replaces the X's in this buffer, which afterwards holds the real path.
  std::string pattern = parent + "/orvanta-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp " + pattern);
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Whole: a home keeps the journals its runs wrote some levels down.
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  // O_EXCL makes an existing name an error, so the bytes always go into a new file.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + path);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("write");
  close(fd);
}

void Settle() { sync(); }

void MakeFiles(const std::string& folder, int count, std::size_t audioBytes) {
  MakeFilesWithAudio(folder, count, testing_support::untaggedFile(audioBytes));
}

std::vector<int> CreationOrder(int count) {
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // The constant seed repeats the same order for the same count, so both sides of a measurement
  // get files laid out alike.
  std::mt19937 shuffle(20261226);
  std::shuffle(order.begin(), order.end(), shuffle);
  return order;
}

void MakeFilesWithAudio(const std::string& folder, int count, const std::string& audio) {
  for (const int i : CreationOrder(count)) {
    testing_support::TagFields fields;
    fields.artist = "Artist";
    fields.title = "Title " + std::to_string(i);
    // The tag goes after the audio, at the end of the file, where ReadTag() looks. File 7 is
    // track7.mp3 with the title "Title 7", so titles differ while the artist stays the same.
    WriteWhole(folder + "/track" + std::to_string(i) + ".mp3",
               audio + testing_support::tagBlock(fields));
  }
  Settle();
}

double TimeOnFreshFiles(int count, std::size_t audioBytes, const Side& side,
                        const MakeFolder& make) {
  const ScratchFolder from;
  const ScratchFolder to;
  if (make) {
    make(from.path(), count);
    // MakeFiles() settles by itself; a caller's own maker need not, so it is done here before the
    // clock starts. In this branch audioBytes is not used.
    Settle();
  } else {
    MakeFiles(from.path(), count, audioBytes);
  }
  if (side.prepare) side.prepare(from.path(), to.path());
  const double seconds = SecondsOf([&] { side.work(from.path(), to.path()); });
  if (side.check) side.check(from.path(), to.path());
  // Flushes what the work wrote, so the next timing does not run against its writeback.
  Settle();
  return seconds;
}

double Median(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  std::sort(seconds.begin(), seconds.end());
  const std::size_t middle = seconds.size() / 2;
  // Timings 3, 1, 2 give 2; an even number such as 1, 2, 4, 9 gives the mean of the middle pair,
  // 3.
  return seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
}

std::vector<Measurement> MeasureAgainst(const std::string& name, int files,
                                        std::size_t audioBytes, int rounds, const Side& run,
                                        const std::vector<NamedSide>& baselines,
                                        const MakeFolder& make) {
  std::vector<double> runTimes;
  std::vector<std::vector<double>> baseTimes(baselines.size());
  // With 3 rounds and 2 baselines this makes 9 timings on 9 fresh sets of files; the run's 3 are
  // shared by both measurements.
  for (int round = 0; round < rounds; ++round) {
    runTimes.push_back(TimeOnFreshFiles(files, audioBytes, run, make));
    for (std::size_t i = 0; i < baselines.size(); ++i)
      baseTimes[i].push_back(TimeOnFreshFiles(files, audioBytes, baselines[i].side, make));
  }
  std::vector<Measurement> measurements;
  for (std::size_t i = 0; i < baselines.size(); ++i)
    measurements.push_back(
        {name, baselines[i].name, files, Median(runTimes), Median(baseTimes[i])});
  return measurements;
}

Measurement Measure(const std::string& name, const std::string& baseline, int files,
                    std::size_t audioBytes, int rounds, const Side& run, const Side& base) {
  return MeasureAgainst(name, files, audioBytes, rounds, run, {{baseline, base}}).front();
}

std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names = ScratchFolder::Names(folder);
  std::sort(names.begin(), names.end());
  return names;
}

void ReportSkipped(const std::string& skipped) {
  if (skipped != "0") std::fprintf(stderr, "run skipped %s files\n", skipped.c_str());
}

int RunBatchOn(const std::string& from, const std::string& to, FileAction action, bool journaled) {
  RunSettings settings;
  settings.fromDir = from;
  settings.toDir = to;
  settings.pattern = NamePattern;
  settings.action = action;
  NullStatus status;
  NoBoxes boxes;
  NoTagDialog tagDialog;
  NoNameDialog nameDialog;
  const platform::SystemClock clock;
  if (!journaled) {
    RunBatch(settings, {status, boxes, tagDialog, nameDialog, clock, SystemFiles()});
  } else {
    // Every real run keeps its journal; the bench's go to a folder of its own.
    static const ScratchFolder journals;
    JournalWriter journal;
    JournalRun run;
    run.frontEnd = "bench";
    if (!journal.start(journals.path(), run)) Fail("journal");
    // Wraps the system's file operations, so the journal has to be started before the run and
    // finished after it.
    JournaledFiles files(SystemFiles(), journal, true);
    RunBatch(settings, {status, boxes, tagDialog, nameDialog, clock, files});
    journal.finish();
  }
  ReportSkipped(std::to_string(status.counts.skipped));
  // Skipped files count as handled: 9 processed and 1 skipped give 10.
  return status.counts.processed + status.counts.skipped;
}

TID3Tag ReadTag(int fd) {
  TID3Tag tag{};
  const off_t size = lseek(fd, 0, SEEK_END);
  // The casts keep the comparison signed, so a failed lseek(), which gives -1, is caught along
  // with files too short for a tag. A file of 1000 bytes is read from offset 872.
  if (size < static_cast<off_t>(sizeof tag) ||
      pread(fd, &tag, sizeof tag, size - static_cast<off_t>(sizeof tag)) !=
          static_cast<ssize_t>(sizeof tag))
    Fail("read tag");
  return tag;
}

}  // namespace bench
