// A folder's listing for the walk, read with readdir one entry at a time.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/DirListing.h"
#include "platform/DirWalk.h"
#include "platform/PosixIo.h"

namespace platform::listing {

struct Listing {
  DIR* dir = nullptr;
};

void ListingCloser::operator()(Listing* listing) const {
  closedir(listing->dir);
  delete listing;
}

WalkResult open(const std::string& pattern, ListingPtr& listing) {
  // "//*.mp3", the root's pattern, has the folder "/".
  DIR* dir = opendir(folderOf(pattern).c_str());
  if (dir == nullptr && (errno == ENOENT || errno == ENOTDIR)) {
    WalkResult missing = WalkResult::of(WalkStatus::FolderMissing);
    missing.cause = errno;
    return missing;
  }
  if (dir == nullptr) return WalkResult::failed(errno);
  listing.reset(new Listing{dir});
  return {};
}

WalkResult nextName(Listing& listing, ListedName& listed) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing.dir);
    if (entry == nullptr)
      return errno != 0 ? WalkResult::failed(errno) : WalkResult::of(WalkStatus::NoMoreEntries);
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    listed.name = entry->d_name;
    listed.listedKind = entry->d_type == DT_DIR ? AttrDirectory : AttrArchive;
    listed.listedAttributes = entry->d_type == DT_REG ? AttrArchive : ListedName::NotTold;
    listed.number = entry->d_type == DT_REG ? static_cast<std::uint64_t>(entry->d_ino) : 0;
    return {};
  }
}

bool attributesOf(const Listing& listing, const char* name, unsigned listedKind,
                  unsigned& attributes) {
  // A symbolic link counts as what it points to; a dangling one as a file.
  struct stat st;
  if (fstatat(dirfd(listing.dir), name, &st, 0) == 0) {
    attributes = posix::attributeBits(st.st_mode);
    return true;
  }
  if (errno != ENOENT) {
    // Listed but not searchable: the listing's own type is all there is.
    attributes = listedKind;
    return true;
  }
  if (fstatat(dirfd(listing.dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  attributes = AttrArchive;
  return true;
}

std::intptr_t folderHandle(const Listing& listing) { return dirfd(listing.dir); }

}  // namespace platform::listing
