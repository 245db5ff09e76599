#include "engine/output/bestfit_str.hpp"

#include <cctype>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/output/result_text.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

bool atom_fitted(std::int32_t j, std::int32_t h, std::int32_t a) {
    for (std::int32_t k = 1; k <= nmolcomp_var; ++k) {
        if (i_molcomp_var(k) != j) continue;
        for (std::int32_t n = 1; n <= nj_molcomp_var(k, h); ++n)
            if (j_molcomp_var(k, h, n) == a) return true;
    }
    return false;
}

bool density_fitted(std::int32_t j, std::int32_t h) {
    for (std::int32_t k = 1; k <= nmoldens_var; ++k) {
        if (i_moldens_var(k) != j) continue;
        for (std::int32_t n = 1; n <= nj_moldens_var(k); ++n)
            if (j_moldens_var(k, n) == h) return true;
    }
    return false;
}

bool amount_fitted(std::int32_t j, std::int32_t h) {
    for (std::int32_t k = 1; k <= nmolsubcomp_var; ++k) {
        if (i_molsubcomp_var(k) != j) continue;
        for (std::int32_t n = 1; n <= nj_molsubcomp_var(k); ++n)
            if (j_molsubcomp_var(k, n) == h) return true;
    }
    return false;
}

// The source lines, read whole so that the output may replace the source itself.
struct Source {
    std::string name;
    std::vector<std::string> lines;
    std::size_t next = 0;

    const std::string& take() {
        if (next >= lines.size())
            stop(" End of file in file " + name + ", line " + std::to_string(next + 1));
        return lines[next++];
    }
    bool done() const { return next >= lines.size(); }
};

std::string first_word_lower(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string w;
    in >> w;
    for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
}

bool is_rough_line(std::string_view line) {
    return first_word_lower(line).rfind("rough", 0) == 0;
}
bool is_surface_line(std::string_view line) {
    return first_word_lower(line) == "surface";
}

void write_rough_block(std::ostream& out) {
    out << "roughness" << (f_gauss_rough ? " gauss" : f_gamma_rough ? " gamma" : " ") << '\n';
    write_fmt(out, "(I1,1X,I1,1X,I1)", rough_model1, rough_sw(2), rough_model3);
    const float deg = roughpar(2, 1) * 180.0f / std::numbers::pi_v<float>;
    write_fmt(out, "(E13.6,1X,I1)", deg, roughvar(2, 1));
    write_fmt(out, "(E13.6,1X,I1)", roughpar(3, 1), roughvar(3, 1));
    write_fmt(out, "(E13.6,1X,I1)", roughpar(3, 2), roughvar(3, 2));
}

void write_surface_block(std::ostream& out) {
    out << "surface\n";
    write_fmt(out, "(E13.6,1X,I1)", roughpar(4, 1), roughvar(4, 1));
    write_fmt(out, "(E13.6,1X,I1)", roughpar(4, 2), roughvar(4, 2));
}

}  // namespace

std::string bestfit_str_name(std::string_view profile_name) {
    const std::string name(rtrim(profile_name));
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot < 2)
        stop(" Profile name " + name + " has no sample number before its extension");
    return name.substr(0, dot - 2) + "s" + name.substr(dot - 2, 2) + ".str";
}

std::string bestfit_molecule_line(int j) {
    std::string line;
    const bool parts = molnsub(j) >= 2;
    for (std::int32_t h = 1; h <= molnsub(j); ++h) {
        if (parts) line += " (";
        for (std::int32_t a = 1; a <= molnats(j, h); ++a) {
            line += " ";
            line += trim(molfull(j, h, a).str());
            if (molnats(j, h) >= 2) {
                if (atom_fitted(j, h, a))
                    line += " ?=" + fmt("(F8.6)", molcomp(j, h, a));
                else
                    line += fmt("(F7.4)", molcomp(j, h, a));
            }
        }
        if (!f_calc_molatrho(j, h)) {
            const float d = molatrho(j, h);
            if (density_fitted(j, h))
                line += " ?=" + fmt(d >= 100.0f ? "(F5.1)" : d >= 10.0f ? "(F7.4)" : "(F8.6)", d);
            else
                line += fmt(d >= 100.0f ? "(F7.2)" : d >= 10.0f ? "(F7.3)" : "(F7.4)", d);
        }
        if (parts) {
            line += " )";
            if (amount_fitted(j, h))
                line += " ?=" + fmt("(F8.6)", molsubcomp(j, h));
            else
                line += fmt("(F8.5)", molsubcomp(j, h));
        }
    }
    return line + " ";
}

void WRITEBSSSTR(std::string_view profile_name) {
    const std::string out_name = bestfit_str_name(profile_name);
    Source src;
    src.name = std::string(trim(parname(is).str()));
    TextFile file;
    if (!file.open(platform::resolve_case_blind(src.name)))
        stop(fmt("(' Problem in str file ',A,' of sample ',I2)", src.name, is));
    std::string l;
    while (file.read_line(l)) src.lines.push_back(l);
    file.close();

    ResultText result(out_name);
    std::ostream& out = result.out();
    auto copy = [&](const std::string& line) { out << trim(line) << '\n'; };

    // Line 1: the thickness limits; a negative minimum is raised to 0 for good.
    src.take();
    if (thick_min < 0.0f) thick_min = 0.0f;
    if (thick_max == 1e32f)
        write_fmt(out, "(E13.6)", thick_min);
    else
        write_fmt(out, "(E13.6,1X,E13.6)", thick_min, thick_max);

    // Line 2: the molecule count.
    {
        const std::string& line = src.take();
        std::istringstream in(line);
        std::int32_t n = 0;
        if (!(in >> n))
            stop(" Read error in file " + src.name + ", line " + std::to_string(src.next) + ": " +
                 line);
        write_fmt(out, "(I2)", n);
    }

    for (std::int32_t j = 1; j <= nmols; ++j) {
        src.take();
        out << bestfit_molecule_line(j) << '\n';
        copy(src.take());
        copy(src.take());
    }

    // The sections after the molecules are found by their first word, so blank or extra lines
    // between them are kept and never mistaken for a section's lines. A section the state has
    // switched off is copied as it stands.
    const bool rough_on = rough_sw(1) != 0 || rough_sw(2) != 0 || rough_sw(3) != 0;
    const bool surface_on = rough_sw(4) != 0;
    bool rough_done = !rough_on;
    bool surface_done = !surface_on;
    while (!src.done()) {
        const std::string& line = src.take();
        if (!rough_done && is_rough_line(line)) {
            for (int k = 0; k < 4; ++k) src.take();
            write_rough_block(out);
            rough_done = true;
        } else if (!surface_done && is_surface_line(line)) {
            if (!rough_done) {
                write_rough_block(out);
                rough_done = true;
            }
            for (int k = 0; k < 2; ++k) src.take();
            write_surface_block(out);
            surface_done = true;
        } else {
            copy(line);
        }
    }
    // A switched-on block the source did not hold is added, so no fitted value is lost.
    if (!rough_done) write_rough_block(out);
    if (!surface_done) write_surface_block(out);
    result.commit();
}

}  // namespace qvr
