// The engine on the example with a cross-section table for silicon taken from the fuzzer's
// input (the geometry names it as the table of its silicon).
#include "fuzz/engine_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::run_example_with("si.r33", data, size, "Si si.r33");
    return 0;
}
