#pragma once
// A toy sample for the linearised moves, reached through the fitting seam: every spectrum is
// linear in the element amounts of every layer (a background plus, per element and layer, a
// fixed positive pattern times the amount), a PIXE spectrum's line yields are linear in the
// amounts too, and an optional extra signal is linear in the stopping coefficients. While
// flagnewb is set a simulation also leaves the exact decomposition (b_ijk per unit amount,
// k_ij, flag_ij), so the linear rebuilds of the moves can be checked against the toy itself.
// Used by the tests and by the benchmark; it owns the per-sample arrays while it lives and
// puts every run-wide value it sets back when it goes.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class LatentToy {
  public:
    std::int32_t G, E, M, L, C;
    // Counters and records of the seam calls.
    long all_calls = 0;            // CALC_FUNCTION
    long all_calls_decompose = 0;  // ... with flagnewb set
    long iong_calls = 0;           // CALC_FUNCTION_IONG
    long limit_calls = 0;
    long recalc_stop_calls = 0;
    std::vector<std::int32_t> amnt_lay_calls;  // layer of each LIMIT_AMNT_LAY call
    std::vector<long> iong_calls_at_amnt_lay;  // iong_calls at each of them
    // Extra hook of LIMIT_AMNT_LAY (the shipped limits are not used by the toy).
    std::function<void(std::int32_t)> amnt_lay_hook;
    // Extra signal of spectrum g at channel ch (for the stopping toy); none by default.
    std::function<float(std::int32_t g, std::int32_t ch)> extra;
    // Runs after each CALC_FUNCTION.
    std::function<void()> on_all;
    float background = 5.0f;
    // Factor of every element pattern (0 leaves only the background and the extra signal).
    float pattern_scale = 1.0f;

    // G spectra (the last `pixe` of them PIXE spectra), E elements each its own pure molecule
    // (M = E), L layers, C channels.
    LatentToy(std::int32_t spectra, std::int32_t elements, std::int32_t layers,
              std::int32_t channels, std::int32_t pixe = 0)
        : G(spectra), E(elements), M(elements), L(layers), C(channels) {
        keep_run_values();
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = G;
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 2;  // asks for the latent-variable arrays
        nels = E;
        nmols = M;
        nelstot_final = E;
        nthick_active = 1;
        release_vars_2();
        release_vars_1();
        ALLOC_VARS_1();
        inlays = 20;
        icross = 10;
        innstop = 10;
        nchcompr_max = C;
        nch_original_max = C;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        remake(b_ijk_PIXEtotal, G, E);
        remake(b_ijk_PIXElay, G, E, nlay_max);
        remake(PIXERESULTS_total, G, E, 3);
        remake(PIXERESULTS_nlay, E, nlay_max, 2);

        driver_state::nlays = L;
        driver_state::flagfitsc = false;
        nfelsd = 0;
        flagsphere = flagcylinder = false;
        for (std::int32_t m = 1; m <= M; ++m) {
            molnsub(m) = 1;
            molsubcomp(m, 1) = 1.0f;
            molnats(m, 1) = 1;
            molflag(m, 1, 1) = m;
            molcomp(m, 1, 1) = 1.0f;
            imol(m) = m;
        }
        thick_int(0) = 0.0f;
        for (std::int32_t l = 1; l <= L; ++l) {
            thick(l) = 100.0f;
            thick_int(l) = thick_int(l - 1) + thick(l);
            for (std::int32_t m = 1; m <= M; ++m) molamnt(m, l) = 1.0f / static_cast<float>(M);
        }
        for (std::int32_t g = 1; g <= G; ++g) {
            const bool px = g > G - pixe;
            pixeflag(g) = px;
            rbsflag(g) = !px;
            erdaflag(g) = nraflag(g) = nrpflag(g) = simsflag(g) = false;
            nrois(g) = px ? 0 : 1;
            xini(g, 1) = 1;
            xfin(g, 1) = C;
            ifwhmx2(g) = 0;
            nchcompr(g) = C;
            for (std::int32_t ch = 1; ch <= C; ++ch) back(ch, g) = px ? 0.0f : background;
        }
        recalc_iong = true;
        MOLLAYERM();
        install_seam();
    }

    ~LatentToy() {
        restore_fit_seam();
        b_ijk_PIXEtotal.deallocate();
        b_ijk_PIXElay.deallocate();
        PIXERESULTS_total.deallocate();
        PIXERESULTS_nlay.deallocate();
        release_vars_2();
        release_vars_1();
        for (auto it = restorers.rbegin(); it != restorers.rend(); ++it) (*it)();
    }
    LatentToy(const LatentToy&) = delete;
    LatentToy& operator=(const LatentToy&) = delete;

    // The pattern of element el in layer lay of spectrum g: positive over lo(el, lay) ..
    // hi(el, lay), its shape differing from element to element and layer to layer. Within a
    // layer the elements lie in separate channel bands, as the signals of a thin layer do in a
    // backscattering spectrum; deeper layers lie a little higher.
    std::int32_t band() const { return (C - 10 - C / 4) / E; }
    std::int32_t lo(std::int32_t el, std::int32_t lay) const {
        return 5 + (el - 1) * band() + (C / 4) * (lay - 1) / L;
    }
    std::int32_t hi(std::int32_t el, std::int32_t lay) const { return lo(el, lay) + band() - 4; }
    float pattern(std::int32_t g, std::int32_t el, std::int32_t lay, std::int32_t ch) const {
        if (ch < lo(el, lay) || ch > hi(el, lay)) return 0.0f;
        const double a = pattern_scale * (50.0 + 10.0 * el + 5.0 * lay + 3.0 * g);
        return static_cast<float>(a * (1.0 + 0.3 * std::sin(0.05 * ch * el + lay)));
    }
    // Line yield of element el per unit amount in layer lay, line cell c.
    double line_yield(std::int32_t el, std::int32_t lay, int c) const {
        const double w = c == pixe::cell::Ka12 ? 1.0 : (c == pixe::cell::La12 ? 0.3 : 0.1);
        return 2000.0 * el * (1.0 + 0.5 * lay) * w;
    }

    // One spectrum at the present element amounts.
    void simulate(std::int32_t g) {
        if (pixeflag(g)) {
            for (std::int32_t el = 1; el <= E; ++el) {
                PixeFit& f = PIXEFIT(g, el);
                for (const int c : latent_lines::cells) {
                    double y = 0.0;
                    for (std::int32_t l = 1; l <= L; ++l) y += line_yield(el, l, c) * amnt(el, l);
                    f.pixarea[static_cast<std::size_t>(c)] = y;
                }
            }
            return;
        }
        for (std::int32_t ch = 1; ch <= C; ++ch) {
            double y = back(ch, g);
            for (std::int32_t el = 1; el <= E; ++el) {
                for (std::int32_t l = 1; l <= L; ++l) y += pattern(g, el, l, ch) * amnt(el, l);
            }
            if (extra) y += extra(g, ch);
            totspc(ch, g) = static_cast<float>(y);
        }
        if (!flagnewb) return;
        for (std::int32_t el = 1; el <= E; ++el) {
            for (std::int32_t l = 1; l <= L; ++l) {
                k_ij(g, el, l, 1) = std::max(lo(el, l), xini(g, 1) + ifwhmx2(g));
                k_ij(g, el, l, 2) = hi(el, l);
                for (std::int32_t ch = 1; ch <= C; ++ch)
                    b_ijk(g, el, l, ch) = pattern(g, el, l, ch);
                flag_ij(g, el, l) = amnt(el, l) != 0.0f && k_ij(g, el, l, 1) <= k_ij(g, el, l, 2);
            }
        }
    }

    // Measured data: the toy at the present amounts (and coefficients); variance = counts.
    void take_data() {
        for (std::int32_t g = 1; g <= G; ++g) {
            simulate(g);
            if (pixeflag(g)) {
                for (std::int32_t el = 1; el <= E; ++el) {
                    PixeData& d = PIXEDATA(g, el);
                    for (const int c : latent_lines::cells) {
                        const auto p = static_cast<std::size_t>(c);
                        d.pixarea[p] = PIXEFIT(g, el).pixarea[p];
                        d.pixsigma[p] = std::sqrt(d.pixarea[p]);
                    }
                }
                continue;
            }
            for (std::int32_t ch = 1; ch <= C; ++ch) {
                mcmcdata(ch, g) = totspc(ch, g);
                mcmcvar(ch, g) = std::max(totspc(ch, g), 1.0f);
            }
        }
    }

    // Sets molecule amounts of layer l and rebuilds its composition.
    void set_layer(std::int32_t l, const std::vector<float>& a) {
        for (std::int32_t m = 1; m <= M; ++m) molamnt(m, l) = a[static_cast<std::size_t>(m - 1)];
        MOLLAYERM_LAY(l);
    }

    // Uniform deviates from a small generator of our own, so that the visiting orders differ
    // from seed to seed and repeat for one seed.
    void seed(std::uint32_t s) { rng = s * 2654435761u + 12345u; }

  private:
    std::uint32_t rng = 1;
    std::vector<std::function<void()>> restorers;
    template <class T>
    void keep(T& v) {
        restorers.push_back([&v, saved = v] { v = saved; });
    }
    void keep_run_values() {
        keep(nspec);
        keep(is);
        keep(iong);
        keep(nels);
        keep(nmols);
        keep(nelstot_final);
        keep(nthick_active);
        keep(inlays);
        keep(icross);
        keep(innstop);
        keep(nchcompr_max);
        keep(nch_original_max);
        keep(flagnewb);
        keep(driver_state::nlays);
        keep(driver_state::flagfitsc);
        keep(nfelsd);
        keep(flagsphere);
        keep(flagcylinder);
        keep(x2_standard);
        keep(log_cutoff_sq);
        keep(dp_minus);
        keep(dp_plus);
        keep(dp_min);
        keep(dp_max);
        keep(p_latent);
        keep(delta_latent);
        keep(sigma_latent);
        keep(latent_apply_shift);
        keep(sims_only);
        keep(latent_comp_step);
        keep(fit_stopping);
        keep(fit_stop_geom);
        keep(fit_stop_kind);
        keep(istopfit_3);
    }
    template <class T, int R, class... D>
    static void remake(FArray<T, R>& a, D... dims) {
        a.deallocate();
        a.allocate(dims...);
    }
    void install_seam() {
        FitSeam& s = fit_seam();
        s.CALC_FUNCTION = [this] {
            ++all_calls;
            if (flagnewb) ++all_calls_decompose;
            MOLLAYERM();
            for (iong = 1; iong <= G; ++iong) simulate(iong);
            if (on_all) on_all();
        };
        s.CALC_FUNCTION_IONG = [this] {
            ++iong_calls;
            simulate(iong);
        };
        s.LIMIT = [this] { ++limit_calls; };
        s.LIMIT_AMNT_LAY = [this](std::int32_t l, float, float) {
            amnt_lay_calls.push_back(l);
            iong_calls_at_amnt_lay.push_back(iong_calls);
            if (amnt_lay_hook) amnt_lay_hook(l);
        };
        s.LIMIT_AMNT_DELTA = [](std::int32_t) {};
        s.RECALC_STOP = [this](std::int32_t) { ++recalc_stop_calls; };
        s.R = [this] {
            rng = rng * 1664525u + 1013904223u;
            return (static_cast<float>(rng >> 8) + 0.5f) / 16777216.0f;
        };
    }
};

}  // namespace qvr::testing
