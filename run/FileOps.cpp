#include "run/FileOps.h"
#include "platform/FileCopy.h"

bool SystemFileOps::exists(const std::string& path) { return platform::fileExists(path); }

platform::OpResult SystemFileOps::copy(const std::string& from, const std::string& to) {
  return platform::copyFile(from, to);
}

platform::OpResult SystemFileOps::move(const std::string& from, const std::string& to) {
  return platform::moveFile(from, to);
}

platform::OpResult SystemFileOps::rename(const std::string& from, const std::string& to) {
  return platform::renameFile(from, to);
}

platform::OpResult SystemFileOps::remove(const std::string& path) {
  return platform::removeFile(path);
}

void SystemFileOps::setAttributes(const std::string& path, unsigned attributes, unsigned current) {
  platform::setKnownAttributes(path, attributes, current);
}

void SystemFileOps::appendTag(const std::string& path, const TID3Tag& block) {
  AppendID3Tag(path, block);
}

FileOps& SystemFiles() {
  // Holds no state: one serves every run.
  static SystemFileOps files;
  return files;
}

bool PreviewFileOps::exists(const std::string& path) { return entryAt(path) == Entry::File; }

platform::OpResult PreviewFileOps::copy(const std::string& from, const std::string& to) {
  return place(from, to, true);
}

platform::OpResult PreviewFileOps::move(const std::string& from, const std::string& to) {
  return place(from, to, false);
}

platform::OpResult PreviewFileOps::rename(const std::string& from, const std::string& to) {
  return place(from, to, false);
}

platform::OpResult PreviewFileOps::remove(const std::string& path) {
  if (!exists(path)) return {platform::ErrorNoFile};
  m_entries[path] = Entry::None;
  return {};
}

PreviewFileOps::Entry PreviewFileOps::entryAt(const std::string& path) {
  const auto known = m_entries.find(path);
  if (known != m_entries.end()) return known->second;
  // Most paths asked about are free: one lookup says so.
  const Entry entry = platform::storedName(path).empty() ? Entry::None
                      : platform::fileExists(path)       ? Entry::File
                                                         : Entry::Other;
  return m_entries.emplace(path, entry).first->second;
}

platform::OpResult PreviewFileOps::place(const std::string& from, const std::string& to,
                                         bool keepSource) {
  // Every caller has just found the source: only an earlier operation of
  // the preview can have taken it away.
  const auto source = m_entries.find(from);
  if (source != m_entries.end() && source->second != Entry::File) return {platform::ErrorNoFile};
  // The code the real operation gives for a taken name.
  if (entryAt(to) != Entry::None)
    return {keepSource ? platform::ErrorFileExists : platform::ErrorAlreadyExists};
  if (!keepSource) m_entries[from] = Entry::None;
  m_entries[to] = Entry::File;
  return {};
}
