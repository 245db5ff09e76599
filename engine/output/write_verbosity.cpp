/*
 * Tabulates, sublayer by sublayer, how one isotope of one element adds to the current spectrum,
 * and returns the name of the file. For each sublayer that belongs to a real layer it takes mean
 * energies, asks for cross section and screening, multiplies the yield by its corrections in turn,
 * and looks up the energy spread at the mean energy. Depth is summed over the other sublayers too.
 */
#include "engine/output/write_verbosity.hpp"

#include <algorithm>
#include <cmath>

#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/real_index.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

struct Spread {
    float fwhm;
    float d_fwhm;
};

// The element's spread table runs from high to low beam energy; outside it the end points
// hold, inside the two values are interpolated linearly in energy.
Spread spread_at(std::int32_t g, std::int32_t q, float e) {
    const std::int32_t n = idepth(g, q);
    if (n < 1) return {0.0f, 0.0f};
    auto point = [&](std::int32_t i) { return Spread{depth(g, q, 2, i), de_depth(g, q, 1, i)}; };
    if (e > depth(g, q, 1, 1)) return point(1);
    if (e < depth(g, q, 1, n)) return point(n);
    for (std::int32_t i = 2; i <= n; ++i) {
        const float hi = depth(g, q, 1, i - 1);
        const float lo = depth(g, q, 1, i);
        if (lo <= e && e <= hi) {
            // Two points at the same energy leave no interval to interpolate over, so the later
            // one is taken. Otherwise 20 at 1000 and 30 at 800 give 25 at 900.
            if (hi == lo) return point(i);
            return {INTERP2PTS(lo, depth(g, q, 2, i), hi, depth(g, q, 2, i - 1), e),
                    INTERP2PTS(lo, de_depth(g, q, 1, i), hi, de_depth(g, q, 1, i - 1), e)};
        }
    }
    // Reached, for example, by a table of a single point when e equals its energy: neither end
    // test holds and the loop does not run.
    return point(1);
}

}  // namespace

std::string WRITE_VERBOSITY3(float factor, std::int32_t q, std::int32_t r) {
    const std::int32_t g = iong;
    const std::string name = result_file_name(ResultFile::Verbosity3, is, g, q, r);
    ResultText result(name);
    std::ostream& out = result.out();

    WRITE_TIME_NOW(out, 16, name);
    write_fmt(out,
              "('Element: ',A5,' isotope mass: ',E12.5,' isotope abundance: ',E12.5,"
              "' K: ',F8.5)",
              namefull(q).str(), MIST(q, r), ABUN(q, r), recoi(q, g) + deltak(q, r, g));
    out << '\n';
    out << "layer  thickness concentra.  int_lay   thickness     depth       amount_isot   "
           "e_scatter     e_detected   e_scatter_av  e_detected_av   sigma       yield        "
           "  FWHM         d_FWHM        resol(nm)     yield/Nt       screen     res_corr     "
           "ms_corr\n";

    const bool rutherford_like = rbsflag(g) || erdaflag(g);
    const std::int32_t n = layzero(g, q);
    float d = 0.0f;
    for (std::int32_t t = 2; t <= n; ++t) {
        // Half the thickness is added before the row and half after it, so d is the depth of the
        // sublayer's middle. Counting starts at sublayer 2: thicknesses of 100 and 200 give 50 and
        // 200.
        d += 0.5f * ntot(g, t);
        const std::int32_t L = reallayer(t);
        if (L > 0) {
            // Entries t and t + 1 are the two faces of the sublayer, so the energies must be
            // filled up to n + 1.
            const float e = 0.5f * (EIN(g, t) + EIN(g, t + 1));
            const float e_det = 0.5f * (evals(t) + evals(t + 1));
            float sigma = 0.0f;
            float screen = 1.0f;
            CROSSSECTION_SCREENING(q, EIN(g, t), EIN(g, t + 1), sigma, screen);
            const Spread s = spread_at(g, q, e);

            // For RBS and ERDA the 1/e^2 dependence is applied here: factor 4e6, e 2000, screen
            // 0.98 and sigma 5 give 4.9. A zero energy takes the other branch and avoids the
            // division.
            float yield =
                rutherford_like && e != 0.0f ? factor / (e * e) * screen * sigma : factor * sigma;
            yield *= scater(t);
            float res_corr = 1.0f;
            if (f_resonance(q, g)) {
                res_corr = res_nonrutcs(q, t, g);
                yield *= res_corr;
            }
            float ms_corr = 1.0f;
            if (f_d_ascatt(q, r, g) && scross(g) > 0.0f) {
                // Adding 0.5 picks the nearest grid point: energy 1234 on a step of 10 gives
                // 123.9, hence bin 123.
                const auto bin = static_cast<std::int32_t>(
                    held_index(e / scross(g) + 0.5f, 0, icross, x_as.name(), 3));
                ms_corr = x_as(q, r, bin, g);
                yield *= ms_corr;
            }
            // A sublayer the detected energy does not cross has no depth resolution to show.
            const float de = evals(t) - evals(t + 1);
            const float dens = DENS(L);
            // The spread divided by the energy lost per unit thickness is a thickness in 1e15
            // at/cm2; over a density in 1e22 at/cm3 that is directly nm. Spread 15, thickness 200,
            // loss 10 and density 5 give 60 nm.
            const float resol = de != 0.0f && dens != 0.0f ? s.fwhm * ntot(g, t) / de / dens : 0.0f;
            const float per_nt = scater(t) > 0.0f ? yield / scater(t) : 0.0f;

            out << fmt("(I3,2(1X,E11.4),1X,I4,13(1X,E13.6))", L, thick(L), amnt(q, L), t,
                       ntot(g, t), d, scater(t), EIN(g, t), evals(t), e, e_det, sigma, yield,
                       s.fwhm, s.d_fwhm, resol, per_nt);
            // Screening is shown as 1 for other techniques because it did not enter their yield.
            out << fmt("(3(1X,E11.4))", rutherford_like ? screen : 1.0f, res_corr, ms_corr)
                << " \n";
        }
        d += 0.5f * ntot(g, t);
    }
    result.commit();
    return name;
}

}  // namespace qvr
