/*
 * Proposes new values for the fitted parameters, either one class at a time or all classes
 * together. Each step changes the working values in place, then applies the limits or
 * normalisation of its class and rebuilds the tables derived from them, in that order. Step sizes
 * come from the sl_ arrays and are divided by ngeom_cbrt. Nothing is saved here, so a caller that
 * may reject a move has to take its copy beforehand. The single-class steps set move_made when
 * they move something, while the joint step leaves it alone.
 */
#include "engine/fitting/sl_sub.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

FitSeam& fs() {
    return fit_seam();
}

std::int32_t& nlay() {
    return driver_state::nlays;
}

bool& move_made() {
    return chain_flags::move_made;
}

// A Gaussian step of value x with scale s.
float gstep(float x, float s) {
    // For a draw of 1, s = 0.6 and ngeom_cbrt = 2 the value rises by 0.3. A scale of 0 leaves x as
    // it is but still uses up a draw.
    return x + fs().RGAUSS() * s / ngeom_cbrt;
}

// x held to the ordered interval between ref / f and ref * f (ref may be negative).
float bound_around(float x, float ref, float f) {
    // For ref = -2 and f = 50 the ends are -0.04 and -100, so they are sorted first; std::clamp
    // needs the lower one first. A value can therefore not change sign, and a ref of 0 pins it to
    // 0.
    const float a = ref / f;
    const float b = ref * f;
    return std::clamp(x, std::min(a, b), std::max(a, b));
}

// Returns a reference, so assigning to the result changes the shared coefficient table.
float& mcoeff_fitted(std::int32_t k) {
    return mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, k);
}

// Renormalises the molecule amounts of layer l; equal amounts when none is left.
void normalise_layer(std::int32_t l) {
    // Amounts 2, 1, 1 become 0.5, 0.25, 0.25. If the floor at 0 has wiped out all of three
    // molecules, each gets 1/3, which avoids dividing by zero.
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= nmols; ++j) sum += molamnt(j, l);
    for (std::int32_t j = 1; j <= nmols; ++j) {
        molamnt(j, l) = sum > 0.0f ? molamnt(j, l) / sum : 1.0f / static_cast<float>(nmols);
    }
}

// The layer part of the proposals (and of SL / DL): step(x, l, j) gives the new thickness
// (j = 0) or amount j of layer l.
template <class Step>
void move_layers(std::int32_t from, std::int32_t to, bool do_thick, bool do_comp, Step step) {
    for (std::int32_t l = from; l <= to; ++l) {
        if (do_thick) thick(l) = std::max(step(thick(l), l, 0), thick_min);
        if (do_comp) {
            for (std::int32_t j = 1; j <= nmols; ++j) {
                molamnt(j, l) = std::max(step(molamnt(j, l), l, j), 0.0f);
            }
            // Done after all amounts of the layer have stepped, because normalising in between
            // would change the amounts still to be stepped.
            normalise_layer(l);
        }
    }
}

float layer_gauss(float x, std::int32_t l, std::int32_t j) {
    return gstep(x, j == 0 ? sl_thick(l) : sl_molamnt(j, l));
}

float layer_dl(float x, std::int32_t l, std::int32_t j) {
    return x + (j == 0 ? dl_thick(l) : dl_molamnt(j, l));
}

std::int32_t spectra() {
    return ngeom(is);
}

}  // namespace

// Moves the cross-section points from..last of one element and spectrum, each in a way chosen by
// the draw u: against a neighbour, together with both neighbours, or alone. The order of the
// branches matters, since the test for the last point keeps the later ones from stepping past the
// end of the range.
void SL_SUB_YNR(std::int32_t from, std::int32_t to) {
    const std::int32_t el = fit_sigma_index;
    const std::int32_t g = fit_sigma_geom;
    // All flags are cleared first, so that only spectra touched by a moved point are recomputed.
    for (std::int32_t j = 1; j <= spectra(); ++j) recalc_iong(j) = false;
    move_made() = false;
    const std::int32_t last = std::min(to, nnr(el, g));
    auto y = [&](std::int32_t t) -> float& { return ynr(t, el, g); };
    auto s = [&](std::int32_t t) { return sl_ynr(t, el, g); };
    auto clip = [&](std::int32_t t) { y(t) = std::max(y(t), 0.0f); };
    const float cb = ngeom_cbrt;
    for (std::int32_t p = from; p <= last; ++p) {
        const std::int32_t t = innr(p);
        // Points above the energy limit are skipped before a draw is made.
        if (xnr(t, el, g) > fit_sigma_emax) continue;
        move_made() = true;
        const float u = fs().R();
        if (p > from && u > 0.9f) {
            // The two points move in opposite directions, which roughly keeps their sum. Each
            // share is d divided by 1 to 1.5 with its own draw: d = 0.3 moves a point by 0.2 to
            // 0.3.
            const float d = fs().RGAUSS() * (s(t) + s(t - 1)) / cb;
            y(t) += d / (1.0f + 0.5f * fs().R());
            y(t - 1) -= d / (1.0f + 0.5f * fs().R());
            clip(t);
            clip(t - 1);
        } else if (p == last) {
            y(t) += fs().RGAUSS() * s(t) / cb;
            clip(t);
        } else if (u > 0.8f) {
            const float d = fs().RGAUSS() * (s(t) + s(t + 1)) / cb;
            y(t) += d / (1.0f + 0.5f * fs().R());
            y(t + 1) -= d / (1.0f + 0.5f * fs().R());
            clip(t);
            clip(t + 1);
        } else if (p > from && u > 0.75f) {
            // All three points move the same way: the middle one by half of d, each neighbour by
            // between a fifth and a third of it.
            const float d = fs().RGAUSS() * ((s(t - 1) + s(t) + s(t + 1)) / 3.0f) / cb;
            y(t) += 0.5f * d;
            y(t - 1) += d / (3.0f + 2.0f * fs().R());
            y(t + 1) += d / (3.0f + 2.0f * fs().R());
            clip(t);
            clip(t - 1);
            clip(t + 1);
        } else {
            y(t) += fs().RGAUSS() * s(t) / cb;
            clip(t);
        }
        for (std::int32_t j = 1; j <= spectra(); ++j) {
            if (!recalc_iong_xnr(p, j)) continue;
            recalc_iong(j) = true;
            fs().CHECK_RECALC_IONG(j);
        }
    }
    // Called once after the last point, so the derived factors reflect all the moves.
    fs().RECALC_NONRUTCS();
}

// Moves gain, offset and beam energy against each other, so that the match between channels and
// energies changes less than with independent steps. Each free parameter in turn takes a step of
// three times the usual size, and the other free ones then compensate for it. The three blocks
// build on each other's results.
void SL_SUB_PAR_IONG_CORR() {
    const std::int32_t i = iong;
    const bool fg = flag4par_iong(1, i);
    const bool fo = flag4par_iong(2, i);
    const bool fe = nexp_par >= 6 && flag4par_iong(6, i);
    float& gain = exp_par(1, i);
    float& offset = exp_par(2, i);
    // Fetched through a function because parameter 6 exists only when nexp_par is at least 6; it
    // is called only where fe holds.
    auto beam = [&]() -> float& { return exp_par(6, i); };
    const float cb = ngeom_cbrt;
    // Compensation is varied between 80 % and 120 % with a fresh draw. fof does the same with the
    // draw o already made, which is free for that use when only one parameter compensates.
    auto f = [&] { return 0.8f + 0.4f * fs().R(); };
    auto fof = [](float o) { return 0.8f + 0.4f * o; };
    auto limit = [&](float v, std::int32_t k) { fs().LIMIT3(v, k, i); };
    // First and last channel of the fitted range, which needs at least one fit window.
    const float c = static_cast<float>(xini(i, 1));
    const float cc = static_cast<float>(xfin(i, nrois(i)));

    if (fg) {
        move_made() = true;
        const float e = gain;
        gain += 3.0f * fs().RGAUSS() * sl_par(i, 1) / cb;
        limit(e, 1);
        const float o = fs().R();
        // A random channel of the fitted range serves as pivot, where the energy is held about
        // constant. If the gain rises from 2 to 2.02 at x = 300, full compensation lowers the
        // offset by 6.
        const float x = c + (cc - c) * fs().R();
        if (fo && fe) {
            float v = offset;
            // With two partners, o is the share of the compensation given to the offset and 1 - o
            // the share given to the beam energy.
            offset -= f() * o * (gain - e) * x;
            limit(v, 2);
            const float w = gain / e - 1.0f;
            v = beam();
            beam() = (f() * w * (1.0f - o) + 1.0f) * beam() - offset * w;
            limit(v, 6);
        } else if (fo) {
            const float v = offset;
            offset -= fof(o) * (gain - e) * x;
            limit(v, 2);
        } else if (fe) {
            const float w = gain / e - 1.0f;
            const float v = beam();
            // At factor 1 this keeps (beam - offset) / gain fixed. With offset 100 and gain going
            // from 2 to 2.2, a beam of 1100 becomes 1.1·1100 - 10 = 1200, and the quotient stays
            // at 500.
            beam() = (fof(o) * w + 1.0f) * beam() - offset * w;
            limit(v, 6);
        }
    }
    if (fo) {
        move_made() = true;
        const float e = offset;
        offset += 3.0f * fs().RGAUSS() * sl_par(i, 2) / cb;
        limit(e, 2);
        const float o = fs().R();
        const float x = c + (cc - c) * fs().R();
        if (fg && fe) {
            float v = gain;
            gain -= f() * o * (offset - e) / x;
            limit(v, 1);
            v = beam();
            beam() += f() * (1.0f - o) * (offset - e);
            limit(v, 6);
        } else if (fg) {
            const float v = gain;
            // The inverse of the gain case: an offset raised by 6 with the pivot at 300 lowers the
            // gain by 0.02 at factor 1.
            gain -= fof(o) * (offset - e) / x;
            limit(v, 1);
        } else if (fe) {
            const float v = beam();
            beam() += fof(o) * (offset - e);
            limit(v, 6);
        }
    }
    if (fe) {
        move_made() = true;
        const float e = beam();
        beam() += 3.0f * fs().RGAUSS() * sl_par(i, 6) / cb;
        limit(e, 6);
        const float o = fs().R();
        // Relative change of beam minus offset. From 1100 to 1200 with offset 100, s is 0.1, and
        // scaling the gain by 1.1 keeps the edge channel.
        const float s = (beam() - offset) / (e - offset) - 1.0f;
        if (fg && fo) {
            float v = gain;
            gain = (f() * o * s + 1.0f) * gain;
            limit(v, 1);
            v = offset;
            offset += f() * (1.0f - o) * (beam() - e);
            limit(v, 2);
        } else if (fg) {
            const float v = gain;
            gain = (fof(o) * s + 1.0f) * gain;
            limit(v, 1);
        } else if (fo) {
            const float v = offset;
            offset += fof(o) * (beam() - e);
            limit(v, 2);
        }
    }
    // XFINMAX takes the foil loss of this entry. It has to run last, because the edges depend on
    // all three parameters.
    ithick_active = 1;
    std::int32_t g = i;
    XFINMAX(g);
}

void SL_SUB_LAYER(std::int32_t from, std::int32_t to) {
    move_made() = true;
    move_layers(from, to, ivar_thick == 1, ivar_comp == 1, layer_gauss);
    fs().LIMIT();
}

// Steps every layer regardless of ivar_thick, unlike SL_SUB_LAYER, which follows the fit switches.
void SL_SUB_THICK() {
    move_made() = true;
    move_layers(1, nlay(), true, false, layer_gauss);
    fs().LIMIT();
}

void SL_SUB_MOLAMNT() {
    move_made() = true;
    move_layers(1, nlay(), false, true, layer_gauss);
    fs().LIMIT();
}

// v counts the variable molecules, while m is the molecule's own number, which the tables and the
// normalisation use. Normalising waits until all listed parts have stepped, so that they start
// from the same composition.
void SL_SUB_MOLCOMP(std::int32_t v, std::int32_t k) {
    const std::int32_t m = i_molcomp_var(v);
    move_made() = false;
    for (std::int32_t n = 1; n <= nj_molcomp_var(v, k); ++n) {
        const std::int32_t j = j_molcomp_var(v, k, n);
        molcomp(m, k, j) = std::max(gstep(molcomp(m, k, j), sl_molcomp(m, k, j)), 0.0f);
        move_made() = true;
    }
    fs().NORM_MOLCOMP(m, k);
}

// Works like SL_SUB_MOLCOMP, but with one list of parts per variable molecule.
void SL_SUB_MOLSUBCOMP(std::int32_t v) {
    const std::int32_t m = i_molsubcomp_var(v);
    move_made() = false;
    for (std::int32_t n = 1; n <= nj_molsubcomp_var(v); ++n) {
        const std::int32_t j = j_molsubcomp_var(v, n);
        molsubcomp(m, j) = std::max(gstep(molsubcomp(m, j), sl_molsubcomp(m, j)), 0.0f);
        move_made() = true;
    }
    fs().NORM_MOLSUBCOMP(m);
}

void SL_SUB_MOLDENS(std::int32_t v) {
    const std::int32_t m = i_moldens_var(v);
    move_made() = false;
    for (std::int32_t n = 1; n <= nj_moldens_var(v); ++n) {
        const std::int32_t j = j_moldens_var(v, n);
        molatrho(m, j) = std::max(gstep(molatrho(m, j), sl_moldens(m, j)), 0.0f);
        move_made() = true;
    }
    // Every moved part is bounded, not only the last one.
    for (std::int32_t n = 1; n <= nj_moldens_var(v); ++n) fs().NORM_MOLDENS(m, j_moldens_var(v, n));
}

void SL_SUB_MCOEFF(std::int32_t k) {
    const std::int32_t slot = istopfit_3;
    move_made() = true;
    const float g = fs().RGAUSS();
    const float u = fs().R();
    float& c = mcoeff_fitted(k);
    // The extra factor runs from 0.1 to 2, mixing fine and coarse steps of the same coefficient.
    c += g * (1.9f * u + 0.1f) * sl_mcoeff(slot, k) / ngeom_cbrt;
    // Allows a factor of 1000 either way: a reference of 3 gives 0.003..3000. The joint step uses
    // the narrower factor 50.
    c = bound_around(c, xmcoeffx(k), 1000.0f);
    fs().RECALC_STOP(slot);
}

void SL_SUB_PAR_IONG_1() {
    move_made() = false;
    const std::int32_t i = iong;
    for (std::int32_t k = 1; k <= std::min<std::int32_t>(5, nexp_par); ++k) {
        if (!flag4par_iong(k, i)) continue;
        const float v = exp_par(k, i);
        exp_par(k, i) = gstep(v, sl_par(i, k));
        // The old value goes along with the limit check, so v must be read before the step.
        fs().LIMIT3(v, k, i);
        move_made() = true;
    }
}

void SL_SUB_PAR_IONG_2() {
    move_made() = false;
    const std::int32_t i = iong;
    for (std::int32_t k = 6; k <= nexp_par; ++k) {
        if (!flag4par_iong(k, i)) continue;
        const float v = exp_par(k, i);
        exp_par(k, i) = gstep(v, sl_par(i, k));
        fs().LIMIT3(v, k, i);
        move_made() = true;
    }
    // Parameter 6 is the beam energy from which the signal edges are computed, so they are
    // refreshed after the step.
    std::int32_t g = i;
    XFINMAX(g);
}

void SL_SUB_ROUGHPAR() {
    move_made() = false;
    for (std::int32_t r = 1; r <= std::min<std::int32_t>(nrough_par, 4); ++r) {
        if (rough_sw(r) != 1) continue;
        for (std::int32_t j = 1; j <= rough_npar(r); ++j) {
            if (roughvar(r, j) != 1) continue;
            roughpar(r, j) = gstep(roughpar(r, j), sl_roughpar(r, j));
            fs().LIMITROUGH(r, j);
            move_made() = true;
        }
    }
}

void SL_SUB_FORMULA() {
    move_made() = false;
    // Value 1 is never moved, so at least two values are needed.
    const std::int32_t nv = std::min<std::int32_t>(nvals_formula, 11);
    if (nv <= 1) return;
    bool any = false;
    for (std::int32_t k = 2; k <= nv; ++k) any = any || change_formula(k) == 1;
    if (!any) return;
    // With five values, one to four tries are made. Each picks an index from 2 to 5, possibly the
    // same one again, and an index that is not free uses up its try, so a call can end without a
    // move.
    const std::int32_t tries =
        nv == 2 ? 1 : static_cast<std::int32_t>(static_cast<float>(nv - 1) * fs().R()) + 1;
    for (std::int32_t t = 1; t <= tries; ++t) {
        std::int32_t k =
            nv == 2 ? 2 : static_cast<std::int32_t>(static_cast<float>(nv - 1) * fs().R()) + 2;
        // Keeps the index in range should the draw be exactly 1.
        k = std::min(k, nv);
        if (change_formula(k) != 1) continue;
        vals_formula(k) = gstep(vals_formula(k), sl_formula(k));
        LIMIT4(k);
        move_made() = true;
    }
}

void SL_SUB_MSPOLY() {
    move_made() = false;
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        for (std::int32_t e = 1; e <= nels; ++e) {
            if (flagmsfit(e, i) != 1) continue;
            // The fourth coefficient is free only in mode 2; otherwise it keeps its value.
            const std::int32_t kmax = free_mspoly(e, i) == 2 ? 4 : 3;
            for (std::int32_t k = 1; k <= kmax; ++k) {
                mspoly(e, k, i) = gstep(mspoly(e, k, i), sl_mspoly(e, k, i));
            }
            fs().LIMITMS(e, i);
            move_made() = true;
        }
    }
    // iong ends one past the last spectrum, so it must be set again before it is used as an index.
    iong = spectra() + 1;
}

namespace {

// The classes of SL and DL in their order; random selects the Gaussian step or the stored
// increment.
void step_all(bool random) {
    const bool th = ivar_thick == 1;
    const bool co = ivar_comp == 1;
    if (th || co) {
        if (random) {
            move_layers(1, nlay(), th, co, layer_gauss);
        } else {
            move_layers(1, nlay(), th, co, layer_dl);
        }
        // Limits are applied after all layers have moved, not layer by layer.
        fs().LIMIT();
    }
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (!flag4par_iong(k, i)) continue;
            const float v = exp_par(k, i);
            exp_par(k, i) = random ? gstep(v, sl_par(i, k)) : v + dl_par(i, k);
            fs().LIMIT3(v, k, i);
        }
    }
    if (fit_sigma) {
        const std::int32_t el = fit_sigma_index;
        const std::int32_t g = fit_sigma_geom;
        // Runs over the points by their own index and leaves point 1 unchanged.
        for (std::int32_t p = 2; p <= nnr(el, g); ++p) {
            float& y = ynr(p, el, g);
            y = std::max(random ? gstep(y, sl_ynr(p, el, g)) : y + dl_ynr(p, el, g), 0.0f);
        }
        fs().RECALC_NONRUTCS();
    }
    if (fit_stopping) {
        const std::int32_t slot = istopfit_3;
        // One draw serves all eight coefficients, so they shift together in proportion to their
        // scales; in the stored mode no draw is made.
        const float g = random ? fs().RGAUSS() : 0.0f;
        for (std::int32_t k = 1; k <= 8; ++k) {
            float& c = mcoeff_fitted(k);
            c += random ? g * sl_mcoeff(slot, k) / ngeom_cbrt : dl_mcoeff(slot, k);
            c = bound_around(c, xmcoeffx(k), 50.0f);
        }
        // The stopping table is rebuilt once, after the eighth coefficient.
        fs().RECALC_STOP(slot);
    }
    if (f_rough) {
        for (std::int32_t r = 1; r <= std::min<std::int32_t>(nrough_par, 4); ++r) {
            if (rough_sw(r) != 1) continue;
            for (std::int32_t j = 1; j <= rough_npar(r); ++j) {
                if (roughvar(r, j) != 1) continue;
                roughpar(r, j) = random ? gstep(roughpar(r, j), sl_roughpar(r, j))
                                        : roughpar(r, j) + dl_roughpar(r, j);
                fs().LIMITROUGH(r, j);
            }
        }
    }
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        for (std::int32_t e = 1; e <= nels; ++e) {
            if (flagmsfit(e, i) != 1) continue;
            const std::int32_t kmax = free_mspoly(e, i) == 2 ? 4 : 3;
            for (std::int32_t k = 1; k <= kmax; ++k) {
                float& p = mspoly(e, k, i);
                p = random ? gstep(p, sl_mspoly(e, k, i)) : p + dl_mspoly(e, k, i);
            }
            // The limit sees the complete set of coefficients of the element, so it follows the
            // inner loop.
            fs().LIMITMS(e, i);
        }
    }
}

}  // namespace

void SL() {
    step_all(true);
}

// Takes the stored dl_ increments, so calling it again moves on in the same direction by the same
// amounts, apart from limits and normalisation.
void DL() {
    step_all(false);
}

}  // namespace qvr
