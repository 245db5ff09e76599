/*
 * Reports which stopping powers a calculation used and, if one was fitted, writes the resulting
 * curve to a table file. The per-spectrum lines describe spectrum iong, while the search section
 * uses fit_stop_geom and so does not depend on iong. Both address elements and molecules through
 * one entry number: an element has its own index, and molecule imol has nelstot_final + imol. The
 * entry under fit, istopfit_3, is left out of the per-spectrum file lines and described by the
 * search section instead.
 */
#include "engine/output/report_stopping.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/readms_stop.hpp"
#include "engine/output/fileswr.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

void line(std::ostream& os, const std::string& text) {
    os << text << '\n';
}

std::string trimmed(std::string_view s) {
    return std::string(trim(s));
}

// Code 4 returns a null pointer, which must not reach a std::string constructor, so callers go
// through model_text. Codes outside 1..4 give an empty name.
const char* model_name(std::int32_t code) {
    switch (code) {
        case 1:
            return "ZBL1990";
        case 2:
            return "ZBL2000";
        case 3:
            return "MSTAR version 3.12";
        case 4:
            return nullptr;  // SRIM: the version text follows
        default:
            return "";
    }
}

std::string model_text(std::int32_t code) {
    // Tested before model_name is called, since that returns null for this code.
    if (code == 4) return "SRIM version " + srim_version.str();
    return model_name(code);
}

// Compares charge and mass exactly. When beam and detected particle agree, lines for the second
// particle would only repeat those of the first.
bool same_particle(std::int32_t g) {
    return z1(g, 1) == z1(g, 2) && m1(g, 1) == m1(g, 2);
}

// Entry numbers only make sense together with fit_stopping: without a search, istopfit_3 is
// ignored and no entry is held back.
bool fitted_entry(std::int32_t entry) {
    return fit_stopping && entry == istopfit_3;
}

// Uses one summary line when both particles have the same model in all elements, and otherwise a
// line per particle and element.
void model_lines(std::ostream& os) {
    std::int32_t lo = 0, hi = 0;
    bool any = false;
    for (std::int32_t k = 1; k <= 2; ++k)
        for (std::int32_t iel = 1; iel <= nelstot; ++iel) {
            // Tracks the smallest and largest code; equal ends mean a single model throughout.
            // Codes 1, 1, 2 give lo 1 and hi 2, so the detailed list follows. With no elements,
            // any stays false and nothing is printed.
            const std::int32_t c = zblmstar(iong, k, iel);
            lo = any ? std::min(lo, c) : c;
            hi = any ? std::max(hi, c) : c;
            any = true;
        }
    // Equal codes outside 1..4 must not take this path, as they have no model name. A uniform code
    // 5, a table from a user file, falls through and matches no code in the loop below either.
    if (any && lo == hi && (lo == 1 || lo == 2 || lo == 3 || lo == 4)) {
        line(os, "All stopping powers are " + model_text(lo));
        return;
    }
    const bool same = same_particle(iong);
    for (std::int32_t iel = 1; iel <= nelstot; ++iel) {
        const std::int32_t c1 = zblmstar(iong, 1, iel), c2 = zblmstar(iong, 2, iel);
        // In the order 1990, 2000, SRIM, MSTAR; within each the beam first.
        for (std::int32_t code : {1, 2, 4, 3}) {
            if (c1 == code)
                line(os, "Stopping power of " + ionfull(iong, 1).str() + " in " +
                             namefull(iel).str() + " is " + model_text(code));
            if (c2 == code && !same)
                line(os, "Stopping power of " + ionfull(iong, 2).str() + " in " +
                             namefull(iel).str() + " is " + model_text(code));
        }
    }
}

// Prints the search lines for particle k and writes its curve to a file. The entry is an element
// index or a molecule's shifted number, and table is the file name for the first particle.
void search_table(std::ostream& os, std::int32_t k, std::int32_t entry, const std::string& kind,
                  const std::string& name, const FText<12>& table) {
    const std::int32_t g = fit_stop_geom;
    line(os, "Stopping power search of " + ionfull(g, k).str() + " on " + kind + " " + name +
                 " initial guess in file " + trimmed(file_stop(g, k, entry).str()));
    // The second particle's table gets its own name so that it does not replace the first.
    std::string file(trim(table.str()));
    if (k == 2) {
        // The suffix goes in front of the last dot: "curve.dat" becomes "curve_2.dat", and "curve"
        // without a dot becomes "curve_2".
        const auto dot = file.rfind('.');
        file =
            dot == std::string::npos ? file + "_2" : file.substr(0, dot) + "_2" + file.substr(dot);
    }
    std::vector<float> coeff;
    for (std::int32_t c = 1; c <= 8; ++c) coeff.push_back(mcoeff(g, 1, entry, c));
    if (k == 2)
        line(os, "[S](E) written to file " + file);
    else
        write_fmt(os, "('[S](E) written to file ',A10)", table.str());
    write_fmt(os, "('Parameters ZBL90 a1-a8:',8(1X,E12.5))", coeff);

    ResultText out(file);
    // Both ends are included, so innstop = 1000 gives 1001 rows. The first column is i *
    // xnnstop(g), starting at 0; with a step of 2 the last row is at 2000.
    for (std::int32_t i = 0; i <= innstop; ++i)
        write_list(out.out(), static_cast<float>(i) * xnnstop(g), nnstop(entry, i, g, k));
    // Stays after the loop, when all rows have been written to the stream.
    out.commit();
}

}  // namespace

void report_stopping_lines(std::ostream& os) {
    // A SIMS spectrum skips only the model lines; the file, scaling and charge-state lines below
    // are still considered.
    if (!simsflag(iong)) model_lines(os);
    const bool rbs = rbsflag(iong);
    for (std::int32_t iel = 1; iel <= nelstot; ++iel)
        for (std::int32_t k = 1; k <= 2; ++k) {
            // In RBS the detected particle is the beam ion itself, so the second pass is skipped.
            // Code 5 marks a table of (E,[S]) pairs; other codes with a user file are reported as
            // a1-a8 coefficients.
            if (!f_stop_el(iong, k, iel) || fitted_entry(iel) || (k == 2 && rbs)) continue;
            line(os, "Stopping power of " + ionfull(iong, k).str() + " in element " +
                         namefull(iel).str() +
                         (zblmstar(iong, k, iel) == 5 ? " read from (E,[S]) file "
                                                      : " read from a1-a8 file ") +
                         trimmed(file_stop(iong, k, iel).str()));
        }
    for (std::int32_t imol = 1; imol <= nmols; ++imol)
        for (std::int32_t k = 1; k <= 2; ++k) {
            // Molecules follow the elements in the shared numbering: with nelstot_final = 5,
            // molecule 2 is entry 7. f_stop_mol_iz1 takes the plain molecule number, zblmstar and
            // file_stop the shifted one.
            const std::int32_t e = nelstot_final + imol;
            if (!f_stop_mol_iz1(iong, k, imol) || fitted_entry(e) || (k == 2 && rbs)) continue;
            line(os, "Stopping power of " + ionfull(iong, k).str() + " in molecule " +
                         trimmed(molname(imol).str()) +
                         (zblmstar(iong, k, e) == 5 ? " read from (E,[S]) file "
                                                    : " read from a1-a8 file ") +
                         trimmed(file_stop(iong, k, e).str()));
        }
    const bool same = same_particle(iong);
    for (std::int32_t iel = 1; iel <= nelstot; ++iel) {
        // The exact comparison works because 1 is represented exactly. A factor of 1.00001 still
        // gets a line, although F7.4 shows it as 1.0000.
        if (scalese(iong, iel, 1) != 1.0f)
            write_fmt(os, "('Stopping power of ',A,' in ',A,' is scaled by a factor of ',F7.4)",
                      ionfull(iong, 1).str(), namefull(iel).str(), scalese(iong, iel, 1));
        if (scalese(iong, iel, 2) != 1.0f && !same)
            write_fmt(os, "('Stopping power of ',A,' in ',A,' is scaled by a factor of ',F7.4)",
                      ionfull(iong, 2).str(), namefull(iel).str(), scalese(iong, iel, 2));
    }
    if (f_charge_state(iong, 1))
        line(os, "Effective charge state on way in read from file " +
                     file_effective_charge(iong, 1).str());
    if (f_charge_state(iong, 2))
        line(os, "Effective charge state on way out read from file " +
                     file_effective_charge(iong, 2).str());
    // Only the exception is reported: no line means that the effect was included.
    if (!tschalar(iong)) line(os, "Tschalar effect turned off by user");
}

void report_stopping_search(std::ostream& os) {
    if (!fit_stopping) return;
    const std::int32_t g = fit_stop_geom;
    const std::int32_t fit = istopfit_3;
    NameTable names;
    for (std::int32_t iel = 1; iel <= nels; ++iel)
        for (std::int32_t k = 1; k <= 2; ++k) {
            // At most one element matches the fitted entry, so this loop writes no more than one
            // table per particle.
            if (iel != fit || !f_stop_el(g, k, iel) || (k == 2 && rbsflag(g))) continue;
            // Fills the name table, so it has to precede the reading of names(iel) in the next
            // call.
            ERNOME(names, 5);
            search_table(os, k, iel, "element", std::string(rtrim(namefull(iel).str())),
                         names(iel));
        }
    for (std::int32_t imol = 1; imol <= nmols; ++imol)
        for (std::int32_t k = 1; k <= 2; ++k) {
            if (nelstot_final + imol != fit || !f_stop_mol_iz1(g, k, imol)) continue;
            // Named directly: the name table has fewer slots than a sample can have molecules.
            search_table(os, k, nelstot_final + imol, "molecule", trimmed(molname(imol).str()),
                         FText<12>(result_file_name(ResultFile::ChainMoleculeStopping, is, 0, imol)));
        }
    // Closes the section with a blank line, even when no entry matched and no table was written.
    write_list(os, " ");
}

}  // namespace qvr
