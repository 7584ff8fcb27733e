// The wildcard walk over one folder: the matching names listed at the start,
// in the order folder lists show them, each looked at when it is fetched.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/NameOrder.h"
#include "platform/PosixIo.h"
#include "platform/Wildcard.h"

namespace platform {

namespace {

/// The attributes of a listed entry, or false when it is gone (renamed or
/// removed since the folder was read). A symbolic link counts as what it
/// points to; a dangling one as a file.
/// A matching name of the listing, with the type the listing gave it.
struct Listed {
  std::string name;
  unsigned char type;
};

bool entryAttributes(DIR* dir, const Listed& entry, unsigned& attributes) {
  struct stat st;
  if (fstatat(dirfd(dir), entry.name.c_str(), &st, 0) == 0) {
    attributes = posix::attributeBits(st.st_mode);
    return true;
  }
  if (errno != ENOENT) {
    // Listed but not searchable: the listing's own type is all there is.
    attributes = entry.type == DT_DIR ? AttrDirectory : AttrArchive;
    return true;
  }
  if (fstatat(dirfd(dir), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  attributes = AttrArchive;
  return true;
}

/// The names of `dir` that match `wildcard`, sorted as folder lists show
/// them; 0, or the error that ended the listing.
int listMatching(DIR* dir, const std::string& wildcard, std::vector<Listed>& listed) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (wildcardMatches(wildcard.c_str(), entry->d_name))
      listed.push_back({entry->d_name, entry->d_type});
  }
  if (errno != 0) return errno;
  std::sort(listed.begin(), listed.end(),
            [](const Listed& a, const Listed& b) { return ListedBefore(a.name, b.name); });
  return 0;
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
  std::vector<Listed> listed;
  std::size_t nextListed = 0;
  unsigned filter = 0;
  bool anyMatched = false;
  unsigned attributes = 0;  // of the entry last reported
  std::unordered_set<std::string, NameHash, std::equal_to<>> passedOver;

  /// The next entry that matches and passes the filter.
  int advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    while (nextListed < listed.size()) {
      const Listed& entry = listed[nextListed++];
      if (!passedOver.empty() && passedOver.contains(entry.name)) continue;
      unsigned found = 0;
      if (!entryAttributes(dir, entry, found)) continue;
      anyMatched = true;
      if ((found & skippable & ~filter) != 0) continue;
      name = entry.name;
      attributes = found;
      return 0;
    }
    return WalkNoMoreEntries;
  }
};

DirWalk::DirWalk() = default;

DirWalk::~DirWalk() { close(); }

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  // Split at the last separator: "//*.mp3", the root's pattern, has the
  // folder "/".
  const auto slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : pattern.substr(0, slash);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? WalkFolderMissing : errno;
  m_state = new State;
  m_state->dir = dir;
  m_state->filter = filter;
  const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  int result = listMatching(dir, wildcard, m_state->listed);
  if (result == 0) result = m_state->advance(name);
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
