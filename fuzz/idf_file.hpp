#pragma once
// The fuzzer's bytes as a document file, and its name as the library takes it: 300 blank-padded
// characters.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sarnow.h"

namespace qvr::fuzz {

// The library's tables, set up once for the whole fuzzing run.
inline void initialise_idf_once() {
    static const bool ready = [] {
        INITIALISE_IDF();
        return true;
    }();
    (void)ready;
}

inline std::array<char, 300> idf_document(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char pattern[] = "/tmp/idf-fuzz-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir) std::abort();
        return std::string(dir) + "/doc.xml";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::array<char, 300> name;
    name.fill(' ');
    std::memcpy(name.data(), path.data(), path.size());
    return name;
}

}  // namespace qvr::fuzz
