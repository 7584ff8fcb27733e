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
  const auto known = m_present.find(path);
  if (known != m_present.end()) return known->second;
  return m_present.emplace(path, platform::fileExists(path)).first->second;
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
  m_present[path] = false;
  return {};
}

platform::OpResult PreviewFileOps::place(const std::string& from, const std::string& to,
                                         bool keepSource) {
  // Every caller has just found the source: only an earlier operation of
  // the preview can have taken it away.
  const auto source = m_present.find(from);
  if (source != m_present.end() && !source->second) return {platform::ErrorNoFile};
  if (exists(to)) return {platform::ErrorFileExists};
  if (!keepSource) m_present[from] = false;
  m_present[to] = true;
  return {};
}
