/*
 * A stop unwinds to run_engine_main, which says the text before it closes the sample log;
 * exceptions of other types pass through.
 */
#include "engine/runtime/stop.hpp"

#include <iostream>

#include "engine/runtime/console.hpp"

namespace qvr {

void stop(std::string_view text) { throw StopRun(std::string(text)); }

int run_engine_main(const std::function<int()>& body) {
    try {
        return body();
    } catch (const StopRun& s) {
        say(s.text());
        samplelog::close();
        console().flush();
        return 1;
    }
}

}  // namespace qvr
