/*
 * Turns one platform clock reading into a date value or seconds since midnight: 01:02:03 and 500
 * milliseconds give 3723.5.
 */
#include "frontend/runtime/clock.hpp"

#include "frontend/platform/system.hpp"

namespace vb {

Date Now() {
    platform::LocalTime t = platform::now();
    return MakeDate({t.year, t.month, t.day, t.hour, t.minute, t.second});
}

double Timer() {
    platform::LocalTime t = platform::now();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

}  // namespace vb
