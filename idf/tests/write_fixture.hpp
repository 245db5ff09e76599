// Shared set-up of the writing tests: a temporary folder, reading and
// writing through the exported routines, and the lines of a file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "idf/src/entries.hpp"
#include "idf/tests/store_fixture.hpp"

namespace sarnow_test {

// A 300-character blank-padded file name, as clients pass it.
struct FileName {
    char text[300];
    explicit FileName(const std::string& s) {
        std::memset(text, ' ', sizeof text);
        std::memcpy(text, s.data(), std::min(s.size(), sizeof text));
    }
};

inline std::string idf_head() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<idf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns=\"http://idf.schemas.itn.pt\" "
           "xsi:schemaLocation=\"http://idf.schemas.itn.pt idfv1.xsd\">\n";
}
inline std::string in_sample_of(const std::string& body) {
    return idf_head() + "<sample>\n" + body + "</sample>\n</idf>\n";
}

class Files : public Store {
  protected:
    void SetUp() override {
        Store::SetUp();
        ATTRIBUTES = idf_attributes{};
        char pattern[] = "/tmp/idf_write_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        INITIALISE_IDF();
        ASSERT_EQ(IDF_OK, kTrue);
    }
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
        ::rmdir(dir_.c_str());
        Store::TearDown();
    }
    std::string path(const std::string& name) {
        const std::string p = dir_ + "/" + name;
        files_.push_back(p);
        return p;
    }
    std::string put(const std::string& name, const std::string& text) {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

  public:
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

  protected:
    std::string read(const std::string& p, int32_t sample = 1) {
        const int32_t debug = kFalse;
        testing::internal::CaptureStdout();
        READ_FILE_IDF(FileName(p).text, &sample, &debug);
        testing::internal::GetCapturedStdout();
        return IDF_ERROR.str();
    }
    std::string validate(const std::string& p) {
        testing::internal::CaptureStdout();
        VALIDATE_FILE_IDF(FileName(p).text);
        testing::internal::GetCapturedStdout();
        return IDF_ERROR.str();
    }
    // Derives the counts and writes the document; the message, blank on success.
    std::string write(const std::string& p, bool derive = true) {
        if (derive) {
            GET_AUXILIARY_VARIABLES_IDF();
            if (!is_true(IDF_OK)) return IDF_ERROR.str();
        }
        const int32_t unit = 10;
        WRITE_FILE_IDF(&unit, FileName(p).text);
        return IDF_ERROR.str();
    }
    std::string dir_;
    std::vector<std::string> files_;
};

}  // namespace sarnow_test
