// Resonance and SIMS kernels on one core:
//   - the beam-distribution average of a 40-point cross-section table with a resonance near
//     1950 keV, mode 1 (Gaussian, 5 keV) and mode 2 (gamma-distributed loss of 100 keV with a
//     5 keV spread, beam spread 2 keV); reported as calls per second;
//   - the SIMS response of a 10-layer profile on 10000 depth bins, with a depth resolution
//     constant in depth and growing with depth; reported as calls per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/simulation/nrp_yield.hpp"
#include "engine/simulation/sims_response.hpp"

namespace {

using namespace qvr;

struct Table {
    std::vector<float> e, s, integral;
    std::vector<std::int32_t> index;
    NrpTable view;
    Table() {
        const std::int32_t n = 40;
        for (std::int32_t k = 0; k <= n; ++k) {
            const float E = 1500.0f + 25.0f * static_cast<float>(k);
            const float d = (E - 1950.0f) / 20.0f;
            e.push_back(k == 0 ? 0.0f : E);
            s.push_back(10.0f + 200.0f * std::exp(-d * d));
            integral.push_back(
                k == 0 ? 0.0f : integral.back() + (e[k] - e[k - 1]) * (s[k] + s[k - 1]) / 2);
        }
        const float w = 2.0f;
        const std::int32_t m = 1500;
        for (std::int32_t b = 0; b <= m; ++b) {
            std::int32_t i = 0;
            while (i < n && e[i + 1] <= w * static_cast<float>(b)) ++i;
            index.push_back(i);
        }
        view = NrpTable{e.data(), s.data(), integral.data(), n, index.data(), w, m};
    }
};

void BM_ResonanceSingleGaussian(benchmark::State& state) {
    const Table t;
    float E = 1900.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RESONANCE_NRP_SINGLE(E, 5.0f, 1, 2000.0f, 0.0f, t.view));
        E = E < 2000.0f ? E + 0.37f : 1900.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResonanceSingleGaussian);

void BM_ResonanceSingleGammaLoss(benchmark::State& state) {
    const Table t;
    float E = 1900.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RESONANCE_NRP_SINGLE(E, 5.0f, 2, E + 100.0f, 2.0f, t.view));
        E = E < 1950.0f ? E + 0.37f : 1900.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResonanceSingleGammaLoss);

void BM_SimsCalc(benchmark::State& state) {
    const std::vector<float> thick(10, 100.0f);
    std::vector<float> conc;
    for (std::int32_t l = 0; l < 10; ++l) conc.push_back(0.05f + 0.09f * static_cast<float>(l));
    std::vector<float> rx, ry;
    for (std::int32_t k = 0; k <= 100; ++k) {
        const float c = 0.01f * static_cast<float>(k);
        rx.push_back(c);
        ry.push_back(1.0f + 0.5f * c - 0.2f * c * c);
    }
    sims_nresp = 101;
    sims_norm = 1.0f;
    sims_fwhm0 = 5.0f;
    sims_dfwhm = state.range(0) == 0 ? 0.0f : 0.01f;
    sims_ilast = 10;
    sims_step = 1.1f * 1000.0f / 10000.0f;  // the finest step: 10000 bins
    for (auto _ : state) {
        SIMS_CALC(thick.data(), conc.data(), rx.data(), ry.data());
        benchmark::DoNotOptimize(yield_sims.data());
    }
    state.counters["bins"] = sims_npts;
    state.SetItemsProcessed(state.iterations());
    release_sims_tables();
}
BENCHMARK(BM_SimsCalc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
