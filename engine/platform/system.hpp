#pragma once
// Process-wide services of the operating system: environment, current directory, sleeping
// and the wall clock.

#include <functional>
#include <string>
#include <string_view>

namespace qvr::platform {

// The value of an environment variable; empty when it is unset.
std::string get_env(std::string_view name);

// The current working directory (empty if it can't be determined).
std::string current_directory();
// Changes the current working directory; false when that fails.
bool set_current_directory(const std::string& path);

// Sleeps for `milliseconds` (nothing for zero or less).
void sleep_ms(int milliseconds);

// Local date and time of day with hundredths of a second.
struct DateTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;  // 0..99
};

// The current local date and time, from the clock source in use.
DateTime now();

// Replaces the clock source (tests use this to get fixed times); an empty function restores
// the system clock. Returns the previous source.
using ClockSource = std::function<DateTime()>;
ClockSource set_clock_source(ClockSource source);

}  // namespace qvr::platform
