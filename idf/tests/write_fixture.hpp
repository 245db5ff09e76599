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
           "xmlns=\"http://idf.schemas.itn.pt\" xmlns:qvr=\"urn:qvr:idf\" "
           "xsi:schemaLocation=\"http://idf.schemas.itn.pt idfv1.xsd\">\n";
}
inline std::string in_sample_of(const std::string& body) {
    return idf_head() + "<sample>\n" + body + "</sample>\n</idf>\n";
}

// Whether the validator's message refuses a value that `source` holds as it stands: a content
// outside its tag's list ("tag T has content V which is not in the allowed content list").
inline bool holds_refused_value(const std::string& source, const std::string& refused) {
    const std::string tag = "tag ", has = " has content ",
                      tail = " which is not in the allowed content list";
    const size_t at = refused.find(has);
    if (refused.rfind(tag, 0) != 0 || at == std::string::npos || refused.size() < tail.size() ||
        refused.compare(refused.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string name = refused.substr(tag.size(), at - tag.size());
    const std::string value =
        refused.substr(at + has.size(), refused.size() - tail.size() - at - has.size());
    return source.find("<" + name + ">" + value + "</" + name + ">") != std::string::npos;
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
    // Reads sample `sample` of the file; the reader's message, blank on success. A sample read
    // is also written, validated and read back, beside the document (which is read again after):
    // every file the library writes from what it read must pass its own validator.
    std::string read(const std::string& p, int32_t sample = 1) {
        const int32_t debug = kFalse;
        testing::internal::CaptureStdout();
        READ_FILE_IDF(FileName(p).text, &sample, &debug);
        std::string fault;
        if (is_true(IDF_OK) && check_written_) {
            fault = written_fault(p);
            READ_FILE_IDF(FileName(p).text, &sample, &debug);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fault, "") << p << ", sample " << sample;
        return IDF_ERROR.str();
    }
    // What is wrong with the file written from the document just read from `source`: blank
    // when it passes the validator, reads back and is written back alike. A refusal of the
    // written file is no fault when it is that of the source itself, or of a value the source
    // holds as it stands outside the values its tag allows: what was read is kept as read.
    std::string written_fault(const std::string& source) {
        const std::string once = dir_ + "/written-once.xml", twice = dir_ + "/written-twice.xml";
        const int32_t unit = 10, first = 1, debug = kFalse;
        std::string fault;
        GET_AUXILIARY_VARIABLES_IDF();
        if (is_true(IDF_OK)) WRITE_FILE_IDF(&unit, FileName(once).text);
        if (!is_true(IDF_OK)) fault = "not written: " + IDF_ERROR.str();
        if (fault.empty()) {
            VALIDATE_FILE_IDF(FileName(once).text);
            const std::string refused = IDF_ERROR.str();
            if (!refused.empty()) {
                VALIDATE_FILE_IDF(FileName(source).text);
                if (IDF_ERROR.str() != refused && !holds_refused_value(contents(source), refused))
                    fault = "the written file is refused: " + refused;
            }
        }
        if (fault.empty()) {
            READ_FILE_IDF(FileName(once).text, &first, &debug);
            if (!is_true(IDF_OK)) fault = "the written file is not read: " + IDF_ERROR.str();
        }
        if (fault.empty()) {
            GET_AUXILIARY_VARIABLES_IDF();
            WRITE_FILE_IDF(&unit, FileName(twice).text);
            if (!is_true(IDF_OK) || contents(once) != contents(twice))
                fault = "the written file is written back otherwise";
        }
        std::remove(once.c_str());
        std::remove(twice.c_str());
        return fault;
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
    bool check_written_ = true;  // off where the files are large and their writing is tested
};

}  // namespace sarnow_test
