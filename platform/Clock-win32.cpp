// Local time and the user's date and time formats.

#include <windows.h>

#include "platform/Clock.h"
#include "platform/Win32Io.h"

namespace platform {

namespace {

/// The fields as the system takes them. Some formats name the weekday, which
/// a round trip through the file time works out; the fields themselves are
/// shown exactly as given.
SYSTEMTIME toSystemTime(const DateTime& time) {
  SYSTEMTIME fields = {};
  fields.wYear = static_cast<WORD>(time.year);
  fields.wMonth = static_cast<WORD>(time.month);
  fields.wDay = static_cast<WORD>(time.day);
  fields.wHour = static_cast<WORD>(time.hour);
  fields.wMinute = static_cast<WORD>(time.minute);
  fields.wSecond = static_cast<WORD>(time.second);
  FILETIME asFileTime;
  SYSTEMTIME normalised;
  if (SystemTimeToFileTime(&fields, &asFileTime) && FileTimeToSystemTime(&asFileTime, &normalised))
    fields.wDayOfWeek = normalised.wDayOfWeek;
  return fields;
}

template <typename Format>
std::string formatted(Format format) {
  wchar_t buffer[256];
  const int length = format(buffer, static_cast<int>(std::size(buffer)));
  // The length counts the terminating zero.
  return length > 0 ? win32::narrow(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)))
                    : std::string();
}

}  // namespace

DateTime SystemClock::now() const {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// The formats are read from the user's settings at each call.
void useUserLocale() {}

std::string longTimeText(const DateTime& time) {
  const SYSTEMTIME fields = toSystemTime(time);
  return formatted([&](wchar_t* buffer, int size) {
    return GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &fields, nullptr, buffer, size);
  });
}

std::string shortDateText(const DateTime& time) {
  const SYSTEMTIME fields = toSystemTime(time);
  return formatted([&](wchar_t* buffer, int size) {
    return GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &fields, nullptr, buffer, size,
                           nullptr);
  });
}

}  // namespace platform
