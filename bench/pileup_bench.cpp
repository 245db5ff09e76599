// The fast pile-up algorithms on a dense spectrum (every channel filled, so no pair term is
// skipped): the pair and triple sums on 4096 working channels with five iterations, and the
// amplitude-spread variant on 1024 channels, also with five iterations. Calibration 1 keV per
// channel with a small quadratic term, so every pair asks the square-root inverse of the
// calibration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/runtime/console.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/pileup_fast.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

void dense_spectrum(std::int32_t n, std::int32_t method) {
    static bool made = false;
    if (!made) {
        made = true;
        static std::ostringstream sink;
        set_console(&sink);
        nspec = 1;
        is = 1;
        ngeom.allocate(1);
        ngeom(1) = 1;
        verbosity.allocate(1);
        verbosity(1) = 0;
        nels = 1;
        nmols = 1;
        nelstot_final = 1;
        nthick_active = 1;
        ALLOC_VARS_1();
        inlays = 20;
        icross = 10;
        innstop = 10;
        nchcompr_max = 4096;
        nch_original_max = 4096;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
    }
    iong = 1;
    nchcompr(1) = n;
    exp_par(1, 1) = 4096.0F / static_cast<float>(n);
    exp_par(2, 1) = 10.0F;
    exp_par(5, 1) = 1e-6F;
    livetime(1) = 100.0F;
    pilupfct(1) = 1e-6F;
    TpTw(1) = 1.9F;
    pile_type(1) = method;
    gamma_amsel(1) = 0.2F;
    f_lld(1) = false;
    pure_simulation = false;
    for (std::int32_t i = 1; i <= n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        data(i, 1) =
            50.0F + 1000.0F * (1.0F - u) + 3000.0F * std::exp(-200.0F * (u - 0.7F) * (u - 0.7F));
    }
    for (std::int32_t k = 1; k <= 2 * n; ++k) aux3_1024(k) = CHANNEL2E(k);
}

void BM_PairAndTriple4096FiveIterations(benchmark::State& state) {
    dense_spectrum(4096, 1);
    for (auto _ : state) {
        pilupfct(1) = 1e-6F;
        benchmark::DoNotOptimize(FAST_PILEUP(1.4142135F * 1.9e-6F));
    }
}
BENCHMARK(BM_PairAndTriple4096FiveIterations)->Unit(benchmark::kMillisecond);

void BM_AmplitudeSpread1024(benchmark::State& state) {
    dense_spectrum(1024, 2);
    for (auto _ : state) {
        pilupfct(1) = 1e-6F;
        benchmark::DoNotOptimize(FAST_PILEUP(1.4142135F * 1.9e-6F));
    }
}
BENCHMARK(BM_AmplitudeSpread1024)->Unit(benchmark::kMillisecond);

}  // namespace
