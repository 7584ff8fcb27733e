// The wildcard walk over one folder: the wildcard, the filter and the names
// passed over, the same on every system. The listing itself is the system's.

#include "platform/DirWalk.h"

#include <unordered_set>

#include "platform/DirListing.h"
#include "platform/Wildcard.h"

namespace platform {

struct DirWalk::State {
  listing::ListingPtr listing;
  std::string wildcard;
  unsigned filter = 0;
  bool anyMatched = false;
  unsigned attributes = 0;     // of the entry last reported
  listing::ListedName listed;  // kept, so its text is reused from name to name
  std::unordered_set<std::string> passedOver;

  /// The next entry that matches and passes the filter. The wildcard and the
  /// names passed over are tried before the system is asked for attributes.
  int advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    for (;;) {
      const int code = listing::nextName(*listing, listed);
      if (code != 0) return code;
      if (!wildcardMatches(wildcard.c_str(), listed.name.c_str())) continue;
      if (!passedOver.empty() && passedOver.contains(listed.name)) continue;
      unsigned found = 0;
      if (!listing::attributesOf(*listing, listed, found)) continue;
      anyMatched = true;
      if ((found & skippable & ~filter) != 0) continue;
      name = listed.name;
      attributes = found;
      return 0;
    }
  }
};

DirWalk::DirWalk() = default;

DirWalk::~DirWalk() = default;

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  auto state = std::make_unique<State>();
  const int opened = listing::open(pattern, state->listing);
  if (opened != 0) return opened;
  state->wildcard = lastElementOf(pattern);
  state->filter = filter;
  m_state = std::move(state);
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

void DirWalk::close() { m_state.reset(); }

}  // namespace platform
