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

ReadAhead::ReadAhead(std::string folder, std::intptr_t held, TagSources sources,
                     std::string pattern, NewName newName, unsigned threads, std::size_t window,
                     std::string copyFolder, platform::ReadyCopy::For purpose, Idle idle)
    : m_folder(std::move(folder)),
      m_held(held),
      m_sources(sources),
      m_pattern(std::move(pattern)),
      m_newName(std::move(newName)),
      m_maxThreads(threads),
      m_window(std::max<std::size_t>(window, 1)),
      m_copyFolder(std::move(copyFolder)),
      m_purpose(purpose),
      m_idleWait(idle),
      m_slots(m_window),
      m_copying(!m_copyFolder.empty()) {}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_toRead.notify_all();
  {
    const std::lock_guard lock(m_napMutex);
    m_nap.notify_all();
  }
  for (std::thread& thread : m_threads) thread.join();
}

unsigned ReadAhead::threadsHere() {
  // Past a few threads the reads wait on each other in the kernel.
  return std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
}

void ReadAhead::take(std::size_t position, std::size_t count, const NameAt& nameAt, Entry& entry) {
  if (m_first < position) {
    // Positions passed over that no thread has begun are the run's: marked
    // done, their slots take names again.
    std::size_t next = m_nextRead.load();
    while (next < position && !m_nextRead.compare_exchange_weak(next, position)) {
    }
    const std::size_t fed = m_fed.load();
    for (std::size_t p = m_first; p < std::min(position, fed); ++p) slotOf(p).passedOver = true;
    for (std::size_t p = std::max(next, m_first); p < std::min(position, fed); ++p)
      slotOf(p).done.store(p + 1);
    // Those never fed hold no slot.
    if (fed < position) m_fed.store(position);
    m_first = position;
  }
  // Refilled by quarters: a napping thread finds the names a good while
  // before the run comes to them, and a sleeping one wakes for a batch.
  const std::size_t quarter = std::max<std::size_t>(m_window / 4, 1);
  const std::size_t fed = m_fed.load();
  if (fed < count && fed - position <= m_window - quarter) {
    feed(std::min(count, position + m_window), nameAt);
    // The reads are within a quarter window of the run: a thread that naps
    // on would be late.
    if (m_nextRead.load() <= position + quarter && m_napping.load() > 0) wakeNapping();
  }
  m_first = position + 1;
  Slot& slot = slotOf(position);
  if (slot.done.load(std::memory_order_acquire) != position + 1) {
    hurry();
    std::size_t unbegun = position;
    if (m_nextRead.compare_exchange_strong(unbegun, position + 1)) {
      // No thread has begun this one (or none could be started): the run
      // reads it itself rather than wait for a thread to get the processor.
      entry = read(slot.name);
      slot.done.store(position + 1);
      return;
    }
    std::unique_lock lock(m_mutex);
    waitFor(lock, position);
  }
  entry = std::move(slot.entry);
}

void ReadAhead::waitFor(std::unique_lock<std::mutex>& lock, std::size_t position) {
  Slot& slot = slotOf(position);
  // Set before the test, and the thread tests it after marking the read
  // done: one of the two sees the other.
  m_runWaits = true;
  m_read.wait(lock, [&slot, position] { return slot.done.load() == position + 1; });
  m_runWaits = false;
}

void ReadAhead::feed(std::size_t end, const NameAt& nameAt) {
  std::unique_lock lock(m_mutex);
  for (std::size_t position = m_fed.load(); position < end; ++position) {
    Slot& slot = slotOf(position);
    // The slot's last name is one the run has gone past; a thread may be
    // reading it still, when the run passed it over.
    if (slot.fed != 0 && slot.done.load() != slot.fed) waitFor(lock, slot.fed - 1);
    slot.name.assign(nameAt(position));
    slot.fed = position + 1;
    // What a read of a name passed over left is dropped; the entries the
    // run took are empty.
    if (slot.passedOver) {
      slot.entry = {};
      slot.passedOver = false;
    }
    if (slot.tagged) {
      slot.tagged = false;
      slot.texts = {};
    }
  }
  m_fed.store(end, std::memory_order_release);
  // One thread is woken; it wakes the next while names are left.
  if (m_idle > 0) m_toRead.notify_one();
  lock.unlock();
  if (m_threads.empty()) startThread();
}

void ReadAhead::hurry() {
  {
    // Under the lock the threads nap with: one about to nap sees the names
    // the run is at, one napping is woken.
    const std::lock_guard lock(m_napMutex);
    if (m_napping.load() > 0) {
      m_nap.notify_one();
      return;
    }
  }
  // A thread waiting to be woken was woken as the names were fed.
  if (m_idle.load() == 0 && m_threads.size() < m_maxThreads) startThread();
}

void ReadAhead::wakeNapping() {
  const std::lock_guard lock(m_napMutex);
  m_nap.notify_one();
}

void ReadAhead::startThread() {
  try {
    m_threads.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Those there are go on; with none, the run reads for itself.
  }
}

bool ReadAhead::claim(std::size_t& position) {
  position = m_nextRead.load();
  while (!m_stopping.load(std::memory_order_relaxed) &&
         position < m_fed.load(std::memory_order_acquire)) {
    if (m_nextRead.compare_exchange_weak(position, position + 1)) return true;
  }
  return false;
}

void ReadAhead::work() {
  for (;;) {
    std::size_t position = 0;
    if (claim(position)) {
      if (m_idle.load() > 0 && m_nextRead.load() < m_fed.load()) {
        const std::lock_guard lock(m_mutex);
        m_toRead.notify_one();
      }
      Slot& slot = slotOf(position);
      publish(position, read(slot.name, [&](const Entry& read) {
                const std::lock_guard tagged(m_mutex);
                slot.texts = read.tag.texts;
                slot.tagged = true;
              }));
      continue;
    }
    if (!napped()) {
      std::unique_lock lock(m_mutex);
      ++m_idle;
      m_toRead.wait(lock, [this] { return m_stopping || m_nextRead.load() < m_fed.load(); });
      --m_idle;
    }
    if (m_stopping) return;
  }
}

bool ReadAhead::napped() {
  const auto toRead = [this] { return m_stopping || m_nextRead.load() < m_fed.load(); };
  std::unique_lock lock(m_napMutex);
  ++m_napping;
  bool woken = toRead();
  for (int nap = 0; nap < m_idleWait.naps && !woken; ++nap)
    woken = m_nap.wait_for(lock, m_idleWait.nap, toRead);
  --m_napping;
  return woken;
}

void ReadAhead::publish(std::size_t position, Entry entry) {
  Slot& slot = slotOf(position);
  if (m_copyFolder.empty()) {
    slot.entry = std::move(entry);
    slot.done.store(position + 1);
    if (m_runWaits.load()) {
      const std::lock_guard lock(m_mutex);
      m_read.notify_one();
    }
    return;
  }
  // A copy made ahead is kept only while copies are: stopCopies drops the
  // copies of the slots under the lock.
  const std::lock_guard lock(m_mutex);
  if (!m_copying) entry.copy.discard();
  slot.entry = std::move(entry);
  slot.done.store(position + 1);
  if (m_runWaits) m_read.notify_one();
}

void ReadAhead::forEachTagged(
    const std::function<bool(std::string_view name, const TagTexts& texts)>& each) {
  const std::lock_guard lock(m_mutex);
  for (std::size_t position = m_first; position < m_fed.load(); ++position) {
    const Slot& slot = slotOf(position);
    const bool done = slot.done.load() == position + 1;
    if (done && slot.entry.result != TagRead::Tagged) continue;
    if (!done && !slot.tagged) return;
    if (!each(slot.name, done ? slot.entry.tag.texts : slot.texts)) return;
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
    entry.kind = file.openEntryIn(m_held, name, path, entry.attributes);
    if (entry.kind != platform::File::Entry::File) return entry;
    entry.seen = file.identity();
    KeptBoxes boxes(entry.boxes);
    NoTagDialog dialog;
    entry.result =
        ReadFileTag(file, path, m_sources, m_pattern, entry.tag, false, dialog, boxes);
    if (entry.result == TagRead::Tagged) entry.newName = m_newName(entry.tag.texts);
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
