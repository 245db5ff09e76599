/*
 * Rebuilds the four polynomial coefficients of one element and spectrum by closed-form least
 * squares. MSBREL first fills the shared scratch array aux1_512 with one ratio per channel, then
 * for_window_channels feeds those ratios into the sums of one of two fits. Only the constant,
 * linear and quadratic terms come from the data; the cubic term is derived from the linear and
 * quadratic ones or taken from ms_cubic. The fit overwrites the same mspoly entries that poly
 * reads, so every read has to come before the first write.
 */
#include "engine/simulation/msbrel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

float ms_cubic = 0.0f;

namespace {

float poly(std::int32_t e, std::int32_t g, float x) {
    return ((mspoly(e, 4, g) * x + mspoly(e, 3, g)) * x + mspoly(e, 2, g)) * x + mspoly(e, 1, g);
}

// The spectrum that spectrum g is summed into, 0 for none; a link to no other spectrum of
// the sample is no link.
std::int32_t link_of(std::int32_t g) {
    const std::int32_t m = fmultspec(is, g);
    if (m < 1 || m > ngeom(is) || m == g) return 0;
    return m;
}

std::string geometry_name(std::int32_t g) {
    return std::string(trim(geoname(is, g).str()));
}

void not_refitted(std::int32_t g) {
    say(" MS polynomial not refitted for geometry " + geometry_name(g) +
        ": too few channels in its windows");
}

// Calls f(ch) for every channel of the three windows that lies in the spectrum.
template <class F>
void for_window_channels(std::int32_t g, F&& f) {
    // Each window is clipped and walked on its own: a reversed or fully clipped window contributes
    // nothing, and a channel lying in two overlapping windows is visited twice and so counts
    // double in the fit.
    const std::int32_t nch = nchcompr(g);
    for (std::int32_t w = 1; w <= 3; ++w) {
        const std::int32_t a = std::max(roi_msbrel(w, 1, g), 1);
        const std::int32_t b = std::min(roi_msbrel(w, 2, g), nch);
        for (std::int32_t ch = a; ch <= b; ++ch) f(ch);
    }
}

}  // namespace

void MSBREL(std::int32_t g) {
    const std::int32_t e = iel_msbrel(g);
    bool any = false;
    for (std::int32_t i = 1; i <= nisotop(e); ++i) any = any || fsigfact(e, i, g);
    if (!any) {
        stop("MS Brel wrong: no isotope of element " + std::string(trim(namefull(e).str())) +
             " is switched on for geometry " + geometry_name(g));
    }

    // Channels the windows span.
    const std::int32_t nch = nchcompr(g);
    std::int32_t c_hi = roi_msbrel(1, 2, g);
    std::int32_t c_lo = roi_msbrel(1, 1, g);
    for (std::int32_t w = 2; w <= 3; ++w) {
        c_hi = std::max(c_hi, roi_msbrel(w, 2, g));
        c_lo = std::min(c_lo, roi_msbrel(w, 1, g));
    }
    // The span is clipped to 1..nch just as for_window_channels clips its windows, so every
    // channel the fits read from aux1_512 has been written by the loop below.
    c_hi = std::min(c_hi, nch);
    if (c_lo < 2) c_lo = 1;

    // Measured counts of the element's corrected signal over its simulation without the
    // polynomial. The polynomial is divided out exactly where the spectrum applied it.
    const bool rbs = rbsflag(g);
    const std::int32_t first = xini(g, 1);
    const std::int32_t last = xfin(g, nrois(g));
    const std::int32_t m = std::min(std::max(mscutoff(e, g), first), nch);
    const std::int32_t link = link_of(g);
    const std::int32_t n_spectra = ngeom(is);
    for (std::int32_t ch = c_lo; ch <= c_hi; ++ch) {
        float r = data(ch, g) - back(ch, g);
        if (rbs) {
            for (std::int32_t j = 1; j <= nels; ++j) {
                if (j != e) r -= partial(j, ch, g);
            }
        } else if (ndpflag(g) && fmultspec(is, g) == 0 && ch >= first && ch <= last) {
            r -= ndpback(1) * std::pow(10.0f, static_cast<float>(ch) * ndpback(2));
        }
        // For a spectrum summed into another, this takes away what the other's total holds beyond
        // the total of g itself.
        if (link != 0) r += totspc(ch, g) - totspc(ch, link);
        for (std::int32_t a = g + 1; a <= n_spectra; ++a) {
            if (link_of(a) == g) r -= totspc(ch, a);
        }
        const float s = rbs ? partial(e, ch, g) : totspc(ch, g);
        float ratio = 0.0f;
        if (s != 0.0f) {
            // Below m the simulation s already contains the polynomial, so multiplying by it
            // restores the bare signal: r = 225, s = 200 and a polynomial value of 0.8 give 225 *
            // 0.8 / 200 = 0.9. From m upward s is used as it is. A zero s leaves the ratio at 0,
            // and that channel still enters the fit.
            ratio = (ch >= first && ch < m) ? r * poly(e, g, static_cast<float>(ch)) / s : r / s;
        }
        aux1_512(ch) = ratio;
    }

    if (flag_msbrel_val_cutoff(g)) {
        console() << "Recalculate MS polynomial for given Pcutoff\n";
        const std::int32_t c = mscutoff(e, g);
        const float cf = static_cast<float>(c);
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f, t1 = 0.0f, t2 = 0.0f;
        for_window_channels(g, [&](std::int32_t ch) {
            // Counting channels from the cutoff makes the fixed value y0 the constant term, which
            // leaves only a and b in y = y0 + a u + b u^2 to solve for.
            const float u = static_cast<float>(ch - c);
            const float y = aux1_512(ch);
            s1 += u;
            s2 += u * u;
            s3 += u * u * u;
            s4 += u * u * u * u;
            t1 += u * y;
            t2 += u * u * y;
        });
        const float denom = s2 != 0.0f ? s4 - s3 * s3 / s2 : 0.0f;
        // s2 is zero when no channel other than the cutoff itself was visited; denom vanishes when
        // all points share one u. Both returns come before any coefficient or ms_cubic changes.
        if (s2 == 0.0f || denom == 0.0f) {
            not_refitted(g);
            return;
        }
        const float y0 = poly(e, g, cf);
        const float a0 = (t1 - y0 * s1) / s2;
        const float b = (t2 - y0 * s2 - s3 * a0) / denom;
        const float a = a0 - (s3 / s2) * b;
        // The cubic term opposes the sign of b at a tenth of |a b|: a = 0.5 and b = 0.1 give d =
        // -0.005.
        const float d = b >= 0.0f ? -std::fabs(a * b) / 10.0f : std::fabs(a * b) / 10.0f;
        ms_cubic = d;
        // Expands y0 + a u + b u^2 + d u^3 with u = ch - c into powers of ch. For c = 2, y0 = 1, a
        // = 0.5, b = 0.1, d = -0.005 the coefficients are 0.44, 0.04, 0.13 and -0.005, which give
        // 1 again at channel 2.
        mspoly(e, 1, g) = y0 - a * cf + b * cf * cf - d * cf * cf * cf;
        mspoly(e, 2, g) = a - 2.0f * b * cf + 3.0f * d * cf * cf;
        mspoly(e, 3, g) = b - 3.0f * d * cf;
        mspoly(e, 4, g) = d;
        return;
    }

    console() << "Recalculate MS polynomial without given Pcutoff\n";
    float count = 0.0f, sx = 0.0f, sx2 = 0.0f, sx3 = 0.0f, sx4 = 0.0f, sy = 0.0f, sxy = 0.0f,
          sx2y = 0.0f;
    for_window_channels(g, [&](std::int32_t ch) {
        const float x = static_cast<float>(ch);
        const float y = aux1_512(ch);
        count += 1.0f;
        sx += x;
        sx2 += x * x;
        sx3 += x * x * x;
        sx4 += x * x * x * x;
        sy += y;
        sxy += x * y;
        sx2y += x * x * y;
    });
    if (count == 0.0f) {
        not_refitted(g);
        return;
    }
    const float mx = sx / count, mx2 = sx2 / count, mx3 = sx3 / count, mx4 = sx4 / count;
    const float my = sy / count, mxy = sxy / count, mx2y = sx2y / count;
    // The fit works on covariances of ch, ch^2 and the ratio. Channels 1, 2, 3 with ratios 1, 4, 9
    // give var = 2/3, cxx = 8/3 and denom = 2/9, hence c2 = 1 and c1 = 0.
    const float var = mx2 - mx * mx;
    const float cxx = mx3 - mx * mx2;
    const float cxy = mxy - mx * my;
    const float cqy = mx2y - mx2 * my;
    const float varq = mx4 - mx2 * mx2;
    const float denom = var != 0.0f ? varq - cxx * cxx / var : 0.0f;
    if (var == 0.0f || denom == 0.0f) {
        not_refitted(g);
        return;
    }
    const float c2 = (cqy - cxy * cxx / var) / denom;
    const float c1 = (cxy - c2 * cxx) / var;
    float c3 = 0.0f;
    // The old cubic coefficient is tested here, before it is overwritten below.
    if (mspoly(e, 4, g) != 0.0f) {
        c3 = ms_cubic;
    } else {
        c3 = c2 >= 0.0f ? -std::fabs(c1 * c2) / 10.0f : std::fabs(c1 * c2) / 10.0f;
        ms_cubic = c3;
    }
    mspoly(e, 1, g) = my - c1 * mx - c2 * mx2;
    mspoly(e, 2, g) = c1;
    mspoly(e, 3, g) = c2;
    mspoly(e, 4, g) = c3;
}

}  // namespace qvr
