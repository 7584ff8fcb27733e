#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

/// The regular files of the folders a run announced, each with the identity
/// it had when its folder was listed, until the run changes it. A folder may
/// hold a million files: a file is known by its place in the folder's
/// listing, which keeps its name and the file number it listed, and costs
/// one byte here; the names go straight to the announcement.
class AnnouncedFiles {
 public:
  /// A file of a listed folder: its name there and its identity.
  using Each = std::function<void(std::string_view name, const platform::FileIdentity&)>;

  /// A folder's names as one listing gave them, in an order it can search.
  class Listing {
   public:
    virtual ~Listing() = default;
    virtual std::size_t count() const = 0;
    virtual std::string_view name(std::size_t position) const = 0;
    /// The file number the listing gave the name at `position` where it
    /// listed a regular file; 0 where the file is to be looked at.
    virtual std::uint64_t number(std::size_t position) const = 0;
    /// The position of `name`; count() when it is not listed.
    virtual std::size_t positionOf(std::string_view name) const = 0;
  };

  /// Gives `announce` each regular file of `folder`, the folder text that
  /// the run's paths in it start with, that `listing` names, as it names it:
  /// those find() knows from now on, and no other. The identity is the one
  /// the listing gave, where a sample of its files shows its numbers to be
  /// the files' own; otherwise, and where it gave none, each file is looked
  /// at. Without `listing` the folder is listed here. `listing` is used
  /// until the folder is added again or forget() is told of it.
  void add(const std::string& folder, const Each& announce, const Listing* listing = nullptr);
  /// The identity of the file at `path` when its folder was listed (its size
  /// and time 0: unknown); not found when it was not announced or has changed
  /// since.
  platform::FileIdentity find(const std::string& path);
  /// find(), after which the file at `path` has changed: one look for both.
  platform::FileIdentity take(const std::string& path);
  /// take() of a path whose name its folder's listing gives at `position`
  /// (where it does not, take()): no search.
  platform::FileIdentity takeListed(const std::string& path, std::size_t position);
  /// From now on the file at `path` has changed.
  void changed(const std::string& path);
  /// The listing of `folder` is gone: none of its files is known any longer.
  void forget(const std::string& folder);

 private:
  struct Folder {
    const Listing* listing = nullptr;
    /// The listing made here, where none was given.
    std::unique_ptr<Listing> own;
    /// Whether the listing's numbers are the files' own.
    bool listedNumbers = false;
    std::vector<std::uint64_t> volumes;
    /// By position: the volume's index among `volumes` plus one (6 bits,
    /// 0 for none), announced, changed.
    std::vector<std::uint8_t> files;
    /// By position, where any file was looked at: the number found.
    std::vector<std::uint64_t> looked;
  };

  /// The folder of `path` among the listed ones and the position there of
  /// its name (none when `path` names no file of a listed folder).
  Folder* folderOf(const std::string& path, std::size_t& position,
                   std::size_t hint = static_cast<std::size_t>(-1));
  /// The identity find() gives of the file at `position` of `folder`.
  static platform::FileIdentity identity(const Folder& folder, std::size_t position);

  std::map<std::string, Folder, std::less<>> m_folders;
  Folder* m_lastFolder = nullptr;
  /// m_lastFolder's key in m_folders.
  std::string_view m_lastFolderText;
};
