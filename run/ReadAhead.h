#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/Dialogs.h"
#include "core/TagReader.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"

/// Reads the tags of the files a walk comes to next on worker threads, while
/// the run handles the file before them. Nothing a person sees happens here:
/// the boxes a read would show are kept and shown by the run, at the file's
/// turn, and a file that would need the missing-tag dialog is left to the
/// run to read again then. Only reads are made ahead; the run changes files
/// one at a time, and a file it changes is never one read ahead for later
/// (File::openEntry keeps only files of a single name).
///
/// For a Copy, and a Move to another volume, the copies of the files read
/// are made ahead too, data on disk and without a name, which each gets at
/// its turn (ReadyCopy).
class ReadAhead {
 public:
  /// What was learned of one listed entry.
  struct Entry {
    platform::File::Entry kind = platform::File::Entry::Unknown;
    unsigned attributes = 0;
    /// For a File, the file opened, where the system tells it.
    platform::FileIdentity seen;
    /// For a File, what the tag reader made of it, asking nobody.
    TagRead::Result result = TagRead::Skipped;
    FileTag tag;
    /// For a File its tag names, the name the pattern gives it.
    std::string newName;
    /// For a Copy or Move of a file its tag names, the copy made ahead.
    platform::ReadyCopy copy;
    /// The system's code when that copy could not be made.
    int copyError = 0;
    /// Shows the boxes the read would have shown, in their order.
    void showBoxes(MessageBoxes& boxes) const;

    struct Box {
      MessageKind kind;
      std::string text;
      SystemFault fault;
      bool isFault;
    };
    std::vector<Box> boxes;
  };

  /// The name listed at a position.
  using NameAt = std::function<std::string_view(std::size_t position)>;
  /// The new name of a file whose tag has these texts; called on any thread.
  using NewName = std::function<std::string(const TagTexts& texts)>;

  /// How a thread with nothing to read waits: it looks for names again after
  /// each nap, `naps` times, before it sleeps until the run wakes it. Waking a
  /// sleeping thread costs the run as much as a file or two; a napping one is
  /// woken only when the run catches up with the reads.
  struct Idle {
    std::chrono::microseconds nap;
    int naps;
  };
  static constexpr Idle Napping{std::chrono::microseconds(100), 20};

  /// Reads in `folder`, held open as `held` (File::openEntryIn), the tags by
  /// `sources` for `pattern`, and names each file its tag names by `newName`,
  /// on at most `threads` threads, at most `window` files ahead; copies into
  /// `copyFolder` for `purpose` unless it is empty. A thread with nothing to
  /// read waits as `idle` says.
  ReadAhead(std::string folder, std::intptr_t held, TagSources sources, std::string pattern,
            NewName newName, unsigned threads, std::size_t window, std::string copyFolder = {},
            platform::ReadyCopy::For purpose = platform::ReadyCopy::For::Copy,
            Idle idle = Napping);
  /// Stops the threads; what they read and no one took is dropped.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// Moves into `entry` the entry listed at `position` of `count`, once
  /// read; the positions asked grow, and those between are dropped unread
  /// where they can be.
  void take(std::size_t position, std::size_t count, const NameAt& nameAt, Entry& entry);

  /// Calls `each` with the name and the tag's texts of each file after the
  /// one taken last that its tag names, in order, as far as their tags are
  /// read (their copies may still be in the making), until it returns false.
  void forEachTagged(const std::function<bool(std::string_view name, const TagTexts& texts)>& each);

  /// No copy is made ahead from now on, and those made are dropped: a copy
  /// that failed is made again at its turn, with no other copy made ahead
  /// taking the room it may need.
  void stopCopies();

  /// The threads to read on for this machine.
  static unsigned threadsHere();

 private:
  /// One position of the window. A position's slot is the one at that
  /// position modulo the window; the run fills it with a name only once the
  /// read of the position before in it is over.
  struct Slot {
    std::string name;
    /// The position fed, plus one; the run's alone.
    std::size_t fed = 0;
    /// Whether the run passed that position over, leaving its entry; the
    /// run's alone.
    bool passedOver = false;
    /// The position read, plus one, once its entry is there.
    std::atomic<std::size_t> done{0};
    Entry entry;
    /// Before it is done, the texts of the tag that names it, while its copy
    /// is made; under the lock.
    bool tagged = false;
    TagTexts texts;
  };

  Slot& slotOf(std::size_t position) { return m_slots[position % m_window]; }
  void work();
  /// Naps while there is nothing to read; true when names came (or the
  /// threads stop) before the last nap was over.
  bool napped();
  /// The run is at a file no thread has read: a napping thread is woken, or,
  /// with every thread busy, one more is started as far as the machine goes.
  void hurry();
  /// Wakes one napping thread, ahead of its time.
  void wakeNapping();
  /// Claims the next position fed and not yet begun, if there is one.
  bool claim(std::size_t& position);
  void publish(std::size_t position, Entry entry);
  /// `tagged` is called once the file's tag names it, before its copy is made.
  Entry read(const std::string& name, const std::function<void(const Entry&)>& tagged = {});
  void makeCopy(platform::File& file, const std::string& path, Entry& entry);
  /// Lists the names up to `end` for the threads.
  void feed(std::size_t end, const NameAt& nameAt);
  /// Waits, the lock held, until the read of `position` is over.
  void waitFor(std::unique_lock<std::mutex>& lock, std::size_t position);
  /// Threads start one at a time, as the reads fall behind the run: a run
  /// that waits for nothing wakes few.
  void startThread();

  const std::string m_folder;
  const std::intptr_t m_held;
  const TagSources m_sources;
  const std::string m_pattern;
  const NewName m_newName;
  const unsigned m_maxThreads;
  const std::size_t m_window;
  const std::string m_copyFolder;
  const platform::ReadyCopy::For m_purpose;
  const Idle m_idleWait;

  // The run takes a file read in time without the lock: the lock is taken
  // to feed names (a quarter window at a time), to wait, and to wake.
  std::mutex m_mutex;
  std::condition_variable m_toRead;
  std::condition_variable m_read;
  std::vector<Slot> m_slots;
  /// The position after the one the run took last; the run's alone.
  std::size_t m_first = 0;
  /// The names are fed up to here.
  std::atomic<std::size_t> m_fed{0};
  /// The next position a thread reads: all before it are begun (or passed
  /// over by the run, which marks them done).
  std::atomic<std::size_t> m_nextRead{0};
  std::atomic<bool> m_stopping{false};
  /// The run waits for a read: the thread that ends one wakes it.
  std::atomic<bool> m_runWaits{false};
  /// Threads waiting to be woken for names; changed under the lock.
  std::atomic<int> m_idle{0};
  /// Threads napping, and what they nap on: the run's lock is not theirs.
  std::mutex m_napMutex;
  std::condition_variable m_nap;
  /// Changed under m_napMutex.
  std::atomic<int> m_napping{0};
  bool m_copying = false;
  /// Copies being made right now.
  int m_making = 0;
  std::condition_variable m_made;
  std::vector<std::thread> m_threads;
};
