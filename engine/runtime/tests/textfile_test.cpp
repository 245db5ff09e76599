/*
 * Checks how TextFile divides text into lines, counts them, steps back and opens files from disk.
 * A table of line-end cases is run through both TextFile and split_lines, which must agree. The
 * disk test writes its own small file first and removes its folder at the end.
 */
#include "engine/runtime/textfile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using qvr::TextFile;

namespace {

// Reads from the current position and leaves the file at its end. The views point into the file's
// buffer, so they are copied into strings that can outlive it.
std::vector<std::string> all_lines(TextFile& f) {
    std::vector<std::string> out;
    std::string_view v;
    while (f.next_line(v)) out.emplace_back(v);
    return out;
}

// The text is a std::string, not a C string, so that a case can contain a zero byte; that case
// gives its length explicitly.
struct LineCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
};

// In "a\r\n\rb\nc" the CRLF is one end, the lone CR then ends an empty line, and c counts without
// an end of its own, which makes four lines.
const std::vector<LineCase> kLineCases = {
    {"empty file", "", {}},
    {"one line without end", "abc", {"abc"}},
    {"one line with LF", "abc\n", {"abc"}},
    {"LF", "a\nb\n", {"a", "b"}},
    {"CRLF", "a\r\nb\r\n", {"a", "b"}},
    {"CR", "a\rb\r", {"a", "b"}},
    {"mixed ends", "a\r\n\rb\nc", {"a", "", "b", "c"}},
    {"blank lines kept", "\n\n x \n", {"", "", " x "}},
    {"CRLF pairs are one end each", "\r\n\r\n", {"", ""}},
    {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
    {"bytes kept", std::string("\xe9t\xe9 \t\0z\n", 8), {std::string("\xe9t\xe9 \t\0z", 7)}},
};

}  // namespace

TEST(TextFile, SplitsLinesByEveryLineEnd) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.what);
        TextFile f = TextFile::from_string("mem.txt", c.text);
        EXPECT_TRUE(f.is_open());
        // Before the first read, eof is already true for a text with no lines.
        EXPECT_EQ(f.eof(), c.lines.empty());
        EXPECT_EQ(all_lines(f), c.lines);
        EXPECT_TRUE(f.eof());
        EXPECT_EQ(f.line_number(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(qvr::split_lines(c.text), c.lines);
    }
}

TEST(TextFile, TracksLineNumbersAndReadsWholeLines) {
    TextFile f = TextFile::from_string("mem.txt", "first\r\nsecond\n");
    EXPECT_EQ(f.name(), "mem.txt");
    EXPECT_EQ(f.line_number(), 0);
    std::string s = "keep";
    ASSERT_TRUE(f.read_line(s));
    EXPECT_EQ(s, "first");
    EXPECT_EQ(f.line_number(), 1);
    ASSERT_TRUE(f.read_line(s));
    EXPECT_EQ(s, "second");
    EXPECT_EQ(f.current_line(), "second");
    EXPECT_EQ(f.line_number(), 2);
    // A failed read changes neither the text nor the line count.
    EXPECT_FALSE(f.read_line(s));
    EXPECT_EQ(s, "second");  // unchanged at the end
    EXPECT_EQ(f.line_number(), 2);
}

TEST(TextFile, BackspaceAndRewind) {
    TextFile f = TextFile::from_string("mem.txt", "a\rb\rc");
    std::string s;
    f.read_line(s);
    f.read_line(s);
    // Only the start of the line read last is remembered, and stepping back uses it up. Another
    // read is needed before backspace can succeed again.
    ASSERT_TRUE(f.backspace());
    EXPECT_EQ(f.line_number(), 1);
    EXPECT_FALSE(f.backspace());  // one step only
    ASSERT_TRUE(f.read_line(s));
    EXPECT_EQ(s, "b");
    EXPECT_EQ(f.line_number(), 2);
    f.rewind();
    EXPECT_EQ(f.line_number(), 0);
    ASSERT_TRUE(f.read_line(s));
    EXPECT_EQ(s, "a");
}

TEST(TextFile, OpensFilesFromDisk) {
    const fs::path dir = fs::temp_directory_path() / "qvr_textfile_test";
    fs::create_directories(dir);
    const fs::path p = dir / "in.txt";
    {
        // Binary mode writes the line ends exactly as given on every platform. The inner block
        // closes the stream, so the bytes are on disk before the file is opened for reading.
        std::ofstream out(p, std::ios::binary);
        out << "one\r\ntwo\rthree";
    }
    TextFile f;
    ASSERT_TRUE(f.open(p.string()));
    EXPECT_EQ(f.name(), p.string());
    EXPECT_EQ(all_lines(f), (std::vector<std::string>{"one", "two", "three"}));

    // The old entry shows that the contents are replaced, not added to.
    std::vector<std::string> lines = {"old"};
    ASSERT_TRUE(qvr::read_all_lines(p.string(), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));

    // On some platforms a folder can be opened as a stream, so open tests for one separately.
    TextFile folder;
    EXPECT_FALSE(folder.open(dir.string()));

    TextFile missing;
    EXPECT_FALSE(missing.open((dir / "absent.txt").string()));
    EXPECT_FALSE(missing.is_open());
    EXPECT_TRUE(missing.eof());
    EXPECT_FALSE(qvr::read_all_lines((dir / "absent.txt").string(), lines));
    fs::remove_all(dir);
}
