// The wildcard walk over one folder: the wildcard, the filter and the names
// passed over, the same on every system. The listing itself is the system's.

#include "platform/DirWalk.h"

#include <unordered_set>

#include "platform/DirListing.h"
#include "platform/ErrorText.h"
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
  WalkResult advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    for (;;) {
      const WalkResult step = listing::nextName(*listing, listed);
      if (!step.found()) return step;
      if (!wildcardMatches(wildcard.c_str(), listed.name.c_str())) continue;
      if (!passedOver.empty() && passedOver.contains(listed.name)) continue;
      unsigned found = 0;
      if (!listing::attributesOf(*listing, listed, found)) continue;
      anyMatched = true;
      if ((found & skippable & ~filter) != 0) continue;
      name = listed.name;
      attributes = found;
      return {};
    }
  }
};

WalkResult WalkResult::of(WalkStatus status) {
  switch (status) {
    case WalkStatus::Found:
      return {status, 0};
    case WalkStatus::NothingMatches:
      return {status, WalkNothingMatches};
    case WalkStatus::FolderMissing:
      return {status, WalkFolderMissing};
    case WalkStatus::NoMoreEntries:
      return {status, WalkNoMoreEntries};
    case WalkStatus::Failed:
      break;
  }
  return failed(0);
}

int WalkResult::systemError() const {
  if (cause != 0) return cause;
  return status == WalkStatus::Failed ? code : walkSystemError(code);
}

DirWalk::DirWalk() = default;

DirWalk::~DirWalk() = default;

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  auto state = std::make_unique<State>();
  m_result = listing::open(pattern, state->listing);
  if (!m_result.found()) return m_result.code;
  state->wildcard = lastElementOf(pattern);
  state->filter = filter;
  m_state = std::move(state);
  m_result = m_state->advance(name);
  if (m_result.status == WalkStatus::NoMoreEntries && !m_state->anyMatched)
    m_result = WalkResult::of(WalkStatus::NothingMatches);
  if (!m_result.found()) m_state.reset();
  return m_result.code;
}

int DirWalk::next(std::string& name) {
  m_result =
      m_state == nullptr ? WalkResult::of(WalkStatus::NoMoreEntries) : m_state->advance(name);
  return m_result.code;
}

unsigned DirWalk::attributes() const { return m_state == nullptr ? 0 : m_state->attributes; }

void DirWalk::passOver(const std::string& name) {
  if (m_state != nullptr) m_state->passedOver.insert(name);
}

void DirWalk::close() { m_state.reset(); }

}  // namespace platform
