#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testing_support {

/// A small tmpfs mounted on a fresh folder for as long as the object lives,
/// where the process may mount (root in CI).
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& folder, const std::string& options) : m_folder(folder) {
    mkdir(folder.c_str(), 0755);
    m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    m_error = errno;
  }
  ~SmallTmpfs() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return m_mounted; }
  std::string why() const {
    return "cannot mount a tmpfs here (errno " + std::to_string(m_error) + ")";
  }
  const std::string& path() const { return m_folder; }

  /// Fills the file system to its last byte, so that every further write
  /// fails as on a full disk.
  void fill() const {
    const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }

 private:
  std::string m_folder;
  bool m_mounted = false;
  int m_error = 0;
};

}  // namespace testing_support
