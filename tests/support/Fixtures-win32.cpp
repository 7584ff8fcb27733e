#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include "tests/support/Fixtures.h"

namespace platform_testing {

namespace {

std::wstring wide(const std::string& path) { return testing_support::fsPath(path).wstring(); }

}  // namespace

const char* const WhyNotAsNobody =
    "POSIX only: Windows has no user nobody to switch to; its access lists are not permission bits";
const char* const WhyPosixOnly =
    "POSIX only: Windows has no FIFOs, no /dev/full, no permission bits and no root folder \"/\", "
    "takes its "
    "date and time formats from the user's settings, and needs a privilege for symbolic links; "
    "the Windows side has cases of its own";

int asNobody(const std::function<int()>&) { return CannotDropPrivileges; }

const char* const WhyNoControlsInNames =
    "POSIX only: Windows names hold no control characters, and a backslash separates them";

const int CopyTakenCode = ERROR_FILE_EXISTS;
const int MoveTakenCode = ERROR_ALREADY_EXISTS;
const int MissingFileCode = ERROR_FILE_NOT_FOUND;
const int MissingFolderCode = ERROR_PATH_NOT_FOUND;
const int FileAsFolderCode = ERROR_PATH_NOT_FOUND;
const int IsFolderCode = ERROR_ACCESS_DENIED;
const int SeekBeforeStartCode = ERROR_NEGATIVE_SEEK;
const int OnlyFoldersWalkCode = ERROR_NO_MORE_FILES;

const char* const WhyNoFork =
    "POSIX only: Windows has no fork to measure a parse in a process of its own";

int inChildProcess(const std::function<int()>&) { return -1; }

bool limitAddressSpaceGrowth(std::size_t) { return false; }

long peakResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

// An empty value takes the variable away.
void setVariable(const char* name, const std::optional<std::string>& value) {
  _putenv_s(name, value ? value->c_str() : "");
}

bool underWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

PrivateSettings::PrivateSettings(const std::string&) {
  m_saved = "Software\\Orvanta-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount64());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_saved).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  m_restore = RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
  RegCloseKey(key);
}

PrivateSettings::~PrivateSettings() {
  if (m_restore) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_saved).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, wide(m_saved).c_str());
}

const char* const WhyNoSymlinks =
    "no symbolic links here: Windows makes them only with developer mode or a privilege, and "
    "Wine 8 reports success and makes none";

bool makeSymlink(const std::string& target, const std::string& link) {
  // A relative target is read from the link's folder.
  const std::filesystem::path reached =
      testing_support::fsPath(link).parent_path() / testing_support::fsPath(target);
  const DWORD kind = GetFileAttributesW(reached.wstring().c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0)
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (!CreateSymbolicLinkW(wide(link).c_str(), testing_support::fsPath(target).wstring().c_str(),
                           flags))
    return false;
  const DWORD made = GetFileAttributesW(wide(link).c_str());
  return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool makeHardLink(const std::string& from, const std::string& to) {
  return CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr) != 0;
}

bool makeFifo(const std::string&) { return false; }

bool setMode(const std::string& path, unsigned mode) {
  testing_support::setReadOnly(path, (mode & 0200) == 0);
  return true;
}

std::int64_t sizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<std::int64_t>(std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow);
}

}  // namespace platform_testing

namespace testing_support {

SmallTmpfs::SmallTmpfs(const std::string& folder, const std::string&) : m_folder(folder) {}

SmallTmpfs::~SmallTmpfs() = default;

std::string SmallTmpfs::why() const {
  return "POSIX only: Windows has no tmpfs to fill; a full disk is left to a real one";
}

void SmallTmpfs::fill() const {}

FatVolume::FatVolume(const std::string& folder, const std::string& type)
    : m_folder(folder), m_why("POSIX only: Windows mounts no " + type + " image here") {}

FatVolume::~FatVolume() = default;

}  // namespace testing_support
