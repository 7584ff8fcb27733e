#include "run/AnnouncedFiles.h"

#include <algorithm>

namespace {

// The low byte of a key: changed, announced, and the volume's index plus one
// (0 while no listing gave the file an identity).
constexpr std::uint64_t Changed = 1;
constexpr std::uint64_t Announced = 2;
constexpr unsigned VolumeShift = 2;
constexpr std::uint64_t VolumeBits = 0xfc;
constexpr std::uint64_t MostVolumes = 63;
constexpr std::uint64_t HashBits = ~std::uint64_t{0xff};

/// Never 0, which marks a free place of the table.
std::uint64_t HashOf(std::string_view name) {
  const std::uint64_t hash =
      static_cast<std::uint64_t>(std::hash<std::string_view>{}(name)) & HashBits;
  return hash != 0 ? hash : ~HashBits + 1;
}

}  // namespace

void AnnouncedFiles::add(const std::string& folder, const Each& announce, const Names& names) {
  Folder& listed = m_folders[folder];
  listed = {};
  const Names& given = names ? names : Names([&folder](const std::function<void(std::string_view)>& each) {
    platform::forEachListedName(folder, each);
  });
  // The names first, each at its hash's place; then the identities of those
  // among the files the folder lists; then the announcement, of the names
  // that have one. So no name is kept here, and only the files both listings
  // give are announced, and known.
  std::size_t count = 0;
  given([&count](std::string_view) { ++count; });
  // A table an eighth larger than its names: a few looks find each.
  listed.files.assign(count + count / 8 + 1, File{0, 0});
  std::size_t held = 0;
  given([&listed, &held](std::string_view name) {
    const std::uint64_t hash = HashOf(name);
    File& place = listed.placeOf(hash);
    if (place.key != 0) {
      // A hash that two names share tells neither.
      place.key |= Changed;
      return;
    }
    // A folder that gained names since it was counted leaves them unknown.
    if (held + 1 == listed.files.size()) return;
    place.key = hash;
    ++held;
  });
  const auto put = [&listed](std::string_view name, const platform::FileIdentity& identity) {
    File* file = listed.named(name);
    if (file == nullptr) return;
    if ((file->key & VolumeBits) != 0) {
      file->key |= Changed;
      return;
    }
    auto volume = std::find(listed.volumes.begin(), listed.volumes.end(), identity.volume);
    if (volume == listed.volumes.end()) {
      // Past so many volumes in one folder a file is left to an intent of
      // its own.
      if (listed.volumes.size() == MostVolumes) return;
      volume = listed.volumes.insert(volume, identity.volume);
    }
    const auto index = static_cast<std::uint64_t>(volume - listed.volumes.begin());
    file->key |= (index + 1) << VolumeShift;
    file->file = identity.file;
  };
  if (!platform::forEachListedFileIn(folder, put)) {
    listed.volumes.clear();
    for (File& file : listed.files) file.key &= ~VolumeBits;
    platform::forEachFileIn(folder, put);
  }
  // Each name takes its identity from the listing, so a file is looked at
  // once at most.
  given([&listed, &announce](std::string_view name) {
    File* file = listed.named(name);
    if (file == nullptr || (file->key & (Changed | Announced)) != 0 ||
        (file->key & VolumeBits) == 0)
      return;
    file->key |= Announced;
    announce(name, {listed.volume(*file), file->file, 0, 0});
  });
}

AnnouncedFiles::File& AnnouncedFiles::Folder::placeOf(std::uint64_t hash) {
  // Open addressing: a file lies at its hash's place or after it, before the
  // next free place, of which there is always one.
  const auto size = static_cast<std::uint64_t>(files.size());
  std::size_t at = static_cast<std::size_t>(((hash >> 32) * size) >> 32);
  while (files[at].key != 0 && (files[at].key & HashBits) != hash)
    at = at + 1 == files.size() ? 0 : at + 1;
  return files[at];
}

AnnouncedFiles::File* AnnouncedFiles::Folder::named(std::string_view name) {
  if (files.empty()) return nullptr;
  File& place = placeOf(HashOf(name));
  return place.key != 0 ? &place : nullptr;
}

std::uint64_t AnnouncedFiles::Folder::volume(const File& file) const {
  return volumes[((file.key & VolumeBits) >> VolumeShift) - 1];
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
