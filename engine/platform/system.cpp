/*
 * Wraps POSIX calls for the environment, working directory, sleeping and local time, reporting
 * failure through empty strings or false. The clock goes through one replaceable function held for
 * the whole process: now() calls it when one is set and otherwise reads the system clock.
 */
#include "engine/platform/system.hpp"

#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qvr::platform {

std::string get_env(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    return value ? std::string(value) : std::string();
}

std::string current_directory() {
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        // ERANGE means only that the path did not fit, so PATH_MAX is a starting size and not a
        // limit.
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool set_current_directory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

void sleep_ms(int milliseconds) {
    if (milliseconds <= 0) return;
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond part of a full second
    // or more.
    timespec rest{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal may wake us early; sleep out the remainder.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

namespace {

DateTime system_now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    // Truncates, so 999999999 ns gives 99 and never 100.
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000L);
    return t;
}

ClockSource& clock_source() {
    static ClockSource source;
    return source;
}

}  // namespace

DateTime now() {
    const ClockSource& source = clock_source();
    return source ? source() : system_now();
}

ClockSource set_clock_source(ClockSource source) {
    return std::exchange(clock_source(), std::move(source));
}

}  // namespace qvr::platform
