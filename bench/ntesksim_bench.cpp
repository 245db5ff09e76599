// The figure of merit of a fit move: NTESKSIM over 16 marked backscattering spectra of 4096
// window channels each, with technique routines that do nothing, so that only the dispatch,
// the windows and the channel sums are timed. Target: 100 us per call.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

constexpr int kSpectra = 16;
constexpr int kChannels = 4096;

// Frees the array before allocating it, because the set-up runs again each time the library enters
// a benchmark function and both benchmarks share these global arrays.
template <class A, class... D>
void make(A& a, D... dims) {
    a.deallocate();
    a.allocate(dims...);
}

void set_up_sample() {
    using namespace qvr;
    const int g = kSpectra;
    nspec = 1;
    is = 1;
    make(ngeom, 1);
    ngeom(1) = g;
    nels = 2;
    nmols = 1;
    driver_state::nlays = 1;
    make(fmultspec, 1, g);
    make(chig, g);
    make(recalc_iong, g);
    make(nrois, g);
    make(xini, g, 5);
    make(xfin, g, 5);
    make(xinir, g, 5);
    make(ifwhmx2, g);
    make(nchcompr, g);
    make(totspc, kChannels, g);
    make(mcmcdata, kChannels, g);
    make(mcmcvar, kChannels, g);
    for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag, &simslog,
                    &loop_function}) {
        make(*f, g);
    }
    make(loop_deltfoil_n, g);
    make(roughness_recursive, nlay_max);
    make(molnsub, nmols);
    make(molnats, nmols, nsub_max);
    make(molflag, nmols, nsub_max, nels);
    make(molcomp, nmols, nsub_max, nels);
    make(molsubcomp, nmols, nsub_max);
    make(molamnt, nmols, nlay_max);
    make(amnt, nels, nlay_max);
    make(fvol_sphere, nlay_max);
    for (int s = 1; s <= g; ++s) {
        rbsflag(s) = true;
        recalc_iong(s) = true;
        nrois(s) = 1;
        xini(s, 1) = 1;
        // One window per spectrum, both ends included, covers channels 1 to 4096, so a call has 16
        // x 4096 = 65536 channels to sum.
        xfin(s, 1) = kChannels;
        nchcompr(s) = kChannels;
        loop_deltfoil_n(s) = 1;
        for (int ich = 1; ich <= kChannels; ++ich) {
            // The remainder runs from 0 to 16, so the counts lie between 100 and 116 against data
            // and variance of 100. At channel 16 the squared deviation over the variance is 256 /
            // 100 = 2.56; at channel 17 it is 0.
            totspc(ich, s) = 100.0f + static_cast<float>(ich % 17);
            mcmcdata(ich, s) = 100.0f;
            mcmcvar(ich, s) = 100.0f;
        }
    }
    x2_normalised = true;
    x2_nspec = static_cast<float>(g);
    x2_scale = 99.0f;
    // These replacements are global and are not put back, so they hold for whatever runs later in
    // the same process.
    SimEntryPoints& e = sim_entry_points();
    e.LAYERM = [] {};
    e.SPCTRM = [] {};
}

// The set-up comes before the timing loop and is not measured. The cut-off is set in both cases;
// only x2_standard differs between the two benchmarks.
void figure_of_merit(benchmark::State& state, bool plain) {
    set_up_sample();
    qvr::x2_standard = plain;
    qvr::log_cutoff_sq = 4.0f;
    float x2 = 0.0f;
    for (auto _ : state) {
        qvr::NTESKSIM(x2);
        benchmark::DoNotOptimize(x2);
    }
}

void BM_NtesksimPlain(benchmark::State& state) {
    figure_of_merit(state, true);
}
void BM_NtesksimCutOff(benchmark::State& state) {
    figure_of_merit(state, false);
}

// The target of 100 us per call leaves about 1.5 ns for each of the 65536 channels.
BENCHMARK(BM_NtesksimPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NtesksimCutOff)->Unit(benchmark::kMicrosecond);

}  // namespace
