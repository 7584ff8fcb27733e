// A reader's position, the same on every system: kept by the program from
// the size learned at the open, so a seek costs no call and each read names
// its offset.

#include "platform/File.h"

#include <cstddef>

namespace platform {

File::~File() { close(); }

bool File::seekFromEnd(std::int64_t offset) {
  if (!isOpen()) return false;
  if (!m_reading) return seekWriterFromEnd(offset);
  if (m_size + offset < 0) {
    m_error = BeforeStartError;
    return false;
  }
  m_position = m_size + offset;
  return true;
}

std::int64_t File::read(void* buffer, std::size_t n) {
  if (!isOpen() || !m_reading) return -1;
  const std::int64_t got = readAt(m_position, buffer, n);
  if (got > 0) m_position += got;
  return got;
}

ReadResult readWholeFile(const std::string& path, std::int64_t maxBytes, std::string& bytes) {
  bytes.clear();
  File file;
  if (!file.open(path, File::Mode::Read)) {
    const int error = file.error();
    if (File::meansNotFound(error)) return {ReadStatus::NotFound, error};
    if (File::meansNotRegular(path, error)) return {ReadStatus::NotRegular, error};
    return {ReadStatus::Failed, error};
  }
  if (file.size() > maxBytes) return {ReadStatus::TooLarge, 0};
  bytes.reserve(static_cast<std::size_t>(file.size()));
  char buffer[65536];
  for (;;) {
    const std::int64_t n = file.read(buffer, sizeof buffer);
    if (n < 0) {
      bytes.clear();
      return {ReadStatus::Failed, file.error()};
    }
    if (n == 0) return {};
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::int64_t>(bytes.size()) > maxBytes) {
      bytes.clear();
      return {ReadStatus::TooLarge, 0};
    }
  }
}

}  // namespace platform
