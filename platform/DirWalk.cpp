// The wildcard walk over one folder: the wildcard, the order, the filter and
// the names passed over, the same on every system. The listing itself is the
// system's.

#include "platform/DirWalk.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/DirListing.h"
#include "platform/ErrorText.h"
#include "platform/NameOrder.h"
#include "platform/Wildcard.h"

namespace platform {

namespace {

/// A listed name that matches the wildcard, with the key that sorts it.
struct Sorted {
  std::u32string key;  // until the listing is sorted
  listing::ListedName listed;
};

}  // namespace

struct DirWalk::State {
  listing::ListingPtr listing;
  std::vector<Sorted> names;  // in the order folder lists show them
  std::size_t nextName = 0;
  unsigned filter = 0;
  /// Whether attributes the listing told are taken without a look.
  bool takeListed = false;
  bool anyMatched = false;
  unsigned attributes = 0;  // of the entry last reported
  /// The hashes of the listed names, sorted: the walk reports listed names
  /// alone, so only a name among them needs passing over. A run passes over
  /// every name it makes, and almost none is listed.
  std::vector<std::size_t> listedHashes;
  std::unordered_set<std::string> passedOver;

  /// Reads the whole listing once, keeping the names that match the
  /// wildcard, and sorts them.
  WalkResult list(const std::string& wildcard) {
    listing::ListedName listed;
    for (;;) {
      const WalkResult step = listing::nextName(*listing, listed);
      if (step.status == WalkStatus::NoMoreEntries) break;
      if (!step.found()) return step;
      if (wildcardMatches(wildcard.c_str(), listed.name.c_str()))
        names.push_back({ListingKey(listed.name), listed});
    }
    std::sort(names.begin(), names.end(), [](const Sorted& a, const Sorted& b) {
      return a.key != b.key ? a.key < b.key : a.listed.name < b.listed.name;
    });
    for (Sorted& sorted : names) std::u32string().swap(sorted.key);
    listedHashes.reserve(names.size());
    for (const Sorted& sorted : names)
      listedHashes.push_back(std::hash<std::string>{}(sorted.listed.name));
    std::sort(listedHashes.begin(), listedHashes.end());
    return {};
  }

  bool isListed(const std::string& name) const {
    return std::binary_search(listedHashes.begin(), listedHashes.end(),
                              std::hash<std::string>{}(name));
  }

  /// The next entry that passes the filter, looked at as it is now. The names
  /// passed over are tried before the system is asked for attributes.
  WalkResult advance(std::string& name, const Look& look) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    while (nextName < names.size()) {
      const std::size_t position = nextName++;
      const listing::ListedName& listed = names[position].listed;
      if (!passedOver.empty() && passedOver.contains(listed.name)) continue;
      unsigned found = 0;
      Looked looked = Looked::Unknown;
      if (takeListed && listed.listedAttributes != listing::ListedName::NotTold) {
        found = listed.listedAttributes;
        looked = Looked::Attributes;
      } else if (look) {
        looked = look(position, found);
      }
      if (looked == Looked::Gone) continue;
      if (looked == Looked::Unknown && !listing::attributesOf(*listing, listed, found)) continue;
      anyMatched = true;
      if ((found & skippable & ~filter) != 0) continue;
      name = listed.name;
      attributes = found;
      return {};
    }
    return WalkResult::of(WalkStatus::NoMoreEntries);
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
  state->filter = filter;
  state->takeListed = m_takeListed;
  m_state = std::move(state);
  m_result = m_state->list(lastElementOf(pattern));
  if (m_result.found()) m_result = m_state->advance(name, m_look);
  if (m_result.status == WalkStatus::NoMoreEntries && !m_state->anyMatched)
    m_result = WalkResult::of(WalkStatus::NothingMatches);
  if (!m_result.found()) m_state.reset();
  return m_result.code;
}

int DirWalk::next(std::string& name) {
  m_result =
      m_state == nullptr ? WalkResult::of(WalkStatus::NoMoreEntries)
                         : m_state->advance(name, m_look);
  return m_result.code;
}

void DirWalk::lookWith(Look look) { m_look = std::move(look); }

void DirWalk::takeListedAttributes() { m_takeListed = true; }

std::size_t DirWalk::listedCount() const { return m_state == nullptr ? 0 : m_state->names.size(); }

const std::string& DirWalk::listedName(std::size_t position) const {
  return m_state->names[position].listed.name;
}

unsigned DirWalk::attributes() const { return m_state == nullptr ? 0 : m_state->attributes; }

void DirWalk::passOver(const std::string& name) {
  if (m_state != nullptr && m_state->isListed(name)) m_state->passedOver.insert(name);
}

void DirWalk::close() { m_state.reset(); }

}  // namespace platform
