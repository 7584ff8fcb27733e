// A folder's listing for the walk, read with FindFirstFileW one entry at a
// time.

#include <windows.h>

#include "platform/DirListing.h"
#include "platform/DirWalk.h"
#include "platform/Win32Io.h"

namespace platform::listing {

struct Listing {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::string folder;  // with its separator
  WIN32_FIND_DATAW data = {};
  bool havePending = false;  // `data` holds an entry not yet named
};

void ListingCloser::operator()(Listing* listing) const {
  if (listing->find != INVALID_HANDLE_VALUE) FindClose(listing->find);
  delete listing;
}

WalkResult open(const std::string& pattern, ListingPtr& listing) {
  std::string folder;  // with its separator
  std::string wildcard;
  win32::splitPath(pattern, folder, wildcard);
  ListingPtr opened(new Listing);
  opened->find = FindFirstFileExW(win32::widePath(pattern).c_str(), FindExInfoBasic, &opened->data,
                                  FindExSearchNameMatch, nullptr, 0);
  if (opened->find == INVALID_HANDLE_VALUE) {
    const int error = static_cast<int>(GetLastError());
    if (error == ERROR_FILE_NOT_FOUND) return WalkResult::of(WalkStatus::NothingMatches);
    // A folder part that names a file, or nothing, is a missing folder
    // whichever code the system chose for it.
    if (!folder.empty()) {
      const DWORD attributes = GetFileAttributesW(win32::widePath(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return WalkResult::of(WalkStatus::FolderMissing);
    }
    return WalkResult::failed(error);
  }
  opened->folder = folder;
  opened->havePending = true;
  listing = std::move(opened);
  return {};
}

WalkResult nextName(Listing& listing, ListedName& listed) {
  for (;;) {
    if (!listing.havePending && !FindNextFileW(listing.find, &listing.data)) {
      const DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES ? WalkResult::of(WalkStatus::NoMoreEntries)
                                          : WalkResult::failed(static_cast<int>(error));
    }
    listing.havePending = false;
    // The system also matches the short 8.3 name, so "*.mp3" would list
    // "song.mp3x" through "SONG~1.MP3"; the walk matches the long name alone.
    listed.name = win32::narrow(listing.data.cFileName);
    if (listed.name == "." || listed.name == "..") continue;
    const bool folder = (listing.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    listed.listedKind = folder ? AttrDirectory : AttrArchive;
    listed.listedAttributes = listing.data.dwFileAttributes & AttrAll;
    return {};
  }
}

bool attributesOf(const Listing& listing, const char* name, unsigned,
                  unsigned& attributes) {
  // The listing comes in batches: an entry renamed or removed since then is
  // gone, and one that is there has its attributes as they are now. A name
  // with a lone surrogate is gone too: its path names no entry.
  const DWORD now = GetFileAttributesW(win32::widePath(listing.folder + name).c_str());
  if (now == INVALID_FILE_ATTRIBUTES) return false;
  attributes = now & AttrAll;
  return true;
}

// A find handle reaches no entry by name: the walk's entries go by path.
std::intptr_t folderHandle(const Listing&) { return -1; }

}  // namespace platform::listing
