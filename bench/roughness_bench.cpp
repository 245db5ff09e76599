// The path-length roughness on the way out over a window of 1000 channels of 2 keV: one
// surface layer of silicon with flat stopping, asperities sigma = 100 nm, d = 200 nm at an exit
// path 170 degrees from the surface, every channel holding counts.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/alloc_vars.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kCh = 1000;
constexpr std::int32_t kPoints = 4000;

void window_sample() {
    static bool made = false;
    if (made) return;
    made = true;
    iong = 1;
    nels = 1;
    nmols = 1;
    nelstot_final = 1;
    innstop = kPoints;
    driver_state::nlays = 1;
    exp_par.allocate(11, 1);
    for (auto* a : {&nchcompr, &nrois}) a->allocate(1);
    xini.allocate(1, 1);
    xfin.allocate(1, 1);
    totspc.allocate(kCh, 1);
    back.allocate(kCh, 1);
    thick.allocate(FBounds{0, 1});
    amnt.allocate(1, 1);
    nnstop.allocate(1, FBounds{0, kPoints}, 1, 2);
    for (auto* a : {&xnnstop, &onnstop, &cnnstop}) a->allocate(1);
    for (auto* a : {&nraflag, &stop_mol, &pixeflag, &nrpflag, &ndpflag, &simsflag}) {
        a->allocate(1);
    }
    molamnt.allocate(1, 1);
    molnsub.allocate(1);
    molsubcomp.allocate(1, 1);
    molatrho.allocate(1, 1);
    // Two columns although there is one layer: row 4 holds sigma in column 1 and d in column 2.
    roughpar.allocate(4, 2);
    for (auto* a : {&vpN, &vpA, &vpB}) a->allocate(1, 2);
    vpcalc.allocate(1, 2);
    // Clears the whole array, so it has to come before the channel width is set.
    exp_par = 0.0f;
    exp_par(1, 1) = 2.0f;
    nchcompr(1) = kCh;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = kCh;
    thick(1) = 1000.0f;
    amnt(1, 1) = 1.0f;
    // One value for the whole table makes the stopping independent of energy, on both path
    // indices.
    nnstop = 60.0f;
    xnnstop(1) = 1.0f;
    molamnt(1, 1) = 1.0f;
    molnsub(1) = 1;
    molsubcomp(1, 1) = 1.0f;
    molatrho(1, 1) = 5.0f;
    surf_lay1 = surf_lay2 = 1;
    roughpar(4, 1) = 100.0f;
    roughpar(4, 2) = 200.0f;
    VBRECALCULATE_SIGMAD();
    VP_ROUGHNESS_ALLOCATE(kCh);
    // The exit angle must be set before VP_ROUGHNESS_NAB, whose results are then picked up from
    // vp_state.
    vp_state::t = 170.0;
    VP_ROUGHNESS_NAB();
    // Index 2 is the way out, matching the second argument of GURBICH_ROUGHNESS in the timed loop;
    // the entries for index 1 are not set here.
    vpcalc(1, 2) = true;
    vpN(1, 2) = vp_state::N;
    vpA(1, 2) = vp_state::A;
    vpB(1, 2) = vp_state::B;
}

void BM_PathLengthRoughnessWayOut(benchmark::State& state) {
    window_sample();
    for (auto _ : state) {
        for (std::int32_t n = 1; n <= kCh; ++n) {
            // The spectrum is refilled before each call because the roughness routine works on
            // totspc in place; otherwise each pass would start from the smeared result of the
            // last. A total of 1001 over a background of 1 leaves 1000 counts of signal per
            // channel. The refill is part of the measured time.
            back(n, 1) = 1.0f;
            totspc(n, 1) = 1001.0f;
        }
        GURBICH_ROUGHNESS(0, 2);
        benchmark::DoNotOptimize(totspc(1, 1));
    }
}
BENCHMARK(BM_PathLengthRoughnessWayOut)->Unit(benchmark::kMillisecond);

}  // namespace
