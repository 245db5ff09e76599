// The IDF validator on a document taken from the fuzzer's input.
#include "fuzz/idf_file.hpp"
#include "sarnow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        INITIALISE_IDF();
        return true;
    }();
    (void)ready;
    const auto name = qvr::fuzz::idf_document(data, size);
    VALIDATE_FILE_IDF(name.data());
    return 0;
}
