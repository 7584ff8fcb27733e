#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileCopy.h"

/// Building blocks shared by the Win32 platform files. Texts are UTF-8 inside
/// the program and UTF-16 for the wide API; the conversion happens here.
/// Functions that can fail return 0 or the GetLastError code of the call that
/// failed, so callers can hand the code on unchanged. Private to platform/.
namespace platform::win32 {

/// UTF-8 to UTF-16, for texts; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
/// UTF-16 to UTF-8. A lone surrogate, which UTF-8 cannot hold, becomes the
/// three bytes that would encode it (its WTF-8 form): not UTF-8, so a name
/// that holds one is shown with U+FFFD but never taken for the name that
/// really holds U+FFFD.
std::string narrow(std::wstring_view wide);

/// The UTF-16 path for the wide API. A path that is not UTF-8 names no entry
/// (it gives ERROR_INVALID_NAME), rather than the entry whose name holds
/// U+FFFD where it does not decode. A long path gets the "\\?\" form.
std::wstring widePath(std::string_view utf8);
/// `path` in the "\\?\" form when it is too long for the API's plain form
/// (MAX_PATH, less the room CreateDirectoryW keeps for an 8.3 name), as it
/// is; the plain form keeps the system's own reading of a path (trailing
/// dots and blanks dropped, "/" for "\") for every path that fits.
std::wstring longPathOf(std::wstring path);

/// A kernel handle closed when it goes.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(void* handle) : m_handle(handle) {}
  ~UniqueHandle();
  UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }

  void* get() const { return m_handle; }
  bool valid() const;
  void reset(void* handle = nullptr);
  void* release() {
    void* handle = m_handle;
    m_handle = nullptr;
    return handle;
  }

 private:
  void* m_handle = nullptr;
};

/// What tells one file from another: its volume and its index there, with
/// the number of names it has.
struct Identity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  std::uint32_t links = 0;
  bool sameFile(const Identity& other) const {
    return volume == other.volume && index == other.index;
  }
};

/// The identity of the open file `handle`; 0 or the error code.
unsigned long identityOf(void* handle, Identity& identity);

/// Opens the entry `path` itself (a link is not followed) for reading its
/// identity and attributes only; shares everything with other openers.
UniqueHandle openEntry(const std::string& path);

/// Copies the open file `source` to `to` without ever replacing a file: the
/// data go to a fresh temporary file in the target folder, keep the source's
/// times and attributes, and only then are put in place by MoveFileExW
/// without MOVEFILE_REPLACE_EXISTING. The data are on disk before the copy is
/// put in place, so a power cut never shows an empty copy under its name. On any failure the temporary file is
/// removed and the target folder is as before. `copied` gets the identity of
/// the new file.
unsigned long copyNoReplace(void* source, const std::string& to, Identity& copied);
/// copyNoReplace with the bytes framed (see CopyFrame).
unsigned long copyFramedNoReplace(void* source, const std::string& to, Identity& copied,
                                  const CopyFrame& frame);

/// The folder part of `path` up to and with its last separator ("" when it
/// has none), and its last element.
void splitPath(const std::string& path, std::string& folder, std::string& leaf);

}  // namespace platform::win32
