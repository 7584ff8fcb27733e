#include "run/ReadAhead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "run/Paths.h"

namespace {

/// The boxes of a read, kept for the run to show.
class KeptBoxes final : public MessageBoxes {
 public:
  explicit KeptBoxes(std::vector<ReadAhead::Entry::Box>& boxes) : m_boxes(boxes) {}
  void showMessage(MessageKind kind, const std::string& text) override {
    m_boxes.push_back({kind, text, {}, false});
  }
  void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) override {
    m_boxes.push_back({kind, text, fault, true});
  }

 private:
  std::vector<ReadAhead::Entry::Box>& m_boxes;
};

/// A read ahead never asks: the run asks at the file's turn.
class NoTagDialog final : public TagDialog {
 public:
  TagAnswer askTag(const std::string&, const TagAnswer&) override {
    TagAnswer skip;
    skip.skipped = true;
    return skip;
  }
};

}  // namespace

void ReadAhead::Entry::showBoxes(MessageBoxes& shown) const {
  for (const Box& box : boxes) {
    if (box.isFault)
      shown.showFault(box.kind, box.text, box.fault);
    else
      shown.showMessage(box.kind, box.text);
  }
}

ReadAhead::ReadAhead(std::string folder, TagSources sources, std::string pattern,
                     unsigned threads, std::size_t window, std::string copyFolder,
                     platform::ReadyCopy::For purpose)
    : m_folder(std::move(folder)),
      m_sources(sources),
      m_pattern(std::move(pattern)),
      m_maxThreads(threads),
      m_window(std::max<std::size_t>(window, 1)),
      m_copyFolder(std::move(copyFolder)),
      m_purpose(purpose),
      m_copying(!m_copyFolder.empty()) {}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_toRead.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

unsigned ReadAhead::threadsHere() {
  // Past a few threads the reads wait on each other in the kernel.
  return std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
}

ReadAhead::Entry ReadAhead::take(std::size_t position, std::size_t count, const NameAt& nameAt) {
  std::unique_lock lock(m_mutex);
  while (m_first < position && !m_slots.empty()) {
    m_slots.pop_front();
    ++m_first;
  }
  if (m_first < position) m_first = m_fed = position;
  m_nextRead = std::max(m_nextRead, m_first);
  // Refilled by halves, so that the threads wake for a batch of names, not
  // for each one.
  if (m_fed < count && m_fed - position <= m_window / 2)
    feed(std::min(count, position + m_window), nameAt);
  Slot& front = m_slots.front();
  if (!front.done) {
    // The reads fall behind: one more thread, as far as the machine goes.
    if (m_threads.size() < m_maxThreads) startThread();
    if (m_nextRead == m_first) {
      // No thread has begun this one (or none could be started): the run
      // reads it itself rather than wait for a thread to get the processor.
      ++m_nextRead;
      const std::string name = front.name;
      lock.unlock();
      Entry entry = read(name);
      lock.lock();
      m_slots.pop_front();
      ++m_first;
      return entry;
    }
    m_runWaits = true;
    m_read.wait(lock, [this] { return m_slots.front().done; });
    m_runWaits = false;
  }
  Entry entry = std::move(m_slots.front().entry);
  m_slots.pop_front();
  ++m_first;
  return entry;
}

void ReadAhead::feed(std::size_t end, const NameAt& nameAt) {
  bool added = false;
  for (; m_fed < end; ++m_fed) {
    m_slots.emplace_back().name = nameAt(m_fed);
    added = true;
  }
  if (!added) return;
  m_toRead.notify_all();
  if (m_threads.empty()) startThread();
}

void ReadAhead::startThread() {
  try {
    m_threads.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Those there are go on; with none, the run reads for itself.
  }
}

void ReadAhead::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_toRead.wait(lock, [this] { return m_stopping || m_nextRead < m_fed; });
    if (m_stopping) return;
    const std::size_t position = m_nextRead++;
    const std::string name = m_slots[position - m_first].name;
    lock.unlock();
    Entry entry = read(name, [&](const Entry& read) {
      const std::lock_guard tagged(m_mutex);
      if (position < m_first) return;
      Slot& slot = m_slots[position - m_first];
      slot.texts = read.tag.texts;
      slot.tagged = true;
    });
    lock.lock();
    // The run may have gone past it meanwhile.
    if (position < m_first) continue;
    if (!m_copying) entry.copy.discard();
    Slot& slot = m_slots[position - m_first];
    slot.entry = std::move(entry);
    slot.done = true;
    if (position == m_first && m_runWaits) m_read.notify_one();
  }
}

void ReadAhead::forEachTagged(
    const std::function<bool(std::string_view name, const TagTexts& texts)>& each) {
  const std::lock_guard lock(m_mutex);
  for (const Slot& slot : m_slots) {
    if (slot.done && slot.entry.result != TagRead::Tagged) continue;
    if (!slot.done && !slot.tagged) return;
    if (!each(slot.name, slot.done ? slot.entry.tag.texts : slot.texts)) return;
  }
}

void ReadAhead::stopCopies() {
  std::unique_lock lock(m_mutex);
  m_copying = false;
  m_made.wait(lock, [this] { return m_making == 0; });
  for (Slot& slot : m_slots) slot.entry.copy.discard();
}

void ReadAhead::makeCopy(platform::File& file, const std::string& path, Entry& entry) {
  {
    const std::lock_guard lock(m_mutex);
    if (!m_copying) return;
    ++m_making;
  }
  // The tag reader may be done with the file; it is the same file still,
  // the run having changed none of the files it comes to later.
  try {
    unsigned attributes = 0;
    if (file.isOpen() || file.openEntry(path, attributes) == platform::File::Entry::File)
      entry.copyError = entry.copy.make(file, m_copyFolder, m_purpose);
  } catch (...) {
    entry.copy.discard();
    entry.copyError = platform::ErrorNoMemory;
  }
  const std::lock_guard lock(m_mutex);
  // Not made for lack of files without names, or for a move within one
  // volume: nor is any other.
  if (entry.copyError < 0) m_copying = false;
  if (!m_copying) entry.copy.discard();
  if (--m_making == 0) m_made.notify_all();
}

ReadAhead::Entry ReadAhead::read(const std::string& name,
                                 const std::function<void(const Entry&)>& tagged) {
  Entry entry;
  try {
    const std::string path = JoinPath(m_folder, name);
    platform::File file;
    entry.kind = file.openEntry(path, entry.attributes);
    if (entry.kind != platform::File::Entry::File) return entry;
    KeptBoxes boxes(entry.boxes);
    NoTagDialog dialog;
    entry.result =
        ReadFileTag(file, path, m_sources, m_pattern, entry.tag, false, dialog, boxes);
    if (!m_copyFolder.empty() && entry.result == TagRead::Tagged) {
      if (tagged) tagged(entry);
      makeCopy(file, path, entry);
    }
  } catch (...) {
    // Whatever failed here fails again as the run reads the file itself.
    return {};
  }
  return entry;
}
