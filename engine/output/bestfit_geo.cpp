#include "engine/output/bestfit_geo.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/input/readms.hpp"
#include "engine/output/copyfile.hpp"
#include "engine/output/result_text.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

std::vector<std::string> read_lines(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(platform::resolve_case_blind(name), std::ios::binary);
    if (!in) return {};
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string cur;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

bool is_int(const std::string& s) {
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return end != s.c_str() && *end == '\0';
}

bool is_real(const std::string& s) {
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
}

// An old polynomial line: a cut-off channel and four (or two) coefficients.
bool polynomial_line(const std::string& s) {
    if (s.empty() || s[0] == '\x1a') return false;
    const auto w = words(s);
    if (w.size() != 5 && w.size() != 3) return false;
    if (!is_int(w[0])) return false;
    for (std::size_t i = 1; i < w.size(); ++i)
        if (!is_real(w[i])) return false;
    return true;
}

std::string with_blanks_for_tabs(std::string s) {
    for (char& c : s)
        if (c == '\t') c = ' ';
    return s;
}

std::string stripped(const std::string& s) {
    return std::string(trim(with_blanks_for_tabs(s)));
}

bool readgeo_line(const std::string& s) {
    const auto w = words(to_lower(s));
    return !w.empty() && w[0] == "readgeo";
}

// A comment record of the head: a backslash in column 1, as the head reader takes it.
bool comment_line(const std::string& s) {
    return !s.empty() && s[0] == '\\';
}

float degrees(float radians) {
    return radians / pi * 180.0f;
}

std::string e13(float v) {
    return fmt("(1X,E13.6)", v);
}

}  // namespace

std::string bestfit_geo_name(std::string_view fitted_name) {
    std::string name(rtrim(fitted_name));
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot < 5) return name + ".geo";
    name[dot - 5] = 'g';
    return name.substr(0, dot + 1) + "geo";
}

void WRITEBGSFGEO(std::string_view fitted_name, const ReportCalibration& cal) {
    const std::string out_name = bestfit_geo_name(fitted_name);
    std::string source(trim(geoname(is, iong).str()));
    // In a result batch the geometry file may be this very output: read it from a copy.
    if (files_per_sample && same_text(source, out_name) &&
        platform::file_exists(platform::resolve_case_blind(out_name))) {
        COPYFILE(out_name, "fortgeo.01");
        source = "fortgeo.01";
    }
    const auto problem = [&] {
        stop(" Problem in geo file " + std::string(trim(geoname(is, iong).str())) + " number " +
             fmt("(I2)", iong) + " of sample " + fmt("(I2)", is));
    };
    if (!platform::file_exists(platform::resolve_case_blind(source))) problem();
    const std::vector<std::string> src = read_lines(source);

    ResultText out(out_name);
    std::ostream& os = out.out();
    std::size_t pos = 0;
    // The head: an optional readgeo line, then nine counted lines; comments are copied.
    auto next_head = [&]() -> bool {
        while (pos < src.size() && comment_line(src[pos])) os << stripped(src[pos++]) << '\n';
        return pos < src.size();
    };
    if (next_head() && readgeo_line(src[pos])) os << stripped(src[pos++]) << '\n';
    for (std::int32_t n = 1; n <= 9; ++n) {
        if (!next_head()) problem();
        const std::string& s = src[pos++];
        switch (n) {
            case 1:
            case 2:
            case 3:
                os << stripped(s) << '\n';
                break;
            case 4: {
                const float e = fbeamfoil(iong) ? report_beam_energy() : exp_par(6, iong);
                std::string l = fmt("(E13.6)", e);
                if (flag4par_iong(6, iong)) l += e13(chpar(6, iong));
                os << l << '\n';
                break;
            }
            case 5: {
                std::string l = " " + e13(exp_par(10, iong));
                if (flag4par_iong(10, iong) || exp_par(11, iong) != 0.0f)
                    l += e13(exp_par(11, iong)) + e13(chpar(10, iong)) + e13(chpar(11, iong));
                os << l << " \n";
                break;
            }
            case 6: {
                const std::int32_t g = geometry(iong);
                os << (g == 2 ? "Cornell" : g == 3 ? "General" : "IBM") << '\n';
                break;
            }
            case 7: {
                std::string l = e13(degrees(exp_par(8, iong))) + e13(degrees(exp_par(7, iong)));
                if (geometry(iong) == 3) l += e13(degrees(exp_par(9, iong)));
                if (chpar(7, iong) + chpar(8, iong) + chpar(9, iong) > 0.0f) {
                    l += e13(degrees(chpar(8, iong))) + e13(degrees(chpar(7, iong)));
                    if (geometry(iong) == 3) l += e13(degrees(chpar(9, iong)));
                }
                os << l << " \n";
                break;
            }
            case 8:
                os << fmt("(E13.6)", omega(iong)) << '\n';
                break;
            case 9:
                if (pixeflag(iong))
                    os << stripped(s) << '\n';
                else if (cal.c2 != 0.0f)
                    os << fmt("(E13.6,1X,E13.6,1X,E13.6)", cal.c2, cal.c1, cal.c0) << '\n';
                else
                    os << fmt("(E13.6,1X,E13.6)", cal.c1, cal.c0) << '\n';
                break;
            default:
                break;
        }
    }

    // The fitted polynomial blocks; the reader stops at a blank or end-of-file line, so they go
    // before the first such line.
    std::string blocks;
    for (std::int32_t k = 1; k <= nels; ++k) {
        if (mscutoff(k, iong) == 0) continue;
        std::vector<float> p;
        for (std::int32_t j = 1; j <= 4; ++j) p.push_back(mspoly(k, j, iong));
        blocks +=
            fmt("(A2,/,I6,4(1X,E12.5))", report_element_symbol(k), mscutoff(k, iong), p) + "\n";
    }
    bool placed = false;
    auto place = [&] {
        if (!placed) os << blocks;
        placed = true;
    };
    while (pos < src.size()) {
        const std::string s = with_blanks_for_tabs(src[pos++]);
        const std::string t(trim(s));
        if (t.empty() || t[0] == '\x1a') {
            place();
            os << t << '\n';
            continue;
        }
        const auto w = words(s);
        if (w.size() != 1 || readms_element(w[0]) == 0) {
            os << t << '\n';
            continue;
        }
        if (pos >= src.size()) {
            os << t << '\n';
            break;
        }
        const std::string nxt = with_blanks_for_tabs(src[pos++]);
        if (polynomial_line(nxt)) continue;
        os << t << '\n' << stripped(nxt) << '\n';
    }
    place();
    out.commit();
}

}  // namespace qvr
