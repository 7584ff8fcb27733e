// Rename and Copy against the least work any renamer must do for the same
// files: open, read the tag, close, build the name, rename (or copy in the
// kernel and flush its data, as a crash-safe copy must) without replacing.
// The floors call POSIX directly; they are yardsticks, not product code.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "bench/Benchmarks.h"
#include "bench/NullStatus.h"
#include "core/NameBuilder.h"

namespace bench {
namespace {

std::string NewNameOf(int fd) { return BuildNewName(ReadTag(fd), NamePattern, " "); }

void RenameNoReplace(const std::string& path, const std::string& target) {
  if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
    Fail("rename " + path);
}

bool EndsInMp3(const char* name) {
  const std::size_t length = std::strlen(name);
  return length >= 4 && strcasecmp(name + length - 4, ".mp3") == 0;
}

/// The floor walked as the run walks: entries fetched one at a time while
/// the files are renamed, so the listing meets renamed files again; those
/// are passed over. Gives the entries met.
int FloorRenameWalking(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) Fail("opendir " + folder);
  std::unordered_set<std::string> produced;
  int met = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!EndsInMp3(entry->d_name)) continue;
    ++met;
    if (produced.count(entry->d_name) != 0) continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    const std::string name = NewNameOf(fd);
    close(fd);
    RenameNoReplace(path, folder + "/" + name);
    produced.insert(name);
  }
  closedir(dir);
  return met;
}

void FloorCopy(const std::string& from, const std::string& to) {
  for (const std::string& name : ScratchFolder::Names(from)) {
    const std::string path = from + "/" + name;
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("open " + path);
    const std::string target = to + "/" + NewNameOf(in);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) Fail("create " + target);
    off_t offset = 0;
    ssize_t copied = 0;
    while ((copied = copy_file_range(in, &offset, out, nullptr, 1 << 30, 0)) > 0) {
    }
    if (copied < 0) Fail("copy " + path);
    // A crash-safe copy has its data on disk before anything relies on it.
    if (fdatasync(out) != 0) Fail("flush " + target);
    close(out);
    close(in);
  }
}

// The job's floor: the listing first, then each file once.
void FloorRename(const std::string& folder) {
  for (const std::string& name : ScratchFolder::Names(folder)) {
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    const std::string target = folder + "/" + NewNameOf(fd);
    close(fd);
    RenameNoReplace(path, target);
  }
}

}  // namespace

std::vector<Measurement> MeasureRename(const Options& options) {
  int runVisits = 0;
  int walkingVisits = 0;
  // The run without its journal, timed in the same rounds, shows what the
  // journal itself costs.
  const std::vector<Measurement> measured = MeasureAgainst(
      "rename", options.files, SmallFile, options.rounds,
      {[&](const std::string& from, const std::string&) {
        runVisits = RunBatchOn(from, from, FileAction::Rename);
      }},
      {{"floor", {[](const std::string& from, const std::string&) { FloorRename(from); }}},
       {"run without its journal", {[](const std::string& from, const std::string&) {
          RunBatchOn(from, from, FileAction::Rename, false);
        }}}});
  Measurement m = measured.front();
  const double unjournaled = measured.back().baseSeconds;
  double walking = 1e300;
  for (int round = 0; round < options.rounds; ++round)
    walking = std::min(walking, TimeOnFreshFiles(options.files, SmallFile,
                                                 {[&](const std::string& from, const std::string&) {
                                                   walkingVisits = FloorRenameWalking(from);
                                                 }}));
  char line[256];
  std::snprintf(line, sizeof line, "rename: the run handled %d entries for %d files (%.2f a file)",
                runVisits, options.files, static_cast<double>(runVisits) / options.files);
  m.notes.emplace_back(line);
  std::snprintf(line, sizeof line, "rename: walk floor %.3f s (%d entries met), %.2f x the floor",
                walking, walkingVisits, walking / m.baseSeconds);
  m.notes.emplace_back(line);
  std::snprintf(line, sizeof line,
                "rename: without its journal %.3f s, %.2f x the floor; the journal adds %.2f",
                unjournaled, unjournaled / m.baseSeconds, (m.runSeconds - unjournaled) / m.baseSeconds);
  m.notes.emplace_back(line);
  return {m};
}

std::vector<Measurement> MeasureCopy(const Options& options) {
  return {Measure("copy", "floor", options.copyFiles, LargeFile, options.rounds,
                  {[](const std::string& from, const std::string& to) {
                    RunBatchOn(from, to, FileAction::Copy);
                  }},
                  {[](const std::string& from, const std::string& to) { FloorCopy(from, to); }})};
}

}  // namespace bench
