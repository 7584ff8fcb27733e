#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

/// The regular files of the folders a run announced, each with the identity
/// it had when its folder was listed, until the run changes it. A folder may
/// hold a million files, so its names lie in one buffer and a file takes its
/// name's bytes and forty more.
class AnnouncedFiles {
 public:
  /// One folder's files, by name.
  class Folder {
   public:
    std::size_t size() const { return m_files.size(); }
    bool empty() const { return m_files.empty(); }
    std::string_view name(std::size_t i) const {
      return {m_names.data() + m_files[i].offset, m_files[i].size};
    }
    const platform::FileIdentity& identity(std::size_t i) const { return m_files[i].identity; }

   private:
    friend class AnnouncedFiles;
    struct File {
      std::uint64_t offset : 40;
      std::uint64_t size : 23;  // a name is never near 8 MB
      std::uint64_t changed : 1;
      platform::FileIdentity identity;
    };
    std::string m_names;
    std::vector<File> m_files;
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
