/*
 * Builds test fixtures from POSIX and Linux calls: child processes, a memory limit, environment
 * variables, a settings file, links, and mounted file systems. A child's result travels back
 * through its exit status, so it is clamped to what that can carry. The settings helpers share one
 * path: storeSettings writes the file that settingsFile names, and storedSettings reads it back.
 * The mount classes try their set-up in the constructor, record success or a reason, and undo it
 * in the destructor.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tests/support/Fixtures.h"

namespace platform_testing {

const char* const WhyNotAsNobody = "needs root to try this as the user nobody";
const char* const WhyPosixOnly = nullptr;

int asNobody(const std::function<int()>& body) {
  if (geteuid() != 0) return CannotDropPrivileges;
  const pid_t child = fork();
  if (child < 0) return CannotDropPrivileges;
  if (child == 0) {
    // Groups go first and the user last: after setuid the process no longer has the right to
    // change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
      _exit(CannotDropPrivileges);
    // Stops at 254 because 255 is CannotDropPrivileges: a body returning 300 gives 254, one
    // returning -1 gives 0.
    _exit(std::clamp(body(), 0, 254));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return CannotDropPrivileges;
  return WEXITSTATUS(status);
}

const char* const WhyNoControlsInNames = nullptr;

const int CopyTakenCode = EEXIST;
const int MoveTakenCode = EEXIST;
const int MissingFileCode = ENOENT;
const int MissingFolderCode = ENOENT;
const int FileAsFolderCode = ENOTDIR;
const int IsFolderCode = EISDIR;
const int SeekBeforeStartCode = EINVAL;
const int OnlyFoldersWalkCode = EISDIR;

const char* const WhyNoFork = nullptr;

int inChildProcess(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -2;
  // An exit status keeps eight bits, so without the clamp 256 would arrive as 0. The -2 for
  // failure lies outside that range.
  if (child == 0) _exit(std::clamp(body(), 0, 255));
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

bool limitAddressSpaceGrowth(std::size_t bytes) {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  // The first field of statm is the whole address space in pages: 5000 pages of 4096 bytes give
  // 20480000, to which `bytes` is added.
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + bytes;
  // Lowers the hard limit too, which an unprivileged process cannot raise again; calling this
  // inside inChildProcess keeps the parent unlimited.
  const rlimit value{limit, limit};
  return setrlimit(RLIMIT_AS, &value) == 0;
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void setVariable(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

bool underWine() { return false; }

PrivateSettings::PrivateSettings(const std::string& folder) {
  // The old value is copied before setenv, which may invalidate the pointer from getenv. m_restore
  // tells a variable that was empty from one that was not set.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    m_saved = old;
    m_restore = true;
  }
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

PrivateSettings::~PrivateSettings() {
  if (m_restore)
    setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

std::string settingsFile(const std::string& folder) { return folder + "/Orvanta/Config.reg"; }

const char* const WhyNoRegistryForm = nullptr;

// Lines go into the file unchecked, so a misspelt dword is stored as it stands.
bool storeSettings(const std::string& folder, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(folder + "/Orvanta");
  std::string text =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n";
  for (const std::string& line : lines) text += line + "\n";
  testing_support::writeFile(settingsFile(folder), text);
  return true;
}

std::vector<std::string> storedSettings(const std::string& folder) {
  std::vector<std::string> lines;
  const std::string text = testing_support::readFile(settingsFile(folder));
  // Only lines starting with a quote are values, which passes over the header, the key line and
  // blank lines. A last line without a newline is not returned.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    if (text[start] == '"') lines.push_back(text.substr(start, end - start));
  return lines;
}

const int NameTooLongCode = ENAMETOOLONG;

const char* const WhyNoSymlinks = "no symbolic links on this file system";

bool makeSymlink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool makeHardLink(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str()) == 0;
}

bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool setMode(const std::string& path, unsigned mode) {
  return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::int64_t sizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

}  // namespace platform_testing

namespace testing_support {

SmallTmpfs::SmallTmpfs(const std::string& folder, const std::string& options) : m_folder(folder) {
  mkdir(folder.c_str(), 0755);
  m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  // Means something only when the mount failed, since a successful call need not reset errno.
  m_error = errno;
}

SmallTmpfs::~SmallTmpfs() {
  // MNT_DETACH takes the mount out of the tree even while files on it are still open.
  if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
}

std::string SmallTmpfs::why() const {
  return "cannot mount a tmpfs here (errno " + std::to_string(m_error) + ")";
}

// Needs a mounted tmpfs with a size limit, because the loops end only when a write gives nothing
// more. The filler file stays, and so keeps the space taken.
void SmallTmpfs::fill() const {
  const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  // Single bytes use up what is left where a whole block no longer fits.
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

FatVolume::FatVolume(const std::string& folder, const std::string& type)
    : m_folder(folder), m_image(folder + ".img") {
  mkdir(folder.c_str(), 0755);
  if (geteuid() != 0) {
    m_why = "not root: cannot mount a " + type + " image";
    return;
  }
  // The FUSE drivers take the images their kernel twins take.
  const std::string maker = type == "ntfs-3g"      ? "mkfs.ntfs -F -q -f"
                            : type == "exfat-fuse" ? "mkfs.exfat"
                                                   : "mkfs." + type;
  // The shell reads the paths in single quotes, so the folder's name must not contain one. The
  // timeout keeps a hanging tool from blocking the tests.
  const std::string make = "timeout 60 " + maker + " '" + m_image + "' >/dev/null 2>&1";
  const std::string mountIt =
      "timeout 60 mount -o loop -t " + type + " '" + m_image + "' '" + folder + "' 2>/dev/null";
  const int fd = open(m_image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Extending the emptied file gives 16 MiB of zeros without writing them; mkfs needs the size to
  // be there already.
  const bool sized = fd >= 0 && ftruncate(fd, 16 * 1024 * 1024) == 0;
  if (fd >= 0) close(fd);
  if (!sized || std::system(make.c_str()) != 0) {
    m_why = "cannot make a " + type + " image (" + maker + " missing?)";
    return;
  }
  m_mounted = std::system(mountIt.c_str()) == 0;
  if (!m_mounted) m_why = "cannot mount a " + type + " image: no loop device, or no " + type + " in this kernel or installed";
}

FatVolume::~FatVolume() {
  if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  // Runs after a failed set-up too, since an image may have been made before the mount failed.
  unlink(m_image.c_str());
}

}  // namespace testing_support
