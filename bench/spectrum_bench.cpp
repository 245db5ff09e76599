// Simulated backscattering spectra of the reference sample: 2 MeV 4He, IBM geometry,
// scattering angle 170 degrees, normal incidence; layers Au0.8Ag0.2 (200), TiO1.6N0.4 (1500)
// and Si (20000 x 1e15 at/cm2), detector FWHM 15 keV, 1024 channels of 2 keV, isotopes on
// (silver, titanium and silicon with their natural isotopes), Chu-corrected straggling with a
// depth-dependent Gaussian spread. One simulation is the energy-spread tables (with their
// grid and slab engine), the depth grid and the spectrum; reported as simulations per second
// at a depth step of 100 and of 10. The stopping tables are smooth stand-in curves: the timing
// depends on the grid, not on the values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/reference_sample.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

using namespace qvr::bench_sample;

constexpr std::int32_t kChannels = 1024;
constexpr std::int32_t kIso = 5;

// What the spectrum adds to the straggling sample: channels, calibration, isotopes with their
// kinematic and Rutherford factors, the screening table and the work vectors.
void reference_sample(float depth_step) {
    static bool made = false;
    straggling_sample(depth_step, 0);
    if (made) return;
    made = true;
    nchcompr_max = kChannels;
    icross = 100;
    const FBounds grid{1, kGrid + 1};
    totspc.allocate(kChannels, 1);
    back.allocate(kChannels, 1);
    partial.allocate(kEls, kChannels, 1);
    counts.allocate(kChannels);
    values.allocate(FBounds{-kChannels, kChannels});
    aux1_512.allocate(kChannels);
    aux_rj.allocate(FBounds{0, 4 * kChannels + 1});
    dsigmad.allocate(FBounds{0, 2 * kChannels}, 1);
    dsigmad_gamma.allocate(FBounds{0, 2 * kChannels}, 1);
    scater.allocate(grid);
    evals.allocate(grid);
    scint.allocate(grid);
    res_nonrutcs.allocate(kEls, grid, 1);
    nisotop.allocate(kEls);
    ABUN.allocate(kEls, kIso);
    sigfact.allocate(kEls, kIso, 1);
    deltak.allocate(kEls, kIso, 1);
    fsigfact.allocate(kEls, kIso, 1);
    f_d_ascatt.allocate(kEls, kIso, 1);
    x_as.allocate(kEls, kIso, FBounds{0, 100}, 1);
    f_nonruth.allocate(kEls, 1);
    screenin.allocate(kEls, FBounds{0, 100}, 1);
    f_screen.allocate(1);
    scross.allocate(1);
    mspoly.allocate(kEls, 4, 1);
    mscutoff.allocate(kEls, 1);
    xfinel.allocate(kEls, 1);
    xini.allocate(1, 5);
    xfin.allocate(1, 5);
    nrois.allocate(1);
    nchcompr.allocate(1);
    flag4par_iong.allocate(11, 1);
    effi.allocate(FBounds{0, 2 * kChannels + 1}, 1);
    for (auto* a : {&flagfwhm, &f_strag_function, &xiniforce, &ifwhmx2ini, &ifwhmx2, &ifwhmc}) {
        a->allocate(1);
    }
    for (auto* a : {&effi_emin, &effi_step, &sigfwhm, &e0_beamfoil}) a->allocate(1);
    for (auto* a : {&effi_flag, &forceroi, &f_res_rough}) a->allocate(1);
    geoname.allocate(1, 1);
    geoname(1, 1) = "reference.geo";

    exp_par(1, 1) = 2.0f;
    exp_par(4, 1) = 10.0f;
    e0_beamfoil(1) = 2000.0f;
    f_screen(1) = "a";
    scross(1) = 25.0f;
    screenin = 0.99f;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = kChannels;
    nchcompr(1) = kChannels;
    flagfwhm(1) = 2;
    f_strag_function(1) = 1;
    ifwhmx2ini(1) = 3;
    // Natural isotopes: masses and abundances of Au, Ag, Ti, O, N and Si.
    const std::vector<std::vector<std::pair<float, float>>> isotopes = {
        {{196.9666f, 1.0f}},
        {{106.9051f, 0.51839f}, {108.9048f, 0.48161f}},
        {{45.9526f, 0.0825f},
         {46.9518f, 0.0744f},
         {47.9479f, 0.7372f},
         {48.9479f, 0.0541f},
         {49.9448f, 0.0518f}},
        {{15.9949f, 0.99757f}, {16.9991f, 0.00038f}, {17.9992f, 0.00205f}},
        {{14.0031f, 0.99636f}, {15.0001f, 0.00364f}},
        {{27.9769f, 0.92223f}, {28.9765f, 0.04685f}, {29.9738f, 0.03092f}}};
    const std::int32_t zz[kEls] = {79, 47, 22, 8, 7, 14};
    const float m1v = 4.0026f;
    const float theta = 170.0f * 3.14159265f / 180.0f;
    for (std::int32_t e = 1; e <= kEls; ++e) {
        const auto& list = isotopes[static_cast<std::size_t>(e - 1)];
        nisotop(e) = static_cast<std::int32_t>(list.size());
        mspoly(e, 1, 1) = 1.0f;
        xfinel(e, 1) = kChannels;
        for (std::int32_t i = 1; i <= nisotop(e); ++i) {
            const float m2 = list[static_cast<std::size_t>(i - 1)].first;
            const float s = std::sin(theta);
            const float a = std::sqrt(m2 * m2 - m1v * m1v * s * s);
            const float k = (a + m1v * std::cos(theta)) / (m1v + m2);
            ABUN(e, i) = list[static_cast<std::size_t>(i - 1)].second;
            fsigfact(e, i, 1) = true;
            deltak(e, i, 1) = k * k - recoi(e, 1);
            const float ang =
                4.0f / std::pow(s, 4.0f) * std::pow(a / m2 + std::cos(theta), 2.0f) / (a / m2);
            sigfact(e, i, 1) = 8088.5957f * static_cast<float>(4 * zz[e - 1] * zz[e - 1]) * ang;
        }
    }
    res_nonrutcs = 1.0f;
    ICONV();
}

void BM_Spectrum(benchmark::State& state) {
    reference_sample(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        STRAGGLING_CALC();
        LAYERM();
        SPCTRM();
        benchmark::DoNotOptimize(totspc(800, 1));
    }
    state.counters["nsub"] = static_cast<double>(nsub);
    state.counters["simulations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Spectrum)->ArgNames({"step"})->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
