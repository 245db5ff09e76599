// The front end's tests start from the state the program's own start-up leaves (its start-up
// routine, or the session start of the core) and never bring shared records back to their
// start values by hand: a test that did would pass on state the program never has.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The source with its comments and the texts between quotes blanked out.
std::string code(const std::string& text) {
    // Blanking happens in place, character for character, so every match keeps its offset in the
    // source and the line numbers counted from it stay right.
    std::string out = text;
    enum { Code, Line, Block, Quote } mode = Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (mode) {
            case Code:
                if (c == '/' && next == '/') mode = Line;
                else if (c == '/' && next == '*') mode = Block;
                else if (c == '"') mode = Quote;
                break;
            case Line:
                // The newline ends the comment and is kept, since the caller counts newlines to
                // name a line.
                if (c == '\n') mode = Code;
                else out[i] = ' ';
                break;
            case Block:
                if (c == '*' && next == '/') {
                    out[i] = out[i + 1] = ' ';
                    // Steps over the closing slash, so that it cannot be read as the start of
                    // another comment.
                    ++i;
                    mode = Code;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
            case Quote:
                // An escape is blanked together with the character after it, so an escaped quote
                // does not end the text early.
                if (c == '\\') {
                    out[i] = ' ';
                    if (i + 1 < out.size()) out[++i] = ' ';
                } else if (c == '"') {
                    mode = Code;
                } else {
                    out[i] = ' ';
                }
                break;
        }
    }
    return out;
}

TEST(TestSources, NoTestBringsSharedRecordsBackToTheirStartValuesByHand) {
    const fs::path root = TALVO_SOURCE_DIR;
    // A capital must follow "Reset" and a parenthesis must follow the name, with or without spaces
    // between. The same pattern is repeated in the test below, so change both together.
    const std::regex call(R"(\bReset[A-Z]\w*\s*\()");
    std::ostringstream found;
    int scanned = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "frontend")) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), root);
        const std::string ext = rel.extension().string();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
        bool inTests = false;
        // Compares whole path parts below the source root, so a folder named "tests" above the
        // root does not count.
        for (const auto& part : rel) inTests = inTests || part == "tests";
        if (!inTests) continue;
        ++scanned;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        // Kept in a named variable because the regex iterators point into it. This file is scanned
        // too, so its own sample calls must be blanked.
        const std::string text = code(ss.str());
        int line = 1;
        std::size_t at = 0;
        for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m) {
            for (; at < static_cast<std::size_t>(m->position()); ++at) line += text[at] == '\n';
            found << rel.string() << ":" << line << ": " << m->str() << "\n";
        }
    }
    // Without this, a wrong root folder or an empty scan would pass as having no calls.
    EXPECT_GT(scanned, 0) << "no test source found under " << root;
    EXPECT_TRUE(found.str().empty()) << "tests that call a Reset routine (start the program through "
                                        "MainWindows::StartTalvo, or a core test through Mod::BeginSession):\n"
                                     << found.str();
}

TEST(TestSources, TheScanSeesPastCommentsAndTexts) {
    const std::regex call(R"(\bReset[A-Z]\w*\s*\()");
    EXPECT_TRUE(std::regex_search(code("  Mod::ResetSharedState ();\n"), call));
    EXPECT_FALSE(std::regex_search(code("  // ResetSharedState() is the session's\n"), call));
    EXPECT_FALSE(std::regex_search(code("  f(\"ResetIni(\");  /* ResetX( */\n"), call));
    // The name fits the pattern up to its end, but no parenthesis follows: a flag, not a call.
    EXPECT_FALSE(std::regex_search(code("  Mod::ResetSamplesOnClear = true;\n"), call));
    EXPECT_FALSE(std::regex_search(code("  forms::Forms::reset();\n"), call));
}

}  // namespace
