// One addition of the present state into the chain sums, as the main chain makes it after every
// recorded sample: depth-grid mode on the 500-point grid, 40 layers x 6 molecules, every
// molecule's composition, part amounts and density free, and a sampled stopping curve of 1000
// points. 10^5 calls; reported as time per call.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/ermedav.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kLays = 40;
constexpr std::int32_t kMols = 6;
constexpr std::int32_t kEls = 6;

void chain_sample() {
    static bool made = false;
    if (made) return;
    made = true;
    nspec = 1;
    is = 1;
    ngeom.allocate(1);
    ngeom(1) = 1;
    verbosity.allocate(1);
    verbosity(1) = 0;
    nels = kEls;
    nmols = kMols;
    nelstot_final = kEls;
    nthick_active = 1;
    ALLOC_VARS_1();
    inlays = 20;
    icross = 10;
    innstop = 1000;
    nchcompr_max = 16;
    nch_original_max = 16;
    ALLOC_VARS_2();

    ivar_nlay = 1;
    ivar_thick = 1;
    ivar_comp = 1;
    fit_dens = true;
    mcmc_kind = 1;
    fit_stopping = true;
    fit_stop_geom = 1;
    fit_stop_kind = 1;
    istopfit_3 = 1;
    driver_state::nlays = kLays;
    for (std::int32_t l = 1; l <= kLays; ++l) {
        thick(l) = 50.0f;
        for (std::int32_t m = 1; m <= kMols; ++m) molamnt(m, l) = 1.0f / kMols;
    }
    for (std::int32_t p = 1; p <= 500; ++p) xerc(p) = 4.8f * static_cast<float>(p - 1);
    nmolcomp_var = nmolsubcomp_var = nmoldens_var = kMols;
    for (std::int32_t m = 1; m <= kMols; ++m) {
        i_molcomp_var(m) = i_molsubcomp_var(m) = i_moldens_var(m) = m;
        nj_moldens_var(m) = 1;
        j_moldens_var(m, 1) = 1;
        molnsub(m) = 1;
        molnats(m, 1) = 2;
        molsubcomp(m, 1) = 1.0f;
        molatrho(m, 1) = 5.0f;
        molcomp(m, 1, 1) = molcomp(m, 1, 2) = 0.5f;
    }
    for (std::int32_t e = 0; e <= innstop; ++e) nnstop(1, e, 1, 1) = 1.0f + 0.001f * e;
}

void BM_ErmedavDepthGrid(benchmark::State& state) {
    chain_sample();
    for (auto _ : state) {
        ERMEDAV();
        benchmark::DoNotOptimize(erc(1, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ErmedavDepthGrid)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
