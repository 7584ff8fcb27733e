#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// A text file written line by line, each line ended by CR LF and written
/// through at once, so a killed process leaves everything written so far.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Creates the file, replacing one of that name. Fails without waiting and
  /// without touching it when the path names anything but a regular file (a
  /// folder, a FIFO, a device), and while another TextFile holds it: the
  /// file is locked for writing from create to close, so one writer alone
  /// ever has it.
  bool create(const std::string& path);
  bool isOpen() const;
  bool writeLine(const std::string& line);
  bool close();
  /// The platform's error code of the last call that failed, 0 when none did.
  int error() const { return m_error; }

 private:
  std::intptr_t m_handle = -1;
  int m_error = 0;
};

}  // namespace platform
