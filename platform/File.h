#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

/// An existing file opened for the tag reader or the tag appender.
/// It never creates a file.
class File {
 public:
  enum class Mode { Read, Write };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  /// Opens an existing regular file; fails when there is none, it cannot be
  /// opened, or it is a folder, a pipe or a device.
  bool open(const std::string& path, Mode mode);
  bool isOpen() const { return m_handle >= 0; }
  /// Moves to `offset` bytes from the end (offset <= 0); for a file opened
  /// for reading, the end it had when it was opened. Fails, keeping the
  /// position, when the result would lie before the start.
  bool seekFromEnd(std::int64_t offset);
  /// Reads up to n bytes at the position and moves past them; the count read,
  /// or -1 on failure (always for a file opened for writing).
  std::int64_t read(void* buffer, std::size_t n);
  /// Reads up to n bytes from `offset` bytes after the start, leaving the
  /// position alone; the count read (short at the end), or -1 on failure.
  std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t n);
  /// Writes all n bytes at the current position. On failure the file is cut
  /// back to the size it had before, so it is never left half-extended.
  bool write(const void* data, std::size_t n);
  void close();
  /// The platform's error code of the last call that failed, 0 when none did.
  int error() const { return m_error; }

 private:
  std::intptr_t m_handle = -1;
  int m_error = 0;
  bool m_reading = false;
  std::int64_t m_size = 0;      // when opened, for reading
  std::int64_t m_position = 0;  // of the next read
};

}  // namespace platform
