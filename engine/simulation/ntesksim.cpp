#include "engine/simulation/ntesksim.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/dispatch.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

float x2_scale = 0.0f;
float x2_nspec = 1.0f;
float x2_nchan = 0.0f;

namespace {

using stopping_state::iong;

constexpr int line_groups[] = {1, 9, 21};

bool chain_running() {
    return flagchain;
}

// Term as it enters the figure: as it is, or through the logarithmic cut-off.
struct Plain {
    static float add(float x) { return x; }
};
struct CutOff {
    static float add(float x) {
        const float c2 = log_cutoff_sq;
        return x <= c2 ? x : c2 + std::log(x - c2 + 1.0f);
    }
};

constexpr int lanes = 8;

// Adds the plain terms of `len` channels into eight running sums, so that the additions need
// not wait for one another (only the last bits of a figure depend on that order); returns how
// many terms lie above `limit`, when asked for it.
template <bool Count>
float plain_terms(const float* sim, const float* data, const float* var, std::int32_t len,
                  float (&acc)[lanes], float limit = 0.0f) {
    float over[lanes] = {};
    std::int32_t i = 0;
    for (; i + lanes <= len; i += lanes) {
        for (int l = 0; l < lanes; ++l) {
            const float d = sim[i + l] - data[i + l];
            const float x = d * d / var[i + l];
            acc[l] += x;
            if constexpr (Count) over[l] += x > limit ? 1.0f : 0.0f;
        }
    }
    for (; i < len; ++i) {
        const float d = sim[i] - data[i];
        const float x = d * d / var[i];
        acc[0] += x;
        if constexpr (Count) over[0] += x > limit ? 1.0f : 0.0f;
    }
    float count = 0.0f;
    for (const float o : over) count += o;
    return count;
}

// Sum of the terms of channels first..last of spectrum g.
template <class Form>
float window_sum(std::int32_t g, std::int32_t first, std::int32_t last) {
    // Both ends through the checked accessors: a window outside the spectrum stops a checked
    // build here rather than reading past the columns below.
    const float* sim = &totspc(first, g);
    const float* data = &mcmcdata(first, g);
    const float* var = &mcmcvar(first, g);
    (void)totspc(last, g);
    (void)mcmcdata(last, g);
    (void)mcmcvar(last, g);
    const std::int32_t n = last - first + 1;
    float acc[lanes] = {};
    if constexpr (std::is_same_v<Form, Plain>) {
        plain_terms<false>(sim, data, var, n, acc);
    } else {
        // Blocks whose terms all lie below the cut-off, the usual case, add as they are; the
        // others term by term through the cut-off.
        constexpr std::int32_t block = 256;
        const float c2 = log_cutoff_sq;
        for (std::int32_t i = 0; i < n; i += block) {
            const std::int32_t len = n - i < block ? n - i : block;
            float part[lanes] = {};
            if (plain_terms<true>(sim + i, data + i, var + i, len, part, c2) == 0.0f) {
                for (int l = 0; l < lanes; ++l) acc[l] += part[l];
                continue;
            }
            for (std::int32_t j = i; j < i + len; ++j) {
                const float d = sim[j] - data[j];
                acc[0] += Form::add(d * d / var[j]);
            }
        }
    }
    float s = 0.0f;
    for (const float a : acc) s += a;
    return s;
}

// Sum of the terms of a logarithmic SIMS spectrum over channels first..last: flagged
// channels add nothing, and a negative simulated value is compared as 0.
template <class Form>
float log_sims_sum(std::int32_t g, std::int32_t first, std::int32_t last) {
    float s = 0.0f;
    for (std::int32_t ich = first; ich <= last; ++ich) {
        if (sims_log_underflow_flag(ich, g)) continue;
        const float sim = totspc(ich, g);
        const float data = mcmcdata(ich, g);
        const float d = sim >= 0.0f ? sim - data : data;
        s += Form::add(d * d / mcmcvar(ich, g));
    }
    return s;
}

// Sum of the channel terms of spectrum g over its fit windows; n counts the window channels.
template <class Form>
float channel_sum(std::int32_t g, bool log_sims, std::int32_t& n) {
    float s = 0.0f;
    n = 0;
    for (std::int32_t k = 1; k <= nrois(g); ++k) {
        const std::int32_t first = xinir(g, k);
        const std::int32_t last = xfin(g, k);
        if (last < first) continue;
        n += last - first + 1;
        s += log_sims ? log_sims_sum<Form>(g, first, last) : window_sum<Form>(g, first, last);
    }
    return s;
}

// Sum of the line terms of PIXE spectrum g; n counts the lines measured at 1 or more.
template <class Form>
float pixe_sum(std::int32_t g, std::int32_t& n) {
    float s = 0.0f;
    n = 0;
    for (std::int32_t el = 1; el <= nels; ++el) {
        const PixeData& data = PIXEDATA(g, el);
        const PixeFit& fit = PIXEFIT(g, el);
        for (const int p : line_groups) {
            const double measured = data.pixarea[p];
            if (measured < 1.0) continue;
            ++n;
            float x;
            if constexpr (std::is_same_v<Form, Plain>) {
                const float q = static_cast<float>((measured - fit.pixarea[p]) / data.pixsigma[p]);
                x = q * q;
            } else {
                const double fitted = static_cast<float>(fit.pixarea[p]);
                const double q = (measured - fitted) / data.pixsigma[p];
                x = static_cast<float>(q * q);
            }
            s += Form::add(x);
        }
    }
    return s;
}

// A figure of merit that is not finite leaves no fit and no result a report could give: the
// run stops, naming the data file and the point whose term is not finite (or, when each term
// is finite and only their sum overflows, the largest one).
[[noreturn]] void figure_not_finite(std::int32_t g) {
    std::string where;
    double worst = -1.0;
    auto consider = [&](double term, const std::string& point, double measured, double simulated) {
        const bool bad = !std::isfinite(term);
        if (!bad && !(term > worst)) return;
        if (worst == std::numeric_limits<double>::infinity()) return;
        worst = bad ? std::numeric_limits<double>::infinity() : term;
        where = point + " holds " + std::string(trim(fmt("(ES12.5)", measured))) +
                ", simulated " + std::string(trim(fmt("(ES12.5)", simulated)));
    };
    if (pixeflag(g)) {
        for (std::int32_t el = 1; el <= nels; ++el) {
            const PixeData& data = PIXEDATA(g, el);
            const PixeFit& fit = PIXEFIT(g, el);
            for (const int p : line_groups) {
                const double measured = data.pixarea[p];
                if (!(measured >= 1.0) && std::isfinite(measured)) continue;
                const double q = (measured - fit.pixarea[p]) / data.pixsigma[p];
                consider(q * q, "line " + std::to_string(p) + " of element " + nname(el).str(),
                         measured, fit.pixarea[p]);
            }
        }
    } else {
        for (std::int32_t k = 1; k <= nrois(g); ++k) {
            for (std::int32_t ich = xinir(g, k); ich <= xfin(g, k); ++ich) {
                const double d = static_cast<double>(totspc(ich, g)) - mcmcdata(ich, g);
                consider(d * d / mcmcvar(ich, g), "channel " + std::to_string(ich),
                         mcmcdata(ich, g), totspc(ich, g));
            }
        }
    }
    stop(" The figure of merit of data file " + std::string(trim(namedata(g).str())) +
         " is not finite" + (where.empty() ? std::string() : ": " + where));
}

float normalised(float s, std::int32_t n) {
    if (!x2_normalised || chain_running()) return s;
    const float divisor = static_cast<float>(n) * x2_nspec;
    return divisor > 0.0f ? s / divisor : s;
}

template <class Form>
void calc_iong(std::int32_t g) {
    std::int32_t n = 0;
    float s = 0.0f;
    if (simsflag(g) && simslog(g)) {
        s = channel_sum<Form>(g, true, n);
        s = normalised(s, n);
    } else if (rbsflag(g) || erdaflag(g) || nraflag(g) || nrpflag(g) || simsflag(g)) {
        s = channel_sum<Form>(g, false, n);
        s = normalised(s, n);
    } else if (pixeflag(g)) {
        s = pixe_sum<Form>(g, n);
        // The plain form keeps the PIXE figure as it is; the cut-off form normalises it too.
        if constexpr (std::is_same_v<Form, CutOff>) s = normalised(s, n);
    }
    if (!std::isfinite(s)) figure_not_finite(g);
    chig(g) = s;
    x2_nchan = static_cast<float>(n);
}

// Layer penalty: more layers than the fit started with cost more. A profile whose layer count
// leaves no positive denominator is never accepted; a fit whose own start left none (x2_scale
// not positive) has no penalty at all.
float penalised(float chi) {
    if (x2_scale <= 0.0f) return chi;
    const float denominator = 100.0f - static_cast<float>(driver_state::nlays) * factnlay;
    if (denominator <= 0.0f) return std::numeric_limits<float>::infinity();
    return x2_scale * chi / denominator;
}

template <class Form>
void sum_figures(float& X2, bool count_summed) {
    X2 = 0.0f;
    const std::int32_t n = ngeom(is);
    for (iong = 1; iong <= n; ++iong) {
        if (fmultspec(is, iong) != 0 && !count_summed) continue;
        if (recalc_iong(iong)) {
            calc_iong<Form>(iong);
            if (!chain_running()) chig(iong) = penalised(chig(iong));
        }
        X2 += chig(iong);
    }
}

}  // namespace

void CALC_IONG_PURE(std::int32_t g) {
    calc_iong<Plain>(g);
}

void CALC_IONG_LOG(std::int32_t g) {
    calc_iong<CutOff>(g);
}

void NTESKSIM_PURE(float& X2) {
    // A simulate-only run reports the summed-in spectra too.
    sum_figures<Plain>(X2, runtype == 0);
}

void NTESKSIM_LOG(float& X2) {
    sum_figures<CutOff>(X2, false);
}

void NTESKSIM(float& X2) {
    CALC_TOTSPC();
    if (x2_standard) {
        NTESKSIM_PURE(X2);
    } else {
        NTESKSIM_LOG(X2);
    }
}

}  // namespace qvr
