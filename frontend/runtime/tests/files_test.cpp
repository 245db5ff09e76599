/*
 * Tests the numbered files against real files in a temporary folder. The fixture's put and get
 * handle raw bytes without going through the file table, so line ends and blanks are compared
 * exactly. The table is shared by the whole process, so the fixture closes the low numbers after
 * each test; several tests rely on FreeFile starting from 1 again.
 */
#include "frontend/runtime/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FileTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("talvo_files_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would otherwise bring in old
        // files.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Covers files a test left open, by intent or after a failed assertion; closing a free
        // number does nothing.
        for (int n = 1; n < 20; ++n) vb::Close(n);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the test opens the file.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(FileTable, LineInputTakesEveryLineEnd) {
    // One end of each kind, and a last line without any.
    put("a.txt", "a\r\nb\rc\nd");
    int n = vb::FreeFile();
    vb::Open(path("a.txt"), vb::OpenMode::Input, n);
    std::vector<std::string> lines;
    while (!vb::Eof(n)) lines.push_back(vb::LineInput(n));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_THROW(vb::LineInput(n), vb::RuntimeError);
    vb::Close(n);
}

TEST_F(FileTable, EmptyLinesAndTrailingEnd) {
    // Two empty lines come first; the final CRLF ends "x" and must not produce a fourth line.
    put("b.txt", "\n\nx\r\n");
    int n = vb::FreeFile();
    vb::Open(path("b.txt"), vb::OpenMode::Input, n);
    std::vector<std::string> lines;
    while (!vb::Eof(n)) lines.push_back(vb::LineInput(n));
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "x"}));
}

TEST_F(FileTable, NumbersAndErrors) {
    int n = vb::FreeFile();
    EXPECT_EQ(n, 1);
    vb::Open(path("o.txt"), vb::OpenMode::Output, n);
    EXPECT_EQ(vb::FreeFile(), 2);
    // Turns a thrown RuntimeError into its number; 0 means that nothing was thrown.
    auto number = [](auto f) {
        try {
            f();
        } catch (const vb::RuntimeError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { vb::Open(path("p.txt"), vb::OpenMode::Output, n); }),
              vb::errFileAlreadyOpen);
    EXPECT_EQ(number([&] { vb::Open(path("missing.txt"), vb::OpenMode::Input, 3); }),
              vb::errFileNotFound);
    EXPECT_EQ(number([&] { vb::Open(path("o.txt"), vb::OpenMode::Input, 0); }),
              vb::errBadFileNumber);
    // Number 1 is open but for output, so the mode is wrong; 7 is not open at all, so the number
    // is.
    EXPECT_EQ(number([&] { vb::LineInput(n); }), vb::errBadFileMode);
    EXPECT_EQ(number([&] { vb::LineInput(7); }), vb::errBadFileNumber);
    // Number 4 is used for two failing opens in a row; neither may occupy it, which IsOpen
    // confirms below.
    EXPECT_EQ(number([&] { vb::Open(dir.string(), vb::OpenMode::Output, 4); }),
              vb::errPathFileAccess);
    EXPECT_EQ(number([&] { vb::Open(path("no/such/folder.txt"), vb::OpenMode::Output, 4); }),
              vb::errPathFileAccess);
    EXPECT_FALSE(vb::IsOpen(4));
    vb::Close(n);
    vb::Close(n);  // closing again does nothing
    EXPECT_EQ(vb::FreeFile(), 1);
}

TEST_F(FileTable, InputResolvesTheCaseOfTheName) {
    put("SI.R33", "x\n");
    int n = vb::FreeFile();
    vb::Open(path("si.r33"), vb::OpenMode::Input, n);
    // The path reported is that of the file found, not the spelling passed to Open.
    EXPECT_EQ(vb::FilePathOf(n), path("SI.R33"));
    EXPECT_EQ(vb::LineInput(n), "x");
}

TEST_F(FileTable, PrintZonesAndNumbers) {
    int n = vb::FreeFile();
    vb::Open(path("p.txt"), vb::OpenMode::Output, n);
    vb::Print(n, 1.5, "x");
    vb::Print(n, "a", vb::Zone, "b");
    // Two blanks end up between the numbers: one that follows -2.5 and one in the sign position of
    // 3.
    vb::Print(n, -2.5f, 3);
    // Semi as the last item holds the line open, so the next Print continues it: "keepon".
    vb::Print(n, "keep", vb::Semi);
    vb::Print(n, "on");
    // Fourteen characters end exactly on a zone boundary, and Zone still moves on to column 28,
    // adding 14 blanks.
    vb::Print(n, "12345678901234", vb::Zone, "z");
    vb::Print(n, vb::Zone, "y");
    // "True", two blanks and "s" reach column 7; Tab(10) means 0-based column 9, so two more
    // blanks precede "t".
    vb::Print(n, true, vb::Spc(2), "s", vb::Tab(10), "t");
    vb::Print(n);
    vb::Close(n);
    EXPECT_EQ(get("p.txt"),
              " 1.5 x\n"
              "a             b\n"
              "-2.5  3 \n"
              "keepon\n"
              "12345678901234              z\n"
              "              y\n"
              "True  s  t\n"
              "\n");
}

TEST_F(FileTable, PrintZoneContinuesAcrossStatements) {
    EXPECT_EQ(vb::PrintText({std::string("a"), vb::Zone}, 0),
              std::string("a") + std::string(13, ' '));
    // Starting at column 3, the next zone is at 14, hence 11 blanks.
    EXPECT_EQ(vb::PrintText({vb::Zone, std::string("b")}, 3), std::string(11, ' ') + "b");
    // Column 2 is already passed after "abc", so Tab starts a new line and pads it with one blank.
    EXPECT_EQ(vb::PrintText({std::string("abc"), vb::Tab(2), std::string("x")}), "abc\n x");
}

TEST_F(FileTable, WriteThenInputRoundTrip) {
    int n = vb::FreeFile();
    vb::Open(path("w.txt"), vb::OpenMode::Output, n);
    vb::Write(n, "a b", 2.5, true);
    vb::Write(n, "", 0.5f, false, 3);
    vb::Close(n);
    EXPECT_EQ(get("w.txt"), "\"a b\",2.5,#TRUE#\n\"\",.5,#FALSE#,3\n");

    // The line mixes the hard cases: a comma inside quotes, numbers parted only by a blank, and an
    // unquoted text with blanks around and inside it.
    put("i.txt", "\"x, y\",3.5,#FALSE#\n 7 8 , word here ,\"q\"\n");
    n = vb::FreeFile();
    vb::Open(path("i.txt"), vb::OpenMode::Input, n);
    std::string s;
    double d = 0;
    bool b = true;
    vb::Input(n, s, d, b);
    EXPECT_EQ(s, "x, y");
    EXPECT_DOUBLE_EQ(d, 3.5);
    EXPECT_FALSE(b);
    std::int16_t i = 0;
    float f = 0;
    std::string w, q;
    vb::Input(n, i, f, w, q);
    EXPECT_EQ(i, 7);
    EXPECT_FLOAT_EQ(f, 8);
    EXPECT_EQ(w, "word here");
    EXPECT_EQ(q, "q");
    // Reading the last item also consumed the line end after it, so nothing is left.
    EXPECT_TRUE(vb::Eof(n));
    EXPECT_THROW(vb::Input(n, s), vb::RuntimeError);
}

TEST_F(FileTable, InputAcrossLinesAndBadBoolean) {
    // The comma after 1 ends that item, and the line end behind it is skipped as leading space of
    // the next, so no empty item appears between 1 and 2.
    put("j.txt", "1,\r\n2\r\nmaybe\r\n");
    int n = vb::FreeFile();
    vb::Open(path("j.txt"), vb::OpenMode::Input, n);
    double a = 0, b = 0;
    vb::Input(n, a, b);
    EXPECT_DOUBLE_EQ(a, 1);
    EXPECT_DOUBLE_EQ(b, 2);
    bool flag;
    // "maybe" is neither a Boolean mark nor a number; InputBool throws before flag is assigned.
    EXPECT_THROW(vb::Input(n, flag), vb::RuntimeError);
}

TEST_F(FileTable, AppendKeepsWhatWasThere) {
    put("l.txt", "first\n");
    int n = vb::FreeFile();
    vb::Open(path("l.txt"), vb::OpenMode::Append, n);
    vb::Print(n, "second");
    vb::Close(n);
    EXPECT_EQ(get("l.txt"), "first\nsecond\n");
    // Opening for Output empties the file by itself, with nothing printed.
    vb::Open(path("l.txt"), vb::OpenMode::Output, n);
    vb::Close(n);
    EXPECT_EQ(get("l.txt"), "");
}

}  // namespace
