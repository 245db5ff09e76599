// The plain line copy behind the result batch and its scratch copy.
#include "engine/output/copyfile.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/stop.hpp"

namespace fs = std::filesystem;

namespace {

class CopyFile : public ::testing::Test {
  protected:
    // `mkdtemp` overwrites the six X in place, so it needs a writable string that ends in them.
    // The folder it creates is unique, which keeps parallel runs apart.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qvr_copy_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the copy opens it.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

// Short lines are filled up to 132 columns: "a b" has 3 characters and gets 129 blanks. Longer
// lines keep their length up to 1000, where the line of 1200 is cut. CRLF and a lone CR both end a
// line, and a last line without an end gets one.
TEST_F(CopyFile, LinesArePaddedTo132AndKeptWholeUpTo1000) {
    struct Case {
        std::string what, source, target;
    };
    const std::string pad132 = std::string(132, ' ');
    const Case cases[] = {
        {"empty file", "", ""},
        {"short line", "a b\n", "a b" + std::string(129, ' ') + "\n"},
        {"empty line", "\n", pad132 + "\n"},
        {"line of 200", std::string(200, 'x') + "\n", std::string(200, 'x') + "\n"},
        {"line of 1200", std::string(1200, 'y') + "\n", std::string(1000, 'y') + "\n"},
        {"no final line end", "abc", "abc" + std::string(129, ' ') + "\n"},
        {"CRLF and CR", "a\r\nb\rc\n",
         "a" + std::string(131, ' ') + "\nb" + std::string(131, ' ') + "\nc" +
             std::string(131, ' ') + "\n"},
        {"trailing blanks of a long line", std::string(140, 'z') + "   \n",
         std::string(140, 'z') + "   \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("src", c.source);
        // The target starts with other text, so a copy that failed to truncate it would show,
        // above all for the empty source.
        write("dst", "old contents that must go\nsecond\n");
        qvr::COPYFILE(path("src"), path("dst"));
        EXPECT_EQ(read("dst"), c.target);
    }
}

TEST_F(CopyFile, NameIsResolvedCaseBlindAndTrailingBlanksOfNamesDropped) {
    write("B.SPC", "x 1 g s\n");
    qvr::COPYFILE(path("b.spc") + "   ", path("b.spx") + "  ");
    // The 7 characters of the line and 125 blanks make 132. The target is looked up without the
    // blanks given after its name.
    EXPECT_EQ(read("b.spx"), "x 1 g s" + std::string(125, ' ') + "\n");
}

TEST_F(CopyFile, MissingSourceStopsAndLeavesNoTarget) {
    try {
        qvr::COPYFILE(path("none"), path("dst"));
        // Reached when no stop was thrown; without it a copy that returned normally would pass
        // unnoticed.
        FAIL() << "no stop";
    } catch (const qvr::StopRun& s) {
        EXPECT_EQ(s.text(),
                  " Could not read file " + path("none") + " to copy it to " + path("dst"));
    }
    // A failed read must not leave an empty target behind that looks like a copy.
    EXPECT_FALSE(fs::exists(path("dst")));
}

}  // namespace
