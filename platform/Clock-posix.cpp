// Local time and the user's date and time formats.

#include <clocale>
#include <ctime>

#include "platform/Clock.h"

namespace platform {

namespace {

/// The zone is read once per process. mktime would read it again on every
/// call (glibc looks at /etc/localtime each time), once per log line.
void readZoneOnce() {
  static const bool read = (tzset(), true);
  (void)read;
}

/// Whether daylight saving time holds at the local time of `fields`, as
/// mktime would guess it, worked out from the zone already read. The
/// offset of the day before gives the reading; where that reading is
/// ambiguous this is the earlier instant, as with mktime. Where the clock
/// jumped over it, mktime takes daylight saving time from either side.
int daylightSavingAt(const std::tm& fields) {
  std::tm universal = fields;
  const std::time_t asUniversal = timegm(&universal);
  if (asUniversal == static_cast<std::time_t>(-1)) return 0;
  constexpr std::time_t Day = 24 * 60 * 60;
  bool daylight = false;
  for (const std::time_t side : {asUniversal - Day, asUniversal + Day}) {
    std::tm local{};
    if (localtime_r(&side, &local) == nullptr) break;
    const std::time_t instant = asUniversal - local.tm_gmtoff;
    if (localtime_r(&instant, &local) == nullptr) break;
    daylight = daylight || local.tm_isdst > 0;
    std::tm reading = local;
    if (timegm(&reading) == asUniversal) return local.tm_isdst > 0 ? 1 : 0;
  }
  return daylight ? 1 : 0;
}

std::tm toTm(const DateTime& time) {
  readZoneOnce();
  std::tm fields{};
  fields.tm_year = time.year - 1900;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second;
  // Some locales' formats name the weekday: it is worked out on a copy, so
  // that the fields themselves are shown exactly as given.
  std::tm normalised = fields;
  if (timegm(&normalised) != static_cast<std::time_t>(-1)) {
    fields.tm_wday = normalised.tm_wday;
    fields.tm_yday = normalised.tm_yday;
  }
  fields.tm_isdst = daylightSavingAt(fields);
  return fields;
}

}  // namespace

DateTime SystemClock::now() const {
  readZoneOnce();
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
