#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

/// The regular files of the folders a run announced, each with the identity
/// it had when its folder was listed, until the run changes it. A folder may
/// hold a million files, so a file is known by a hash of its name and its
/// file number, sixteen bytes, in a table an eighth larger than the folder's
/// names, made at its size once; the names themselves go straight to the
/// announcement.
class AnnouncedFiles {
 public:
  /// A file of a listed folder: its name there and its identity.
  using Each = std::function<void(std::string_view name, const platform::FileIdentity&)>;

  /// Gives each name a listing of a folder holds.
  using Names = std::function<void(const std::function<void(std::string_view)>& each)>;

  /// Lists the regular files of `folder`, the folder text that the run's
  /// paths in it start with, and gives `announce` each of them that `names`
  /// gives too (the folder listed once more where it is empty), as it names
  /// it: those find() knows from now on, and no other.
  void add(const std::string& folder, const Each& announce, const Names& names = {});
  /// The identity of the file at `path` when its folder was listed (its size
  /// and time 0: unknown); not found when it was not announced or has changed
  /// since.
  platform::FileIdentity find(const std::string& path);
  /// find(), after which the file at `path` has changed: one look for both.
  platform::FileIdentity take(const std::string& path);
  /// From now on the file at `path` has changed.
  void changed(const std::string& path);

 private:
  struct File {
    /// From the top: 56 bits of the name's hash, the volume's index among
    /// the folder's plus one (6 bits, 0 for none yet), announced, changed
    /// (or its hash not unique); 0 for a free place.
    std::uint64_t key;
    std::uint64_t file;
  };
  struct Folder {
    std::vector<std::uint64_t> volumes;
    /// Each file at the place of its hash, or after it.
    std::vector<File> files;
    /// The place of the file of `hash`, or the free place it would take.
    File& placeOf(std::uint64_t hash);
    /// The file listed as `name`, if any.
    File* named(std::string_view name);
    std::uint64_t volume(const File& file) const;
  };

  /// The file at `path` among the listed ones, if any; its folder is then
  /// m_lastFolder.
  File* fileAt(const std::string& path);
  /// The identity find() gives of `file` (of m_lastFolder), if any.
  platform::FileIdentity identity(const File* file) const;

  std::map<std::string, Folder, std::less<>> m_folders;
  Folder* m_lastFolder = nullptr;
  /// m_lastFolder's key in m_folders.
  std::string_view m_lastFolderText;
};
