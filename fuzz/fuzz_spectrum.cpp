// The engine on the example with its measured spectrum taken from the fuzzer's input; the
// first byte chooses the data format code written into the geometry head.
#include <string>

#include "fuzz/engine_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string code = std::to_string(data[0] % 32);
    qvr::fuzz::run_example_with_head("ausi.dat", data + 1, size - 1, code);
    return 0;
}
