#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/NameStore.h"

/// The regular files of the folders a run announced, each with the identity
/// it had when its folder was listed, until the run changes it. A folder may
/// hold a million files, so its names lie in one store, and a file takes its
/// name's bytes and forty more, in blocks that grow without moving them.
class AnnouncedFiles {
 public:
  /// One folder's files, by name.
  class Folder {
   public:
    std::size_t size() const { return m_files.size(); }
    bool empty() const { return m_files.empty(); }
    std::string_view name(std::size_t i) const { return nameOf(m_files[i]); }
    const platform::FileIdentity& identity(std::size_t i) const { return m_files[i].identity; }

   private:
    friend class AnnouncedFiles;
    struct File {
      std::uint64_t place : 40;
      std::uint64_t size : 23;  // a name is never near 8 MB
      std::uint64_t changed : 1;
      platform::FileIdentity identity;
    };
    std::string_view nameOf(const File& file) const { return {m_names.at(file.place), file.size}; }

    platform::NameStore m_names;
    std::deque<File> m_files;
  };

  /// Lists the regular files of `folder`, the folder text that the run's
  /// paths in it start with.
  const Folder& add(const std::string& folder);
  /// The identity of the file at `path` when its folder was listed; null
  /// when it was not listed then or has changed since.
  const platform::FileIdentity* find(const std::string& path);
  /// From now on the file at `path` has changed.
  void changed(const std::string& path);

 private:
  /// Where the file at `path` lies among the listed ones.
  Folder::File* fileAt(const std::string& path);

  std::map<std::string, Folder, std::less<>> m_folders;
};
