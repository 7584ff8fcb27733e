#include "run/AnnouncedFiles.h"

#include <algorithm>

#include "platform/Path.h"
#include "run/Paths.h"

namespace {

// A file's byte: changed, announced, and the volume's index plus one (0
// while no listing gave the file an identity).
constexpr std::uint8_t Changed = 1;
constexpr std::uint8_t Announced = 2;
constexpr unsigned VolumeShift = 2;
constexpr std::uint8_t VolumeBits = 0xfc;
constexpr std::size_t MostVolumes = 63;
/// Every so many files that the listing gave a number one is looked at, to
/// see that the numbers are the files' own (FUSE and some overlays number
/// them otherwise).
constexpr std::size_t SampleEvery = 64;

/// The names a folder lists but as folders or links, each to be looked at.
class NamesListing final : public AnnouncedFiles::Listing {
 public:
  explicit NamesListing(const std::string& folder) {
    platform::forEachListedName(folder,
                                [this](std::string_view name) { m_names.emplace_back(name); });
    std::sort(m_names.begin(), m_names.end());
  }
  std::size_t count() const override { return m_names.size(); }
  std::string_view name(std::size_t position) const override { return m_names[position]; }
  std::uint64_t number(std::size_t) const override { return 0; }
  std::size_t positionOf(std::string_view name) const override {
    const auto found = std::lower_bound(m_names.begin(), m_names.end(), name);
    return found != m_names.end() && *found == name
               ? static_cast<std::size_t>(found - m_names.begin())
               : m_names.size();
  }

 private:
  std::vector<std::string> m_names;
};

/// Whether the numbers `listing` gives are those of the files of `folder` on
/// `volume`, by a sample of them.
bool NumbersHold(const std::string& folder, const AnnouncedFiles::Listing& listing,
                 std::uint64_t volume) {
  if (volume == 0) return false;
  std::size_t untilSample = 0;
  for (std::size_t at = 0; at < listing.count(); ++at) {
    const std::uint64_t number = listing.number(at);
    if (number == 0) continue;
    if (untilSample > 0) {
      --untilSample;
      continue;
    }
    const platform::FileIdentity now =
        platform::identityOf(JoinPath(folder, std::string(listing.name(at))));
    // A file gone since tells nothing: the next one is looked at.
    if (!now.found()) continue;
    if (now.volume != volume || now.file != number) return false;
    untilSample = SampleEvery - 1;
  }
  return true;
}

}  // namespace

void AnnouncedFiles::add(const std::string& folder, const Each& announce, const Listing* listing) {
  Folder& listed = m_folders[folder];
  listed = {};
  if (listing == nullptr) {
    listed.own = std::make_unique<NamesListing>(folder);
    listing = listed.own.get();
  }
  listed.listing = listing;
  const std::size_t count = listing->count();
  listed.files.assign(count, 0);
  const std::uint64_t folderVolume = platform::volumeOf(folder);
  listed.listedNumbers = NumbersHold(folder, *listing, folderVolume);
  if (listed.listedNumbers) listed.volumes.push_back(folderVolume);
  // Each file takes its identity from the listing, or from one look at it,
  // and is announced as it gets it.
  for (std::size_t at = 0; at < count; ++at) {
    const std::string_view name = listing->name(at);
    const std::uint64_t number = listed.listedNumbers ? listing->number(at) : 0;
    std::uint8_t volume = 1;
    if (number == 0) {
      const platform::FileIdentity now = platform::identityOf(JoinPath(folder, std::string(name)));
      if (!now.found()) continue;
      auto known = std::find(listed.volumes.begin(), listed.volumes.end(), now.volume);
      if (known == listed.volumes.end()) {
        // Past so many volumes in one folder a file is left to an intent of
        // its own.
        if (listed.volumes.size() == MostVolumes) continue;
        known = listed.volumes.insert(known, now.volume);
      }
      volume = static_cast<std::uint8_t>(known - listed.volumes.begin() + 1);
      if (listed.looked.empty()) listed.looked.assign(count, 0);
      listed.looked[at] = now.file;
    }
    listed.files[at] = static_cast<std::uint8_t>(volume << VolumeShift | Announced);
    announce(name, identity(listed, at));
  }
}

AnnouncedFiles::Folder* AnnouncedFiles::folderOf(const std::string& path, std::size_t& position,
                                                 std::size_t hint) {
  // A path in a listed folder is that folder's text, one separator and a
  // name. A run's paths come folder by folder: the last folder is tried first.
  const std::string_view whole(path);
  std::string_view name =
      m_lastFolder != nullptr ? platform::entryNameIn(whole, m_lastFolderText) : std::string_view();
  if (name.empty()) {
    const std::size_t cut = whole.rfind(platform::PathSeparator);
    if (cut == std::string_view::npos) return nullptr;
    const auto folder = m_folders.find(whole.substr(0, cut));
    if (folder == m_folders.end()) return nullptr;
    m_lastFolder = &folder->second;
    m_lastFolderText = folder->first;
    name = whole.substr(cut + 1);
  }
  const Listing& listing = *m_lastFolder->listing;
  position = hint < listing.count() && listing.name(hint) == name ? hint : listing.positionOf(name);
  return position < listing.count() ? m_lastFolder : nullptr;
}

platform::FileIdentity AnnouncedFiles::identity(const Folder& folder, std::size_t position) {
  const std::uint8_t file = folder.files[position];
  if ((file & (Changed | Announced)) != Announced) return {};
  const std::uint64_t listed = folder.listedNumbers ? folder.listing->number(position) : 0;
  return {folder.volumes[((file & VolumeBits) >> VolumeShift) - 1],
          listed != 0 ? listed : folder.looked[position], 0, 0};
}

platform::FileIdentity AnnouncedFiles::find(const std::string& path) {
  std::size_t position = 0;
  const Folder* folder = folderOf(path, position);
  return folder != nullptr ? identity(*folder, position) : platform::FileIdentity{};
}

platform::FileIdentity AnnouncedFiles::take(const std::string& path) {
  return takeListed(path, static_cast<std::size_t>(-1));
}

platform::FileIdentity AnnouncedFiles::takeListed(const std::string& path, std::size_t position) {
  Folder* folder = folderOf(path, position, position);
  if (folder == nullptr) return {};
  const platform::FileIdentity found = identity(*folder, position);
  folder->files[position] |= Changed;
  return found;
}

void AnnouncedFiles::changed(const std::string& path) {
  std::size_t position = 0;
  if (Folder* folder = folderOf(path, position)) folder->files[position] |= Changed;
}

void AnnouncedFiles::forget(const std::string& folder) {
  const auto found = m_folders.find(folder);
  if (found == m_folders.end()) return;
  if (m_lastFolder == &found->second) m_lastFolder = nullptr;
  m_folders.erase(found);
}
