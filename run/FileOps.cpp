#include "run/FileOps.h"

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

void SystemFileOps::setAttributes(const std::string& path, unsigned attributes) {
  platform::setAttributes(path, attributes);
}

void SystemFileOps::appendTag(const std::string& path, const TID3Tag& block) {
  AppendID3Tag(path, block);
}

FileOps& SystemFiles() {
  // Holds no state: one serves every run.
  static SystemFileOps files;
  return files;
}

bool PreviewFileOps::exists(const std::string& path) {
  const auto changed = m_changed.find(path);
  return changed != m_changed.end() ? changed->second : platform::fileExists(path);
}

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
  m_changed[path] = false;
  return {};
}

platform::OpResult PreviewFileOps::place(const std::string& from, const std::string& to,
                                         bool keepSource) {
  if (!exists(from)) return {platform::ErrorNoFile};
  if (exists(to)) return {platform::ErrorFileExists};
  if (!keepSource) m_changed[from] = false;
  m_changed[to] = true;
  return {};
}
