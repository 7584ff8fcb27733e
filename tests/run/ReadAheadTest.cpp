// The read ahead's threads nap while they have nothing to read, and sleep
// once they have napped long enough; the run feeds them names without waking
// a napping one. Whatever the pace, a thread must read on: each file the run
// comes to unread, and reads itself, is followed by a thread reading the next
// one while the run waits for it.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/ReadAhead.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TempDir.h"

namespace run_tests {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

/// Which thread named each file, and how often it was named; a file's title
/// is its number.
class Namers {
 public:
  ReadAhead::NewName newName() {
    return [this](const TagTexts& texts) {
      const std::lock_guard lock(m_mutex);
      const int file = std::stoi(texts.title);
      m_by.emplace(file, std::this_thread::get_id());
      ++m_times[file];
      m_named.notify_all();
      return texts.title + ".mp3";
    };
  }
  /// Whether a thread other than this one named `file`, waiting for it to be
  /// named at all for 20 s at most.
  bool namedElsewhere(int file) {
    std::unique_lock lock(m_mutex);
    m_named.wait_for(lock, 20s, [&] { return m_by.count(file) != 0; });
    const auto named = m_by.find(file);
    return named != m_by.end() && named->second != std::this_thread::get_id();
  }
  int times(int file) {
    const std::lock_guard lock(m_mutex);
    return m_times[file];
  }
  bool namedHere(int file) {
    const std::lock_guard lock(m_mutex);
    const auto named = m_by.find(file);
    return named != m_by.end() && named->second == std::this_thread::get_id();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_named;
  std::map<int, std::thread::id> m_by;
  std::map<int, int> m_times;
};

struct Pace {
  const char* what;
  ReadAhead::Idle idle;
  unsigned threads;
  /// The run stops for 30 ms before every this many files (a dialog), 0 never.
  int pauseEvery;
};

class ReadAheadPace : public ::testing::TestWithParam<Pace> {};

TEST_P(ReadAheadPace, EachFileTheRunReadsItselfIsFollowedByAThreadReadingTheNext) {
  const Pace& pace = GetParam();
  constexpr int Files = 60;
  constexpr std::size_t Window = 8;
  const TempDir folder;
  std::vector<std::string> names;
  for (int i = 0; i < Files; ++i) {
    names.push_back("f" + std::to_string(100 + i) + ".mp3");
    writeFile(folder / names.back(), taggedFile({std::to_string(i), "A", "", "", "", 0}));
  }
  Namers namers;
  {
    ReadAhead ahead(folder.path(), -1, TagSources::Block, "%T", namers.newName(), pace.threads,
                    Window, {}, platform::ReadyCopy::For::Copy, pace.idle);
    const ReadAhead::NameAt nameAt = [&](std::size_t at) -> std::string_view { return names[at]; };
    for (int i = 0; i < Files; ++i) {
      if (pace.pauseEvery != 0 && i % pace.pauseEvery == pace.pauseEvery - 1)
        std::this_thread::sleep_for(30ms);
      ReadAhead::Entry entry;
      ahead.take(static_cast<std::size_t>(i), Files, nameAt, entry);
      ASSERT_EQ(entry.kind, platform::File::Entry::File) << names[i];
      ASSERT_EQ(entry.result, TagRead::Tagged) << names[i];
      EXPECT_EQ(entry.newName, std::to_string(i) + ".mp3");
      if (namers.namedHere(i) && i + 1 < Files) {
        ASSERT_TRUE(namers.namedElsewhere(i + 1))
            << "the run read " << names[i] << " itself, and no thread read on";
      }
    }
  }
  // Each file was read once, by the run or by a thread.
  for (int i = 0; i < Files; ++i) EXPECT_EQ(namers.times(i), 1) << names[i];
}

INSTANTIATE_TEST_SUITE_P(
    Paces, ReadAheadPace,
    ::testing::Values(
        Pace{"the run's own naps", ReadAhead::Napping, 2, 0},
        // A thread whose nap never ends by itself within the test, napping
        // from each pause on: only the run can wake it, and the end of the
        // read ahead.
        Pace{"naps longer than the run", {std::chrono::hours(1), 1}, 1, 10},
        Pace{"naps longer than the run, two threads", {std::chrono::hours(1), 1}, 2, 7},
        // The threads nap out and sleep at each pause: the names fed after it
        // must wake one.
        Pace{"sleeping through pauses", {std::chrono::microseconds(100), 2}, 1, 10},
        Pace{"sleeping through pauses, two threads", {std::chrono::microseconds(100), 2}, 2, 7}),
    [](const ::testing::TestParamInfo<Pace>& info) {
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace run_tests
