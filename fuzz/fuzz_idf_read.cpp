// The IDF reader on a document taken from the fuzzer's input, for its first sample; a document
// it accepts must come back through the writer as it was written.
#include "fuzz/idf_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::initialise_idf_once();
    const std::string path = qvr::fuzz::idf_document(data, size);
    const std::string fault = qvr::fuzz::idf_round_trip_fault(path, qvr::fuzz::idf_scratch_dir());
    if (!fault.empty()) {
        std::fprintf(stderr, "round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
