// The IDF validator on a document taken from the fuzzer's input.
#include "fuzz/idf_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::initialise_idf_once();
    const auto name = qvr::fuzz::idf_document(data, size);
    VALIDATE_FILE_IDF(name.data());
    return 0;
}
