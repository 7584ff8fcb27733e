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
  const dirent* last = nullptr;  // the entry last named
};

void ListingCloser::operator()(Listing* listing) const {
  closedir(listing->dir);
  delete listing;
}

int open(const std::string& pattern, ListingPtr& listing) {
  // "//*.mp3", the root's pattern, has the folder "/".
  DIR* dir = opendir(folderOf(pattern).c_str());
  if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? WalkFolderMissing : errno;
  listing.reset(new Listing{dir, nullptr});
  return 0;
}

int nextName(Listing& listing, const char*& name) {
  for (;;) {
    errno = 0;
    listing.last = readdir(listing.dir);
    if (listing.last == nullptr) return errno != 0 ? errno : WalkNoMoreEntries;
    name = listing.last->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) return 0;
  }
}

bool lastAttributes(Listing& listing, unsigned& attributes) {
  // A symbolic link counts as what it points to; a dangling one as a file.
  const dirent& entry = *listing.last;
  struct stat st;
  if (fstatat(dirfd(listing.dir), entry.d_name, &st, 0) == 0) {
    attributes = posix::attributeBits(st.st_mode);
    return true;
  }
  if (errno != ENOENT) {
    // Listed but not searchable: the listing's own type is all there is.
    attributes = entry.d_type == DT_DIR ? AttrDirectory : AttrArchive;
    return true;
  }
  if (fstatat(dirfd(listing.dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  attributes = AttrArchive;
  return true;
}

}  // namespace platform::listing
