#pragma once
// Environment, current directory and clock.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The value of an environment variable; empty when it is not set.
std::string getEnv(std::string_view name);
bool hasEnv(std::string_view name);

std::string currentDirectory();
bool setCurrentDirectory(const std::string& path);
// The home folder ($HOME); empty when unknown.
std::string homeDirectory();

// Local date and time.
struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};
LocalTime now();
// Tests replace the clock; returns the previous source (empty for the system clock).
using ClockSource = std::function<LocalTime()>;
ClockSource setClockSource(ClockSource source);

// Local date and time of a moment in nanoseconds since 1970.
LocalTime localTimeOf(std::int64_t ns);
// The moment (nanoseconds since 1970) of a local date and time.
std::int64_t momentOf(const LocalTime& t);

// Milliseconds of a monotonic clock, for waits.
std::int64_t monotonicMs();
void sleepMs(int milliseconds);

}  // namespace platform
