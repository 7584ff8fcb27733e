// Folders for the folder lists.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Folders.h"
#include "platform/Path.h"

namespace platform {

namespace {

/// A folder text ends in "/" only for the root.
std::string folderText(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

/// Whether a link to a folder counts as a sub-folder.
enum class Links { Followed, LeftOut };

/// The entry's type as the listing gives it; a stat only where the listing
/// cannot tell, or for a link that is followed.
bool isFolderEntry(DIR* dir, const dirent& entry, Links links) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type == DT_LNK && links == Links::LeftOut) return false;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st;
  const int flags = links == Links::Followed ? 0 : AT_SYMLINK_NOFOLLOW;
  return fstatat(dirfd(dir), entry.d_name, &st, flags) == 0 && S_ISDIR(st.st_mode);
}

/// The sub-folders of `folder`, "." and ".." left out, in byte order
/// (std::string compares its bytes as unsigned values).
std::vector<std::string> listSubfolders(const std::string& folder, Links links) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (isFolderEntry(dir, *entry, links)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string currentFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return folderText(buffer.c_str());
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return folderText(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0')
    return folderText(found->pw_dir);
  return "/";
}

std::string startLogPath() {
  const std::string home = homeFolder();
  return home + (home == "/" ? "" : "/") + "Orvanta.log";
}

std::string fallbackLogPath() { return startLogPath(); }

bool canEnter(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (access(folder.c_str(), X_OK) != 0) return false;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  closedir(dir);
  return true;
}

std::vector<std::string> subfolders(const std::string& folder) {
  // A link to a folder is a folder to go into.
  return listSubfolders(folder, Links::Followed);
}

std::vector<std::string> ownSubfolders(const std::string& folder) {
  return listSubfolders(folder, Links::LeftOut);
}

std::vector<std::string> driveRoots() { return {}; }

}  // namespace platform
