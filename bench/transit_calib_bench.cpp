// One random move of the spectrum parameters (`TRANSIT_CALIB`) with gain, offset and charge
// fitted in each of two RBS spectra of four elements, including the bounds and rebuilds of
// every fitted parameter (the real `LIMIT3`: bounds, element channel ranges, linked spectra)
// and the background-polynomial step with one fitted polynomial per spectrum.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/transit_calib.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kGeom = 2;
constexpr std::int32_t kEls = 4;

void setup() {
    seed1 = 12345;
    seed2 = 67890;
    var_move = 0.3f;
    chmspoly = 0.5f;
    for (std::int32_t g = 1; g <= kGeom; ++g) {
        exp_par(1, g) = 2.0f;
        exp_par(2, g) = 50.0f;
        exp_par(4, g) = 1.0f;
        exp_par(6, g) = 2000.0f;
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            flag4par_iong(k, g) = k == 1 || k == 2 || k == 4;
            chpar(k, g) = 0.05f;
            xparx(g, k, 1) = 0.5f * exp_par(k, g);
            xparx(g, k, 2) = 1.5f * exp_par(k, g);
        }
        xparx(g, 2, 1) = 0.0f;
        xparx(g, 2, 2) = 100.0f;
        nchcompr(g) = 16;
        nrois(g) = 1;
        xini(g, 1) = 2;
        xfin(g, 1) = 15;
        for (std::int32_t i = 1; i <= kEls; ++i) {
            fsigfact(i, 1, g) = true;
            recoi(i, g) = 0.2f * static_cast<float>(i);
            flagmsfit(i, g) = i == 1 ? 1 : 0;
            free_mspoly(i, g) = 2;
        }
        for (std::int32_t k = 1; k <= 4; ++k) mspoly(1, k, g) = xmspolyx(1, k, g) = 1.0f;
    }
    restore_fit_seam();
}

void BM_TransitCalib(benchmark::State& state) {
    auto arrays = std::make_unique<qvr::testing::SampleArrays>(kGeom, kEls, 2, true);
    setup();
    for (auto _ : state) {
        TRANSIT_CALIB();
        benchmark::DoNotOptimize(exp_par(1, 1));
    }
}
BENCHMARK(BM_TransitCalib)->Unit(benchmark::kNanosecond);

}  // namespace
