// A reader's position, the same on every system: kept by the program from
// the size learned at the open, so a seek costs no call and each read names
// its offset.

#include "platform/File.h"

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

}  // namespace platform
