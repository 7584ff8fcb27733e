#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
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
    /// For a File, what the tag reader made of it, asking nobody.
    TagRead::Result result = TagRead::Skipped;
    FileTag tag;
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

  /// Reads in `folder` the tags by `sources` for `pattern` on at most
  /// `threads` threads, at most `window` files ahead; copies into
  /// `copyFolder` for `purpose` unless it is empty.
  ReadAhead(std::string folder, TagSources sources, std::string pattern, unsigned threads,
            std::size_t window, std::string copyFolder = {},
            platform::ReadyCopy::For purpose = platform::ReadyCopy::For::Copy);
  /// Stops the threads; what they read and no one took is dropped.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// The entry listed at `position` of `count`, once read; the positions
  /// asked grow, and those between are dropped unread where they can be.
  Entry take(std::size_t position, std::size_t count, const NameAt& nameAt);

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
  struct Slot {
    std::string name;
    bool done = false;
    Entry entry;
    /// Before it is done, the texts of the tag that names it, while its copy
    /// is made.
    bool tagged = false;
    TagTexts texts;
  };

  void work();
  /// `tagged` is called once the file's tag names it, before its copy is made.
  Entry read(const std::string& name, const std::function<void(const Entry&)>& tagged = {});
  void makeCopy(platform::File& file, const std::string& path, Entry& entry);
  /// Lists the names up to `end` for the threads.
  void feed(std::size_t end, const NameAt& nameAt);
  /// Threads start one at a time, as the reads fall behind the run: a run
  /// that waits for nothing wakes few.
  void startThread();

  const std::string m_folder;
  const TagSources m_sources;
  const std::string m_pattern;
  const unsigned m_maxThreads;
  const std::size_t m_window;
  const std::string m_copyFolder;
  const platform::ReadyCopy::For m_purpose;

  std::mutex m_mutex;
  std::condition_variable m_toRead;
  std::condition_variable m_read;
  /// The listed names from position m_first on, up to m_fed.
  std::deque<Slot> m_slots;
  std::size_t m_first = 0;
  std::size_t m_fed = 0;
  /// The next position a thread reads.
  std::size_t m_nextRead = 0;
  bool m_stopping = false;
  /// The run waits for the read at m_first.
  bool m_runWaits = false;
  bool m_copying = false;
  /// Copies being made right now.
  int m_making = 0;
  std::condition_variable m_made;
  std::vector<std::thread> m_threads;
};
