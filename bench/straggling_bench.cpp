// Energy-spread tables of the reference sample: 2 MeV 4He, IBM geometry, scattering angle
// 170 degrees, normal incidence; layers Au0.8Ag0.2 (200), TiO1.6N0.4 (1500) and Si
// (20000 x 1e15 at/cm2), detector FWHM 15 keV. Reports STRAGGLING_CALC (composition update,
// depth grid, slab engine and the tables of all six elements) per second at a depth step of
// 100 and of 10, with Bohr straggling (model 1) and with the corrected model (model 0). The
// stopping tables are smooth stand-in curves: the timing depends on the grid, not on the
// values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/reference_sample.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

using namespace qvr::bench_sample;

void reference_sample(float depth_step, std::int32_t model) {
    straggling_sample(depth_step, model);
}

void BM_StragglingCalc(benchmark::State& state) {
    reference_sample(static_cast<float>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    for (auto _ : state) {
        STRAGGLING_CALC();
        benchmark::DoNotOptimize(depth(1, 1, 3, 2));
    }
    state.counters["nsub"] = static_cast<double>(nsub);
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StragglingCalc)
    ->ArgNames({"step", "bohr"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
