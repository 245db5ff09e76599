// Resonance yield curve of the reference sample: 4He at normal incidence on Au0.8Ag0.2 (200),
// TiO1.6N0.4 (1500) and Si (20000 x 1e15 at/cm2); the oxygen of the middle layer has a
// tabulated cross section of 40 points (a resonance near 1950 keV on a flat floor). One curve is
// 200 beam energies from 1800 to 1999 keV at a depth step of 100: every point cuts its grid and
// runs the inward pass with the slab means and the yield sum. Reports curves per second. The
// stopping tables are smooth stand-in curves: the timing depends on the grid, not on the
// values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/spctrm_nrp.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kEls = 6;  // Au Ag Ti O N Si
constexpr std::int32_t kLays = 3;
constexpr std::int32_t kMols = 1;
constexpr std::int32_t kGrid = 2000;
constexpr std::int32_t kPoints = 2200;  // 1 keV steps up to 2.2 MeV
constexpr std::int32_t kCurve = 200;
constexpr std::int32_t kTable = 40;
constexpr std::int32_t kCross = 20;
constexpr std::int32_t kOxygen = 4;

void reference_sample() {
    static bool made = false;
    if (made) return;
    made = true;
    nspec = 1;
    is = 1;
    iong = 1;
    ngeom.allocate(1);
    ngeom(1) = 1;
    nels = kEls;
    nmols = kMols;
    nelstot_final = kEls;
    driver_state::nlays = kLays;
    inlays = kGrid;
    innstop = kPoints;
    nfoilstep_max = 2000;
    icross = kCross;
    rough_sw.fill(0);
    flag_latent = false;
    f_rough = false;
    const FBounds grid{1, kGrid + 1};
    EIN.allocate(1, grid);
    eout.allocate(1, grid, kEls);
    layzero.allocate(1, kEls);
    reallayer.allocate(grid);
    ntot.allocate(1, grid);
    cp.allocate(grid, 92);
    ntot_int.allocate(1, grid);
    nlays_formula.allocate(grid);
    thick.allocate(FBounds{0, kLays});
    thick_int.allocate(FBounds{0, kLays});
    amnt.allocate(kEls, kLays);
    roughpar.allocate(4, kLays);
    nnstop.allocate(kEls + kMols, FBounds{0, kPoints}, 1, 2);
    recoi.allocate(kEls, 1);
    flag_calc_el.allocate(kEls, 1);
    f_resonance.allocate(kEls, 1);
    nnr.allocate(kEls, 1);
    xnr.allocate(FBounds{0, kTable}, kEls, 1);
    ynr.allocate(FBounds{0, kTable}, kEls, 1);
    yintnr.allocate(FBounds{0, kTable}, kEls, 1);
    indexnr.allocate(FBounds{0, kCross}, kEls, 1);
    nonrutcs.allocate(kEls, FBounds{0, kCross}, 1);
    sigma_nrp_xnr.allocate(FBounds{0, kTable + 1});
    sigma_nrp_data.allocate(FBounds{0, kTable + 1});
    sigma_nrp_intdata.allocate(FBounds{0, kTable + 1});
    ntot_nrp.allocate(grid);
    sigma_nrp_s.allocate(grid);
    flux_nrp.allocate(grid);
    exp_par.allocate(11, 1);
    effi.allocate(FBounds{0, 2}, 1);
    totspc.allocate(kCurve, 1);
    e0_nrp.allocate(1, kCurve);
    nchcompr.allocate(1);
    for (auto* a : {&xdmin, &cinc, &xnnstop, &onnstop, &cnnstop, &factg1, &factg2, &totthis, &e0min,
                    &mindk, &eminedou, &emin, &e0_beamfoil, &scross, &sigmandp}) {
        a->allocate(1);
    }
    for (auto* a :
         {&erdaflag, &nraflag, &nrpflag, &rbsflag, &ndpflag, &trans_geo, &stop_mol, &ffoil, &fdead,
          &f_k_as, &f_s_as, &flag_lowe, &autolayer, &f_res_rough, &ds_flag}) {
        a->allocate(1);
    }
    for (auto* a : {&erdaelem, &nraelem, &nlaykill, &flagfwhm}) a->allocate(1);

    const float zz[kEls] = {79, 47, 22, 8, 7, 14};
    for (std::int32_t e = 1; e <= kEls; ++e) {
        recoi(e, 1) = 1.0f;
        flag_calc_el(e, 1) = true;
        for (std::int32_t k = 0; k <= kPoints; ++k) {
            const float en = static_cast<float>(k) + 1.0f;
            const float v = 1.14f * std::sqrt(zz[e - 1] * en) / (1.0f + en / 800.0f);
            nnstop(e, k, 1, 1) = v;
            nnstop(e, k, 1, 2) = v;
        }
    }
    thick(1) = 200.0f;
    thick(2) = 1500.0f;
    thick(3) = 20000.0f;
    amnt(1, 1) = 0.8f;
    amnt(2, 1) = 0.2f;
    amnt(3, 2) = 1.0f / 3.0f;
    amnt(4, 2) = 1.6f / 3.0f;
    amnt(5, 2) = 0.4f / 3.0f;
    amnt(6, 3) = 1.0f;

    nrpflag(1) = true;
    nraelem(1) = kOxygen;
    flagfwhm(1) = 1;
    nchcompr(1) = kCurve;
    exp_par(4, 1) = 10.0f;
    eminedou(1) = 10.0f;
    xnnstop(1) = 1.0f;
    cinc(1) = 1.0f;
    factg1(1) = 0.001f;
    factg2(1) = 0.001f;
    xdmin(1) = 100.0f;
    scross(1) = 110.0f;
    for (std::int32_t p = 1; p <= kCurve; ++p) e0_nrp(1, p) = 1799.0f + static_cast<float>(p);

    // 40 points from 1700 to 2090 keV: 20 mb/sr with a resonance of 4 keV width at 1950 keV.
    nnr(kOxygen, 1) = kTable;
    for (std::int32_t k = 1; k <= kTable; ++k) {
        const float e = 1700.0f + 10.0f * static_cast<float>(k - 1);
        const float d = (e - 1950.0f) / 2.0f;
        xnr(k, kOxygen, 1) = e;
        ynr(k, kOxygen, 1) = 20.0f + 200.0f / (1.0f + d * d);
    }
    MAKE_NONRUTCS(kOxygen, 1);
}

void BM_NrpCurve(benchmark::State& state) {
    reference_sample();
    for (auto _ : state) {
        SPCTRM_NRP();
        benchmark::DoNotOptimize(totspc(kCurve, 1));
    }
    state.counters["points"] = kCurve;
    state.counters["nsub"] = static_cast<double>(nsub);
    state.counters["curves/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NrpCurve)->Unit(benchmark::kMillisecond);

}  // namespace
