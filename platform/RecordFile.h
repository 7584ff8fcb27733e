#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// A new file that records are appended to, and that is flushed to disk when
/// its writer needs them to survive a power cut.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  /// Creates the file; fails when anything exists at `path`. Only the user
  /// may read it: it names the user's files.
  bool createNew(const std::string& path);
  bool isOpen() const { return m_handle >= 0; }
  /// Hands all of `bytes` to the system, at the end of the file.
  bool append(std::string_view bytes);
  /// Returns once everything appended so far is on disk.
  bool flush();
  bool close();
  /// The platform's error code of the last call that failed, 0 when none did.
  int error() const { return m_error; }

 private:
  std::intptr_t m_handle = -1;
  int m_error = 0;
};

/// The folder of the user's state that outlives a run: `$XDG_STATE_HOME/Orvanta`
/// (`~/.local/state/Orvanta` without it) on POSIX, `%LOCALAPPDATA%\Orvanta` on
/// Windows. It may not exist yet.
std::string stateFolder();

}  // namespace platform
