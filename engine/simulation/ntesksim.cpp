#include "engine/simulation/ntesksim.hpp"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/stopping_state.hpp"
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
    return structure_standin::flagchain;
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
        for (std::int32_t ich = first; ich <= last; ++ich) {
            const float sim = totspc(ich, g);
            const float data = mcmcdata(ich, g);
            float x;
            if (log_sims) {
                if (sims_log_underflow_flag(ich, g)) continue;
                // A negative simulated value is compared as 0.
                const float d = sim >= 0.0f ? sim - data : data;
                x = d * d / mcmcvar(ich, g);
            } else {
                const float d = sim - data;
                x = d * d / mcmcvar(ich, g);
            }
            s += Form::add(x);
        }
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
