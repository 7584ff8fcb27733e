// A folder's listing for the walk, read with FindFirstFileW one entry at a
// time.

#include <windows.h>

#include "platform/DirListing.h"
#include "platform/DirWalk.h"
#include "platform/Win32Io.h"

namespace platform::listing {

struct Listing {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::wstring folder;  // with its separator
  WIN32_FIND_DATAW data = {};
  bool havePending = false;  // `data` holds an entry not yet named
};

void ListingCloser::operator()(Listing* listing) const {
  if (listing->find != INVALID_HANDLE_VALUE) FindClose(listing->find);
  delete listing;
}

int open(const std::string& pattern, ListingPtr& listing) {
  std::string folder;  // with its separator
  std::string wildcard;
  win32::splitPath(pattern, folder, wildcard);
  ListingPtr opened(new Listing);
  opened->find = FindFirstFileExW(win32::widen(pattern).c_str(), FindExInfoBasic, &opened->data,
                                  FindExSearchNameMatch, nullptr, 0);
  if (opened->find == INVALID_HANDLE_VALUE) {
    int error = static_cast<int>(GetLastError());
    // A folder part that names a file, or nothing, is a missing folder
    // whichever code the system chose for it.
    if (error != ERROR_FILE_NOT_FOUND && !folder.empty()) {
      const DWORD attributes = GetFileAttributesW(win32::widen(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        error = WalkFolderMissing;
    }
    return error;
  }
  opened->folder = win32::widen(folder);
  opened->havePending = true;
  listing = std::move(opened);
  return 0;
}

int nextName(Listing& listing, ListedName& listed) {
  for (;;) {
    if (!listing.havePending && !FindNextFileW(listing.find, &listing.data))
      return static_cast<int>(GetLastError());
    listing.havePending = false;
    // The system also matches the short 8.3 name, so "*.mp3" would list
    // "song.mp3x" through "SONG~1.MP3"; the walk matches the long name alone.
    listed.name = win32::narrow(listing.data.cFileName);
    if (listed.name == "." || listed.name == "..") continue;
    const bool folder = (listing.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    listed.listedKind = folder ? AttrDirectory : AttrArchive;
    return 0;
  }
}

bool attributesOf(const Listing& listing, const ListedName& listed, unsigned& attributes) {
  // The listing comes in batches: an entry renamed or removed since then is
  // gone, and one that is there has its attributes as they are now.
  const DWORD now = GetFileAttributesW((listing.folder + win32::widen(listed.name)).c_str());
  if (now == INVALID_FILE_ATTRIBUTES) return false;
  attributes = now & AttrAll;
  return true;
}

}  // namespace platform::listing
