// Copy, move and rename on Windows: the system's error codes, attributes and
// times kept, and moves between drives.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DirWalk.h"
#include "platform/ErrorText.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::OpResult;
using platform_testing::bytesOf;
using platform_testing::noTemporaryIn;
using testing_support::exists;
using testing_support::fsPath;
using testing_support::listNames;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
using Names = std::vector<std::string>;

// One row of the shared tests. Besides keepsSource, the code for a taken name differs, because
// copying and moving report it differently on Windows.
struct Operation {
  const char* name;
  std::function<OpResult(const std::string&, const std::string&)> run;
  bool keepsSource;
  int takenCode;  // as CopyFileW with fail-if-exists, or MoveFileW, gives it
};

const Operation operations[] = {
    {"copy", platform::copyFile, true, ERROR_FILE_EXISTS},
    {"move", platform::moveFile, false, ERROR_ALREADY_EXISTS},
    {"rename", platform::renameFile, false, ERROR_ALREADY_EXISTS},
};

std::wstring wide(const std::string& path) { return fsPath(path).wstring(); }

// A missing path gives INVALID_FILE_ATTRIBUTES, which has all bits set and would pass a test for a
// single bit. The tests therefore also check that the file is there by reading or listing it.
DWORD rawAttributes(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

std::filesystem::file_time_type writeTimeOf(const std::string& path) {
  return std::filesystem::last_write_time(fsPath(path));
}

/// Gives `path` an old modification time, so that a copy that loses it shows.
std::filesystem::file_time_type setOldWriteTime(const std::string& path) {
  // The odd 123 milliseconds show up a copy that keeps the time but rounds it to whole seconds.
  const auto old =
      writeTimeOf(path) - std::chrono::hours(24 * 400) - std::chrono::milliseconds(123);
  std::filesystem::last_write_time(fsPath(path), old);
  // Read back instead of returning the value asked for: the volume may store times more coarsely,
  // and a copy can match only what was really stored.
  return writeTimeOf(path);
}

TEST(Win32FileOperations, ATakenNameGivesTheSystemsCodeAndChangesNothing) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    writeFile(dir / "old.mp3", "source bytes");
    writeFile(dir / "new.mp3", "somebody's song");
    testing_support::makeFolder(dir / "folder.mp3");
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / "new.mp3").error, operation.takenCode);
    // In another letter case the name is taken all the same.
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / "NEW.MP3").error, operation.takenCode);
    // Only the failure is checked here, not its code, since a folder at the target is a different
    // case from a taken file name.
    EXPECT_FALSE(operation.run(dir / "old.mp3", dir / "folder.mp3").ok());
    EXPECT_EQ(readFile(dir / "old.mp3"), "source bytes");
    EXPECT_EQ(readFile(dir / "new.mp3"), "somebody's song");
    EXPECT_EQ(listNames(dir.path()), (Names{"folder.mp3", "new.mp3", "old.mp3"}));
    EXPECT_EQ(listNames(dir / "folder.mp3"), Names{});
  }
}

TEST(Win32FileOperations, KeepBytesTimeAndAttributes) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    testing_support::makeFolder(dir / "to");
    const std::string bytes = bytesOf(3000000, 'm');
    writeFile(dir / "old.mp3", bytes);
    // The time is set before the attributes, as a read-only file would refuse to be opened for
    // changing its time.
    const auto time = setOldWriteTime(dir / "old.mp3");
    ASSERT_TRUE(SetFileAttributesW(wide(dir / "old.mp3").c_str(),
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(operation.run(dir / "old.mp3", dir / "to/new.mp3").ok());
    EXPECT_EQ(readFile(dir / "to/new.mp3"), bytes);
    EXPECT_EQ(writeTimeOf(dir / "to/new.mp3"), time);
    // The archive bit is masked out because Windows sets it by itself on files that are written.
    // Read-only must have come along and hidden must not have appeared.
    EXPECT_EQ(rawAttributes(dir / "to/new.mp3") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(exists(dir / "old.mp3"), operation.keepsSource);
    EXPECT_EQ(listNames(dir / "to"), Names{"new.mp3"});
    EXPECT_TRUE(noTemporaryIn(dir / "to"));
  }
}

TEST(Win32FileOperations, ReportTheSystemsCodes) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    writeFile(dir / "old.mp3", "bytes");
    // Windows tells a missing file from a missing folder, so the two cases have different codes
    // here, where POSIX has one for both.
    EXPECT_EQ(operation.run(dir / "missing.mp3", dir / "new.mp3").error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / "no-folder/new.mp3").error,
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(listNames(dir.path()), Names{"old.mp3"});
    EXPECT_EQ(readFile(dir / "old.mp3"), "bytes");
  }
}

TEST(Win32FileOperations, ASourceThatAnotherProgramHoldsIsLeftAlone) {
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    TempDir dir;
    writeFile(dir / "old.mp3", "bytes");
    // A player that holds the file open without sharing it.
    const HANDLE held = CreateFileW(wide(dir / "old.mp3").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null; a check against
    // nullptr would let it through.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(operation.run(dir / "old.mp3", dir / "new.mp3").error, ERROR_SHARING_VIOLATION);
    // Closed before the temporary folder goes out of scope, since a file held without sharing
    // cannot be deleted.
    CloseHandle(held);
    EXPECT_EQ(listNames(dir.path()), Names{"old.mp3"});
  }
}

TEST(Win32File, ATagIsReadWhileAnotherProgramReadsTheFileButNotWhileOneWritesIt) {
  TempDir dir;
  writeFile(dir / "song.mp3", "bytesTAG");
  // A player reads the file and lets others read it too.
  HANDLE held = CreateFileW(wide(dir / "song.mp3").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  platform::File reader;
  ASSERT_TRUE(reader.open(dir / "song.mp3", platform::File::Mode::Read)) << reader.error();
  char tail[3] = {};
  // "bytes" takes offsets 0 to 4, so the tag starts at 5 and fills the three bytes exactly. No
  // terminator is read, which is why the string below is built with its length.
  EXPECT_EQ(reader.readAt(5, tail, sizeof tail), 3);
  EXPECT_EQ(std::string(tail, sizeof tail), "TAG");
  // Closed before the writer tries, so that the refusal below is due to the player's handle and
  // not to this one.
  reader.close();
  platform::File writer;
  // The player shares the file for reading only, so asking for write access is a sharing violation
  // even though nobody is writing yet.
  EXPECT_FALSE(writer.open(dir / "song.mp3", platform::File::Mode::Write));
  EXPECT_EQ(writer.error(), static_cast<int>(ERROR_SHARING_VIOLATION));
  CloseHandle(held);
  // A program writing the file shares it with no reader.
  held = CreateFileW(wide(dir / "song.mp3").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                     nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The same reader object opened this file a moment ago; after close it can be used again, and
  // error must now tell about the new attempt.
  EXPECT_FALSE(reader.open(dir / "song.mp3", platform::File::Mode::Read));
  EXPECT_EQ(reader.error(), static_cast<int>(ERROR_SHARING_VIOLATION));
  CloseHandle(held);
}

TEST(Win32CopyFile, RefusesAFolderAndLeavesNothing) {
  TempDir dir;
  testing_support::makeFolder(dir / "folder.mp3");
  // Windows answers "access denied" for a folder given as the source, where the POSIX side says
  // that it is a folder.
  EXPECT_EQ(platform::copyFile(dir / "folder.mp3", dir / "a.mp3").error, ERROR_ACCESS_DENIED);
  EXPECT_EQ(listNames(dir.path()), Names{"folder.mp3"});
}

TEST(Win32ErrorText, TheSystemsWordsWithoutTheirLineBreak) {
  for (const int code : {ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS, ERROR_ACCESS_DENIED,
                         ERROR_DISK_FULL, ERROR_PATH_NOT_FOUND}) {
    SCOPED_TRACE(code);
    const std::string text = platform::errorText(code);
    EXPECT_FALSE(text.empty());
    // System messages normally end in a carriage return and a line feed, which would break a line
    // of text that quotes them.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }
  // The walk's codes are the system's own here.
  EXPECT_EQ(platform::walkSystemError(platform::WalkFolderMissing), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(platform::walkSystemError(platform::WalkNoMoreEntries), ERROR_NO_MORE_FILES);
}

/// A folder on a second drive, named by ORVANTA_TEST_SECOND_DRIVE (the test
/// script maps one under Wine; on Windows any other volume will do).
class SecondDrive : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, so the tests may use m_there without asking
  // whether it holds a folder.
  void SetUp() override {
    const char* drive = std::getenv("ORVANTA_TEST_SECOND_DRIVE");
    if (drive == nullptr || *drive == '\0')
      GTEST_SKIP() << "ORVANTA_TEST_SECOND_DRIVE names no folder on a second drive";
    // Trailing backslashes are dropped: "X:\tests\\" loses both in the loop. The loop stops at
    // three characters, so "X:\" reaches the last test whole and becomes "X:". The string is not
    // empty at this point, so back() is allowed.
    std::string base = drive;
    while (base.size() > 3 && base.back() == '\\') base.pop_back();
    if (base.back() == '\\') base.pop_back();
    // The folder is made only now because its place comes from the environment; until then the
    // optional is empty.
    m_there.emplace(base);
  }
  TempDir m_here;
  std::optional<TempDir> m_there;
};

TEST_F(SecondDrive, MoveCopiesKeepingTimeAndAttributesThenRemovesTheSource) {
  const std::string bytes = bytesOf(2000000, 'x');
  writeFile(m_here / "old.mp3", bytes);
  const auto time = setOldWriteTime(m_here / "old.mp3");
  // Set after the time, and a bit that new files do not have by default, so finding it on the
  // target proves that it was carried over.
  ASSERT_TRUE(SetFileAttributesW(wide(m_here / "old.mp3").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(platform::moveFile(m_here / "old.mp3", *m_there / "new.mp3").ok());
  EXPECT_EQ(readFile(*m_there / "new.mp3"), bytes);
  EXPECT_EQ(writeTimeOf(*m_there / "new.mp3"), time);
  EXPECT_NE(rawAttributes(*m_there / "new.mp3") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(listNames(m_here.path()), Names{});
  EXPECT_EQ(listNames(m_there->path()), Names{"new.mp3"});
}

TEST_F(SecondDrive, RenameDoesNotCrossDrives) {
  // MoveFileW by itself would copy the file to the other volume. A rename has to refuse instead
  // and leave the source where it is.
  writeFile(m_here / "old.mp3", "bytes");
  EXPECT_EQ(platform::renameFile(m_here / "old.mp3", *m_there / "new.mp3").error,
            ERROR_NOT_SAME_DEVICE);
  EXPECT_EQ(listNames(m_here.path()), Names{"old.mp3"});
  EXPECT_EQ(listNames(m_there->path()), Names{});
}

TEST_F(SecondDrive, MoveNeverReplacesATargetOnTheOtherDrive) {
  writeFile(m_here / "old.mp3", "mine");
  writeFile(*m_there / "new.mp3", "theirs");
  // The same code as for a taken name on one drive, so a caller need not know whether the move had
  // to copy.
  EXPECT_EQ(platform::moveFile(m_here / "old.mp3", *m_there / "new.mp3").error,
            ERROR_ALREADY_EXISTS);
  EXPECT_EQ(readFile(m_here / "old.mp3"), "mine");
  EXPECT_EQ(readFile(*m_there / "new.mp3"), "theirs");
  EXPECT_EQ(listNames(m_there->path()), Names{"new.mp3"});
}

// Files from a CD are often read-only; they move all the same, and stay so.
TEST_F(SecondDrive, AReadOnlySourceMovesKeepingItsAttributes) {
  writeFile(m_here / "old.mp3", "from a CD");
  ASSERT_TRUE(SetFileAttributesW(wide(m_here / "old.mp3").c_str(),
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // DeleteFileW refuses a read-only file, so the move has to get past that bit to remove the
  // source while the target still receives it. Comparing the error with 0 prints the code if it
  // fails.
  ASSERT_EQ(platform::moveFile(m_here / "old.mp3", *m_there / "new.mp3").error, 0);
  EXPECT_EQ(readFile(*m_there / "new.mp3"), "from a CD");
  EXPECT_EQ(rawAttributes(*m_there / "new.mp3") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN});
  EXPECT_EQ(listNames(m_here.path()), Names{});
  EXPECT_TRUE(noTemporaryIn(m_there->path()));
}

// A program file that is running cannot be removed: the source is this test
// program, mapped as an image under another name.
TEST_F(SecondDrive, AMoveWhoseSourceCannotGoLeavesNoCopyAndTheSourceAsItWas) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  // TRUE makes the copy fail if the target exists. The source has to be a real program file,
  // because the image mapping below accepts nothing else.
  ASSERT_TRUE(CopyFileW(self, wide(m_here / "old.mp3").c_str(), TRUE));
  // Read-only as well, so that the test also shows the bit in place again after the failed
  // removal.
  ASSERT_TRUE(SetFileAttributesW(wide(m_here / "old.mp3").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string bytes = readFile(m_here / "old.mp3");
  // Sharing for reading and deleting means that this handle does not stand in the way of the move;
  // the refusal is to come from the mapped image.
  const HANDLE file =
      CreateFileW(wide(m_here / "old.mp3").c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE image = CreateFileMappingW(file, nullptr, PAGE_READONLY | SEC_IMAGE, 0, 0, nullptr);
  // The mapping keeps the file in use by itself, so the handle can go. What remains is the state
  // of a running program: no open handle of ours, yet not removable.
  CloseHandle(file);
  ASSERT_NE(image, nullptr);
  void* view = MapViewOfFile(image, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);

  // Reading the mapped file is allowed, so the copy succeeds and the removal is what fails. The
  // move must report that code and take its copy back.
  EXPECT_EQ(platform::moveFile(m_here / "old.mp3", *m_there / "new.mp3").error,
            ERROR_ACCESS_DENIED);
  // The view and the mapping are released before the temporary folder is cleaned up, or the file
  // in it could not be deleted.
  UnmapViewOfFile(view);
  CloseHandle(image);
  EXPECT_EQ(readFile(m_here / "old.mp3"), bytes);
  // Checked after the contents were read, which has already shown that the file exists.
  EXPECT_NE(rawAttributes(m_here / "old.mp3") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(listNames(m_there->path()), Names{});
}

// As on POSIX: the link goes, a copy of its file takes the new name, and the
// file it pointed to stays where it is.
TEST_F(SecondDrive, ASymbolicLinkMovesAsTheLinkAndItsFileStays) {
  writeFile(m_here / "song.mp3", "the song");
  // Creating symbolic links needs a privilege or a system setting on Windows, so failing to make
  // one is a reason to skip, not an error.
  if (!platform_testing::makeSymlink(m_here / "song.mp3", m_here / "link.mp3"))
    GTEST_SKIP() << platform_testing::WhyNoSymlinks;
  ASSERT_EQ(platform::moveFile(m_here / "link.mp3", *m_there / "new.mp3").error, 0);
  EXPECT_EQ(readFile(*m_there / "new.mp3"), "the song");
  EXPECT_EQ(readFile(m_here / "song.mp3"), "the song");
  // The link is gone and song.mp3 is not: removing the source must act on the link itself,
  // although the copy read through it.
  EXPECT_EQ(listNames(m_here.path()), Names{"song.mp3"});
}

}  // namespace
