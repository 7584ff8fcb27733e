#include <cerrno>

#include <gtest/gtest.h>

#include "platform/ErrorText.h"

namespace {

TEST(ErrorText, GivesTheSystemsWordsForAnErrorCode) {
  EXPECT_EQ(platform::errorText(ENAMETOOLONG), "File name too long");
  EXPECT_EQ(platform::errorText(EACCES), "Permission denied");
  EXPECT_FALSE(platform::errorText(987654).empty());
}

// The walk's own codes are Windows' numbers; here 3 and 18 would read as
// "No such process" and "Invalid cross-device link".
TEST(ErrorText, WalkCodesBecomeTheErrorsBehindThem) {
  EXPECT_EQ(platform::walkSystemError(platform::WalkNothingMatches), ENOENT);
  EXPECT_EQ(platform::walkSystemError(platform::WalkFolderMissing), ENOENT);
  EXPECT_EQ(platform::walkSystemError(platform::WalkNoMoreEntries), EISDIR);
  EXPECT_EQ(platform::walkSystemError(EACCES), EACCES);
}

}  // namespace
