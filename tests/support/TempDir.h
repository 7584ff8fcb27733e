#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Path.h"

namespace testing_support {

/// The platform's separator as a text, for joining paths in expectations.
inline const std::string Sep(1, platform::PathSeparator);

/// A path of the program's (UTF-8 text) as the standard library takes it.
inline std::filesystem::path fsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

/// The program's text of a standard library path.
inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

/// The system's temporary folder as a folder text.
inline std::string temporaryFolder() {
  std::string folder = utf8Of(std::filesystem::temp_directory_path());
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

/// A fresh folder under the system's temporary folder, removed with
/// everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& base = temporaryFolder()) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = base + Sep + "orvanta-test-";
      for (int i = 0; i < 8; ++i) name += alphabet[random() % (sizeof alphabet - 1)];
      std::error_code error;
      if (std::filesystem::create_directory(fsPath(name), error)) {
        m_path = name;
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder in " + base);
  }
  ~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only entries behind; open them up before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(fsPath(m_path), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(fsPath(m_path), ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  /// The path of `name` inside the folder; "/" in `name` stands for the
  /// platform's separator.
  std::string operator/(std::string name) const {
    std::replace(name.begin(), name.end(), '/', platform::PathSeparator);
    return m_path + Sep + name;
  }

 private:
  std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(fsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(fsPath(path), ignored).type() !=
         std::filesystem::file_type::not_found;
}

/// The names in a folder, sorted.
inline std::vector<std::string> listNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(fsPath(folder)))
    names.push_back(utf8Of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

/// Makes a folder; true when it was made.
inline bool makeFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::create_directory(fsPath(path), error);
}

/// Takes every write permission away (on Windows: sets the read-only
/// attribute), or gives the owner's back.
inline void setReadOnly(const std::string& path, bool readOnly) {
  using std::filesystem::perms;
  std::filesystem::permissions(
      fsPath(path),
      readOnly ? perms::owner_write | perms::group_write | perms::others_write : perms::owner_write,
      readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

/// True when the owner may write to `path` (on Windows: no read-only
/// attribute).
inline bool isWritable(const std::string& path) {
  return (std::filesystem::status(fsPath(path)).permissions() &
          std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

}  // namespace testing_support
