#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FatVolume.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"

/// Fixture helpers whose set-up differs between the platforms; each has a
/// -posix.cpp and a -win32.cpp side. Where a platform cannot set a fixture up
/// at all, the helper fails and the test skips with the reason given here.
namespace platform_testing {

/// Code a child returns when it could not become the unprivileged user.
inline constexpr int CannotDropPrivileges = 255;

/// Runs `body` in a child process as the user "nobody" (65534) and gives its
/// result (0 to 254), or CannotDropPrivileges. Only root can switch users; the
/// fixtures belong to the user running the tests, so that user must not be
/// the one the permissions are tried on. The child leaves with _exit so that
/// none of the parent's objects (temporary folders) are torn down twice.
int asNobody(const std::function<int()>& body);
/// Why asNobody gave CannotDropPrivileges.
extern const char* const WhyNotAsNobody;

/// Runs `body` in a child process, which leaves with its result (0 to 255),
/// and gives that result; -1 where there is no fork (Windows), -2 when the
/// child died.
int inChildProcess(const std::function<int()>& body);
extern const char* const WhyNoFork;
/// Limits this process's address space to what it holds now and `bytes`
/// more, as `ulimit -v` does; false where that cannot be done (Windows).
bool limitAddressSpaceGrowth(std::size_t bytes);
/// The largest resident memory this process has had so far, in KiB.
long peakResidentKiB();

/// Sets the environment variable `name` to `value`, or takes it away.
void setVariable(const char* name, const std::optional<std::string>& value);

/// An environment variable set while the object lives, then put back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setVariable(name, value);
  }
  ~ScopedVariable() { setVariable(m_name, m_old); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

/// Why this platform cannot set up what some tests are built on (symbolic
/// links, FIFOs, permission bits, the root folder "/", the C library's locale
/// formats); nullptr on POSIX.
extern const char* const WhyPosixOnly;

/// The codes the platform gives for the failures the shared tests provoke:
/// the new name taken (by a file or a folder) for a copy, and for a move or
/// rename; a missing file; a missing folder on the way (an empty path too);
/// a folder opened as a file; a seek before the start; and the system error
/// behind a walk on which no entry passed the filter.
extern const int CopyTakenCode;
extern const int MoveTakenCode;
extern const int MissingFileCode;
extern const int MissingFolderCode;
/// The system's error behind a walk of a folder that is a file.
extern const int FileAsFolderCode;
extern const int IsFolderCode;
extern const int SeekBeforeStartCode;
extern const int OnlyFoldersWalkCode;

/// Why this platform's names cannot hold control characters or a backslash;
/// nullptr where they can.
extern const char* const WhyNoControlsInNames;

/// True when the tests run under Wine, which differs from Windows in a few
/// details that the tests name where they meet them.
bool underWine();

/// The program's settings store kept apart while the object lives: on POSIX
/// XDG_CONFIG_HOME is `folder`; on Windows this process's HKEY_CURRENT_USER
/// is a temporary key of its own, removed at the end. Either is put back as
/// it was.
class PrivateSettings {
 public:
  explicit PrivateSettings(const std::string& folder);
  ~PrivateSettings();
  PrivateSettings(const PrivateSettings&) = delete;
  PrivateSettings& operator=(const PrivateSettings&) = delete;

 private:
  /// POSIX: XDG_CONFIG_HOME as it was, if there was one. Windows: the
  /// temporary key under the real HKEY_CURRENT_USER, if this process's leads
  /// there.
  std::string m_saved;
  bool m_restore = false;
};

/// The program's settings key (HKEY_CURRENT_USER\Software\Orvanta\Config) in
/// the store that PrivateSettings(`folder`) keeps apart, made to hold `lines`
/// and nothing else. Each line is a value as the registry editor exports it:
/// "Name"="text", "Name"=dword:0000002a, "Name"=hex(N):2a,00 or "Name"=hex:2a.
/// On POSIX they are the store's .reg file; on Windows the texts and dwords
/// go in through the store's own writer, the other kinds with their bytes
/// (hex(1) and hex(2) bytes as the UTF-8 text they are in the .reg file).
/// False when a line has no registry form here (a misspelt dword can only be
/// written into a file); the store is then left as it was.
bool storeSettings(const std::string& folder, const std::vector<std::string>& lines);
/// The values of that key as such lines, in the store's order: texts quoted,
/// 32-bit integers as dword.
std::vector<std::string> storedSettings(const std::string& folder);
/// The file that holds that store on POSIX; "" on Windows, where it is the
/// registry.
std::string settingsFile(const std::string& folder);
/// Why a line of a row cannot be stored here.
extern const char* const WhyNoRegistryForm;

/// The code the system gives for a path or name too long for it.
extern const int NameTooLongCode;

/// A symbolic link at `link` to `target`; false where none can be made,
/// for the reason WhyNoSymlinks gives.
bool makeSymlink(const std::string& target, const std::string& link);
extern const char* const WhyNoSymlinks;
/// A second name for the file `from`.
bool makeHardLink(const std::string& from, const std::string& to);
/// A FIFO at `path`; false where there are none.
bool makeFifo(const std::string& path);
/// Sets the permission bits (POSIX); elsewhere only whether the owner may
/// write counts.
bool setMode(const std::string& path, unsigned mode);

using testing_support::SmallTmpfs;

/// The size of the file at `path`, or -1.
std::int64_t sizeOf(const std::string& path);

/// Bytes that differ from file to file, so a mixed-up copy shows.
inline std::string bytesOf(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

/// True when no temporary file of a copy is left in `folder`.
inline bool noTemporaryIn(const std::string& folder) {
  for (const auto& name : testing_support::listNames(folder))
    if (name.rfind(".orvanta-", 0) == 0) return false;
  return true;
}

}  // namespace platform_testing
