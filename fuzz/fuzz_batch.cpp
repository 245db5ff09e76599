// The engine's reader on the example with its batch file (ausi.spc)
// taken from the fuzzer's input.
#include "fuzz/engine_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::run_reader({qvr::fuzz::Reader::batch, "ausi.spc", {}, {}}, data, size);
    return 0;
}
