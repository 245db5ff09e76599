#include "engine/input/pixe_peaks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/data_formats.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr std::size_t line_width = 132;
constexpr int k_position = 1;
constexpr int l_position = 9;
constexpr int m_position = 21;

// The next line of the file, cut to the record width; false at the end.
bool next_record(TextFile& f, std::string& line) {
    std::string_view raw;
    if (!f.next_line(raw)) return false;
    line.assign(raw.substr(0, std::min(raw.size(), line_width)));
    return true;
}

// One number read free-form from a piece of a line; false when there is none.
bool number_in(std::string_view piece, double& value) {
    TextFile text = TextFile::from_string("field", std::string(piece));
    ListReader in(text);
    double v = 0.0;
    if (in.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// A number of a peak line that reads but is no count a fit can use (an area, background or
// uncertainty that is not finite or beyond any measurement) stops the run with the read error
// of its line.
bool number_of_line(const TextFile& f, const std::string& line, std::string_view piece,
                    double& value) {
    if (!number_in(piece, value)) return false;
    if (!usable_count(value)) {
        stop(" Read error in file " + f.name() + ", line " + std::to_string(f.line_number()) +
             ": " + line);
    }
    return true;
}

// The sample element a file's element name stands for: the first with the same atomic number
// and exactly the same mass. 0 when the name is no element (nothing said) or the structure
// lacks it (said, naming `program`).
std::int32_t sample_element(std::string_view name, std::string_view program) {
    FText<5> word(name.substr(0, std::min<std::size_t>(name.size(), 5)));
    const ElementId e = ID(word, -1);
    if (e.Z == -1) return 0;
    for (std::int32_t k = 1; k <= nels; ++k) {
        if (z(k) == e.Z && m(k) == e.mass) {
            PIXEDATA(iong, k).pixz = e.Z;
            return k;
        }
    }
    say(list_out("Element " + e.symbol.str() + " from " + std::string(program) +
                 " file not in STR file"));
    return 0;
}

void clear_records() {
    for (std::int32_t k = 1; k <= nels; ++k) PIXEDATA(iong, k) = PixeData{};
}

// Only the K, L and M positions survive; each area gets the uncertainty the fit divides by.
template <class Sigma>
void finish_records(Sigma sigma) {
    for (std::int32_t k = 1; k <= nels; ++k) {
        PixeData& d = PIXEDATA(iong, k);
        for (int p : {1, 2, 3, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23}) {
            if (d.pixarea[p] < 0.0) d.pixarea[p] = 0.0;
        }
        for (int p : {2, 3, 10, 11, 13, 14, 15, 17, 18, 19, 22, 23}) d.pixarea[p] = 0.0;
        for (std::size_t p = 0; p < d.pixarea.size(); ++p) {
            if (d.pixarea[p] > 0.0) d.pixsigma[p] = std::max(2.0, sigma(d, p));
        }
    }
}

// AXIL line codes (columns 11-14, exact case) and their positions; -1 for any other code.
int axil_position(std::string_view code) {
    struct Code {
        std::string_view code;
        int position;
    };
    static constexpr std::array<Code, 17> codes = {{
        {"KA1 ", 1},
        {"KA2 ", 1},
        {"KB1 ", 2},
        {"KB3 ", 2},
        {"KB2 ", 3},
        {"L3M5", 9},
        {"L3M4", 9},
        {"L3N5", 10},
        {"L3N4", 10},
        {"L3M1", 11},
        {"L2M4", 13},
        {"L2N4", 14},
        {"L2M1", 15},
        {"L1M3", 17},
        {"L1M2", 18},
        {"L1N3", 19},
        {"M5N7", 21},
    }};
    for (const auto& c : codes) {
        if (c.code == code) return c.position;
    }
    return -1;
}

bool is_blank(std::string_view s) {
    return trim(s).empty();
}

void read_axil(TextFile& f) {
    std::string line;
    // The header ends with the first line that is blank over columns 7 to 71.
    for (;;) {
        if (!next_record(f, line)) return;
        if (is_blank(substring(line, 7, 71))) break;
    }
    std::int32_t active = 0;
    while (next_record(f, line)) {
        if (substring(line, 3, 3) != " ") {
            active = sample_element(substring(line, 11, 12), "AXIL");
            continue;
        }
        if (active == 0) continue;
        PixeData& d = PIXEDATA(iong, active);
        if (substring(line, 15, 18) == "-esc") {  // escape peak: its two lines are not used
            if (!next_record(f, line)) return;
            continue;
        }
        const std::string code = substring(line, 11, 14);
        const int p = axil_position(code);
        if (p >= 0) {
            double area = 0.0;
            if (!number_of_line(f, line, substring(line, 38, 49), area)) return;
            d.pixarea[static_cast<std::size_t>(p)] += area;
            if (code != "L2N4") {  // the L2N4 line gives no fit uncertainty
                double fit = 0.0;
                if (!number_of_line(f, line, substring(line, 53, 59), fit)) return;
                d.pixfiterr[static_cast<std::size_t>(p)] += fit;
            }
            if (!next_record(f, line)) return;
            double background = 0.0;
            if (!number_of_line(f, line, substring(line, 38, 49), background)) return;
            d.pixaux[static_cast<std::size_t>(p)] += background;
            continue;
        }
        if (is_blank(code)) continue;
        if (!next_record(f, line)) return;  // another line: it and the next are not used
    }
}

// Windows layout: the two columns of the lowered line code.
int gupix_windows_position(std::string_view code) {
    if (code == "k " || code == "ka") return k_position;
    if (code == "ma" || code == "m ") return m_position;
    if (code == "la" || code == "l3") return l_position;
    return -1;
}

// Older layout: the code word as a whole, in the cases the program writes.
int gupix_older_position(std::string_view code) {
    for (std::string_view c : {"K", "KA", "k", "ka"})
        if (code == c) return k_position;
    for (std::string_view c : {"M", "MA", "m", "ma"})
        if (code == c) return m_position;
    for (std::string_view c : {"LA", "L3", "la", "l3"})
        if (code == c) return l_position;
    return -1;
}

void read_gupix_windows(TextFile& f) {
    std::string line;
    for (;;) {
        if (!next_record(f, line)) return;
        if (line.find("- ---  -  ------") != std::string::npos) break;
    }
    while (next_record(f, line)) {
        if (substring(line, 1, 10) == "----------" || substring(line, 1, 3) == "(A ") return;
        const std::string lower = to_lower(line);
        const std::int32_t k = sample_element(substring(lower, 5, 6), "GUPIX");
        if (k == 0) continue;
        const std::string code = substring(lower, 7, 8);
        // Fields that don't read count as 0.
        double area = 0.0;
        double e1 = 0.0;
        double e2 = 0.0;
        if (!number_of_line(f, line, substring(lower, 11, 18), area)) area = 0.0;
        if (!number_of_line(f, line, substring(lower, 53, 60), e1)) e1 = 0.0;
        if (!number_of_line(f, line, substring(lower, 61, 67), e2)) e2 = 0.0;
        const float f1 = static_cast<float>(e1);
        const float f2 = static_cast<float>(e2);
        const float u = std::sqrt(f1 * f1 + f2 * f2);
        const int p = gupix_windows_position(code);
        if (p < 0) continue;
        PixeData& d = PIXEDATA(iong, k);
        d.pixarea[static_cast<std::size_t>(p)] = area;
        d.pixaux[static_cast<std::size_t>(p)] = area * u / 100.0;
    }
}

void read_gupix_older(TextFile& f) {
    std::string line;
    for (;;) {
        if (!next_record(f, line)) return;
        set_a78(to_lower(line), f.name());
        PARSE();
        if (nparts >= 1 && parts(1).trimmed() == "element") break;
    }
    while (next_record(f, line)) {
        set_a78(line, f.name());
        PARSE();
        const std::int32_t k = sample_element(parts(2).str(), "GUPIX");
        if (k == 0) continue;
        const std::string code(parts(3).trimmed());
        double area = 0.0;
        double u = 0.0;
        if (!number_of_line(f, line, parts(6).str(), area) ||
            !number_of_line(f, line, parts(8).str(), u)) {
            return;
        }
        const int p = gupix_older_position(code);
        if (p < 0) continue;
        PixeData& d = PIXEDATA(iong, k);
        d.pixarea[static_cast<std::size_t>(p)] = area;
        d.pixaux[static_cast<std::size_t>(p)] = area * u / 100.0;
    }
}

}  // namespace

void READPIXE_AXIL(TextFile& file) {
    clear_records();
    read_axil(file);
    finish_records([](const PixeData& d, std::size_t p) {
        return std::sqrt(d.pixarea[p] + d.pixaux[p] + d.pixfiterr[p] * d.pixfiterr[p]);
    });
}

void READPIXE_GUPIX_PIXCONCTXT(TextFile& file) {
    clear_records();
    bool windows = false;
    std::string line;
    while (next_record(file, line)) {
        if (line.find("Windows GUPIX") != std::string::npos) {
            windows = true;
            break;
        }
    }
    file.rewind();
    if (windows) {
        read_gupix_windows(file);
    } else {
        read_gupix_older(file);
    }
    finish_records([](const PixeData& d, std::size_t p) { return d.pixaux[p]; });
}

}  // namespace qvr
