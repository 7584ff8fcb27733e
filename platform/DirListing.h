#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/DirWalk.h"

/// What a walk needs of the system: the listing of one folder, read one name
/// at a time, and the attributes of the name just read. Each DirWalk twin
/// implements it; platform/DirWalk.cpp does the rest. Private to platform/.
namespace platform::listing {

/// One folder's open listing, as the system keeps it.
struct Listing;
struct ListingCloser {
  void operator()(Listing* listing) const;
};
using ListingPtr = std::unique_ptr<Listing, ListingCloser>;

/// Opens the listing of the folder of `pattern` (a folder text, the separator
/// and a wildcard): Found with `listing` set, FolderMissing, NothingMatches
/// where the system matched the wildcard itself, or Failed.
WalkResult open(const std::string& pattern, ListingPtr& listing);
/// A name as the listing gave it, with the kind the listing told for it
/// (AttrDirectory or AttrArchive), for when the entry cannot be looked at.
struct ListedName {
  /// listedAttributes of an entry the listing told too little of.
  static constexpr unsigned NotTold = ~0u;
  std::string name;
  unsigned listedKind = 0;
  /// The entry's attribute bits as the listing itself told them, NotTold
  /// where it did not: every bit on Windows, from the find data; on POSIX only
  /// that a regular file is one (archive), never whether it is read-only.
  unsigned listedAttributes = NotTold;
  /// The file number the listing gave an entry it listed as a regular file;
  /// 0 for any other, and where the listing gives none.
  std::uint64_t number = 0;
};

/// The next listed name, "." and ".." left out: Found with `listed`,
/// NoMoreEntries at the end, or Failed.
WalkResult nextName(Listing& listing, ListedName& listed);
/// The attribute bits of the entry listed as `name` with `listedKind`, as
/// they are now; false when it is gone since the folder was read (renamed or
/// removed).
bool attributesOf(const Listing& listing, const char* name, unsigned listedKind,
                  unsigned& attributes);
/// The listed folder as the listing holds it open, or -1 where it holds none.
std::intptr_t folderHandle(const Listing& listing);

}  // namespace platform::listing
