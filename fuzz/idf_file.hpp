#pragma once
// The fuzzer's bytes as a document file, its name as the library takes it (300 blank-padded
// characters), and the checks that the library's fuzz programs make of each document: the
// round trip through the writer, and the validator's verdict against the reader's. The tests
// run the same checks over the kept corpus.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

inline std::array<char, 300> idf_name(const std::string& path) {
    std::array<char, 300> name;
    name.fill(' ');
    std::memcpy(name.data(), path.data(), std::min(path.size(), name.size()));
    return name;
}

// The folder of this process's scratch files.
inline const std::string& idf_scratch_dir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/idf-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

// The bytes as a file; its path.
inline std::string idf_document(const std::uint8_t* data, std::size_t size) {
    const std::string path = idf_scratch_dir() + "/doc.xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

inline bool idf_ok() {
    return (IDFCOM_mp_IDF_OK & 1) != 0;
}
inline std::string idf_message() {
    return IDFCOM_mp_IDF_ERROR.str();
}

inline std::string idf_read(const std::string& path) {
    const auto name = idf_name(path);
    const std::int32_t sample = 1;
    const std::int32_t debug = 0;
    READ_FILE_IDF(name.data(), &sample, &debug);
    return idf_ok() ? std::string() : idf_message();
}

// Derives the counts of the tree and writes it; the message, blank on success.
inline std::string idf_write(const std::string& path) {
    GET_AUXILIARY_VARIABLES_IDF();
    if (!idf_ok()) return idf_message();
    const auto name = idf_name(path);
    const std::int32_t unit = 10;
    WRITE_FILE_IDF(&unit, name.data());
    return idf_ok() ? std::string() : idf_message();
}

inline std::string idf_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the library writes it must read: a document that the reader accepts is written into
// `dir`, read back and written again, and the two written files must be the same. Returns
// what went wrong; blank when nothing did or when the reader refuses the document.
inline std::string idf_round_trip_fault(const std::string& path, const std::string& dir) {
    if (!idf_read(path).empty()) return {};
    const std::string first = dir + "/written-once.xml", second = dir + "/written-twice.xml";
    std::string fault;
    if (const std::string m = idf_write(first); !m.empty()) {
        fault = "the document read is not written: " + m;
    } else if (const std::string r = idf_read(first); !r.empty()) {
        fault = "the written document is not read back: " + r;
    } else if (const std::string w = idf_write(second); !w.empty()) {
        fault = "the document read back is not written: " + w;
    } else if (idf_contents(first) != idf_contents(second)) {
        fault = "the document read back is written otherwise than it was";
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
    return fault;
}

inline std::string idf_validate(const std::string& path) {
    const auto name = idf_name(path);
    VALIDATE_FILE_IDF(name.data());
    return idf_ok() ? std::string() : idf_message();
}

// The three routines take a document alike. A document that the sample count refuses (it is no
// XML, a tag stands outside its parent, a count disagrees with its list, something follows the
// root, a text is longer than its field or any sample holds what the reader refuses) is refused
// by the reader and the validator with the count's message. A document
// that the validator accepts must be read, every sample of it, and the sample count must be the
// validator's: the validator refuses what the reader refuses. The file written from each sample
// must pass the validator in its turn. Returns what went wrong for the first sample where
// something did; blank otherwise.
inline std::string idf_validator_disagreement(const std::string& path) {
    const auto name = idf_name(path);
    GET_NSAMPLES_IDF(name.data());
    if (!idf_ok()) {
        const std::string counted = idf_message();
        const std::string read = idf_read(path);
        if (read != counted)
            return "the sample count refuses the document (" + counted + "), the reader " +
                   (read.empty() ? std::string("reads it") : "refuses it otherwise: " + read);
        const std::string validated = idf_validate(path);
        if (validated != counted)
            return "the sample count refuses the document (" + counted + "), the validator " +
                   (validated.empty() ? std::string("accepts it")
                                      : "refuses it otherwise: " + validated);
        return {};
    }
    if (!idf_validate(path).empty()) return {};
    const std::int32_t samples = IDFCOM_mp_IDF_NSAMPLES;
    IDFCOM_mp_IDF_NSAMPLES = -1;
    GET_NSAMPLES_IDF(name.data());
    if (!idf_ok()) return "the sample count refuses the document: " + idf_message();
    if (IDFCOM_mp_IDF_NSAMPLES != samples)
        return "the sample count is " + std::to_string(IDFCOM_mp_IDF_NSAMPLES) +
               ", the validator's " + std::to_string(samples);
    const std::string written = idf_scratch_dir() + "/written-from-validated.xml";
    for (std::int32_t n = 1; n <= samples + 1; ++n) {
        const std::int32_t debug = 0;
        READ_FILE_IDF(name.data(), &n, &debug);
        const std::string sample = "sample " + std::to_string(n) + ": ";
        if (n > samples) {
            if (idf_ok()) return sample + "read beyond the count";
            break;
        }
        if (!idf_ok()) return sample + idf_message();
        if (const std::string m = idf_write(written); !m.empty())
            return sample + "not written: " + m;
        if (const std::string v = idf_validate(written); !v.empty())
            return sample + "the file written from it is refused: " + v;
    }
    std::remove(written.c_str());
    return {};
}

}  // namespace qvr::fuzz
