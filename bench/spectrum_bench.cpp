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


void BM_Spectrum(benchmark::State& state) {
    spectrum_sample(static_cast<float>(state.range(0)));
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
