#pragma once

#include <string>

namespace testing_support {

/// A small tmpfs mounted on a fresh folder for as long as the object lives,
/// where the process may mount (root in CI); never on Windows, which has
/// none. Its -posix.cpp and -win32.cpp sides are in Fixtures-*.cpp.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& folder, const std::string& options);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return m_mounted; }
  std::string why() const;
  const std::string& path() const { return m_folder; }

  /// Fills the file system to its last byte, so that every further write
  /// fails as on a full disk.
  void fill() const;

 private:
  std::string m_folder;
  bool m_mounted = false;
  int m_error = 0;
};

}  // namespace testing_support
