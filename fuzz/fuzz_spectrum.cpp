// The engine's reader of measured spectra on the example with its spectrum taken from the
// fuzzer's input; the first byte chooses the data format code written into the geometry head
// (every code the reader knows and a few beyond).
#include <string>

#include "fuzz/engine_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string code = std::to_string(data[0] % 40);
    qvr::fuzz::run_reader({qvr::fuzz::Reader::spectrum, "ausi.dat", {}, code}, data + 1, size - 1);
    return 0;
}
