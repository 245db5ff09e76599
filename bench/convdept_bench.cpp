// Energy-spread convolution of one element over a spectrum of 1024 channels at 2 keV per
// channel: one pass sweeps the channels from low to high energy as the spectrum builders do,
// each with one yield spread by CONVDEPT (Gaussian) or CONVDEPT_GAMMA. The energy-spread
// table has 101 points, its FWHM falling from 40 keV at 0 keV to 15 keV at the 2000 keV
// surface. Reports passes per second; the detector smearing of the whole spectrum (CONVFWHM)
// is timed beside them.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kChannels = 1024;
constexpr std::int32_t kPoints = 101;

void reference_spectrum() {
    static bool made = false;
    if (made) return;
    made = true;
    is = 1;
    iong = 1;
    nchcompr_max = kChannels;
    exp_par.allocate(11, 1);
    exp_par.fill(0.0f);
    exp_par(1, 1) = 2.0f;
    exp_par(6, 1) = 2000.0f;
    exp_par(10, 1) = 15.0f;
    for (auto* a : {&nchcompr, &nrois, &flagfwhm, &ifwhmc, &ifwhmx2, &ifwhmx2ini}) {
        a->allocate(1);
        a->fill(0);
    }
    nchcompr(1) = kChannels;
    nrois(1) = 1;
    ifwhmx2ini(1) = 10;
    xini.allocate(1, 5);
    xfin.allocate(1, 5);
    xini.fill(0);
    xfin.fill(0);
    xini(1, 1) = 1;
    xfin(1, 1) = kChannels;
    for (auto* a : {&sigfwhm, &e0_beamfoil, &anra, &bnra, &cnra}) {
        a->allocate(1);
        a->fill(0.0f);
    }
    e0_beamfoil(1) = 2000.0f;
    forceroi.allocate(1);
    forceroi.fill(false);
    nraflag.allocate(1);
    nraflag.fill(false);
    recoi.allocate(1, 1);
    recoi.fill(0.25f);
    idepth.allocate(1, 1);
    idepth(1, 1) = kPoints;
    depth.allocate(1, 1, 4, kPoints);
    for (std::int32_t k = 1; k <= kPoints; ++k) {
        const float e = 2000.0f - 20.0f * static_cast<float>(k - 1);
        depth(1, 1, 1, k) = e;
        depth(1, 1, 2, k) = 40.0f - 25.0f * e / 2000.0f;
    }
    evals.allocate(2);
    evals(2) = 2000.0f;
    dsigmad.allocate(FBounds{0, 2 * kChannels}, 1);
    dsigmad_gamma.allocate(FBounds{0, 2 * kChannels}, 1);
    aux_rj.allocate(FBounds{0, 4 * kChannels + 1});
    aux1_512.allocate(kChannels);
    values.allocate(FBounds{-kChannels, kChannels});
    counts.allocate(kChannels);
    totspc.allocate(kChannels, 1);
    values.fill(0.0f);
    counts.fill(0.0f);
    totspc.fill(1.0f);
}

template <void (*Spread)(std::int32_t, std::int32_t, std::int32_t)>
void one_pass() {
    flag_newkern = true;
    idepthcur = idepth(1, 1);
    for (std::int32_t n = 1; n <= kChannels; ++n) {
        ichan = n;
        emean = CHANNEL2E(n);
        nkern_lo = 0;
        nkern_hi = 0;
        values(0) = 1.0f;
        Spread(1, 1, 2);
    }
}

void BM_ConvdeptPass(benchmark::State& state) {
    reference_spectrum();
    for (auto _ : state) {
        one_pass<CONVDEPT>();
        benchmark::DoNotOptimize(counts(512));
    }
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvdeptPass)->Unit(benchmark::kMicrosecond);

void BM_ConvdeptGammaPass(benchmark::State& state) {
    reference_spectrum();
    for (auto _ : state) {
        one_pass<CONVDEPT_GAMMA>();
        benchmark::DoNotOptimize(counts(512));
    }
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvdeptGammaPass)->Unit(benchmark::kMillisecond);

void BM_DetectorSmearing(benchmark::State& state) {
    reference_spectrum();
    ICONV();
    for (auto _ : state) {
        CONVFWHM(0);
        benchmark::DoNotOptimize(totspc(512, 1));
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectorSmearing)->Unit(benchmark::kMicrosecond);

}  // namespace
