// Copy, move and rename that never replace a file and never leave a partial
// one under the new name.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/Win32Io.h"

namespace platform::win32 {

namespace {

/// Six characters for a temporary name. CREATE_NEW keeps two names apart;
/// this only makes a clash unlikely.
std::string randomPart() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned counter = 0;
  LARGE_INTEGER ticks;
  QueryPerformanceCounter(&ticks);
  std::uint64_t seed = static_cast<std::uint64_t>(ticks.QuadPart) ^
                       (std::uint64_t{GetCurrentProcessId()} << 32) ^ ++counter * 2654435761U;
  std::string part;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    part += alphabet[(seed >> 33) % (sizeof alphabet - 1)];
  }
  return part;
}

/// Creates a fresh, hidden temporary file in `folder` whose name no user file
/// of ours has: a leading dot and an extension that no walk looks for.
UniqueHandle createTemporary(const std::string& folder, std::wstring& name, unsigned long& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = widePath(folder + ".orvanta-" + randomPart() + ".tmp");
    UniqueHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (file.valid()) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
  }
  return UniqueHandle();
}

unsigned long copyData(HANDLE in, HANDLE out) {
  constexpr DWORD bufferSize = 1 << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), bufferSize, &got, nullptr)) return GetLastError();
    if (got == 0) return 0;
    for (DWORD done = 0; done < got;) {
      DWORD written = 0;
      if (!WriteFile(out, buffer.get() + done, got - done, &written, nullptr))
        return GetLastError();
      if (written == 0) return ERROR_WRITE_FAULT;
      done += written;
    }
  }
}

unsigned long writeAll(HANDLE out, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(out, bytes.data(), part, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

/// Fills the temporary file from `source`, framed, with the source's times.
unsigned long fillTemporary(HANDLE source, HANDLE out, const BY_HANDLE_FILE_INFORMATION& info,
                            Identity& copied, const CopyFrame& frame) {
  if (const unsigned long error = writeAll(out, frame.head)) return error;
  LARGE_INTEGER skip;
  skip.QuadPart = frame.skip;
  if (frame.skip > 0 && !SetFilePointerEx(source, skip, nullptr, FILE_BEGIN)) return GetLastError();
  if (const unsigned long error = copyData(source, out)) return error;
  if (const unsigned long error = writeAll(out, frame.tail)) return error;
  if (!SetFileTime(out, &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime))
    return GetLastError();
  if (!FlushFileBuffers(out)) return GetLastError();
  return identityOf(out, copied);
}

/// The attributes a copy keeps; none at all is FILE_ATTRIBUTE_NORMAL.
DWORD copiedAttributes(DWORD attributes) {
  attributes &= FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                FILE_ATTRIBUTE_ARCHIVE;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool entryExists(const std::string& path) {
  return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

/// A regular file to copy from, opened so that nobody writes to it while it
/// is copied. `shareDelete` lets it open beside the handle that is to remove
/// its entry (see openEntryToRemove), which keeps everybody else from
/// removing or renaming it.
UniqueHandle openSource(const std::string& path, bool shareDelete, unsigned long& error) {
  UniqueHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | (shareDelete ? FILE_SHARE_DELETE : 0), nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) {
    error = GetLastError();
    return file;
  }
  // A device name such as "con.mp3" opens the device, not a file.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    error = ERROR_INVALID_FUNCTION;
    file.reset();
  }
  return file;
}

/// The entry `path` itself, a symbolic link not followed, opened to be
/// removed: nobody else writes to it, removes it or renames it meanwhile.
UniqueHandle openEntryToRemove(const std::string& path, unsigned long& error) {
  UniqueHandle entry(
      CreateFileW(widePath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!entry.valid()) error = GetLastError();
  return entry;
}

/// Marks the entry open as `handle` for removal when its last handle closes:
/// exactly that entry, whatever its name points to meanwhile. A read-only
/// entry (files from a CD often are) cannot be removed as it is: the bit is
/// cleared first, and put back when the removal is refused all the same.
unsigned long removeOnClose(HANDLE handle) {
  FILE_BASIC_INFO basic = {};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
    return GetLastError();
  const bool readOnly = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  // Zero times leave the times as they are; zero attributes would too.
  FILE_BASIC_INFO writable = {};
  writable.FileAttributes = basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (readOnly && !SetFileInformationByHandle(handle, FileBasicInfo, &writable, sizeof writable))
    return GetLastError();
  FILE_DISPOSITION_INFO disposition = {TRUE};
  if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
    return 0;
  const unsigned long error = GetLastError();
  if (readOnly) {
    FILE_BASIC_INFO back = {};
    back.FileAttributes = basic.FileAttributes;
    SetFileInformationByHandle(handle, FileBasicInfo, &back, sizeof back);
  }
  return error;
}

/// Takes back a copy that was put in place: only when the entry at `path` is
/// still that copy.
void removeCopy(const std::string& path, const Identity& copied) {
  // Clearing read-only through the handle needs the right to write attributes.
  UniqueHandle file(CreateFileW(widePath(path).c_str(),
                                DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  Identity found;
  if (!file.valid() || identityOf(file.get(), found) != 0 || !found.sameFile(copied)) return;
  removeOnClose(file.get());
}

}  // namespace

unsigned long copyNoReplace(void* source, const std::string& to, Identity& copied) {
  return copyFramedNoReplace(source, to, copied, {});
}

unsigned long copyFramedNoReplace(void* source, const std::string& to, Identity& copied,
                                  const CopyFrame& frame) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(source, &info)) return GetLastError();
  std::string folder;
  std::string leaf;
  splitPath(to, folder, leaf);
  if (leaf.empty()) return ERROR_INVALID_NAME;

  std::wstring temporary;
  unsigned long error = 0;
  UniqueHandle out = createTemporary(folder, temporary, error);
  if (!out.valid()) return error;
  error = fillTemporary(source, out.get(), info, copied, frame);
  if (!CloseHandle(out.release()) && error == 0) error = GetLastError();
  if (error == 0 && !SetFileAttributesW(temporary.c_str(), copiedAttributes(info.dwFileAttributes)))
    error = GetLastError();
  if (error == 0 && !MoveFileExW(temporary.c_str(), widePath(to).c_str(), 0))
    error = GetLastError();
  if (error != 0) {
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
  }
  return error;
}

}  // namespace platform::win32

namespace platform {

using win32::widePath;

OpResult copyFile(const std::string& from, const std::string& to) {
  // The answer CopyFileW gives with its fail-if-exists flag, without copying
  // any data.
  if (win32::entryExists(to)) return {ERROR_FILE_EXISTS};
  unsigned long error = 0;
  const win32::UniqueHandle source = win32::openSource(from, false, error);
  if (!source.valid()) return {static_cast<int>(error)};
  win32::Identity copied;
  error = win32::copyNoReplace(source.get(), to, copied);
  // A name taken between the test and the placing is taken all the same.
  if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
  return {static_cast<int>(error)};
}

/// MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces another
/// file, but a name that is the source itself (in other letter case, or with
/// trailing blanks that Windows drops) "moves" without error and does nothing.
/// Any entry at `to` makes the name taken, as on POSIX.
unsigned long moveNoReplace(const std::string& from, const std::string& to) {
  if (win32::entryExists(to)) return ERROR_ALREADY_EXISTS;
  return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), 0) ? 0 : GetLastError();
}

OpResult moveFile(const std::string& from, const std::string& to) {
  unsigned long error = moveNoReplace(from, to);
  if (error == 0) return {};
  if (error != ERROR_NOT_SAME_DEVICE) return {static_cast<int>(error)};
  // Another volume: the full copy is on disk before the source goes, and the
  // source's entry is removed through a handle held from the start, so no
  // other file that meanwhile took its name goes with it. A symbolic link is
  // that entry: the link goes and its file stays where it pointed, as on
  // POSIX. If the source cannot go, the copy goes instead, so the file exists
  // exactly once.
  const win32::UniqueHandle entry = win32::openEntryToRemove(from, error);
  if (!entry.valid()) return {static_cast<int>(error)};
  const win32::UniqueHandle source = win32::openSource(from, true, error);
  if (!source.valid()) return {static_cast<int>(error)};
  win32::Identity copied;
  error = win32::copyNoReplace(source.get(), to, copied);
  if (error != 0) return {static_cast<int>(error)};
  error = win32::removeOnClose(entry.get());
  if (error != 0) win32::removeCopy(to, copied);
  return {static_cast<int>(error)};
}

OpResult renameFile(const std::string& from, const std::string& to) {
  return {static_cast<int>(moveNoReplace(from, to))};
}

OpResult copyFramed(const std::string& from, const std::string& to, const CopyFrame& frame,
                    bool keepSource) {
  if (win32::entryExists(to)) return {keepSource ? ERROR_FILE_EXISTS : ERROR_ALREADY_EXISTS};
  unsigned long error = 0;
  // As a move across volumes: the source's entry held from the start, removed
  // only once the new file is whole.
  win32::UniqueHandle entry;
  if (!keepSource) {
    entry = win32::openEntryToRemove(from, error);
    if (!entry.valid()) return {static_cast<int>(error)};
  }
  const win32::UniqueHandle source = win32::openSource(from, !keepSource, error);
  if (!source.valid()) return {static_cast<int>(error)};
  win32::Identity copied;
  error = win32::copyFramedNoReplace(source.get(), to, copied, frame);
  if (error == ERROR_ALREADY_EXISTS && keepSource) error = ERROR_FILE_EXISTS;
  if (error != 0 || keepSource) return {static_cast<int>(error)};
  error = win32::removeOnClose(entry.get());
  if (error != 0) win32::removeCopy(to, copied);
  return {static_cast<int>(error)};
}

// A file without a name does not exist here: every copy is made at its turn.
ReadyCopy::ReadyCopy(ReadyCopy&&) noexcept {}

ReadyCopy& ReadyCopy::operator=(ReadyCopy&&) noexcept { return *this; }

int ReadyCopy::make(File&, const std::string&, For) { return -1; }

bool ReadyCopy::madeFor(const std::string&) const { return false; }

OpResult ReadyCopy::place(const std::string&) { return {ERROR_INVALID_FUNCTION}; }

OpResult ReadyCopy::placeMoving(const std::string&, const std::string&) {
  return {ERROR_INVALID_FUNCTION};
}

void ReadyCopy::discard() {}

OpResult removeFileIfItIs(const std::string& path, const FileIdentity& id,
                          const std::function<bool(const std::string&)>& stillIt) {
  std::string folder;
  std::string leaf;
  win32::splitPath(path, folder, leaf);
  // Set aside under a private name first: what is checked there is what goes.
  std::string hidden;
  unsigned long error = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_ALREADY_EXISTS; ++attempt) {
    hidden = folder + ".orvanta-" + win32::randomPart() + ".tmp";
    error = MoveFileExW(widePath(path).c_str(), widePath(hidden).c_str(), 0) ? 0 : GetLastError();
  }
  if (error != 0) return {static_cast<int>(error)};
  const FileIdentity found = identityOf(hidden);
  bool isIt = found.sameFile(id) && (!stillIt || stillIt(hidden));
  if (isIt) {
    SetFileAttributesW(widePath(hidden).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(widePath(hidden).c_str())) return {};
    error = GetLastError();
  } else {
    error = ERROR_FILE_NOT_FOUND;
  }
  MoveFileExW(widePath(hidden).c_str(), widePath(path).c_str(), 0);
  return {static_cast<int>(error)};
}

// NTFS journals its names, so a name that MoveFileExW gave is durable with the
// data flushed before it.
void flushFolder(const std::string&) {}

}  // namespace platform
