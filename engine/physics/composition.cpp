/*
 * Converts molecule amounts into element fractions and densities, and pulls compositions back into
 * range after they have been changed. MOL_DENSITY must come first, because the NORM routines
 * measure against the reference copies it takes. MOLLAYERM comes after them, since it multiplies
 * the amounts, sub-molecule fractions and element fractions together into `amnt`.
 */
#include "engine/physics/composition.hpp"

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Density of every sub-molecule of imol whose density follows from its composition.
void calc_molatrho(std::int32_t imol) {
    for (std::int32_t isub = 1; isub <= molnsub(imol); ++isub) {
        // A density that does not follow from the composition is left as it stands.
        if (!f_calc_molatrho(imol, isub)) continue;
        float rho = 0.0f;
        for (std::int32_t l = 1; l <= molnats(imol, isub); ++l) {
            // Densities add in proportion to the fractions: 0.25 of an element at 5 and 0.75 of
            // one at 4 give 4.25.
            rho += atrho(molflag(imol, isub, l)) * molcomp(imol, isub, l);
        }
        molatrho(imol, isub) = rho;
    }
}

}  // namespace

void MOL_DENSITY() {
    for (std::int32_t imol = 1; imol <= nmols; ++imol) calc_molatrho(imol);
    // The copies follow the density loop so that moldensi holds the computed values. Calling this
    // again during a fit would shift the reference itself.
    molcompi = molcomp;
    molsubcompi = molsubcomp;
    moldensi = molatrho;
}

void NORM_MOLCOMP(std::int32_t imol, std::int32_t isub) {
    const std::int32_t n = molnats(imol, isub);
    float s = 0.0f;
    for (std::int32_t l = 1; l <= n; ++l) s += molcomp(imol, isub, l);
    if (s > 1.0f) {
        for (std::int32_t l = 1; l <= n; ++l) molcomp(imol, isub, l) /= s;
    } else {
        const float deficit = 1.0f - s;
        for (std::int32_t l = 1; l <= n; ++l) {
            // With fractions 0.3 and 0.5 and references 0.4 and 0.6, the deficit 0.2 gives 0.38
            // and 0.62. The sum reaches 1 only if the reference fractions sum to 1.
            molcomp(imol, isub, l) += molcompi(imol, isub, l) * deficit;
        }
    }
    calc_molatrho(imol);
}

void NORM_MOLSUBCOMP(std::int32_t imol) {
    const std::int32_t n = molnsub(imol);
    float s = 0.0f;
    for (std::int32_t k = 1; k <= n; ++k) {
        // Clipped before summing, so a negative fraction can't hide an excess in the others.
        if (molsubcomp(imol, k) < 0.0f) molsubcomp(imol, k) = 0.0f;
        s += molsubcomp(imol, k);
    }
    if (s > 1.0f) {
        for (std::int32_t k = 1; k <= n; ++k) molsubcomp(imol, k) /= s;
    } else {
        const float deficit = 1.0f - s;
        for (std::int32_t k = 1; k <= n; ++k) molsubcomp(imol, k) += molsubcompi(imol, k) * deficit;
    }
    calc_molatrho(imol);
}

void NORM_MOLDENS(std::int32_t imol, std::int32_t isub) {
    // Bounds always relative to the density taken at set-up, so a long fit cannot drift.
    const float r = moldensi(imol, isub);
    // A reference, so the limits below act on the shared density; a set-up value of 5 holds it
    // between 2.5 and 10.
    float& rho = molatrho(imol, isub);
    if (rho < 0.5f * r) {
        rho = 0.5f * r;
    } else if (rho > 2.0f * r) {
        rho = 2.0f * r;
    }
}

float MOLATRHO_FULL(std::int32_t imol) {
    float rho = 0.0f;
    for (std::int32_t k = 1; k <= molnsub(imol); ++k)
        rho += molsubcomp(imol, k) * molatrho(imol, k);
    return rho;
}

float DENS(std::int32_t ilay) {
    float rho = 0.0f;
    for (std::int32_t imol = 1; imol <= nmols; ++imol) {
        rho += molamnt(imol, ilay) * MOLATRHO_FULL(imol);
    }
    return rho;
}

void MOLLAYERM_LAY(std::int32_t ilay) {
    // The loops below accumulate, since one element may occur in several molecules; without this
    // reset the previous fractions would be added in.
    for (std::int32_t iel = 1; iel <= nels; ++iel) amnt(iel, ilay) = 0.0f;
    for (std::int32_t imol = 1; imol <= nmols; ++imol) {
        const float a = molamnt(imol, ilay);
        for (std::int32_t k = 1; k <= molnsub(imol); ++k) {
            const float ak = a * molsubcomp(imol, k);
            for (std::int32_t l = 1; l <= molnats(imol, k); ++l) {
                // An amount of 0.5, a sub-molecule fraction of 0.4 and an element fraction of 0.25
                // contribute 0.05.
                amnt(molflag(imol, k, l), ilay) += ak * molcomp(imol, k, l);
            }
        }
    }
}

void MOLAMNT_SPHERE(std::int32_t ilay) {
    const float fvol = fvol_sphere(ilay);
    // e and f are the atoms per unit volume in the matrix and in the inclusions. With fvol 0.2 and
    // densities 5 and 10 they are 4 and 2, so the matrix gets 2/3 of the layer and the inclusion
    // molecule 1/3.
    const float e = (1.0f - fvol) * sim_entry_points().DENS_NONSPHERE(ilay);
    const float f = sim_entry_points().DENS_SPHERE() * fvol;
    const float o = e + f;
    float s = 0.0f;
    for (std::int32_t imol = 1; imol <= nmols; ++imol) {
        if (imol != incl_mol) s += molamnt(imol, ilay);
    }
    // Nothing to share out: rescaling would divide by zero and leave no atoms at all.
    if (s == 0.0f || o == 0.0f) return;
    // Dividing by s makes the matrix amounts sum to e / o whatever they summed to before.
    const float matrix_scale = e / o / s;
    for (std::int32_t imol = 1; imol <= nmols; ++imol) {
        if (imol != incl_mol) molamnt(imol, ilay) *= matrix_scale;
    }
    molamnt(incl_mol, ilay) = f / o;
}

void MOLLAYERM() {
    const bool filled_inclusions =
        (flagsphere || flagcylinder) && !f_void;
    for (std::int32_t ilay = 1; ilay <= driver_state::nlays; ++ilay) {
        // The amounts must be shared out first, because MOLLAYERM_LAY reads them.
        if (filled_inclusions && fvol_sphere(ilay) > 0.0f) MOLAMNT_SPHERE(ilay);
        MOLLAYERM_LAY(ilay);
    }
}

}  // namespace qvr
