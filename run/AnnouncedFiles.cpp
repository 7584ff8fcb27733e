#include "run/AnnouncedFiles.h"

#include <algorithm>

const AnnouncedFiles::Folder& AnnouncedFiles::add(const std::string& folder) {
  Folder& files = m_folders[folder];
  files = {};
  const auto put = [&files](std::string_view name, const platform::FileIdentity& identity) {
    files.m_files.push_back({files.m_names.size(), name.size(), false, identity});
    files.m_names.append(name);
  };
  if (!platform::forEachListedFileIn(folder, put)) {
    files = {};
    platform::forEachFileIn(folder, put);
  }
  std::sort(files.m_files.begin(), files.m_files.end(),
            [&files](const Folder::File& a, const Folder::File& b) {
              return std::string_view(files.m_names).substr(a.offset, a.size) <
                     std::string_view(files.m_names).substr(b.offset, b.size);
            });
  return files;
}

AnnouncedFiles::Folder::File* AnnouncedFiles::fileAt(const std::string& path) {
  // A path in a listed folder is that folder's text, one separator and a name.
  const std::size_t cut = path.rfind(platform::PathSeparator);
  if (cut == std::string::npos) return nullptr;
  const auto folder = m_folders.find(std::string_view(path).substr(0, cut));
  if (folder == m_folders.end()) return nullptr;
  Folder& files = folder->second;
  const std::string_view name = std::string_view(path).substr(cut + 1);
  const std::string_view names = files.m_names;
  const auto found = std::lower_bound(
      files.m_files.begin(), files.m_files.end(), name,
      [names](const Folder::File& file, std::string_view wanted) {
        return names.substr(file.offset, file.size) < wanted;
      });
  if (found == files.m_files.end() || names.substr(found->offset, found->size) != name)
    return nullptr;
  return &*found;
}

const platform::FileIdentity* AnnouncedFiles::find(const std::string& path) {
  const Folder::File* file = fileAt(path);
  return file == nullptr || file->changed ? nullptr : &file->identity;
}

void AnnouncedFiles::changed(const std::string& path) {
  if (Folder::File* file = fileAt(path)) file->changed = true;
}
