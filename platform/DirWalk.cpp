// The wildcard walk over one folder: the wildcard, the order, the filter and
// the names passed over, the same on every system. The listing itself is the
// system's.

#include "platform/DirWalk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/DirListing.h"
#include "platform/ErrorText.h"
#include "platform/NameOrder.h"
#include "platform/NameStore.h"
#include "platform/Wildcard.h"

namespace platform {

namespace {

/// Where a listed name lies in the walk's store of names, and what the
/// listing told of it: sixteen bytes a name, however many the folder holds.
struct Listed {
  std::uint64_t place : 40;      // in the store
  std::uint64_t size : 16;       // a name is at most a few hundred bytes
  std::uint64_t folder : 1;      // listed as a directory
  std::uint64_t told : 1;        // the listing told the attributes below
  std::uint64_t attributes : 6;  // as the listing told them
  std::uint64_t number;          // of a regular file, as the listing told it
};

/// The two bits of a name's hash in a filter of `bits` bits (a power of two).
struct FilterBits {
  std::size_t first;
  std::size_t second;
};
FilterBits filterBitsOf(std::string_view name, std::size_t bits) {
  const std::uint64_t hash = std::hash<std::string_view>{}(name);
  return {static_cast<std::size_t>(hash & (bits - 1)),
          static_cast<std::size_t>(std::rotl(hash * 0x9E3779B97F4A7C15u, 32) & (bits - 1))};
}

}  // namespace

struct DirWalk::State {
  listing::ListingPtr listing;
  /// The matching names: no string, key or allocation of its own for any
  /// of them.
  NameStore store;
  /// In the order folder lists show them; a deque, as it grows without
  /// moving what it holds.
  std::deque<Listed> names;
  std::size_t nextName = 0;
  unsigned filter = 0;
  /// Whether attributes the listing told are taken without a look.
  bool takeListed = false;
  bool anyMatched = false;
  unsigned attributes = 0;  // of the entry last reported
  std::unordered_set<std::string> passedOver;
  /// Two bits of each listed name's hash, about eight bits a name: a name
  /// with either bit clear was not listed, which is known without a search
  /// in the listing's order.
  std::vector<std::uint64_t> listedBits = {0};

  void setBit(std::size_t bit) { listedBits[bit / 64] |= std::uint64_t{1} << (bit % 64); }
  bool bitSet(std::size_t bit) const { return (listedBits[bit / 64] >> (bit % 64) & 1) != 0; }

  std::string_view nameOf(const Listed& listed) const {
    return {store.at(listed.place), listed.size};
  }

  /// Reads the whole listing once, keeping the names that match the
  /// wildcard, and sorts them.
  WalkResult list(const std::string& wildcard) {
    listing::ListedName listed;
    for (;;) {
      const WalkResult step = listing::nextName(*listing, listed);
      if (step.status == WalkStatus::NoMoreEntries) break;
      if (!step.found()) return step;
      if (!wildcardMatches(wildcard.c_str(), listed.name.c_str())) continue;
      const bool told = listed.listedAttributes != listing::ListedName::NotTold;
      names.push_back({store.add(listed.name), listed.name.size(),
                       listed.listedKind == AttrDirectory, told,
                       told ? listed.listedAttributes & AttrAll : 0, listed.number});
    }
    // Names are compared where they lie, so the sort moves eight bytes a name.
    std::sort(names.begin(), names.end(), [this](const Listed& a, const Listed& b) {
      return ListedBefore(nameOf(a), nameOf(b));
    });
    listedBits.assign(std::bit_ceil(std::max<std::size_t>(names.size() / 8, 1)), 0);
    for (const Listed& listed : names) {
      const FilterBits bits = filterBitsOf(nameOf(listed), listedBits.size() * 64);
      setBit(bits.first);
      setBit(bits.second);
    }
    return {};
  }

  /// Whether the folder listed `name`: the walk reports listed names alone,
  /// so only a name among them needs passing over. A run passes over every
  /// name it makes, and almost none is listed: most are told by their bits.
  bool isListed(const std::string& name) const {
    const FilterBits bits = filterBitsOf(name, listedBits.size() * 64);
    if (!bitSet(bits.first) || !bitSet(bits.second)) return false;
    return positionOf(name) != names.size();
  }

  /// The position of `name` in the listing; names.size() when not listed.
  std::size_t positionOf(std::string_view name) const {
    // The order tells apart any two names that differ.
    const auto found = std::lower_bound(names.begin(), names.end(), name,
                                        [this](const Listed& listed, std::string_view wanted) {
                                          return ListedBefore(nameOf(listed), wanted);
                                        });
    return found != names.end() && nameOf(*found) == name
               ? static_cast<std::size_t>(found - names.begin())
               : names.size();
  }

  /// The next entry that passes the filter, looked at as it is now. The names
  /// passed over are tried before the system is asked for attributes.
  WalkResult advance(std::string& name, const Look& look) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    while (nextName < names.size()) {
      const std::size_t position = nextName++;
      const Listed& listed = names[position];
      const char* listedName = store.at(listed.place);
      if (!passedOver.empty() && passedOver.contains(listedName)) continue;
      unsigned found = 0;
      Looked looked = Looked::Unknown;
      if (takeListed && listed.told) {
        found = listed.attributes;
        looked = Looked::Attributes;
      } else if (look) {
        looked = look(position, found);
      }
      if (looked == Looked::Gone) continue;
      if (looked == Looked::Unknown &&
          !listing::attributesOf(*listing, listedName, listed.folder ? AttrDirectory : AttrArchive,
                                 found))
        continue;
      anyMatched = true;
      if ((found & skippable & ~filter) != 0) continue;
      name.assign(nameOf(listed));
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
  m_state = std::move(state);
  m_result = m_state->list(lastElementOf(pattern));
  begin(filter, name);
  return m_result.code;
}

int DirWalk::again(const std::string& pattern, unsigned filter, std::string& name) {
  if (m_state == nullptr) return first(pattern, filter, name);
  m_state->nextName = 0;
  m_state->anyMatched = false;
  m_result = {};
  begin(filter, name);
  return m_result.code;
}

void DirWalk::begin(unsigned filter, std::string& name) {
  m_state->filter = filter;
  m_state->takeListed = m_takeListed;
  if (m_result.found()) m_result = m_state->advance(name, m_look);
  if (m_result.status == WalkStatus::NoMoreEntries && !m_state->anyMatched)
    m_result = WalkResult::of(WalkStatus::NothingMatches);
  if (!m_result.found()) m_state.reset();
}

int DirWalk::next(std::string& name) {
  m_result =
      m_state == nullptr ? WalkResult::of(WalkStatus::NoMoreEntries)
                         : m_state->advance(name, m_look);
  return m_result.code;
}

void DirWalk::lookWith(Look look) { m_look = std::move(look); }

void DirWalk::takeListedAttributes(bool take) { m_takeListed = take; }

std::size_t DirWalk::listedCount() const { return m_state == nullptr ? 0 : m_state->names.size(); }

std::string_view DirWalk::listedName(std::size_t position) const {
  return m_state->nameOf(m_state->names[position]);
}

std::uint64_t DirWalk::listedNumber(std::size_t position) const {
  return m_state->names[position].number;
}

std::size_t DirWalk::positionOf(std::string_view name) const {
  return m_state == nullptr ? 0 : m_state->positionOf(name);
}

std::size_t DirWalk::position() const { return m_state == nullptr ? 0 : m_state->nextName - 1; }

std::intptr_t DirWalk::folderHandle() const {
  return m_state == nullptr ? -1 : listing::folderHandle(*m_state->listing);
}

unsigned DirWalk::attributes() const { return m_state == nullptr ? 0 : m_state->attributes; }

void DirWalk::passOver(const std::string& name) {
  if (m_state != nullptr && m_state->isListed(name)) m_state->passedOver.insert(name);
}

void DirWalk::close() { m_state.reset(); }

}  // namespace platform
