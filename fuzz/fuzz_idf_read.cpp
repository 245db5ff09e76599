// The IDF reader on a document taken from the fuzzer's input, for its first sample.
#include "fuzz/idf_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::initialise_idf_once();
    const auto name = qvr::fuzz::idf_document(data, size);
    const std::int32_t sample = 1;
    const std::int32_t debug = 0;
    READ_FILE_IDF(name.data(), &sample, &debug);
    return 0;
}
