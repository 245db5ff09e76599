/*
 * Splits the measured spectrum iong of sample is into one partial spectrum per element, sums the
 * signal areas and hands each on for its depth profile. POSTPRO first fills the tables that serve
 * all elements (scint, yieldnorm, rmed) and then takes the elements in turn. They share the single
 * work array aux1_512, so the subtraction, areas, scattering correction and POINT_BY_POINT call of
 * one element must finish before the next begins.
 */
#include "engine/simulation/postpro.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/simulation/point_by_point.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::vector<float> yieldnorm(93, 0.0f);
std::vector<float> rmed(101, 0.0f);

namespace {

constexpr float elementary_charge = 1.602176e-19f;

// One contributing isotope is enough; an element without isotopes counts as not seen.
bool seen(std::int32_t iel, std::int32_t g) {
    for (std::int32_t iso = 1; iso <= nisotop(iel); ++iso)
        if (fsigfact(iel, iso, g)) return true;
    return false;
}

// 1. Depth of the top of every internal layer that any element reaches.
void internal_layer_depths(std::int32_t g) {
    std::int32_t deepest = 0;
    for (std::int32_t iel = 1; iel <= nels; ++iel) deepest = std::max(deepest, layzero(g, iel));
    const auto top = static_cast<std::int32_t>(scint.ubound(1));
    const auto grid_top = static_cast<std::int32_t>(ntot.ubound(2));
    scint(1) = 0.0f;
    // Entry k + 1 is the bottom of layer k and the top of the next: ntot of 100 and 50 with a
    // deepest layer of 2 gives scint 0, 100, 150. The other two conditions keep the loop inside
    // both arrays.
    for (std::int32_t k = 1; k <= deepest && k + 1 <= top && k <= grid_top; ++k)
        scint(k + 1) = scint(k) + ntot(g, k);
}

// 2. The yield expected per atom and unit depth, without the energy dependence.
void yield_normalisation(std::int32_t g) {
    if (yieldnorm.size() < static_cast<std::size_t>(nels) + 1)
        yieldnorm.resize(static_cast<std::size_t>(nels) + 1, 0.0f);
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        if (!seen(iel, g)) continue;
        float y = 0.0f;
        // A reaction spectrum takes no cross section into the factor. The elastic branch weights
        // sigfact by isotope abundance: 2 and 4 at abundances 0.75 and 0.25 give a sum of 2.5.
        if (nraflag(g)) {
            y = exp_par(4, g) * (1e-21f / elementary_charge) * cinc(g);
        } else {
            float sum = 0.0f;
            for (std::int32_t iso = 1; iso <= nisotop(iel); ++iso)
                sum += sigfact(iel, iso, g) * ABUN(iel, iso);
            y = cinc(g) * sum * exp_par(4, g);
        }
        yieldnorm[static_cast<std::size_t>(iel)] = y;
    }
}

// 4. Atomic density of every layer.
void layer_densities() {
    const std::int32_t layers = driver_state::nlays;
    if (rmed.size() < static_cast<std::size_t>(layers) + 1)
        rmed.resize(static_cast<std::size_t>(layers) + 1, 0.0f);
    // The whole table is cleared, not just the current layers, so an earlier sample with more
    // layers leaves no densities behind.
    std::fill(rmed.begin(), rmed.end(), 0.0f);
    for (std::int32_t l = 1; l <= layers; ++l) {
        float r = 0.0f;
        // Each molecule adds its amount in the layer times the summed molatrho of its parts:
        // amounts 0.25 and 0.75 with sums 8 and 4 give 2 + 3 = 5.
        for (std::int32_t m = 1; m <= nmols; ++m) {
            float parts = 0.0f;
            for (std::int32_t p = 1; p <= molnsub(m); ++p) parts += molatrho(m, p);
            r += molamnt(m, l) * parts;
        }
        rmed[static_cast<std::size_t>(l)] = r;
    }
}

// The exponent is to base 10: ndpback of 100 and -0.01 gives 10 at channel 100.
float ndp_background(std::int32_t ch) {
    return ndpback(1) * std::pow(10.0f, ndpback(2) * static_cast<float>(ch));
}

// 6. The measured partial spectrum of element iel in aux1_512.
void measured_partial(std::int32_t iel, std::int32_t g, std::int32_t n) {
    for (std::int32_t ch = 1; ch <= n; ++ch) aux1_512(ch) = data(ch, g) - back(ch, g);
    if (rbsflag(g)) {
        for (std::int32_t j = 1; j <= nels; ++j) {
            if (j == iel) continue;
            for (std::int32_t ch = 1; ch <= n; ++ch) aux1_512(ch) -= partial(j, ch, g);
        }
    }
    const std::int32_t sum_with = fmultspec(is, g);
    const bool ndp = ndpflag(g) && (nraflag(g) || erdaflag(g));
    if (ndp && sum_with == 0) {
        // Spans the start of the first region to the end of the last, gaps between regions
        // included, clipped to the channels 1 to n that aux1_512 was filled for.
        const std::int32_t lo = std::max(xini(g, 1), 1);
        const std::int32_t hi = std::min(xfin(g, nrois(g)), n);
        for (std::int32_t ch = lo; ch <= hi; ++ch) aux1_512(ch) -= ndp_background(ch);
    }
    // The net subtraction is the other total less this spectrum's own: totals of 50 and 20 take
    // off 30.
    if (sum_with != 0) {
        for (std::int32_t ch = 1; ch <= n; ++ch)
            aux1_512(ch) = aux1_512(ch) - totspc(ch, sum_with) + totspc(ch, g);
    }
    for (std::int32_t k = g + 1; k <= ngeom(is); ++k) {
        if (fmultspec(is, k) != g) continue;
        for (std::int32_t ch = 1; ch <= n; ++ch) aux1_512(ch) -= totspc(ch, k);
    }
    // Must follow the subtractions, which write these two channels as well.
    aux1_512(1) = 0.0f;
    aux1_512(2) = 0.0f;
}

// 7. Signal areas over the channels where the element's own simulated spectrum has counts.
void signal_areas(std::int32_t iel, std::int32_t g, std::int32_t n) {
    if (n < 3) return;
    const std::int32_t b = fmultspec(is, g) != 0 ? fmultspec(is, g) : g;
    const bool ndp = ndpflag(g) && (nraflag(g) || erdaflag(g));
    const std::int32_t lo = xini(g, 1);
    const std::int32_t hi = xfin(g, nrois(g));
    for (std::int32_t ch = 3; ch <= n; ++ch) {
        if (!(partial(iel, ch, g) > 0.1f)) continue;
        // The areas accumulate, so POSTPRO has to zero them beforehand.
        area_data(iel, g) += aux1_512(ch);
        area_data_raw(iel, g) += aux1_512(ch) + back(ch, b);
        if (ndp && lo <= ch && ch <= hi) area_data_raw(iel, g) += ndp_background(ch);
    }
}

// 8. The multiple-scattering polynomial divided out below its cut-off. A polynomial that is
// 0 at a channel leaves that channel as it is instead of making it infinite.
void remove_multiple_scattering(std::int32_t iel, std::int32_t g, std::int32_t n) {
    // With a cut-off of 50, c is 49 and channels 1 to 48 are divided. The inner max keeps the
    // clamp's upper bound from falling below its lower one when n is 0.
    const std::int32_t c = std::clamp(mscutoff(iel, g) - 1, 1, std::max(n, 1));
    for (std::int32_t ch = 1; ch <= c - 1; ++ch) {
        const auto x = static_cast<float>(ch);
        const float p = mspoly(iel, 1, g) + mspoly(iel, 2, g) * x + mspoly(iel, 3, g) * x * x +
                        mspoly(iel, 4, g) * x * x * x;
        if (p != 0.0f) aux1_512(ch) = aux1_512(ch) / p;
    }
}

}  // namespace

void POSTPRO() {
    const std::int32_t g = iong;
    const bool reaction = nraflag(g) && !inverseenergy(g);
    const bool elastic = rbsflag(g) || erdaflag(g);
    if (!(reaction || elastic) || trans_geo(g)) return;
    const std::int32_t n = nchcompr(g);

    internal_layer_depths(g);
    yield_normalisation(g);

    // 3. Elements to process.
    std::int32_t first = 1;
    std::int32_t last = nels;
    if (!rbsflag(g)) {
        first = last = erdaflag(g) ? erdaelem(g) : nraelem(g);
    }
    layer_densities();

    // 5. The areas of this spectrum are refilled.
    for (std::int32_t e = static_cast<std::int32_t>(area_data.lbound(1));
         e <= static_cast<std::int32_t>(area_data.ubound(1)); ++e) {
        // Every row of this spectrum's column is cleared, including elements beyond nels and those
        // that will not be processed.
        area_data(e, g) = 0.0f;
        area_data_raw(e, g) = 0.0f;
    }

    // An element number of 0 or above nels makes this range empty, so nothing is processed.
    for (std::int32_t iel = std::max(first, 1); iel <= std::min(last, nels); ++iel) {
        if (seen(iel, g)) {
            measured_partial(iel, g, n);
            // The areas are taken before the scattering polynomial is divided out, so they hold
            // the uncorrected counts.
            signal_areas(iel, g, n);
            remove_multiple_scattering(iel, g, n);
        }
        POINT_BY_POINT(iel);
    }
}

}  // namespace qvr
