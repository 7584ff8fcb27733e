#pragma once

#include <string>

namespace platform {

/// A local date and time.
struct DateTime {
  int year = 0;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// The source of the current time, passed in so tests can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

/// Makes the user's locale the one the formats below follow.
void useUserLocale();
/// The time of day in the user's long time format.
std::string longTimeText(const DateTime& time);
/// The date in the user's short date format.
std::string shortDateText(const DateTime& time);

}  // namespace platform
