// The user's short date and long time formats, as Windows gives them.

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

using platform::DateTime;

std::wstring userFormat(LCTYPE type) {
  wchar_t buffer[100];
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 100);
  return length > 0 ? std::wstring(buffer, static_cast<std::size_t>(length - 1)) : std::wstring();
}

TEST(Win32Clock, TheUsersShortDateAndLongTime) {
  if (userFormat(LOCALE_SSHORTDATE) != L"M/d/yyyy" ||
      userFormat(LOCALE_STIMEFORMAT) != L"h:mm:ss tt")
    GTEST_SKIP() << "the texts below are for the formats of English (United States)";
  const struct {
    DateTime time;
    const char* longTime;
    const char* shortDate;
  } rows[] = {
      {{2026, 12, 22, 4, 5, 6}, "4:05:06 AM", "12/22/2026"},
      {{1999, 1, 2, 23, 59, 59}, "11:59:59 PM", "1/2/1999"},
      {{2000, 2, 29, 0, 0, 0}, "12:00:00 AM", "2/29/2000"},
      // The fields are shown as given, not shifted by a change of daylight
      // saving time in the local zone.
      {{2026, 3, 29, 2, 30, 0}, "2:30:00 AM", "3/29/2026"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::longTimeText(row.time), row.longTime);
    EXPECT_EQ(platform::shortDateText(row.time), row.shortDate);
  }
}

TEST(Win32Clock, TheTextsFollowTheUsersFormats) {
  const DateTime time{2026, 12, 22, 16, 5, 6};
  const std::string date = platform::shortDateText(time);
  const std::string clock = platform::longTimeText(time);
  EXPECT_FALSE(date.empty());
  EXPECT_FALSE(clock.empty());
  // Whatever the formats, the year and the minutes show.
  EXPECT_NE(date.find("26"), std::string::npos) << date;
  EXPECT_NE(clock.find("05"), std::string::npos) << clock;
}

}  // namespace
