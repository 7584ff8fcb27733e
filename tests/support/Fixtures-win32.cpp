/*
 * Gives the shared tests their Windows fixtures, or a failure value and a reason where Windows has
 * no counterpart. Settings live in the registry: PrivateSettings redirects HKEY_CURRENT_USER for
 * this process, and storeSettings and storedSettings then work under whatever that key leads to.
 * Storing parses export-style lines into ValueLine records before it touches the key; reading
 * enumerates the values and formats them as such lines again. Texts are UTF-8 in the tests and
 * UTF-16 in the registry, so utf16 and utf8 sit on both paths.
 */
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/SettingsKey.h"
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

// Never runs the body; the fixed code makes the caller see that no switch of user took place.
int asNobody(const std::function<int()>&) { return CannotDropPrivileges; }

const char* const WhyNoControlsInNames =
    "POSIX only: Windows names hold no control characters, and a backslash separates them";

// Copying and moving onto a taken name fail with different codes on Windows, whereas POSIX has
// EEXIST for both.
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

// Gives -1 without running the body, which keeps "no fork here" apart from the -2 of a child that
// died.
int inChildProcess(const std::function<int()>&) { return -1; }

bool limitAddressSpaceGrowth(std::size_t) { return false; }

long peakResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  // Windows counts the peak in bytes, hence the division; a failed query gives 0 above.
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

// An empty value takes the variable away.
void setVariable(const char* name, const std::optional<std::string>& value) {
  _putenv_s(name, value ? value->c_str() : "");
}

bool underWine() {
  // Wine's own ntdll exports wine_get_version and that of Windows does not. The module is already
  // loaded in the process, so a handle lookup is enough and nothing has to be freed.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

PrivateSettings::PrivateSettings(const std::string&) {
  // Process id and tick count keep the keys of test runs apart, as in
  // Software\Orvanta-test-1234-567890. The folder is not used on this side.
  m_saved = "Software\\Orvanta-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount64());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_saved).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // The key must be created before this call, while HKEY_CURRENT_USER still leads to the user's
  // hive. The system keeps its own reference to the new key, so the handle can be closed straight
  // after.
  m_restore = RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
  RegCloseKey(key);
}

PrivateSettings::~PrivateSettings() {
  // Lifting the redirection comes first: m_saved is a path under the real HKEY_CURRENT_USER and
  // would otherwise be looked up inside the temporary key itself.
  if (m_restore) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_saved).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, wide(m_saved).c_str());
}

namespace {

std::wstring utf16(std::string_view utf8) {
  // One UTF-8 byte never yields more than one UTF-16 unit, so the input's length is room enough;
  // resize then cuts to the count written. Empty input gives 0 and an empty text.
  std::wstring text(utf8.size(), L'\0');
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                          static_cast<int>(text.size()))));
  return text;
}

std::string utf8(std::wstring_view utf16) {
  // A UTF-16 unit takes at most three UTF-8 bytes, and a surrogate pair takes four for its two
  // units, so three per unit always suffices.
  std::string text(utf16.size() * 3, '\0');
  text.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(),
                          static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

/// The program's settings key, as the store names it and as the registry does.
const char* const KeyPath = "Software\\Orvanta\\Config";
// Must name the same key as KeyPath: the direct registry calls use this one and SettingsKey the
// other, and storeSettings needs both to meet.
const wchar_t* const SettingsKeyPath = L"Software\\Orvanta\\Config";

/// A value line of the registry editor's export text, read: a quoted text, a
/// dword of one to eight hex digits, or the kind and bytes of hex(N): and hex:.
struct ValueLine {
  std::string name;
  // Says which fields count: `text` for Text, `integer` for Integer, `type` and `bytes` for Raw.
  enum { Text, Integer, Raw } kind = Raw;
  std::string text;
  std::uint32_t integer = 0;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

/// The quoted text at `at` of `line`, its escapes undone; `at` moves past it.
bool readQuoted(const std::string& line, std::size_t& at, std::string& text) {
  if (at >= line.size() || line[at] != '"') return false;
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    // A backslash makes the next character literal, so an escaped quote does not end the text. The
    // result is appended to `text`, which callers pass in empty.
    if (c == '\\' && at + 1 < line.size()) c = line[++at];
    text += c;
  }
  return false;
}

bool isHex(const std::string& digits) {
  return !digits.empty() && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

/// "2a,00,ff" as its bytes.
bool readBytes(const std::string& list, std::vector<BYTE>& bytes) {
  // Steps over two digits and a comma: "2a,00,ff" is read at 0, 3 and 6. An empty list is valid
  // and gives no bytes.
  for (std::size_t at = 0; at < list.size(); at += 3) {
    const std::string pair = list.substr(at, 2);
    if (pair.size() != 2 || !isHex(pair) || (at + 2 < list.size() && list[at + 2] != ','))
      return false;
    bytes.push_back(static_cast<BYTE>(std::strtoul(pair.c_str(), nullptr, 16)));
  }
  return true;
}

// Splits a line at the equals sign after the quoted name and picks the kind from the start of the
// data. "Name"=dword:0000002a becomes Integer 42; "Name"=hex(2):41,00 becomes Raw with type 2.
// False means the line has no registry form, and `value` may then be partly filled.
bool readLine(const std::string& line, ValueLine& value) {
  std::size_t at = 0;
  if (!readQuoted(line, at, value.name) || at >= line.size() || line[at] != '=') return false;
  const std::string data = line.substr(at + 1);
  if (!data.empty() && data.front() == '"') {
    std::size_t end = 0;
    value.kind = ValueLine::Text;
    // The closing quote has to be the last character, so text with anything after it is refused.
    return readQuoted(data, end, value.text) && end == data.size();
  }
  if (data.rfind("dword:", 0) == 0) {
    const std::string digits = data.substr(6);
    // Eight hex digits are exactly 32 bits; more would not fit a dword.
    if (!isHex(digits) || digits.size() > 8) return false;
    value.kind = ValueLine::Integer;
    value.integer = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
  }
  std::string list;
  if (data.rfind("hex:", 0) == 0) {
    value.type = REG_BINARY;
    list = data.substr(4);
  } else if (data.rfind("hex(", 0) == 0 && data.find("):") != std::string::npos) {
    const std::string type = data.substr(4, data.find("):") - 4);
    if (!isHex(type)) return false;
    value.type = static_cast<DWORD>(std::strtoul(type.c_str(), nullptr, 16));
    list = data.substr(data.find("):") + 2);
  } else {
    return false;
  }
  if (!readBytes(list, value.bytes)) return false;
  if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
    // The .reg file's texts are UTF-8; the registry's are UTF-16.
    const std::wstring text = utf16(
        std::string_view(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size()));
    const BYTE* begin = reinterpret_cast<const BYTE*>(text.data());
    // Each ASCII byte becomes two: 41,00 is stored as 41 00 00 00. The terminator is stored only
    // because the line spells it out.
    value.bytes.assign(begin, begin + text.size() * sizeof(wchar_t));
  }
  return true;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

/// A value as the registry editor exports it.
std::string exported(const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
  std::string line = quoted(utf8(name)) + "=";
  if (type == REG_SZ) {
    // Division drops an odd last byte, so the copy below takes whole UTF-16 units only.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(),
              data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(text.data()));
    return line + quoted(utf8(text));
  }
  char hex[16];
  if (type == REG_DWORD && data.size() == 4) {
    std::snprintf(hex, sizeof hex, "%08lx",
                  static_cast<unsigned long>(data[0] | data[1] << 8 | data[2] << 16 |
                                             static_cast<unsigned long>(data[3]) << 24));
    return line + "dword:" + hex;
  }
  if (type == REG_BINARY) {
    line += "hex:";
  } else {
    // Reached by the other types, and by a REG_DWORD that is not four bytes long, which comes out
    // as hex(4).
    std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(type));
    line += std::string("hex(") + hex + "):";
  }
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%s%02x", i == 0 ? "" : ",", data[i]);
    line += hex;
  }
  return line;
}

}  // namespace

std::string settingsFile(const std::string&) { return ""; }

const char* const WhyNoRegistryForm =
    "a .reg file only: the registry holds no misspelt dword, which only a store kept as text has";

bool storeSettings(const std::string&, const std::vector<std::string>& lines) {
  std::vector<ValueLine> values(lines.size());
  // Parses the whole list before anything is deleted, so a bad line leaves the store untouched.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!readLine(lines[i], values[i])) return false;
  // Results are ignored because a key that does not exist yet is no failure.
  RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath);
  RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKeyPath);
  platform::SettingsKey store;
  if (!store.open(KeyPath, true)) return false;
  HKEY key = nullptr;
  // RegOpenKeyExW creates nothing, so it has to follow store.open, the old key having just been
  // deleted.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return false;
  bool stored = true;
  for (const ValueLine& value : values) {
    switch (value.kind) {
      case ValueLine::Text:
        // The write stands left of && so that it is still tried after an earlier one has failed;
        // `stored` stays false from the first failure on.
        stored = store.writeText(value.name, value.text) && stored;
        break;
      case ValueLine::Integer:
        // The cast keeps the bits: dword:ffffffff is handed over as -1.
        stored = store.writeInteger(value.name, static_cast<std::int32_t>(value.integer)) && stored;
        break;
      case ValueLine::Raw:
        stored = RegSetValueExW(key, utf16(value.name).c_str(), 0, value.type,
                                value.bytes.empty() ? nullptr : value.bytes.data(),
                                static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS &&
                 stored;
        break;
    }
  }
  RegCloseKey(key);
  store.close();
  return stored;
}

std::vector<std::string> storedSettings(const std::string&) {
  std::vector<std::string> lines;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return lines;
  for (DWORD index = 0;; ++index) {
    std::wstring name(16384, L'\0');
    // RegEnumValueW reads the buffer sizes from these variables and overwrites them with the
    // lengths found, so they are set afresh for each value.
    DWORD nameSize = static_cast<DWORD>(name.size());
    DWORD type = REG_NONE;
    std::vector<BYTE> data(65536);
    DWORD dataSize = static_cast<DWORD>(data.size());
    if (RegEnumValueW(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) !=
        ERROR_SUCCESS)
      break;
    name.resize(nameSize);
    data.resize(dataSize);
    lines.push_back(exported(name, type, data));
  }
  RegCloseKey(key);
  return lines;
}

const int NameTooLongCode = ERROR_FILENAME_EXCED_RANGE;

const char* const WhyNoSymlinks =
    "no symbolic links here: Windows makes them only with developer mode or a privilege, and "
    "Wine 8 reports success and makes none";

bool makeSymlink(const std::string& target, const std::string& link) {
  // A relative target is read from the link's folder.
  const std::filesystem::path reached =
      testing_support::fsPath(link).parent_path() / testing_support::fsPath(target);
  const DWORD kind = GetFileAttributesW(reached.wstring().c_str());
  // Windows has separate links for files and folders, so the target's kind is looked up first; a
  // target that does not exist gets a file link.
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0)
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (!CreateSymbolicLinkW(wide(link).c_str(), testing_support::fsPath(target).wstring().c_str(),
                           flags))
    return false;
  // Reads the attributes of the link itself, not of its target, to confirm that a link was really
  // made.
  const DWORD made = GetFileAttributesW(wide(link).c_str());
  return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool makeHardLink(const std::string& from, const std::string& to) {
  return CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr) != 0;
}

bool makeFifo(const std::string&) { return false; }

bool setMode(const std::string& path, unsigned mode) {
  // Only the owner's write bit counts: 0444 makes the file read-only, 0644 makes it writable.
  testing_support::setReadOnly(path, (mode & 0200) == 0);
  return true;
}

std::int64_t sizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened to 64 bits before the shift: high 1 and low 0 give 4294967296.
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

// Touches no disk and leaves m_mounted false, so a test that asks mounted() can skip with this
// reason.
FatVolume::FatVolume(const std::string& folder, const std::string& type)
    : m_folder(folder), m_why("POSIX only: Windows mounts no " + type + " image here") {}

FatVolume::~FatVolume() = default;

}  // namespace testing_support
