// The Rename of files named by their ID3v2 tags. The floor calls POSIX
// directly; it is a yardstick, not product code.

#include "bench/ID3v2Bench.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Benchmarks.h"
#include "bench/NullStatus.h"
#include "core/ID3v2Tag.h"
#include "tests/support/ID3v2Bytes.h"
#include "tests/support/TagBytes.h"

namespace bench {
namespace {

// Times the renaming of ID3v2-tagged files by the batch run and by a bare POSIX loop. Renaming
// uses up a folder's names, so each timing gets a fresh Corpus, with its making and removal kept
// outside the clock. The two sides take turns within each round and the fastest time of each is
// kept, then handed on as one Measurement. The folder listing serves both the bare loop and the
// removal of the files.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) Fail("opendir " + folder);
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

/// A fresh folder of `count` files as MakeID3v2Files makes them.
class Corpus {
 public:
  explicit Corpus(int count) {
    std::string pattern = ScratchParent() + "/orvanta-bench-id3v2-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so the pattern is a modifiable string and
    // holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    m_path = pattern;
    MakeID3v2Files(m_path, count);
    // Writes the new files back now, so that this work does not fall into the timing that follows.
    sync();
  }
  ~Corpus() {
    // The folder is listed anew because the timed work has renamed the files, and rmdir removes
    // only an empty folder.
    for (const std::string& name : NamesIn(m_path)) unlink((m_path + "/" + name).c_str());
    rmdir(m_path.c_str());
  }
  // A copy would remove the same folder a second time.
  Corpus(const Corpus&) = delete;
  Corpus& operator=(const Corpus&) = delete;

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

void RunRename(const std::string& folder) { RunBatchOn(folder, folder, FileAction::Rename); }

void FloorRenameByID3v2(const std::string& folder) {
  // Kept outside the loop so that its memory is reused from file to file.
  std::string bytes;
  // The listing is complete before the first rename, so no file is met again under its new name.
  for (const std::string& name : NamesIn(folder)) {
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    char header[ID3v2HeaderSize];
    if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) Fail("read");
    const std::size_t size = ID3v2TagSize(std::string_view(header, sizeof header));
    bytes.assign(header, sizeof header);
    bytes.resize(size);
    // The size includes the header, which is already read. With a 10-byte header and a size of
    // 1,100, the second read takes 1,090 bytes from offset 10, and the audio stays unread.
    const auto rest = static_cast<ssize_t>(size - sizeof header);
    if (pread(fd, bytes.data() + sizeof header, rest, sizeof header) != rest) Fail("read tag");
    close(fd);
    const std::optional<TagTexts> texts = ParseID3v2Tag(bytes);
    if (!texts) Fail("parse " + path);
    const std::string target = folder + "/" + BuildNewName(*texts, NamePattern, " ");
    // Two files with the same new name end in a failure here, never in one replacing the other.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
      Fail("rename " + path);
  }
}

double TimeOnCorpus(int files, void (*work)(const std::string&)) {
  const Corpus corpus(files);
  const auto start = std::chrono::steady_clock::now();
  work(corpus.path());
  // The clock stops before the sync below, which keeps this side's pending writes out of the next
  // timing.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sync();
  return seconds;
}

}  // namespace

// The number in the title keeps the new names distinct: track7.mp3 becomes "Artist - Title 7.mp3".
void MakeID3v2Files(const std::string& folder, int count) {
  using namespace testing_support;
  const std::string audio = untaggedFile(4096);
  for (const int i : CreationOrder(count))
    WriteWhole(folder + "/track" + std::to_string(i) + ".mp3",
               id3Tag(4,
                      {id3Text(4, "TIT2", Utf8, "Title " + std::to_string(i)),
                       id3Text(4, "TPE1", Utf8, "Artist"), id3Text(4, "TALB", Utf8, "Album"),
                       id3Text(4, "TDRC", Utf8, "2001"), id3Text(4, "TRCK", Utf8, "3/12"),
                       id3Text(4, "TCON", Utf8, "Electronic")},
                      0, 1024) +
                   audio);
}

ID3v2Timing MeasureID3v2Rename(int files, int rounds) {
  // The starting times are larger than any real one, so the first round replaces them; later
  // rounds only lower them.
  ID3v2Timing timing{files, 1e300, 1e300};
  for (int round = 0; round < rounds; ++round) {
    timing.runSeconds = std::min(timing.runSeconds, TimeOnCorpus(files, RunRename));
    timing.floorSeconds = std::min(timing.floorSeconds, TimeOnCorpus(files, FloorRenameByID3v2));
  }
  return timing;
}

std::vector<Measurement> MeasureRenameID3v2(const Options& options) {
  // A build without the ID3v2 reader has no ID3v2 run to measure.
  if (!ID3v2Available()) return {};
  const ID3v2Timing t = MeasureID3v2Rename(options.files, options.rounds);
  return {{"rename-id3v2", "floor", t.files, t.runSeconds, t.floorSeconds}};
}

}  // namespace bench
