// The IDF validator on a document taken from the fuzzer's input; the sample count must be the
// validator's, the reader must read every sample of a document that the validator accepted, and
// the file written from each sample must pass the validator.
#include "fuzz/idf_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvr::fuzz::initialise_idf_once();
    const std::string path = qvr::fuzz::idf_document(data, size);
    const std::string refused = qvr::fuzz::idf_validator_disagreement(path);
    if (!refused.empty()) {
        std::fprintf(stderr, "the validator accepted a document read otherwise: %s\n",
                     refused.c_str());
        std::abort();
    }
    return 0;
}
