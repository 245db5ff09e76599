// The number matching and the line edits of the class modification, and the rewrite of a
// file that must keep every line it does not edit.

#include "frontend/geometry/class_mod.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Mod;
namespace fs = std::filesystem;

// The normal form drops zeros that carry no value and a point left bare, so "0" shrinks to an
// empty text. The returned text keeps the exponent as written, "e03", while the separate exponent
// output loses its leading zero and becomes "3".
TEST(ClassMod, NormaliseNumText) {
    const std::pair<const char*, const char*> cases[] = {
        {"0012.500", "12.5"}, {"0.50", ".5"},        {"10.0", "10"},   {"100", "100"}, {"0", ""},
        {"-0.50", "-.5"},     {"2.50e03", "2.5e03"}, {" +1.0 ", "+1"},
    };
    for (const auto& [in, out] : cases) {
        std::string m, e;
        EXPECT_EQ(NormaliseNumText(in, m, e), out) << in;
    }
    std::string m, e;
    NormaliseNumText("-2.50e03", m, e);
    EXPECT_EQ(m, "-2.5");
    EXPECT_EQ(e, "3");
}

TEST(ClassMod, MatchesValue) {
    struct Case {
        const char* from;
        const char* current;
        bool match;
    };
    auto run = [](const std::string& typed, const std::string& current) {
        bool hash = false, exp = false;
        // The typed text has to pass through EnterFromValue first, because that call sets the two
        // flags MatchesValue relies on.
        const std::string from = EnterFromValue(typed, hash, exp);
        // MatchesValue rewrites its second argument, so it works on a copy.
        std::string cur = current;
        return MatchesValue(from, cur, hash, exp);
    };
    // A trailing # makes the text a prefix: "1.5#" takes 1.55 but not 15. Without it values are
    // compared, so 1.5e3 equals 1500. With both, the exponent must agree too, which rules out
    // 1.5e4 for "1.5e3#".
    const Case cases[] = {{"0012.50", "12.5", true},  {"1.5#", "1.55", true},
                          {"1.5#", "1.5", true},      {"1.5#", "15", false},
                          {"1.5e3", "1500", true},    {"1.5e3", "1501", false},
                          {"2000", "2000.0", true},   {"2000", "1600", false},
                          {"1.5e3#", "1.55e3", true}, {"1.5e3#", "1.5e4", false}};
    for (const Case& c : cases)
        EXPECT_EQ(run(c.from, c.current), c.match) << c.from << " " << c.current;
    std::string cur = "0012.50";
    MatchesValue("12.5", cur, false, false);
    EXPECT_EQ(cur, "12.5") << "current takes its normal form";
}

TEST(ClassMod, EnterInTheFromBox) {
    bool hash = false, exp = false;
    // The text is cut to eight characters, the point included.
    EXPECT_EQ(EnterFromValue("9.87654321", hash, exp), "9.876543");
    EXPECT_FALSE(hash);
    EXPECT_EQ(EnterFromValue("2.5#xyz", hash, exp), "2.5#");
    EXPECT_TRUE(hash);
    // The hash flag is still true from the call before, so this also shows that each call resets
    // it.
    EXPECT_EQ(EnterFromValue("1.5e3", hash, exp), "1.5e3");
    EXPECT_TRUE(exp);
    EXPECT_FALSE(hash);
}

TEST(ClassMod, LineEdits) {
    std::vector<std::string> lines{"a", "xml", "XML", "xml", "b", " xml "};
    // The last argument ignores case when true. Blanks still count either way, which is why " xml
    // " survives both calls.
    EXPECT_EQ(DeleteLines(lines, "xml", false), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "XML", "b", " xml "}));
    EXPECT_EQ(DeleteLines(lines, "xml", true), 1) << "whole lines, untrimmed";
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", " xml "}));

    lines = {"a", "Strag chu", "b", "strag chu"};
    EXPECT_EQ(ReplaceLines(lines, "strag chu", "  Strag bohr ", true), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "Strag bohr", "b", "Strag bohr"}));

    lines = {"a", "  XML fit  "};
    // The search ignores case and outer blanks. The result tells whether the line was already
    // there (1) or not (-1), not whether it was added: with true a second copy is appended and 1
    // is still returned.
    EXPECT_EQ(AppendLine(lines, " xml FIT", false), 1);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(AppendLine(lines, " xml FIT", true), 1);
    EXPECT_EQ(lines.back(), "xml FIT");
    EXPECT_EQ(AppendLine(lines, "NDPback 1 2", false), -1);
    EXPECT_EQ(lines.back(), "NDPback 1 2");
}

TEST(ClassMod, RewriteKeepsTheFilesLineEndsAndRefusesReadOnlyFiles) {
    const fs::path dir = fs::temp_directory_path() / "class_mod_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string crlf = (dir / "w.geo").string();
    { std::ofstream(crlf, std::ios::binary) << "one\r\ntwo\r\nthree\r\n"; }
    auto t = ReadTextLines(crlf);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->eol, "\r\n");
    DeleteLines(t->lines, "two", false);
    ASSERT_TRUE(WriteTextLines(crlf, *t));
    // Binary mode keeps the carriage returns visible to the comparison on platforms that translate
    // line ends.
    std::ifstream in(crlf, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\nthree\r\n");

    const std::string ro = (dir / "r.geo").string();
    { std::ofstream(ro) << "one\n"; }
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read);
    auto r = ReadTextLines(ro);
    ASSERT_TRUE(r);
    // The added line exists in memory only; the refused write must leave the file's single line
    // intact.
    r->lines.push_back("two");
    EXPECT_FALSE(WriteTextLines(ro, *r));
    std::ifstream rin(ro);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rin), {}), "one\n");
    EXPECT_FALSE(ReadTextLines((dir / "missing.geo").string()));
    fs::remove_all(dir);
}

}  // namespace
