// The wildcard walk over one folder: the wildcard, the order, the filter and
// the names passed over, the same on every system. The listing itself is the
// system's.

#include "platform/DirWalk.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/DirListing.h"
#include "platform/NameOrder.h"
#include "platform/Wildcard.h"

namespace platform {

namespace {

/// Hashes a name whether it comes as a string or as the listing's bytes.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

/// A name of the listing that matches the wildcard.
struct Listed {
  std::u32string key;  // until the listing is sorted
  std::string name;
  bool asFolder;
};

}  // namespace

struct DirWalk::State {
  listing::ListingPtr listing;
  std::vector<Listed> listed;  // in the order folder lists show them
  std::size_t nextListed = 0;
  unsigned filter = 0;
  bool anyMatched = false;
  unsigned attributes = 0;  // of the entry last reported
  std::unordered_set<std::string, NameHash, std::equal_to<>> passedOver;

  /// Reads the whole listing once: the names that match the wildcard, then
  /// sorted. 0, or the error that ended the listing.
  int list(const std::string& wildcard) {
    for (;;) {
      const char* name = nullptr;
      const int code = listing::nextName(*listing, name);
      if (code == WalkNoMoreEntries) break;
      if (code != 0) return code;
      if (wildcardMatches(wildcard.c_str(), name))
        listed.push_back({ListingKey(name), name, listing::lastListedAsFolder(*listing)});
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
      return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    for (Listed& entry : listed) std::u32string().swap(entry.key);
    return 0;
  }

  /// The next entry that passes the filter, looked at as it is now. The names
  /// passed over are tried before the system is asked for attributes.
  int advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    while (nextListed < listed.size()) {
      const Listed& entry = listed[nextListed++];
      if (!passedOver.empty() && passedOver.contains(entry.name)) continue;
      unsigned found = 0;
      if (!listing::attributesOf(*listing, entry.name, entry.asFolder, found)) continue;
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

DirWalk::~DirWalk() = default;

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  auto state = std::make_unique<State>();
  const int opened = listing::open(pattern, state->listing);
  if (opened != 0) return opened;
  state->filter = filter;
  m_state = std::move(state);
  int result = m_state->list(lastElementOf(pattern));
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

void DirWalk::close() { m_state.reset(); }

}  // namespace platform
