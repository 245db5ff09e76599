#include "engine/input/compound.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/parse.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"

namespace qvr {

namespace {

// Opens a data base of the engine directory under its bare name, so that read errors name
// the file as the user knows it. False when it does not exist or cannot be read.
bool open_data_base(const char* name, TextFile& file) {
    const std::string path = reference_file_path(name);
    if (!platform::file_exists(path)) return false;
    TextFile disk;
    if (!disk.open(path)) return false;
    std::string text;
    std::string_view line;
    while (disk.next_line(line)) {
        text.append(line);
        text += '\n';
    }
    file = TextFile::from_string(name, std::move(text));
    return true;
}

// The front end writes element lines as "H",2: blanks, tabs and commas all separate words.
std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// A quoted word without its first and last character.
std::string unquote(std::string_view word) {
    if (word.size() < 2) return {};
    return std::string(word.substr(1, word.size() - 2));
}

// A whole-line read inside an entry: the end of the file here is a broken entry.
std::string entry_line(TextFile& file) {
    std::string line;
    if (!file.read_line(line)) {
        stop(" Read error in file " + file.name() + ", line " +
             std::to_string(file.line_number() + 1) + ": ");
    }
    return line;
}

// Restores the shared input line when a data base is done with it.
class KeepA78 {
  public:
    KeepA78() : line_(a78.str()), file_(a78_file) {}
    ~KeepA78() {
        a78 = line_;
        a78_file = file_;
    }
    KeepA78(const KeepA78&) = delete;
    KeepA78& operator=(const KeepA78&) = delete;

  private:
    std::string line_;
    std::string file_;
};

}  // namespace

void CHECK_COMPOUND(FText<1000>& line) {
    const std::string wanted(trim(to_lower(line.str())));
    TextFile file;
    if (!open_data_base("compound.dat", file)) return;
    KeepA78 keep;
    ListReader in(file);
    std::string name_line;
    while (file.read_line(name_line)) {
        // The name in double quotes: drop the first character and the last non-blank one.
        const std::string_view kept = rtrim(name_line);
        std::string name;
        if (kept.size() >= 2) name = std::string(kept.substr(1, kept.size() - 2));
        name = to_lower(name);
        std::int32_t n = 0;
        in.read(n);
        if (wanted != trim(name)) {
            for (std::int32_t i = 0; i < n + 1; ++i) entry_line(file);
            continue;
        }
        std::string result;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::vector<std::string> w = split_words(entry_line(file));
            result += ' ';
            result += w.empty() ? std::string() : unquote(w[0]);
            result += ' ';
            result += w.size() > 1 ? w[1] : std::string();
        }
        const std::vector<std::string> d = split_words(entry_line(file));
        result += ' ';
        result += d.empty() ? std::string() : d[0];
        // Whatever followed the compound name; the line holds the name alone when it matches.
        result += ' ';
        line = to_lower(result);
        return;
    }
}

void CHECK_COMPOUND_EXTRA(FText<1000>& line, std::int32_t m, bool& flag) {
    flag = false;
    STANDARD(line);
    TextFile file;
    if (!open_data_base("element_extra.dat", file)) return;
    KeepA78 keep;
    while (read_a78(file)) {
        PARSE();
        if (nparts < 1) continue;
        FText<5> symbol(parts(1).str());
        FText<5> definition;
        if (nparts >= 2) definition = parts(2).str();
        STANDARD(symbol);
        if (line == symbol.str()) {
            flag = true;
            // The sizing scan runs before the molecule arrays exist; it needs only the flag.
            if (molname_extra.allocated() && m >= molname_extra.lbound(1) &&
                m <= molname_extra.ubound(1)) {
                molname_extra(m) = line.str();
            }
            line = definition.str();
            STANDARD(line);
            return;
        }
    }
}

}  // namespace qvr
