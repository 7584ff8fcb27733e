// The wildcard walk over one folder with FindFirstFileW, one entry at a time.

#include <windows.h>

#include <unordered_set>

#include "platform/DirWalk.h"
#include "platform/FileSystem.h"
#include "platform/Wildcard.h"
#include "platform/Win32Io.h"

namespace platform {

struct DirWalk::State {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::wstring folder;  // with its separator
  std::string wildcard;
  unsigned filter = 0;
  bool anyMatched = false;
  WIN32_FIND_DATAW data = {};
  bool havePending = false;  // `data` holds an entry not yet looked at
  unsigned attributes = 0;   // of the entry last reported
  std::unordered_set<std::string> passedOver;

  /// The next entry that matches and passes the filter.
  int advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    for (;;) {
      if (!havePending && !FindNextFileW(find, &data)) return static_cast<int>(GetLastError());
      havePending = false;
      const std::string found = win32::narrow(data.cFileName);
      if (found == "." || found == "..") continue;
      // The system also matches the short 8.3 name, so "*.mp3" would list
      // "song.mp3x" through "SONG~1.MP3"; only the long name counts here.
      if (!wildcardMatches(wildcard.c_str(), found.c_str())) continue;
      if (!passedOver.empty() && passedOver.contains(found)) continue;
      // The listing comes in batches: an entry renamed or removed since then
      // is gone, and one that is there has its attributes as they are now.
      const DWORD now = GetFileAttributesW((folder + data.cFileName).c_str());
      if (now == INVALID_FILE_ATTRIBUTES) continue;
      anyMatched = true;
      if ((now & skippable & ~filter) != 0) continue;
      name = found;
      attributes = now & AttrAll;
      return 0;
    }
  }
};

DirWalk::DirWalk() = default;

DirWalk::~DirWalk() { close(); }

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  std::string folder;  // with its separator
  std::string wildcard;
  win32::splitPath(pattern, folder, wildcard);
  auto state = new State;
  state->find = FindFirstFileExW(win32::widen(pattern).c_str(), FindExInfoBasic, &state->data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (state->find == INVALID_HANDLE_VALUE) {
    int error = static_cast<int>(GetLastError());
    delete state;
    // A folder part that names a file, or nothing, is a missing folder
    // whichever code the system chose for it.
    if (error != ERROR_FILE_NOT_FOUND && !folder.empty()) {
      const DWORD attributes = GetFileAttributesW(win32::widen(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        error = WalkFolderMissing;
    }
    return error;
  }
  state->folder = win32::widen(folder);
  state->wildcard = wildcard;
  state->filter = filter;
  state->havePending = true;
  m_state = state;
  int result = m_state->advance(name);
  if (result == WalkNoMoreEntries && !m_state->anyMatched) result = WalkNothingMatches;
  if (result != 0) close();
  return result;
}

int DirWalk::next(std::string& name) {
  if (m_state == nullptr) return WalkNoMoreEntries;
  return m_state->advance(name);
}

unsigned DirWalk::attributes() const { return m_state == nullptr ? 0 : m_state->attributes; }

void DirWalk::passOver(const std::string& name) {
  if (m_state != nullptr) m_state->passedOver.insert(name);
}

void DirWalk::close() {
  if (m_state == nullptr) return;
  FindClose(m_state->find);
  delete m_state;
  m_state = nullptr;
}

}  // namespace platform
