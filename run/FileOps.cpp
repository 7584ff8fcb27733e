/*
 * Carries out a run's file operations on the disk, or plays them on a map of paths for a preview.
 * The system side goes by path through the platform calls, or through m_held, which holding()
 * points at the run's folder and which later renames, attribute changes and tag appends go
 * through. The preview side looks a path up on disk once, then lets its own entries answer, so
 * later steps see what earlier ones would have done. Deletions of copies first check identity and
 * contents or times. Typed tags are prepared as a frame that copyFramed() puts in while it makes
 * the new file.
 */
#include "run/FileOps.h"

#include <cstring>
#include <memory>

#include "core/ID3v2Frames.h"
#include "core/ID3v2Tag.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "run/Paths.h"

namespace {

// The one surplus HoldsCopyOf() accepts at the end of a copy, and how far it reads the copy ahead
// of the source.
constexpr std::size_t BlockSize = 128;

/// Reads up to n bytes, as many as there are.
std::int64_t ReadFull(platform::File& file, char* buffer, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    // A read may give fewer bytes than asked for, so only a read of 0 counts as the end. A result
    // below n therefore tells the callers that the file ended there.
    const std::int64_t part = file.read(buffer + got, n - got);
    if (part < 0) return -1;
    if (part == 0) break;
    got += static_cast<std::size_t>(part);
  }
  return static_cast<std::int64_t>(got);
}

}  // namespace

// Compares piece by piece and stops at the first difference; a file that cannot be opened or read
// counts as no copy. With a source of 200 bytes and a copy of 328, the first round compares 200
// bytes and leaves 128 ahead. The next round reads 0 from the source and ends the loop, and those
// 128 bytes must then be a block starting with "TAG".
bool HoldsCopyOf(const std::string& copy, const std::string& source, bool tagged) {
  platform::File a;
  platform::File b;
  if (!a.open(copy, platform::File::Mode::Read) || !b.open(source, platform::File::Mode::Read))
    return false;
  constexpr std::size_t Piece = 1 << 20;
  const auto mine = std::make_unique_for_overwrite<char[]>(Piece + BlockSize);
  const auto theirs = std::make_unique_for_overwrite<char[]>(Piece);
  // The copy is read one tag block ahead, so that what is left of it when the
  // source ends is the block a run may have appended.
  std::int64_t ahead = ReadFull(a, mine.get(), BlockSize);
  if (ahead < 0) return false;
  for (;;) {
    const std::int64_t got = ReadFull(b, theirs.get(), Piece);
    if (got < 0) return false;
    // Asking for no more than the source gave keeps `ahead` from growing beyond BlockSize, so the
    // buffer of Piece + BlockSize always suffices.
    const std::int64_t more = ReadFull(a, mine.get() + ahead, static_cast<std::size_t>(got));
    if (more < 0) return false;
    const std::int64_t held = ahead + more;
    // Fewer bytes held than the source gave means the copy is the shorter file. This test must
    // come before memcmp, which would otherwise compare bytes that were never read.
    if (held < got || std::memcmp(mine.get(), theirs.get(), static_cast<std::size_t>(got)) != 0)
      return false;
    ahead = held - got;
    // The ranges overlap when the source's piece is shorter than what is ahead, hence memmove.
    std::memmove(mine.get(), mine.get() + got, static_cast<std::size_t>(ahead));
    if (got == 0) break;
  }
  // Nothing after the source's bytes, or exactly one tag block.
  if (ahead == 0) return true;
  // `ahead` is at most 128 even when the copy goes on, so one more read has to show that the file
  // ends here.
  char extra = 0;
  return tagged && ahead == static_cast<std::int64_t>(BlockSize) && ReadFull(a, &extra, 1) == 0 &&
         std::memcmp(mine.get(), "TAG", 3) == 0;
}

// Being the same file is not enough: one written to in place keeps its identity, but its size or
// time tells.
bool StillAsMade(const platform::FileIdentity& now, const platform::FileIdentity& made) {
  return now.sameFile(made) && now.size == made.size && now.modified == made.modified;
}

bool SystemFileOps::exists(const std::string& path) { return m_held.fileExists(path); }

platform::OpResult SystemFileOps::copy(const std::string& from, const std::string& to) {
  return platform::copyFile(from, to);
}

platform::OpResult SystemFileOps::copyReady(const std::string& from, const std::string& to,
                                            platform::ReadyCopy& ready) {
  // A copy made ahead counts only for the very path it was made for. When the user has typed
  // another name, the file is copied afresh.
  return ready.madeFor(to) ? ready.place(to) : copy(from, to);
}

platform::OpResult SystemFileOps::move(const std::string& from, const std::string& to) {
  return platform::moveFile(from, to);
}

platform::OpResult SystemFileOps::moveReady(const std::string& from, const std::string& to,
                                            platform::ReadyCopy& ready) {
  return ready.madeFor(to) ? ready.placeMoving(from, to) : move(from, to);
}

platform::OpResult SystemFileOps::rename(const std::string& from, const std::string& to) {
  return m_held.rename(from, to);
}

platform::OpResult SystemFileOps::remove(const std::string& path) {
  return platform::removeFile(path);
}

platform::OpResult SystemFileOps::removeCopy(const std::string& path,
                                             const platform::FileIdentity& identity,
                                             const std::string& source, bool tagged) {
  return platform::removeFileIfItIs(path, identity, [&](const std::string& aside) {
    // A path that leads to the source itself would pass the content comparison, and removing it
    // would take the original, so that is ruled out first.
    return !platform::sameFile(aside, source) && HoldsCopyOf(aside, source, tagged);
  });
}

platform::OpResult SystemFileOps::removeMade(const std::string& path,
                                             const platform::FileIdentity& made,
                                             const std::string& source) {
  return platform::removeFileIfItIs(path, made, [&](const std::string& aside) {
    // No contents are compared here: size and time, taken again under the name the file has at
    // this moment, stand for them.
    return !platform::sameFile(aside, source) && StillAsMade(platform::identityOf(aside), made);
  });
}

void SystemFileOps::setAttributes(const std::string& path, unsigned attributes, unsigned current) {
  m_held.setKnownAttributes(path, attributes, current);
}

void SystemFileOps::holding(const std::string& folder, std::intptr_t handle) {
  m_held.hold(FolderOfEntries(folder), handle);
}

void SystemFileOps::appendTag(const std::string& path, const TID3Tag& block) {
  std::string name;
  platform::File file;
  if (file.openIn(m_held.nameIn(path, name), name, path, platform::File::Mode::Write))
    AppendID3Tag(file, block);
}

platform::OpResult SystemFileOps::copyFramed(const std::string& from, const std::string& to,
                                             const platform::CopyFrame& frame, bool keepSource,
                                             bool) {
  // Made by path: not once the path leads to another folder than the run's.
  if (!m_held.reaches(from)) return {platform::ErrorNoFile};
  return platform::copyFramed(from, to, frame, keepSource);
}

std::optional<TypedTagFrame> FrameForTypedTag(const std::string& source, const TagTexts& texts,
                                              const TID3Tag& block) {
  // With no folder held (-1), the path serves as the name too.
  return FrameForTypedTagIn(-1, source, source, texts, block);
}

// Builds what replaces the old tag at the front and what follows at the end. For a file that
// starts with a 2000-byte tag, `head` is the newly rendered tag, `skip` is 2000 and `tail` is the
// block. Without a result, the callers make the file unframed and append the block afterwards.
std::optional<TypedTagFrame> FrameForTypedTagIn(std::intptr_t folder, const std::string& name,
                                                const std::string& source, const TagTexts& texts,
                                                const TID3Tag& block) {
  if (BlockHolds(texts) || !ID3v2Available()) return std::nullopt;
  platform::File file;
  if (!file.openIn(folder, name, source, platform::File::Mode::Read)) return std::nullopt;
  std::string old(ID3v2HeaderSize, '\0');
  std::size_t size = 0;
  // A file shorter than a header leaves `size` at 0, so it is treated as having no old tag.
  if (ReadFull(file, old.data(), old.size()) == static_cast<std::int64_t>(old.size())) {
    size = ID3v2TagSize(old);
    // A tag that claims more than the file holds is no tag of this file.
    if (static_cast<std::int64_t>(size) > file.size()) size = 0;
  }
  if (size > MaxWholeTagBytes) return std::nullopt;
  // Keeps the header already read and makes room for the rest of the tag behind it; at size 0 it
  // drops the bytes read, which were not a tag.
  old.resize(size);
  if (size > ID3v2HeaderSize &&
      ReadFull(file, old.data() + ID3v2HeaderSize, size - ID3v2HeaderSize) !=
          static_cast<std::int64_t>(size - ID3v2HeaderSize))
    return std::nullopt;
  // An old tag whose frames cannot all be carried over stays as it is, and
  // the texts go into the block alone: nothing of the file is lost.
  std::optional<std::string> head = RenderID3v2Tag(texts, old);
  if (!head) return std::nullopt;
  TypedTagFrame frame;
  frame.head = std::move(*head);
  frame.skip = static_cast<std::int64_t>(size);
  frame.tail.assign(reinterpret_cast<const char*>(&block), sizeof block);
  return frame;
}

void SystemFileOps::flushFolder(const std::string& folder) {
  m_held.flushFolder(FolderOfEntries(folder));
}

FileOps& SystemFiles() {
  // Its only state is the folder of the run in progress, which the run
  // gives back as it ends: one serves every run, one run at a time.
  static SystemFileOps files;
  return files;
}

// A name held by something other than a file gives false here, yet place() still refuses it as
// taken.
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
  // The entry is set to None, not erased: an erased one would be looked up on disk again, where
  // the file still is.
  m_entries[path] = Entry::None;
  return {};
}

platform::OpResult PreviewFileOps::removeCopy(const std::string& path,
                                              const platform::FileIdentity& identity,
                                              const std::string& source, bool tagged) {
  if (!exists(path)) return {platform::ErrorNoFile};
  // The entries hold no contents, so identity and bytes are compared on the files really on disk.
  if (!platform::identityOf(path).sameFile(identity) || platform::sameFile(path, source) ||
      !HoldsCopyOf(path, source, tagged))
    return {platform::ErrorNoFile};
  m_entries[path] = Entry::None;
  return {};
}

platform::OpResult PreviewFileOps::removeMade(const std::string& path,
                                              const platform::FileIdentity& made,
                                              const std::string& source) {
  if (!exists(path) || platform::sameFile(path, source) ||
      !StillAsMade(platform::identityOf(path), made))
    return {platform::ErrorNoFile};
  m_entries[path] = Entry::None;
  return {};
}

// The first answer is kept for the life of this object, so a later change on disk goes unnoticed,
// and place() can override it.
PreviewFileOps::Entry PreviewFileOps::entryAt(const std::string& path) {
  const auto known = m_entries.find(path);
  if (known != m_entries.end()) return known->second;
  // Most paths asked about are free: one lookup says so.
  const Entry entry = platform::storedName(path).empty() ? Entry::None
                      : platform::fileExists(path)       ? Entry::File
                                                         : Entry::Other;
  return m_entries.emplace(path, entry).first->second;
}

// After a.mp3 goes to b.mp3 without keeping the source, a.mp3 is None and b.mp3 is File. Moving
// c.mp3 to b.mp3 then fails as taken, while moving it to a.mp3 succeeds, though on disk a.mp3 is
// still there.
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
