// Stops with the given text, or returns normally when called with no argument.
#include <string>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

int main(int argc, char** argv) {
    return qvr::run_engine_main([&] {
        if (argc > 2) qvr::samplelog::open(argv[2]);
        if (argc > 1) qvr::stop(argv[1]);
        qvr::console() << " normal end\n";
        return 0;
    });
}
