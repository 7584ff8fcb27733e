// The wildcard walk over one folder, read one entry at a time.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "platform/DirWalk.h"
#include "platform/FileSystem.h"
#include "platform/PosixIo.h"
#include "platform/Wildcard.h"

namespace platform {

namespace {

/// The attributes of a listed entry, or false when it is gone (renamed or
/// removed since the folder was read). A symbolic link counts as what it
/// points to; a dangling one as a file.
bool entryAttributes(DIR* dir, const dirent& entry, unsigned& attributes) {
  struct stat st;
  if (fstatat(dirfd(dir), entry.d_name, &st, 0) == 0) {
    attributes = posix::attributeBits(st.st_mode);
    return true;
  }
  if (errno != ENOENT) {
    // Listed but not searchable: the listing's own type is all there is.
    attributes = entry.d_type == DT_DIR ? AttrDirectory : AttrArchive;
    return true;
  }
  if (fstatat(dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  attributes = AttrArchive;
  return true;
}

/// Hashes a name whether it comes as a string or as the listing's bytes.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

}  // namespace

struct DirWalk::State {
  DIR* dir = nullptr;
  std::string wildcard;
  unsigned filter = 0;
  bool anyMatched = false;
  unsigned attributes = 0;  // of the entry last reported
  std::unordered_set<std::string, NameHash, std::equal_to<>> passedOver;

  /// The next entry that matches and passes the filter.
  int advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(dir);
      if (entry == nullptr) return errno != 0 ? errno : WalkNoMoreEntries;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (!wildcardMatches(wildcard.c_str(), entry->d_name)) continue;
      if (!passedOver.empty() && passedOver.contains(std::string_view(entry->d_name))) continue;
      unsigned found = 0;
      if (!entryAttributes(dir, *entry, found)) continue;
      anyMatched = true;
      if ((found & skippable & ~filter) != 0) continue;
      name = entry->d_name;
      attributes = found;
      return 0;
    }
  }
};

DirWalk::DirWalk() = default;

DirWalk::~DirWalk() { close(); }

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  // "//*.mp3", the root's pattern, has the folder "/".
  const std::string folder = folderOf(pattern);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? WalkFolderMissing : errno;
  m_state = new State;
  m_state->dir = dir;
  m_state->wildcard = lastElementOf(pattern);
  m_state->filter = filter;
  int result = m_state->advance(name);
  if (result == WalkNoMoreEntries && !m_state->anyMatched) result = WalkNothingMatches;
  if (result != 0) close();
  return result;
}

int DirWalk::next(std::string& name) {
  if (m_state == nullptr) return WalkNoMoreEntries;
  return m_state->advance(name);
}

unsigned DirWalk::attributes() const { return m_state == nullptr ? 0 : m_state->attributes; }

void DirWalk::passOver(const std::string& name) {
  if (m_state != nullptr) m_state->passedOver.insert(name);
}

void DirWalk::close() {
  if (m_state == nullptr) return;
  closedir(m_state->dir);
  delete m_state;
  m_state = nullptr;
}

}  // namespace platform
