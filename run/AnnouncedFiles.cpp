#include "run/AnnouncedFiles.h"

#include <algorithm>

namespace {

// The low byte of a key: changed, announced, and the volume's index.
constexpr std::uint64_t Changed = 1;
constexpr std::uint64_t Announced = 2;
constexpr unsigned VolumeShift = 2;
constexpr std::uint64_t MostVolumes = 64;
constexpr std::uint64_t HashBits = ~std::uint64_t{0xff};

std::uint64_t HashOf(std::string_view name) {
  return static_cast<std::uint64_t>(std::hash<std::string_view>{}(name)) & HashBits;
}

}  // namespace

void AnnouncedFiles::add(const std::string& folder, const Each& announce, const Names& names) {
  Folder& listed = m_folders[folder];
  listed = {};
  const auto put = [&listed](std::string_view name, const platform::FileIdentity& identity) {
    auto volume = std::find(listed.volumes.begin(), listed.volumes.end(), identity.volume);
    if (volume == listed.volumes.end()) {
      // Past so many volumes in one folder a file is left to an intent of
      // its own.
      if (listed.volumes.size() == MostVolumes) return;
      volume = listed.volumes.insert(volume, identity.volume);
    }
    const auto index = static_cast<std::uint64_t>(volume - listed.volumes.begin());
    listed.files.push_back({HashOf(name) | index << VolumeShift, identity.file});
  };
  // Listed twice, so that no name is kept here: once for the identities, once
  // for the names of the announcement (a walk's listing, where there is one),
  // which names only the files both listings give; only those find() knows.
  if (!platform::forEachListedFileIn(folder, put)) {
    listed = {};
    platform::forEachFileIn(folder, put);
  }
  std::sort(listed.files.begin(), listed.files.end(),
            [](const File& a, const File& b) { return a.key < b.key; });
  // A hash that two names share tells neither.
  for (std::size_t i = 1; i < listed.files.size(); ++i) {
    if ((listed.files[i].key & HashBits) != (listed.files[i - 1].key & HashBits)) continue;
    listed.files[i].key |= Changed;
    listed.files[i - 1].key |= Changed;
  }
  // The second listing gives names alone: each takes its identity from the
  // first, so a file is looked at once at most.
  const auto take = [&listed, &announce](std::string_view name) {
    File* file = listed.named(name);
    if (file == nullptr || (file->key & (Changed | Announced)) != 0) return;
    file->key |= Announced;
    announce(name, {listed.volume(*file), file->file, 0, 0});
  };
  if (names)
    names(take);
  else
    platform::forEachListedName(folder, take);
}

AnnouncedFiles::File* AnnouncedFiles::Folder::named(std::string_view name) {
  const std::uint64_t hash = HashOf(name);
  // The keys are hashes, spread evenly over their range, so where a key lies
  // is guessed from its value: a few guesses find it where a halving search
  // takes a look per halving. A guess that does not halve the range is
  // followed by a halving, so no spread of keys takes more than twice the
  // looks of a halving search.
  std::size_t low = 0;
  std::size_t high = files.size();
  // Every key in [low, high) lies in [lowest, highest], and so does `hash`.
  std::uint64_t lowest = 0;
  std::uint64_t highest = HashBits;
  bool guess = true;
  while (high - low > 4) {
    const std::size_t range = high - low;
    std::size_t at = low + range / 2;
    if (guess && highest > lowest) {
      const double share =
          static_cast<double>(hash - lowest) / static_cast<double>(highest - lowest);
      at = std::min(high - 1, low + static_cast<std::size_t>(share * static_cast<double>(range)));
    }
    const std::uint64_t key = files[at].key & HashBits;
    if (key == hash) return &files[at];
    if (key < hash) {
      low = at + 1;
      lowest = key;
    } else {
      high = at;
      highest = key;
    }
    guess = !guess || high - low <= range / 2;
  }
  for (; low < high; ++low) {
    const std::uint64_t key = files[low].key & HashBits;
    if (key == hash) return &files[low];
    if (key > hash) break;
  }
  return nullptr;
}

std::uint64_t AnnouncedFiles::Folder::volume(const File& file) const {
  return volumes[file.key >> VolumeShift & (MostVolumes - 1)];
}

AnnouncedFiles::File* AnnouncedFiles::fileAt(const std::string& path) {
  // A path in a listed folder is that folder's text, one separator and a
  // name. A run's paths come folder by folder: the last folder is tried first.
  const std::string_view whole(path);
  if (m_lastFolder != nullptr) {
    const std::string_view folder = m_lastFolderText;
    if (whole.size() > folder.size() && whole[folder.size()] == platform::PathSeparator &&
        whole.substr(0, folder.size()) == folder &&
        whole.find(platform::PathSeparator, folder.size() + 1) == std::string_view::npos)
      return m_lastFolder->named(whole.substr(folder.size() + 1));
  }
  const std::size_t cut = whole.rfind(platform::PathSeparator);
  if (cut == std::string_view::npos) return nullptr;
  const auto folder = m_folders.find(whole.substr(0, cut));
  if (folder == m_folders.end()) return nullptr;
  m_lastFolder = &folder->second;
  m_lastFolderText = folder->first;
  return folder->second.named(whole.substr(cut + 1));
}

platform::FileIdentity AnnouncedFiles::identity(const File* file) const {
  if (file == nullptr || (file->key & (Changed | Announced)) != Announced) return {};
  return {m_lastFolder->volume(*file), file->file, 0, 0};
}

platform::FileIdentity AnnouncedFiles::find(const std::string& path) {
  return identity(fileAt(path));
}

platform::FileIdentity AnnouncedFiles::take(const std::string& path) {
  File* file = fileAt(path);
  const platform::FileIdentity found = identity(file);
  if (file != nullptr) file->key |= Changed;
  return found;
}

void AnnouncedFiles::changed(const std::string& path) {
  if (File* file = fileAt(path)) file->key |= Changed;
}
