#pragma once

#include <string>

namespace testing_support {

/// A small volume of a file system that keeps Windows' names, made in an
/// image file and mounted on a fresh folder through a loop device for as
/// long as the object lives, where the process may do that (root, a kernel
/// with the file system, the FUSE driver installed); never on Windows. Types
/// as mount takes them: "vfat" and "exfat" (the kernel's), "ntfs-3g" and
/// "exfat-fuse" (FUSE drivers, which statfs reports as FUSE alone). Its two
/// sides are in Fixtures-*.cpp.
class FatVolume {
 public:
  FatVolume(const std::string& folder, const std::string& type);
  ~FatVolume();
  FatVolume(const FatVolume&) = delete;
  FatVolume& operator=(const FatVolume&) = delete;

  bool mounted() const { return m_mounted; }
  std::string why() const { return m_why; }
  const std::string& path() const { return m_folder; }

 private:
  std::string m_folder;
  std::string m_image;
  bool m_mounted = false;
  std::string m_why;
};

}  // namespace testing_support
