// The local date and time to the second.
#pragma once

namespace yilan::host {

struct LocalTimeValue {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday, as the original host counts
};

LocalTimeValue LocalTime();

}  // namespace yilan::host
