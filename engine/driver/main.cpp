// Program entry of the engine. The run itself is `qvr::MAIN__`; this only maps a stop to
// exit status 1.
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

int main() {
    return qvr::run_engine_main([] {
        qvr::console() << " QVR engine: the batch loop is not available in this version\n";
        return 0;
    });
}
