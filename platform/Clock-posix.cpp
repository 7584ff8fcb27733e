// Local time and the user's date and time formats.

#include <clocale>
#include <ctime>

#include "platform/Clock.h"

namespace platform {

namespace {

std::tm toTm(const DateTime& time) {
  std::tm fields{};
  fields.tm_year = time.year - 1900;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second;
  fields.tm_isdst = -1;
  // Some locales' formats name the weekday; mktime works it out on a copy,
  // so that the fields themselves are shown exactly as given.
  std::tm normalised = fields;
  if (std::mktime(&normalised) != static_cast<std::time_t>(-1)) {
    fields.tm_wday = normalised.tm_wday;
    fields.tm_yday = normalised.tm_yday;
    fields.tm_isdst = normalised.tm_isdst;
  } else {
    fields.tm_isdst = 0;
  }
  return fields;
}

}  // namespace

DateTime SystemClock::now() const {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

void useUserLocale() { std::setlocale(LC_ALL, ""); }

std::string longTimeText(const DateTime& time) {
  const std::tm fields = toTm(time);
  char buffer[256];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, "%X", &fields));
}

// "%x" is the user's short date as the locale defines it, two-digit year
// included where the locale says so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
std::string shortDateText(const DateTime& time) {
  const std::tm fields = toTm(time);
  char buffer[256];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, "%x", &fields));
}
#pragma GCC diagnostic pop

}  // namespace platform
