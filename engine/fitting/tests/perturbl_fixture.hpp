#pragma once
// A toy sample for the linearised updates: spectra that are exactly linear in every quantity
// a test registers (totspc = base + sum of value x basis), simulated through the fitting seam,
// with data made from chosen "true" values. Every array the updates touch is made here and
// released afterwards; the mode switches, the draw source and the seam are put back.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

// The steps of a linearised update as an evaluation sees them, with the quantity's value.
struct Steps4 {
    float hm, hp, lo, hi, value;
};

class PerturblToy : public ::testing::Test {
  protected:
    static constexpr std::int32_t kChannels = 40;
    static constexpr std::int32_t kFirst = 5;
    static constexpr std::int32_t kLast = 36;

    // One quantity of the toy: its present value and its contribution per unit value to
    // channel k of spectrum g.
    struct Term {
        std::function<float()> value;
        std::function<float(std::int32_t k, std::int32_t g)> basis;
    };
    std::vector<Term> terms;
    float background = 0.5f;
    std::vector<std::function<void()>> releases;
    int calc_all = 0;
    int calc_one = 0;
    // Called at every simulation, after it: lets a test look at the state of an evaluation.
    std::function<void()> on_simulation;
    std::ostringstream out;
    std::ostream* old_console = nullptr;
    std::int32_t saved_nlays = 0;
    float saved_thick_min = 0.0f;
    bool saved_standard = false;

    template <class A, class... B>
    void make(A& a, B... b) {
        if (a.allocated()) a.deallocate();
        a.allocate(b...);
        a.fill({});
        releases.push_back([&a] { a.deallocate(); });
    }

    // A sample of `n` spectra (backscattering unless told otherwise), `layers` layers and
    // `elements` elements, window kFirst..kLast, unit variances.
    void sample(std::int32_t n, std::int32_t layers, std::int32_t elements = 1,
                std::int32_t molecules = 1) {
        is = 1;
        make(ngeom, 1);
        ngeom(1) = n;
        nels = elements;
        nmols = molecules;
        driver_state::nlays = layers;
        for (auto* f :
             {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag, &recalc_iong}) {
            make(*f, n);
        }
        for (std::int32_t g = 1; g <= n; ++g) rbsflag(g) = true;
        make(nrois, n);
        make(ifwhmx2, n);
        make(xini, n, 5);
        make(xfin, n, 5);
        make(xinir, n, 5);
        make(latent_diff, kChannels, n);
        make(partial, 3, kChannels, n);
        make(totspc, kChannels, n);
        make(mcmcdata, kChannels, n);
        make(mcmcvar, kChannels, n);
        make(PIXEDATA, n, elements);
        make(PIXEFIT, n, elements);
        make(b_ijk_PIXEtotal, n, elements);
        make(PIXERESULTS_total, n, elements, 3);
        make(thick, FBounds{0, nlay_max});
        make(dl_thick, FBounds{0, nlay_max});
        make(sl_thick, FBounds{0, nlay_max});
        make(jlay, nlay_max);
        make(amnt, elements, nlay_max);
        make(exp_par, nexp_par, n);
        make(flag4par_iong, nexp_par, n);
        make(xparx, n, nexp_par, 3);
        make(dl_par, n, nexp_par);
        make(sl_par, n, nexp_par);
        make(e0min, n);
        for (std::int32_t g = 1; g <= n; ++g) {
            nrois(g) = 1;
            xini(g, 1) = kFirst;
            xfin(g, 1) = kLast;
            exp_par(4, g) = 1.0f;
            for (std::int32_t k = 1; k <= kChannels; ++k) mcmcvar(k, g) = 1.0f;
        }
    }

    void SetUp() override {
        saved_nlays = driver_state::nlays;
        saved_thick_min = thick_min;
        saved_standard = x2_standard;
        x2_standard = true;
        restore_fit_seam();
        restore_perturbl_entry_points();
        FitSeam& fs = fit_seam();
        fs.CALC_FUNCTION = [this] {
            ++calc_all;
            for (iong = 1; iong <= ngeom(is); ++iong) simulate(iong);
            if (on_simulation) on_simulation();
        };
        fs.CALC_FUNCTION_IONG = [this] {
            ++calc_one;
            simulate(iong);
            if (on_simulation) on_simulation();
        };
        fs.RGAUSS = [] {
            ADD_FAILURE() << "a normal draw without the draw mode";
            return 0.0f;
        };
        old_console = set_console(&out);
        ls().latent_apply_shift = false;
        latent_draw = false;
        ngeom_cbrt = 1.0f;
        latent_recalc = false;
        ls().sims_only = false;
    }

    void TearDown() override {
        set_console(old_console);
        restore_fit_seam();
        restore_perturbl_entry_points();
        ls().latent_apply_shift = false;
        latent_draw = false;
        latent_recalc = false;
        ls().sims_only = false;
        flagnewb = false;
        driver_state::nlays = saved_nlays;
        thick_min = saved_thick_min;
        x2_standard = saved_standard;
        for (auto it = releases.rbegin(); it != releases.rend(); ++it) (*it)();
        nmols = 0;
    }

    struct Scalars {
        float& dp_minus = qvr::dp_minus;
        float& dp_plus = qvr::dp_plus;
        float& dp_min = qvr::dp_min;
        float& dp_max = qvr::dp_max;
        float& delta = delta_latent;
        float& sigma = sigma_latent;
        float& p_latent = qvr::p_latent;
        bool& latent_apply_shift = qvr::latent_apply_shift;
        bool& sims_only = qvr::sims_only;
    };
    static Scalars ls() { return Scalars{}; }

    // The toy spectrum: a small constant background plus every term.
    void simulate(std::int32_t g) {
        for (std::int32_t k = 1; k <= kChannels; ++k) {
            float y = background;
            for (const Term& t : terms) y += t.value() * t.basis(k, g);
            totspc(k, g) = y;
        }
    }

    // Data of every spectrum made from the present values.
    void make_data() {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            iong = g;
            simulate(g);
            for (std::int32_t k = 1; k <= kChannels; ++k) mcmcdata(k, g) = totspc(k, g);
        }
    }

    // A basis that changes from channel to channel, so that the slope with an intercept has a
    // finite standard deviation.
    static float ramp(std::int32_t k, std::int32_t g) {
        return 1.0f + 0.25f * static_cast<float>(k % 7) + 0.1f * static_cast<float>(g);
    }

    // The closed-form standard deviation of a linear toy: derivative b(k, g) over the windows
    // of the spectra listed, unit variances.
    static double sigma_of(const std::function<double(std::int32_t, std::int32_t)>& b,
                           const std::vector<std::int32_t>& spectra) {
        double s1 = 0, sb = 0, sbb = 0;
        for (std::int32_t g : spectra) {
            for (std::int32_t k = kFirst; k <= kLast; ++k) {
                const double d = b(k, g);
                s1 += 1.0;
                sb += d;
                sbb += d * d;
            }
        }
        return std::sqrt(s1 / (sbb * s1 - sb * sb));
    }
};

}  // namespace qvr::testing
