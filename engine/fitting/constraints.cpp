/*
 * Brings the trial layer structure and the other fitted values back inside their allowed ranges,
 * working in place on the shared state arrays. LIMIT treats the whole structure: it settles the
 * layer count and thicknesses first, then the depths, and last the composition of each layer
 * through LIMIT_AMNT_LAY and LIMIT_AMNT_DELTA, since those two need final depths. The remaining
 * limiters each correct one value or one layer and, where amounts or weights are shared out,
 * restore their sum to 1. CONSTRA changes no layer; it reports through constraints_violated
 * whether a depth or concentration range is still broken.
 */
#include "engine/fitting/constraints.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// Returns a reference, so that `nlay() -= 1` and `nlay() = l` change the driver's own layer count.
std::int32_t& nlay() {
    return driver_state::nlays;
}

// The cap in force, never above the size of the layer arrays and never below one layer.
std::int32_t layer_cap() {
    return std::max<std::int32_t>(1, std::min(nlay_fitmax, nlay_max));
}

bool prf_constraints_on() {
    return flag_prford;
}

// The flagdx mark travels with the layer, so that step 9 of LIMIT still finds the changed layers
// after others were inserted or removed. The sl_ arrays are touched only with flagchain set.
void copy_layer(std::int32_t to, std::int32_t from) {
    thick(to) = thick(from);
    flagdx(to) = flagdx(from);
    for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, to) = molamnt(m, from);
    if (flagchain) {
        sl_thick(to) = sl_thick(from);
        for (std::int32_t m = 1; m <= nmols; ++m) sl_molamnt(m, to) = sl_molamnt(m, from);
    }
}

// Moves every layer below l up one place.
void remove_layer(std::int32_t l) {
    // Runs upward, so each layer is read before it is overwritten. For the last layer the loop is
    // empty and only the count drops.
    for (std::int32_t j = l; j < nlay(); ++j) copy_layer(j, j + 1);
    nlay() -= 1;
}

// Layer s becomes two equal copies; the layers below move down one place.
void duplicate_layer(std::int32_t s) {
    // The caller must have checked that nlay() is below layer_cap(), because the copy below writes
    // to the new last place at once.
    nlay() += 1;
    // Runs downward, so no layer is overwritten before it has been copied.
    for (std::int32_t j = nlay(); j > s; --j) copy_layer(j, j - 1);
}

void uniform(std::int32_t l) {
    for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = 1.0f / static_cast<float>(nmols);
}

void normalise(std::int32_t l) {
    float s = 0.0f;
    for (std::int32_t m = 1; m <= nmols; ++m) s += molamnt(m, l);
    if (s > 0.0f) {
        for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) /= s;
    } else {
        uniform(l);
    }
}

// Divides the layer by the total left after a redistribution; a total that is all but gone
// gives the uniform composition, as a layer without any amount gets.
void divide_by_rest(std::int32_t l, float rest) {
    // The test is on the magnitude, so a tiny negative rest also ends in the uniform composition
    // instead of blowing the amounts up.
    if (std::fabs(rest) >= 1e-5f) {
        for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) /= rest;
    } else {
        uniform(l);
    }
}

// Leaves the layer's amounts summing to less than 1; the mark in flagdx is what makes LIMIT
// normalise them later.
void remove_molecule(std::int32_t m, std::int32_t l) {
    molamnt(m, l) = 0.0f;
    flagdx(l) = 1;
}

// True only for a layer lying wholly within the molecule's range, edges included: 100 to 200 fits
// a range of 100 to 200, but not one of 120 to 300.
bool in_range(std::int32_t m, float top, float bottom) {
    return bottom <= maxdepth(m) && mindepth(m) <= top;
}

void sole(std::int32_t c, std::int32_t l) {
    for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = 0.0f;
    molamnt(c, l) = 1.0f;
}

// Step 6: the depth range of every molecule that has one. Returns whether anything changed.
bool depth_ranges() {
    // Clears the marks of the previous pass; otherwise LIMIT would normalise layers that this pass
    // left alone.
    for (std::int32_t l = 1; l <= nlay(); ++l) flagdx(l) = 0;
    bool changed = false;
    for (std::int32_t k = 1; k <= norddept; ++k) {
        const std::int32_t m = orddept(k);
        float top = 0.0f;
        float bottom = 0.0f;
        std::int32_t split_max = 0;
        float below_max = 0.0f;
        std::int32_t split_min = 0;
        float above_min = 0.0f;
        for (std::int32_t l = 1; l <= nlay(); ++l) {
            // At l = 1 this adds thick(0), so top starts at the surface only while that entry is
            // 0.
            top += thick(l - 1);
            bottom += thick(l);
            if (molamnt(m, l) != 0.0f && bottom > maxdepth(m)) {
                changed = true;
                // The layer starts below the range, so the molecule goes from this layer and from
                // each deeper one, and nothing is left for the loop to look at.
                if (top > maxdepth(m)) {
                    for (std::int32_t j = l; j <= nlay(); ++j) {
                        if (molamnt(m, j) != 0.0f) remove_molecule(m, j);
                    }
                    break;
                }
                const float below = bottom - maxdepth(m);
                // With thick_min 10 and a layer from 100 to 200: a maxdepth of 105 would leave a 5
                // thick upper piece, so the molecule is removed; 195 leaves only 5 beyond, so the
                // layer is cut to 95; 160 asks for a split into 60 and 40.
                if (thick_min > maxdepth(m) - top) {
                    remove_molecule(m, l);
                } else if (thick_min > below || nlay() == layer_cap()) {
                    thick(l) -= below;
                    // bottom must follow the cut, as the deeper layers move up and their depths
                    // are summed on from here.
                    bottom -= below;
                } else if (flagchain) {
                    remove_molecule(m, l);
                } else {
                    // The split is only noted here; inserting a layer now would shift the indices
                    // and depths the loop is still using.
                    split_max = l;
                    below_max = below;
                }
            }
            // Reads the amount again, so a molecule just removed for its lower limit is not
            // handled twice.
            if (molamnt(m, l) != 0.0f && mindepth(m) > top) {
                changed = true;
                // Unlike at maxdepth, the layer is never thinned here: if either piece would be
                // too thin or no layer can be added, the molecule leaves the whole layer.
                if (mindepth(m) > bottom || thick_min > mindepth(m) - top ||
                    thick_min > bottom - mindepth(m) || nlay() == layer_cap() || flagchain) {
                    remove_molecule(m, l);
                } else {
                    split_min = l;
                    above_min = mindepth(m) - top;
                }
            }
        }
        const bool may_split = ivar_nlay == 1;
        // Each split needs room for one more layer; where the first split used the last free
        // place the second range is kept by removing the molecule instead, so that no layer
        // is pushed off the end.
        if (split_max > 0 && molamnt(m, split_max) != 0.0f) {
            if (may_split && nlay() < layer_cap()) {
                duplicate_layer(split_max);
                thick(split_max) -= below_max;
                thick(split_max + 1) = below_max;
                remove_molecule(m, split_max + 1);
                // The inserted layer pushes deeper ones down by one. If both splits fall in the
                // same layer, split_min stays on the upper copy. With a range of 100 to 200, a
                // layer from 0 to 300 first becomes 200 + 100, then 100 + 100 + 100, with the
                // molecule left in the middle one.
                if (split_min > split_max) ++split_min;
            } else {
                remove_molecule(m, split_max);
            }
        }
        if (split_min > 0 && molamnt(m, split_min) != 0.0f) {
            if (may_split && nlay() < layer_cap()) {
                duplicate_layer(split_min);
                // The lower piece is computed first, while thick(split_min) still holds the
                // undivided thickness.
                thick(split_min + 1) = thick(split_min) - above_min;
                thick(split_min) = above_min;
                remove_molecule(m, split_min);
            } else {
                remove_molecule(m, split_min);
            }
        }
    }
    return changed;
}

}  // namespace

void LIMIT() {
    // 1. Layer count: the thinnest layer goes first, the shallowest of equal ones.
    while (nlay() > layer_cap()) {
        std::int32_t thinnest = 1;
        for (std::int32_t l = 2; l <= nlay(); ++l) {
            if (thick(l) < thick(thinnest)) thinnest = l;
        }
        remove_layer(thinnest);
    }
    // 2. Thickness bounds; the last layer is left to step 3.
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        // The raise to thick_min reaches the last layer too; only the cut to thick_max spares it.
        if (thick(l) < thick_min) {
            thick(l) = thick_min;
        } else if (thick(l) > thick_max && l != nlay()) {
            thick(l) = thick_max;
        }
    }
    // 3. Last layer.
    if (f_substrate) {
        thick(nlay()) = std::max(thick(nlay()), molamnt_min);
        thick(nlay()) = std::min(thick(nlay()), molamnt_max);
        sole(substrate_mol, nlay());
    } else {
        thick(nlay()) = std::min(thick(nlay()), thick_max);
    }
    // 4. The formula molecule's amounts come from its formula, not from the layers.
    if (flagformula && imol_formula >= 1) {
        for (std::int32_t l = 1; l <= nlay(); ++l) molamnt(imol_formula, l) = 0.0f;
    }
    // 5. Deepest depth, on the depths of the previous pass.
    if (maxdepth_max != 0.0f && nlay() > 1) {
        for (std::int32_t l = 1; l <= nlay() - 1; ++l) {
            // The first layer whose bottom reaches the limit becomes the last and keeps its
            // thickness: with bottoms at 100, 250 and 400 and a limit of 200, two layers remain. A
            // limit of 0 switches the step off.
            if (thick_int(l) >= maxdepth_max) {
                nlay() = l;
                break;
            }
        }
    }
    // 6. Depth ranges.
    const bool changed = norddept > 0 && depth_ranges();
    // 7. Empty layers; one layer always stays.
    for (std::int32_t l = 1; l <= nlay() && nlay() > 1;) {
        if (thick(l) <= 0.0f) {
            // l stays put, because the next layer has just moved into this place.
            remove_layer(l);
        } else {
            ++l;
        }
    }
    // 8. Depths of the layer bottoms.
    thick_int(0) = 0.0f;
    for (std::int32_t l = 1; l <= nlay(); ++l) thick_int(l) = thick_int(l - 1) + thick(l);
    // 9. Layers whose composition the depth ranges changed.
    if (changed) {
        for (std::int32_t l = 1; l <= nlay(); ++l) {
            // The remaining amounts are scaled up in proportion: 0.5, 0.3 and a removed 0.2 become
            // 0.625, 0.375 and 0.
            if (flagdx(l) == 1) normalise(l);
        }
    }
    // 10. Concentration ranges.
    for (std::int32_t l = 1; l <= nlay(); ++l) LIMIT_AMNT_LAY(l, thick_int(l - 1), thick_int(l));
    // 11. Whole-layer molecules.
    if (nfelsd > 0) {
        for (std::int32_t l = 1; l <= nlay(); ++l) LIMIT_AMNT_DELTA(l);
    }
}

// Expects amounts that sum to 1. The first loop clamps them and collects the signed surplus u; the
// second hands u to molecules with room, in index order. With 0.7 and 0.3 and a maximum of 0.6 on
// the first, u is 0.1 and the second rises to 0.4.
void LIMIT_AMNT_LAY(std::int32_t l, float top, float bottom) {
    float u = 0.0f;
    for (std::int32_t i = 1; i <= nordconc; ++i) {
        const std::int32_t m = ordconc(i);
        // A molecule with this flag that is absent from the layer is neither raised to its minimum
        // nor, below, given a share.
        if (flag_conc_limitsindepth(m) && molamnt(m, l) == 0.0f) continue;
        // The tolerance of 0.001 keeps a layer inside the range when its summed edges miss it by
        // rounding.
        if (!(top + 0.001f >= mindepth(m) && bottom - 0.001f <= maxdepth(m))) continue;
        if (molamnt(m, l) > maxconc(m)) {
            u += molamnt(m, l) - maxconc(m);
            molamnt(m, l) = maxconc(m);
        } else if (molamnt(m, l) < minconc(m)) {
            u += molamnt(m, l) - minconc(m);
            molamnt(m, l) = minconc(m);
        }
    }
    if (u == 0.0f) return;
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (flag_conc_limitsindepth(m) && molamnt(m, l) == 0.0f) continue;
        if (top < mindepth(m) || bottom > maxdepth(m)) continue;
        if (prf_constraints_on() && var_molamnt(m, l) == 0) continue;
        const float a = molamnt(m, l);
        const float d = u > 0.0f ? std::min(u, maxconc(m) - a) : std::max(u, minconc(m) - a);
        molamnt(m, l) = a + d;
        u -= d;
        if (std::fabs(u) < 1e-5f) return;
    }
    // What could not be placed leaves the amounts summing to 1 - u. The division restores the sum
    // of 1, which takes precedence over the ranges and also rescales amounts held fixed above.
    divide_by_rest(l, 1.0f - u);
}

// Makes a listed molecule fill the layer or leave it. The first one in felsd order with a real
// amount and a fitting range takes everything, so even an amount of 0.2 becomes 1.
void LIMIT_AMNT_DELTA(std::int32_t l) {
    float top = 0.0f;
    for (std::int32_t j = 0; j <= l - 1; ++j) top += thick(j);
    const float bottom = top + thick(l);
    for (std::int32_t j = 1; j <= nfelsd; ++j) {
        const std::int32_t c = felsd(j);
        if (molamnt(c, l) <= 1e-5f) {
            molamnt(c, l) = 0.0f;
            continue;
        }
        if (in_range(c, top, bottom)) {
            sole(c, l);
            return;
        }
        molamnt(c, l) = 0.0f;
        float s = 0.0f;
        for (std::int32_t m = 1; m <= nmols; ++m) s += molamnt(m, l);
        if (s > 0.0f) {
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) /= s;
            continue;
        }
        // Nothing else was in the layer, so it goes to the lowest-numbered other molecule whose
        // range contains it.
        for (std::int32_t n = 1; n <= nmols; ++n) {
            if (n != c && in_range(n, top, bottom)) {
                sole(n, l);
                return;
            }
        }
        // No molecule may take the layer: the whole-layer molecule keeps it.
        molamnt(c, l) = 1.0f;
    }
}

// Called for a layer in which molecule m has a new amount. t is what is missing from a sum of 1,
// negative for an excess: 0.5 and 0.5 with the second set to 0.7 gives t = -0.2, and the first
// falls to 0.3 if its minimum allows.
void LIMIT2(std::int32_t m, std::int32_t l) {
    molamnt(m, l) = std::max(0.0f, molamnt(m, l));
    float s = 0.0f;
    for (std::int32_t i = 1; i <= nmols; ++i) s += molamnt(i, l);
    float t = 1.0f - s;
    if (t == 0.0f) return;
    // With m at 0 nothing is handed out; the layer is only rescaled, which leaves m at 0.
    if (molamnt(m, l) > 0.0f) {
        for (std::int32_t i = 1; i <= nmols; ++i) {
            if (prf_constraints_on() && var_molamnt(i, l) == 0) continue;
            const float a = molamnt(i, l);
            const float d = t > 0.0f ? std::min(t, maxconc(i) - a) : std::max(t, minconc(i) - a);
            molamnt(i, l) = a + d;
            t -= d;
            if (std::fabs(t) < 1e-5f) return;
        }
    }
    // Each share added was taken off t, so 1 - t is the present sum of the amounts.
    divide_by_rest(l, 1.0f - t);
}

void LIMIT2B(std::int32_t l) {
    float s = 0.0f;
    for (std::int32_t m = 1; m <= nmols; ++m) s += molamnt(m, l);
    if (s != 0.0f) {
        for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) /= s;
    } else {
        uniform(l);
    }
    if (flagsphere || flagcylinder) {
        if (fvol_sphere(l) < 0.0f) {
            fvol_sphere(l) = 0.0f;
            console() << list_out("Inclusion fraction in layer ", l,
                                  " smaller than 0, corrected to 0")
                      << '\n';
        } else if (fvol_sphere(l) > 1.0f) {
            fvol_sphere(l) = 1.0f;
            console() << list_out("Inclusion fraction in layer ", l,
                                  " bigger than 1, corrected to 1")
                      << '\n';
        }
    }
}

void LIMIT2VOID(std::int32_t l) {
    // The inclusion molecule's range follows the counted molecules; where the range table
    // holds no entry for it the fraction is kept within 0 .. 1.
    const std::int32_t k = nmols + 1;
    // The allocation is tested first, so that no bound is asked of an unallocated minconc.
    const bool has_range = minconc.allocated() && k <= minconc.ubound(1) && k <= maxconc.ubound(1);
    const float lo = has_range ? minconc(k) : 0.0f;
    const float hi = has_range ? maxconc(k) : 1.0f;
    if (fvol_sphere(l) < lo) {
        fvol_sphere(l) = lo;
    } else {
        fvol_sphere(l) = std::min(hi, fvol_sphere(l));
    }
}

void LIMIT4(std::int32_t k) {
    // Column 2 holds the lower and column 3 the upper limit; the upper is applied last and wins if
    // the two cross.
    vals_formula(k) = std::min(std::max(vals_formula(k), vals_formula(k, 2)), vals_formula(k, 3));
}

void LIMIT_SIGMA_FUNCTION(std::int32_t g) {
    for (std::int32_t p = 1; p <= 3; ++p) {
        float& v = vals_sigma_function(g, p, 1);
        v = std::min(std::max(v, vals_sigma_function(g, p, 2)), vals_sigma_function(g, p, 3));
    }
    vals_sigma_function(g, 1, 1) = std::max(vals_sigma_function(g, 1, 1), 0.0f);
    vals_sigma_function(g, 2, 1) = std::max(vals_sigma_function(g, 2, 1), 0.0f);
    // Runs after value 2 is final, since the floor depends on it: with value 2 at 4, a third value
    // of -3 is raised to -2. This floor applies even where the table's own limits lie lower.
    if (vals_sigma_function(g, 3, 1) < 0.0f) {
        vals_sigma_function(g, 3, 1) =
            std::max(vals_sigma_function(g, 3, 1), -0.5f * vals_sigma_function(g, 2, 1));
    }
}

// Keeps the product xnr * ynr from falling along the points by moving only point i. Neighbouring
// products of 2000 and 3000 with x = 1000 hold ynr between 2 and 3. The upper neighbour is applied
// last and wins if the two conflict.
void LIMIT_SIGMA_DATA(std::int32_t i, std::int32_t e, std::int32_t g) {
    // An energy of 0 carries no product to keep; the value is then left as it is.
    const float x = xnr(i, e, g);
    if (x == 0.0f) return;
    if (i > 1 && xnr(i - 1, e, g) * ynr(i - 1, e, g) > x * ynr(i, e, g)) {
        ynr(i, e, g) = xnr(i - 1, e, g) * ynr(i - 1, e, g) / x;
    }
    if (i < nnr(e, g) && x * ynr(i, e, g) > xnr(i + 1, e, g) * ynr(i + 1, e, g)) {
        ynr(i, e, g) = xnr(i + 1, e, g) * ynr(i + 1, e, g) / x;
    }
}

void LIMIT_ROUGHDIST(std::int32_t l, std::int32_t j) {
    // The point count is held to the array's second extent, so the loops below cannot run past it.
    const std::int32_t n = std::clamp<std::int32_t>(
        npts_gamma(l), 0, static_cast<std::int32_t>(p_thick_lay_roughdist.ubound(2)));
    if (n > 0) {
        p_thick_lay_roughdist(l, j) = std::max(0.0f, p_thick_lay_roughdist(l, j));
        float s = 0.0f;
        for (std::int32_t q = 1; q <= n; ++q) s += p_thick_lay_roughdist(l, q);
        if (s != 0.0f) {
            // Scaling changes the other weights too: 0.5 and 0.5 with the second set to 1.5 become
            // 0.25 and 0.75.
            for (std::int32_t q = 1; q <= n; ++q) p_thick_lay_roughdist(l, q) /= s;
            return;
        }
    }
    // Reached with no points or with all weights 0; entry j then carries the whole weight.
    p_thick_lay_roughdist(l, j) = 1.0f;
}

void CONSTRA() {
    constraints_violated = 0;
    float top = 0.0f;
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        const float bottom = top + thick(l);
        // Depths are sums of single-precision thicknesses: a layer that `LIMIT` cut at the
        // edge of a range may end a few roundings beyond it, which is no violation.
        const float slack = 1e-6f * bottom;
        for (std::int32_t k = 1; k <= norddept; ++k) {
            const std::int32_t m = orddept(k);
            if (molamnt(m, l) != 0.0f &&
                (bottom > maxdepth(m) + slack || top < mindepth(m) - slack)) {
                constraints_violated = 1;
            }
        }
        for (std::int32_t i = 1; i <= nordconc; ++i) {
            const std::int32_t m = ordconc(i);
            // Concentrations are tested only in layers wholly inside the molecule's range, and
            // without the slack used for depths.
            if (top >= mindepth(m) && bottom <= maxdepth(m) &&
                (molamnt(m, l) > maxconc(m) || molamnt(m, l) < minconc(m))) {
                constraints_violated = 1;
            }
        }
        top = bottom;
    }
}

}  // namespace qvr
