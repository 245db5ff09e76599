/*
 * Prints the fitted depth profile by molecules and, when some molecule is a compound, again by
 * elements. Both tables walk down the layers with a Depth that sums thickness, nm and mass,
 * writing one row at the top and one at the bottom of each step. An ordinary layer is one step; a
 * formula layer is one step per sublayer of the geometry with the widest sublayer range. After the
 * rows of a formula layer its amounts are overwritten by thickness-weighted averages, so writing
 * the tables also changes shared state.
 */
#include "engine/output/write_profile_tables.hpp"

#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {


// The depth needs more digits than the other columns because top() moves it by only one part in
// 1e5: with E11.4 both 1000 and 1000.01 would print as 0.1000E+04.
constexpr std::string_view row_format = "(E13.6,92(1X,E11.4))";

// Running depths of a table: areal, in nm, and mass depth.
struct Depth {
    float d = 0.0f;
    float n = 0.0f;
    float u = 0.0f;

    // Puts the top of a step just below the bottom of the last one, so that the printed depth
    // rises: after 1000 comes 1000.01. At the surface 1e-6 stands apart from the opening row at 0.
    float top() const { return d != 0.0f ? 1.00001f * d : 1.0e-6f; }

    // Goes down by `t` (1e15 at/cm2) through layer l.
    void advance(float t, float nm, std::int32_t l) {
        d += t;
        n += nm;
        // In double: 1e21 times a thick layer passes the single-precision range long before
        // the division brings the mass depth back into it.
        double du = 0.0;
        // The factor 1e21 is the 1e15 atoms of the thickness unit times 1e6 ug per g. A thickness
        // of 1000 of one element of mass 28 gives 1000e21 * 28 / 6.022e23, about 46.5 ug/cm2.
        // Sublayers are weighed with the amounts of their whole layer.
        for (std::int32_t k = 1; k <= nels; ++k)
            du += static_cast<double>(t) * 1e21 * amnt(k, l) * m(k) / avogadro;
        u += static_cast<float>(du);
    }
};

void row(std::ostream& out, float depth, const std::vector<float>& columns, const Depth& at,
         float density) {
    std::vector<float> v;
    v.reserve(columns.size() + 4);
    v.push_back(depth);
    v.insert(v.end(), columns.begin(), columns.end());
    v.push_back(at.n);
    v.push_back(density);
    v.push_back(at.u);
    write_fmt(out, row_format, v);
}

bool is_formula_layer(std::int32_t l) {
    return flagformula && flag_reallayer_formula(l);
}

// The geometry whose sublayer range of layer l is the widest; the lowest on a tie.
std::int32_t formula_geometry(std::int32_t l) {
    std::int32_t best = 1;
    for (std::int32_t g = 2; g <= ngeom(is); ++g) {
        // The bounds are inclusive, so this is one less than the number of sublayers, which does
        // not matter for comparing: 3..9 (6) beats 5..8 (3).
        const std::int32_t w = roi_reallayer_formula(g, l, 2) - roi_reallayer_formula(g, l, 1);
        const std::int32_t wb =
            roi_reallayer_formula(best, l, 2) - roi_reallayer_formula(best, l, 1);
        if (w > wb) best = g;
    }
    return best;
}

// Fraction of the formula molecule's atoms in sublayer s.
float formula_fraction(std::int32_t s) {
    float f = 0.0f;
    for (std::int32_t p = 1; p <= molnsub(imol_formula); ++p) {
        for (std::int32_t a = 1; a <= molnats(imol_formula, p); ++a)
            f += cp(s, molflag(imol_formula, p, a));
    }
    return f;
}

float layer_density(std::int32_t l) {
    return DENS(l);
}

// The density shown in the first row: that of layer 1 (the surface), if there is one.
float surface_density() {
    return DENS(1);
}

// Inserts the "e" before the last two characters of the stem: "p01.dat" becomes "pe01.dat". A stem
// shorter than three characters gets it in front.
std::string elements_table_name(std::string_view pdat) {
    std::string name(trim(pdat));
    const std::size_t dot = name.find('.');
    const std::size_t stem = dot == std::string::npos ? name.size() : dot;
    const std::size_t at = stem >= 3 ? stem - 2 : 0;
    name.insert(at, "e");
    return name;
}

void molecules_table(std::string_view pdat) {
    const std::int32_t nlay = driver_state::nlays;
    ResultText file(pdat);
    std::ostream& out = file.out();
    WRITE_TIME_NOW(out, 12, pdat);
    WRITE_BATCH(out);
    WRITE_STR(out);
    WRITE_MOLS(out);
    out << "total_thick(1e15at/cm2) ...molecules... total_thick(nm) r(1e22at/cm3) "
           "total_thick(ug/cm2)\n";
    Depth at;
    std::vector<float> cols(static_cast<std::size_t>(nmols), 0.0f);
    row(out, 0.0f, cols, at, surface_density());
    for (std::int32_t l = 1; l <= nlay; ++l) {
        const float rho = layer_density(l);
        if (!is_formula_layer(l)) {
            for (std::int32_t j = 1; j <= nmols; ++j)
                cols[static_cast<std::size_t>(j - 1)] = molamnt(j, l) * 100.0f;
            // Only the first column is shifted by top(); nm and mass depth still repeat the values
            // of the row before, until advance() moves them.
            row(out, at.top(), cols, at, rho);
            at.advance(thick(l), thick_nm(l), l);
            row(out, at.d, cols, at, rho);
            continue;
        }
        iong = formula_geometry(l);
        float sum_f = 0.0f;
        for (std::int32_t s = roi_reallayer_formula(iong, l, 1);
             s <= roi_reallayer_formula(iong, l, 2); ++s) {
            const float f = formula_fraction(s);
            sum_f += f * ntot(iong, s);
            for (std::int32_t j = 1; j <= nmols; ++j) {
                cols[static_cast<std::size_t>(j - 1)] =
                    j == imol_formula ? f * 100.0f : molamnt(j, l) * (1.0f - f) * 100.0f;
            }
            row(out, at.top(), cols, at, rho);
            const float t = ntot(iong, s);
            // The sublayer takes its share of the layer's nm by areal thickness: 400 of 1000 in a
            // layer of 80 nm adds 32 nm.
            at.advance(t, t * thick_nm(l) / thick(l), l);
            row(out, at.d, cols, at, rho);
        }
        // A layer of no thickness has no average to take: its amounts stay as they are.
        if (thick(l) != 0.0f) {
            // Must follow the sublayer rows, which still need the old molamnt. With thickness 1000
            // and sublayers of 400 at f = 0.5 and 600 at f = 1, the average is 0.8, and another
            // molecule at 0.4 drops to 0.08.
            sum_f /= thick(l);
            for (std::int32_t j = 1; j <= nmols; ++j) {
                molamnt(j, l) = j == imol_formula ? sum_f : molamnt(j, l) * (1.0f - sum_f);
            }
        }
    }
    file.commit();
}

void elements_table(std::string_view pdat) {
    const std::int32_t nlay = driver_state::nlays;
    const std::string name = elements_table_name(pdat);
    ResultText file(name);
    std::ostream& out = file.out();
    WRITE_TIME_NOW(out, 12, name);
    WRITE_BATCH(out);
    WRITE_STR(out);
    WRITE_ELS_ALL(out);
    out << "total_thick(1e15at/cm2) ...elements... total_thick(nm) r(1e22at/cm3) "
           "total_thick(ug/cm2)\n";
    Depth at;
    std::vector<float> cols(static_cast<std::size_t>(nels), 0.0f);
    row(out, 0.0f, cols, at, surface_density());
    std::vector<float> sums(static_cast<std::size_t>(nels), 0.0f);
    for (std::int32_t l = 1; l <= nlay; ++l) {
        const float rho = layer_density(l);
        if (!is_formula_layer(l)) {
            for (std::int32_t k = 1; k <= nels; ++k)
                cols[static_cast<std::size_t>(k - 1)] = amnt(k, l) * 100.0f;
            row(out, at.top(), cols, at, rho);
            at.advance(thick(l), thick_nm(l), l);
            row(out, at.d, cols, at, rho);
            continue;
        }
        // Each formula layer is written from the geometry the molecules table chose for it.
        iong = formula_geometry(l);
        // The sums outlive the layer loop; without this a second formula layer would include the
        // first.
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::int32_t s = roi_reallayer_formula(iong, l, 1);
             s <= roi_reallayer_formula(iong, l, 2); ++s) {
            const float t = ntot(iong, s);
            for (std::int32_t k = 1; k <= nels; ++k) {
                sums[static_cast<std::size_t>(k - 1)] += t * cp(s, k);
                cols[static_cast<std::size_t>(k - 1)] = cp(s, k) * 100.0f;
            }
            row(out, at.top(), cols, at, rho);
            at.advance(t, t * thick_nm(l) / thick(l), l);
            row(out, at.d, cols, at, rho);
        }
        // Waits until the layer's rows are out, because advance() reads amnt for the mass depth. A
        // layer of zero thickness keeps its amounts.
        if (thick(l) != 0.0f) {
            for (std::int32_t k = 1; k <= nels; ++k)
                amnt(k, l) = sums[static_cast<std::size_t>(k - 1)] / thick(l);
        }
    }
    file.commit();
}

}  // namespace

bool some_molecule_is_compound() {
    for (std::int32_t j = 1; j <= nmols; ++j) {
        if (molnsub(j) > 1 || molnats(j, 1) > 1) return true;
    }
    return false;
}

// Run once per set of fitted amounts: a second run would scale the other molecules of a formula
// layer by 1 - f again, starting from amounts already averaged.
void WRITE_PROFILE_TABLES(std::string_view pdat) {
    molecules_table(pdat);
    if (some_molecule_is_compound()) elements_table(pdat);
}

}  // namespace qvr
