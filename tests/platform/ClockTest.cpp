#include <clocale>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "tests/support/Fixtures.h"

namespace {

using platform::DateTime;

/// Runs the test body in the "C" locale and puts the old one back after.
class ClockFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform_testing::WhyPosixOnly != nullptr) GTEST_SKIP() << platform_testing::WhyPosixOnly;
    m_saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
  }
  void TearDown() override {
    if (!m_saved.empty()) std::setlocale(LC_ALL, m_saved.c_str());
  }
  std::string m_saved;
};

TEST_F(ClockFormats, CLocaleTimeAndDate) {
  const struct {
    DateTime time;
    const char* longTime;
    const char* shortDate;
  } rows[] = {
      {{2026, 12, 22, 4, 5, 6}, "04:05:06", "12/22/26"},
      {{1999, 1, 2, 23, 59, 59}, "23:59:59", "01/02/99"},
      {{2000, 2, 29, 0, 0, 0}, "00:00:00", "02/29/00"},
      // The fields are shown as given, not shifted by a change of daylight
      // saving time in the local zone.
      {{2026, 3, 29, 2, 30, 0}, "02:30:00", "03/29/26"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::longTimeText(row.time), row.longTime);
    EXPECT_EQ(platform::shortDateText(row.time), row.shortDate);
  }
}

TEST(SystemClock, GivesTheLocalTimeNow) {
  const std::time_t before = std::time(nullptr);
  const DateTime now = platform::SystemClock().now();
  const std::time_t after = std::time(nullptr);
  std::tm fields{};
  fields.tm_year = now.year - 1900;
  fields.tm_mon = now.month - 1;
  fields.tm_mday = now.day;
  fields.tm_hour = now.hour;
  fields.tm_min = now.minute;
  fields.tm_sec = now.second;
  fields.tm_isdst = -1;
  const std::time_t seen = std::mktime(&fields);
  // Within the two readings, give or take an hour's shift at a DST change.
  EXPECT_GE(seen, before - 3600);
  EXPECT_LE(seen, after + 3600);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
