#pragma once
// What the head reader and the keyword-section reader share: the open file, its line
// counter, the current line, the one error exit and the splitting of lines into words.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Mod::geo_read {

// An error that ends the read through the one exit: the message box (unless already shown),
// Geometry.Syntax -1, the file closed, failed -1.
struct ReadError {
    std::string message;
    std::string title;  // after "ReadGeometry warning: "
    bool shown = false;
};

struct Context {
    std::string name;  // the name the caller gave, ".geo" added when it has no "."
    std::string path;
    int file = 0;
    int counter = 1;   // the number of the next physical line
    std::string line;  // the current meaningful line, trimmed
    std::string raw;   // the same line as the file has it
    // The current line as the file has it (the trimmed line where no raw form was kept).
    std::string written() const { return raw.empty() ? line : raw; }
    bool variation = false;
    std::map<int, std::string> texts;  // every meaningful line read, by its line number
    int block = 0;                     // the writer's block of the directive being read (0: none)
    bool derivative = false;           // the file begins with a READGEO line naming a geometry

    // The next meaningful line into `line`; false at the end of the file.
    bool next();
    // The same, or the premature-end error.
    void need();
    // The next head line the engine reads the geometry type from: a blank line is that line
    // (the engine takes IBM from its blank first column), comment lines are passed over.
    void needHeadLine();
    // The line after a foil's keyword line, which the engine takes as its composition
    // whatever it holds: false when it is blank (kept as written: the engine reads no
    // composition and goes on with the next line as a keyword line); the premature-end
    // error at the end of the file.
    bool composition();
    // The current line is the physical line counter - 1: keep it raw for the writer, or
    // take it over again.
    void keepLine();
    void takeLine();

    [[noreturn]] void undetermined() const;
    [[noreturn]] void parseError() const;
    [[noreturn]] void anglesError() const;
    [[noreturn]] void premature() const;
    [[noreturn]] void foilThickness() const;
    [[noreturn]] void foilComposition() const;
};

// The items of a text, separated by blanks and tabs; with quotes, an item that starts with a
// double quote runs to the closing one.
std::vector<std::string> Words(const std::string& text, bool quotes = false);
// The text after the first item, trimmed.
std::string RestAfterFirst(const std::string& text);
// The leading number of a text, as the reader takes numbers (0 when none).
double Number(const std::string& text);
// The word k (0-based) of words, empty when there are fewer.
inline std::string WordAt(const std::vector<std::string>& w, std::size_t k) {
    return k < w.size() ? w[k] : std::string();
}

// The logical elements of the current structure that own a molecule: their names without
// blanks and their molecule numbers.
std::vector<std::pair<std::string, int>> MoleculeElementNames();

// The keyword section: directives and element lines until the end of the file.
void ReadKeywordSection(Context& c);

}  // namespace Mod::geo_read
