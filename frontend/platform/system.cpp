/*
 * Wraps POSIX and standard-library calls for environment variables, the working directory,
 * wall-clock time and waiting. now() asks a replaceable source kept in one variable here, while
 * monotonicMs and sleepMs bypass it and keep real time. localTimeOf and momentOf convert in
 * opposite directions through the local time zone.
 */
#include "frontend/platform/system.hpp"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace platform {

namespace {
ClockSource clockSource;
}

std::string getEnv(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    return v ? std::string(v) : std::string();
}

bool hasEnv(std::string_view name) {
    return std::getenv(std::string(name).c_str()) != nullptr;
}

std::string currentDirectory() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return {};
    return buf;
}

bool setCurrentDirectory(const std::string& path) {
    return !path.empty() && chdir(path.c_str()) == 0;
}

std::string homeDirectory() {
    return getEnv("HOME");
}

LocalTime localTimeOf(std::int64_t ns) {
    std::int64_t secs = ns / 1000000000LL;
    std::int64_t rest = ns % 1000000000LL;
    // Division truncates toward zero, so a moment before 1970 can leave a negative remainder.
    // Borrowing a second fixes it: -1 ns becomes secs -1 and rest 999999999, so millisecond 999.
    if (rest < 0) {
        rest += 1000000000LL;
        --secs;
    }
    time_t t = static_cast<time_t>(secs);
    struct tm tmv;
    localtime_r(&t, &tmv);
    LocalTime lt;
    lt.year = tmv.tm_year + 1900;
    lt.month = tmv.tm_mon + 1;
    lt.day = tmv.tm_mday;
    lt.hour = tmv.tm_hour;
    lt.minute = tmv.tm_min;
    lt.second = tmv.tm_sec;
    lt.millisecond = static_cast<int>(rest / 1000000);
    return lt;
}

std::int64_t momentOf(const LocalTime& t) {
    struct tm tmv {};
    tmv.tm_year = t.year - 1900;
    tmv.tm_mon = t.month - 1;
    tmv.tm_mday = t.day;
    tmv.tm_hour = t.hour;
    tmv.tm_min = t.minute;
    tmv.tm_sec = t.second;
    // A negative flag makes mktime decide whether daylight saving applies; the 0 from the
    // initialiser would claim standard time.
    tmv.tm_isdst = -1;
    time_t secs = mktime(&tmv);
    return static_cast<std::int64_t>(secs) * 1000000000LL + t.millisecond * 1000000LL;
}

LocalTime now() {
    if (clockSource) return clockSource();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return localTimeOf(ns);
}

ClockSource setClockSource(ClockSource source) {
    // The old source is moved out first so that the caller can hand it back later; an empty one
    // returns now() to the system clock.
    ClockSource old = std::move(clockSource);
    clockSource = std::move(source);
    return old;
}

std::int64_t monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMs(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
