// The engine's reader of cross-section tables on the example with a table for silicon taken
// from the fuzzer's input (the geometry names it as the table of its silicon).
#include "fuzz/engine_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::run_reader({qvr::fuzz::Reader::cross_section, "si.r33", "Si si.r33", {}}, data,
                          size);
    return 0;
}
