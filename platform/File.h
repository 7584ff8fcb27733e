#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/FileSystem.h"

namespace platform {

/// What readWholeFile found: the file read, nothing at the path, a folder, a
/// pipe or a device there, a file of more than the bytes allowed, or another
/// failure with the system's code in `error`.
enum class ReadStatus { Read, NotFound, NotRegular, TooLarge, Failed };
struct ReadResult {
  ReadStatus status = ReadStatus::Read;
  int error = 0;
  bool ok() const { return status == ReadStatus::Read; }
};
inline constexpr std::int64_t NoSizeLimit = std::numeric_limits<std::int64_t>::max();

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
  /// What openEntry learned of an entry.
  enum class Entry {
    File,     // a regular file of one name, open for reading, with its attributes
    Folder,   // a folder, with its attributes; not open
    Gone,     // nothing is there
    Unknown,  // anything else (a link, a pipe, a file of several names, a
              // refusal): the caller looks at it the usual way
  };
  /// Opens the entry at `path` for reading and tells what it is from the
  /// same handle, so looking at an entry and reading it cost one open. A
  /// link is not followed, and a file with other names is not kept open:
  /// a change made through another name could not be seen here.
  Entry openEntry(const std::string& path, unsigned& attributes);
  /// open() and openEntry() of the entry `name` of the folder held open as
  /// `folder` (DirWalk::folderHandle), wherever that folder is now; of `path`,
  /// the entry's path, where no folder is held (-1) or the system holds none.
  bool openIn(std::intptr_t folder, const std::string& name, const std::string& path, Mode mode);
  Entry openEntryIn(std::intptr_t folder, const std::string& name, const std::string& path,
                    unsigned& attributes);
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
  /// For a file opened for reading, its size when it was opened.
  std::int64_t size() const { return m_size; }
  /// The open file's volume and number, its size and time 0 (unknown); not
  /// found where the system does not tell them.
  FileIdentity identity() const {
    return m_number != 0 ? FileIdentity{m_volume, m_number, 0, 0} : FileIdentity{};
  }

 private:
  friend class ReadyCopy;
  friend ReadResult readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  std::string& bytes);
  /// Whether a failed open's code says that nothing is there, or that what is
  /// there is no regular file (a folder, a pipe, a device).
  static bool meansNotFound(int error);
  static bool meansNotRegular(const std::string& path, int error);
  /// seekFromEnd for a file opened for writing, through the system.
  bool seekWriterFromEnd(std::int64_t offset);
  /// The system's code for a position before the start.
  static const int BeforeStartError;

  std::intptr_t m_handle = -1;
  int m_error = 0;
  bool m_reading = false;
  std::int64_t m_size = 0;      // when opened, for reading
  std::int64_t m_position = 0;  // of the next read
  std::uint64_t m_volume = 0;
  std::uint64_t m_number = 0;
};

/// Reads the whole regular file at `path` into `bytes`, which it replaces; at
/// most `maxBytes` of them, counted while reading too, so a file that grows
/// meanwhile is as too large as one that was. Never blocks on a pipe and never
/// creates a file.
ReadResult readWholeFile(const std::string& path, std::int64_t maxBytes, std::string& bytes);

}  // namespace platform
