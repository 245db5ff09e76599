/*
 * Turns layer roughness into energy spread for the current spectrum iong. ROUGHNESS runs the slab
 * engine, fills the beam variance column from the enabled models, then calls ROUGH_S for the
 * elements that need it. ROUGH_S fills that element's yield column, and fold carries both columns
 * from the internal-layer grid to the element's depth table by energy. The slab engine and the
 * sphere and cylinder models are reached through a replaceable table of entry points; the other
 * models are called directly.
 */
#include "engine/simulation/roughness.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/entry_points.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/inclusions_rough.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/rough_models.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace roughness_state {
// Last pair of variances fold looked up, yield side and beam side. They outlive a call, so an
// energy that matches no interval or boundary takes the values of the entry before it, even one of
// another element.
float kept_r = 0.0f;
float kept_s = 0.0f;
// Running sums of model 1, which zeroes them itself at each start.
double run_c = 0.0;
double run_h = 0.0;
void reset() {
    kept_r = kept_s = 0.0f;
    run_c = run_h = 0.0;
}
}  // namespace roughness_state

namespace {

RoughnessEntryPoints& table() {
    static RoughnessEntryPoints t = shipped_roughness_entry_points();
    return t;
}

// Index of the deepest entry a variance array of the depth grid stores.
std::int32_t grid_last() {
    return static_cast<std::int32_t>(de_rough2.ubound(1));
}

void clear_beam(std::int32_t upto) {
    for (std::int32_t i = 1; i <= std::min(upto, grid_last()); ++i) de_rough2(i) = 0.0f;
}

void clear_yield(std::int32_t j, std::int32_t upto) {
    for (std::int32_t i = 1; i <= std::min(upto, static_cast<std::int32_t>(rough2.ubound(1))); ++i)
        rough2(i, j) = 0.0f;
}

void beam_layer_model() {
    switch (rough_model1) {
        case 4:
            DE_ROUGH_4();
            break;
        case 6:
            DE_ROUGH_6();
            break;
        default:
            DE_ROUGH_1();
            break;
    }
}

void yield_layer_model(std::int32_t j) {
    switch (rough_model1) {
        case 4:
            ROUGH_4(j);
            break;
        case 6:
            ROUGH_6(j);
            break;
        default:
            ROUGH_1(j);
            break;
    }
}

// Variances of internal layer i: yield side of element j and beam side.
void values_at(std::int32_t i, std::int32_t j, float& r, float& s) {
    r = rough2(i, j);
    s = de_rough2(i);
}

// Relies on de_rough2 and column j of rough2 being complete. The search resumes at the interval
// found last, which suits depth entries of falling energy.
void fold(std::int32_t j) {
    const std::int32_t g = iong;
    const std::int32_t last = layzero(g, j);
    const std::int32_t n = last - 1;
    const bool beam = f_res_rough(g);
    float& r = roughness_state::kept_r;
    float& s = roughness_state::kept_s;
    std::int32_t from = 2;
    for (std::int32_t k = 1; k <= idepth(g, j); ++k) {
        const float E = depth(g, j, 1, k);
        std::int32_t found = 0;
        for (std::int32_t i = from; i <= n; ++i) {
            if (EIN(g, i) >= E && E >= EIN(g, i + 1)) {
                found = i;
                break;
            }
        }
        if (found > 0) {
            from = found;
            const std::int32_t i = found;
            if (E == EIN(g, i + 1)) {
                values_at(i + 1, j, r, s);
            } else {
                // Reached only when the two grid energies differ, since equal ones satisfy the
                // equality test above, so de is never 0. With grid energies 2000 and 1900 and E =
                // 1975, u = -25 / -100 = 0.25, and variances 4 and 8 give 5.
                const float de = EIN(g, i + 1) - EIN(g, i);
                const float u = (E - EIN(g, i)) / de;
                r = rough2(i, j) + (rough2(i + 1, j) - rough2(i, j)) * u;
                s = de_rough2(i) + (de_rough2(i + 1) - de_rough2(i)) * u;
            }
        } else if (E > EIN(g, 2)) {
            values_at(2, j, r, s);
        } else if (last >= 1 && E < EIN(g, last)) {
            values_at(last, j, r, s);
        }
        depth(g, j, 4, k) = r;
        // Built from column 2 rather than from the old column 1, so repeated folds do not pile up
        // roughness. RESONANCE reads column 1 as its beam sigma.
        if (beam) de_depth(g, j, 1, k) = std::sqrt(std::max(0.0f, s + de_depth(g, j, 2, k)));
    }
    for (std::int32_t k = 1; k <= idepth(g, j); ++k) {
        // Variances add before the root is taken: 3 and 1 give 2.35482 x 2 = 4.70964, a full width
        // at half maximum.
        depth(g, j, 2, k) =
            2.35482f * std::sqrt(std::max(0.0f, depth(g, j, 3, k) + depth(g, j, 4, k)));
    }
}

}  // namespace

RoughnessEntryPoints shipped_roughness_entry_points() {
    RoughnessEntryPoints e;
    e.EDOUT = [] { EDOUT(); };
    e.DE_ROUGH_SPHERE = [] { DE_ROUGH_SPHERE(); };
    e.DE_ROUGH_CYLINDER = [] { DE_ROUGH_CYLINDER(); };
    e.ROUGH_SPHERE = [](std::int32_t j) { ROUGH_SPHERE(j); };
    e.ROUGH_CYLINDER = [](std::int32_t j) { ROUGH_CYLINDER(j); };
    return e;
}

RoughnessEntryPoints& roughness_entry_points() {
    return table();
}

void restore_roughness_entry_points() {
    table() = shipped_roughness_entry_points();
}

void ROUGHNESS() {
    if (!f_rough) return;
    RoughnessEntryPoints& ep = table();
    ep.EDOUT();
    const std::int32_t g = iong;
    // The whole column is cleared first, so that no variance of an earlier, deeper grid
    // survives below the layers a model writes.
    clear_beam(nsub);
    if (f_res_rough(g)) {
        // Must precede models 2 and 3: the layer models overwrite the column, the other two add to
        // it.
        if (rough_sw(1) == 1) beam_layer_model();
        if (rough_sw(2) == 1) DE_ROUGH_2();
        if (rough_sw(3) == 1) DE_ROUGH_3();
        if (flagsphere) ep.DE_ROUGH_SPHERE();
        if (flagcylinder) ep.DE_ROUGH_CYLINDER();
    }
    // An empty range, so no element is processed if the call leaves both bounds alone.
    std::int32_t first = 1;
    std::int32_t last = 0;
    TECHNIQUE_EL(first, last);
    for (std::int32_t j = first; j <= last; ++j) {
        if (fwhmconv(g, j) >= 2) ROUGH_S(j);
    }
    // The slab engine averages resonant cross sections over the beam spread; run it again so
    // that it uses this calculation's roughness rather than the previous one's.
    if (f_res_rough(g)) ep.EDOUT();
}

void ROUGH_S(std::int32_t j) {
    RoughnessEntryPoints& ep = table();
    // Clears through layzero, one entry beyond what models 1 to 6 write, because fold reads that
    // entry for its last interval.
    clear_yield(j, layzero(iong, j));
    if (rough_sw(1) == 1) yield_layer_model(j);
    if (rough_sw(2) == 1) ROUGH_2(j);
    if (rough_sw(3) == 1) ROUGH_3(j);
    if (flagsphere) ep.ROUGH_SPHERE(j);
    if (flagcylinder) ep.ROUGH_CYLINDER(j);
    fold(j);
}

}  // namespace qvr
