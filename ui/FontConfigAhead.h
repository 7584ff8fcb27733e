#pragma once

#include <thread>

/// The toolkit's font database reads the system's font configuration when
/// a window first needs a font: dozens of files parsed, the longest wait
/// before the first paint. Made at the top of main, this reads it on a
/// thread of its own while the toolkit starts. Call wait() before the first
/// font is used: the toolkit then finds the configuration read, where it
/// would otherwise read a second one of its own. Where the toolkit reads no
/// such configuration, or no thread can be made, it does nothing.
class FontConfigAhead {
 public:
  FontConfigAhead();
  /// Waits, as wait() does.
  ~FontConfigAhead();
  FontConfigAhead(const FontConfigAhead&) = delete;
  FontConfigAhead& operator=(const FontConfigAhead&) = delete;

  void wait();

 private:
  std::thread m_thread;
};
