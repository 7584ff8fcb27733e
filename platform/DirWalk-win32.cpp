// The wildcard walk over one folder with FindFirstFileW: the matching names
// listed at the start, in the order folder lists show them, each looked at
// when it is fetched.

#include <windows.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/NameOrder.h"
#include "platform/Wildcard.h"
#include "platform/Win32Io.h"

namespace platform {

namespace {

/// The names that the search `find` (its first entry in `data`) lists and
/// `wildcard` matches, sorted as folder lists show them; 0, or the error
/// that ended the listing.
int listMatching(HANDLE find, WIN32_FIND_DATAW& data, const std::string& wildcard,
                 std::vector<std::string>& listed) {
  do {
    const std::string found = win32::narrow(data.cFileName);
    if (found == "." || found == "..") continue;
    // The system also matches the short 8.3 name, so "*.mp3" would list
    // "song.mp3x" through "SONG~1.MP3"; only the long name counts here.
    if (wildcardMatches(wildcard.c_str(), found.c_str())) listed.push_back(found);
  } while (FindNextFileW(find, &data));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) return static_cast<int>(error);
  std::sort(listed.begin(), listed.end(), ListedBefore);
  return 0;
}

}  // namespace

struct DirWalk::State {
  std::wstring folder;  // with its separator
  std::vector<std::string> listed;
  std::size_t nextListed = 0;
  unsigned filter = 0;
  bool anyMatched = false;
  unsigned attributes = 0;  // of the entry last reported
  std::unordered_set<std::string> passedOver;

  /// The next entry that matches and passes the filter.
  int advance(std::string& name) {
    constexpr unsigned skippable = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    while (nextListed < listed.size()) {
      const std::string& found = listed[nextListed++];
      if (!passedOver.empty() && passedOver.contains(found)) continue;
      // An entry renamed or removed since the listing is gone, and one that
      // is there has its attributes as they are now.
      const DWORD now = GetFileAttributesW((folder + win32::widen(found)).c_str());
      if (now == INVALID_FILE_ATTRIBUTES) continue;
      anyMatched = true;
      if ((now & skippable & ~filter) != 0) continue;
      name = found;
      attributes = now & AttrAll;
      return 0;
    }
    return WalkNoMoreEntries;
  }
};

DirWalk::DirWalk() = default;

DirWalk::~DirWalk() { close(); }

int DirWalk::first(const std::string& pattern, unsigned filter, std::string& name) {
  close();
  const auto cut = pattern.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  WIN32_FIND_DATAW data = {};
  const HANDLE find = FindFirstFileExW(win32::widen(pattern).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    int error = static_cast<int>(GetLastError());
    // A folder part that names a file, or nothing, is a missing folder
    // whichever code the system chose for it.
    if (error != ERROR_FILE_NOT_FOUND && !folder.empty()) {
      const DWORD attributes = GetFileAttributesW(win32::widen(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        error = WalkFolderMissing;
    }
    return error;
  }
  m_state = new State;
  m_state->folder = win32::widen(folder);
  m_state->filter = filter;
  const std::string wildcard = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  int result = listMatching(find, data, wildcard, m_state->listed);
  FindClose(find);
  if (result == 0) result = m_state->advance(name);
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
  delete m_state;
  m_state = nullptr;
}

}  // namespace platform
