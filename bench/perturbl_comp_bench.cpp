// The linearised composition move as the chain runs it (steps recorded, not applied) on the
// toy linear sample of the fitting tests: 40 layers, 2 spectra of 1024 channels, 3 molecules
// (argument 0), and 5 molecules with a third, PIXE spectrum (argument 1). Reported per call:
// the wall time, the time without the one decomposition calculation, and the number of
// single-spectrum PIXE calculations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/perturbl_comp.hpp"
#include "engine/fitting/tests/latent_toy.hpp"

namespace {

using namespace qvr;
using Clock = std::chrono::steady_clock;

void BM_PerturblComp(benchmark::State& state) {
    const bool pixe = state.range(0) != 0;
    const std::int32_t elements = pixe ? 5 : 3;
    const std::int32_t layers = 40;
    testing::LatentToy toy(pixe ? 3 : 2, elements, layers, 1024, pixe ? 1 : 0);
    // Data made at amounts a little off the start, so that every molecule has a step.
    for (std::int32_t l = 1; l <= layers; ++l) {
        for (std::int32_t m = 1; m <= elements; ++m) {
            molamnt(m, l) = (1.0f + 0.1f * static_cast<float>((m + l) % 3)) / elements;
        }
    }
    MOLLAYERM();
    toy.take_data();
    for (std::int32_t l = 1; l <= layers; ++l) {
        for (std::int32_t m = 1; m <= elements; ++m) molamnt(m, l) = 1.0f / elements;
    }
    MOLLAYERM();
    latent_apply_shift = false;
    x2_standard = false;
    log_cutoff_sq = 9.0f;
    toy.seed(3);

    // Time spent in the decomposition calculation, kept apart.
    FitSeam& seam = fit_seam();
    const auto full = seam.CALC_FUNCTION;
    double decomposition = 0.0;
    seam.CALC_FUNCTION = [&] {
        const auto t0 = Clock::now();
        full();
        decomposition += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double total = 0.0;
    const long pixe_before = toy.iong_calls;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PERTURBL_COMP();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(dl_molamnt(1, 1));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms_per_call"] = 1e3 * total / n;
    state.counters["ms_without_decomposition"] = 1e3 * (total - decomposition) / n;
    state.counters["pixe_calcs_per_call"] = static_cast<double>(toy.iong_calls - pixe_before) / n;
}

BENCHMARK(BM_PerturblComp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
