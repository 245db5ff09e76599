// The roughness dispatch on the reference sample of the simulation benchmarks (2 MeV 4He, IBM
// geometry, 170 degrees; Au0.8Ag0.2 (200), TiO1.6N0.4 (1500) and Si (20000 x 1e15 at/cm2),
// detector FWHM 15 keV): layer roughness (model 1) of 20 in the first layer and 50 in the
// second, energy-spread tables of all six elements built once. One call is the slab engine,
// the yield-side model of every element and the fold onto its spread table; reported at a
// depth step of 100 and of 10, and once more without the slab engine (its entry replaced by
// one that does nothing), which leaves the dispatch's own work. The stopping tables are smooth
// stand-in curves: the timing depends on the grid, not on the values.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/reference_sample.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

using namespace qvr;
using namespace qvr::bench_sample;

void rough_sample(float depth_step) {
    static bool made = false;
    straggling_sample(depth_step, 0);
    if (!made) {
        made = true;
        const FBounds grid{1, kGrid + 1};
        rough2.allocate(grid, kEls);
        de_rough2.allocate(grid);
        roughness_recursive.allocate(kLays);
        f_res_rough.allocate(1);
    }
    f_rough = true;
    rough_sw.fill(0);
    rough_sw(1) = 1;
    rough_model1 = 1;
    roughpar = 0.0f;
    roughpar(1, 1) = 20.0f;
    roughpar(1, 2) = 50.0f;
    roughness_state::reset();
    iong = 1;
    STRAGGLING();
    iong = 1;
    LAYERM();
}

void BM_RoughnessLayerModel(benchmark::State& state) {
    rough_sample(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        ROUGHNESS();
        benchmark::DoNotOptimize(depth(1, 6, 2, 2));
    }
    state.counters["nsub"] = static_cast<double>(nsub);
}
BENCHMARK(BM_RoughnessLayerModel)
    ->ArgNames({"step"})
    ->Arg(100)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

void BM_RoughnessModelsAndFold(benchmark::State& state) {
    rough_sample(static_cast<float>(state.range(0)));
    EDOUT();
    roughness_entry_points().EDOUT = [] {};
    for (auto _ : state) {
        ROUGHNESS();
        benchmark::DoNotOptimize(depth(1, 6, 2, 2));
    }
    restore_roughness_entry_points();
    state.counters["nsub"] = static_cast<double>(nsub);
}
BENCHMARK(BM_RoughnessModelsAndFold)
    ->ArgNames({"step"})
    ->Arg(100)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
