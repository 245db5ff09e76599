/*
 * Sizes the engine's shared double-scattering arrays for one geometry and fills in a three-layer
 * composition. Everything goes straight into global state, so a benchmark sets its own options
 * separately. The array amnt is assigned here without being allocated, so it must already exist
 * with room for six elements and three layers.
 */
#pragma once
// The double-scattering benchmarks' share of the reference sample (bench/reference_sample.hpp):
// the layer amounts and every per-geometry array the double-scattering calculation reads,
// allocated for one geometry, with the fixed double-scattering storage. Settings are the
// benchmark's own.

#include <cstdint>

#include "bench/reference_sample.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::bench_sample {

inline constexpr std::int32_t kDsChannels = 1024;
inline constexpr std::int32_t kDsCross = 400;

inline void allocate_ds_sample() {
    using bench_sample::kEls;
    // Clearing first leaves every amount not named below at zero. The amounts of each layer
    // (second index) add up to one: layer 2 gets 1/3 + 1.6/3 + 0.4/3 = 1.
    amnt = 0.0f;
    amnt(1, 1) = 0.8f;
    amnt(2, 1) = 0.2f;
    amnt(3, 2) = 1.0f / 3.0f;
    amnt(4, 2) = 1.6f / 3.0f;
    amnt(5, 2) = 0.4f / 3.0f;
    amnt(6, 3) = 1.0f;
    fsigfact_ds.allocate(kEls, 1, 2);
    xdmin_ds_iion.allocate(1, 2);
    recoi1.allocate(kEls, 5000);
    recoi2.allocate(kEls, 5000);
    calc_ds.allocate(1, 92);
    f_screen.allocate(1);
    for (auto* a : {&a_cutoff, &xdmin_ds, &ds_reject, &omega, &p_cutoff, &ds_co, &ds_corr, &scross,
                    &sigfwhm}) {
        a->allocate(1);
    }
    for (auto* a : {&auto_ds, &auto_ds_nolow, &ds_grazing, &ds_ngr, &ds_npl, &dsms, &ds_nco,
                    &ds_fast, &ds_erdafoil, &ds_flag}) {
        a->allocate(1);
    }
    for (auto* a : {&geometry, &np, &nchcompr, &nrois, &ifwhmc, &flagfwhm}) a->allocate(1);
    sigmacalc_nangles.allocate(kEls, 1, 2);
    sigmacalc_nenergies.allocate(kEls, 1, 2);
    sigmacalc.allocate(kEls, 1, 2);
    indexx.allocate(16928);
    xini.allocate(1, 5);
    xfin.allocate(1, 5);
    // One constant sets both icross and the upper bound of nonrutcs_ds, so the two stay in step.
    icross = kDsCross;
    nonrutcs_ds.allocate(kEls, FBounds{0, kDsCross}, 1);
    counts.allocate(kDsChannels);
    totspc.allocate(kDsChannels, 1);
    // Index 0 is valid here; the upper bounds follow the channel count, 2 * 1024 = 2048 and 4 *
    // 1024 + 1 = 4097.
    dsigmad.allocate(FBounds{0, 2 * kDsChannels}, 1);
    aux_rj.allocate(FBounds{0, 4 * kDsChannels + 1});
    for (auto* a : {&aux1_512, &aux2_512, &aux3_512}) a->allocate(kDsChannels);
    verbosity.allocate(1);
    geoname.allocate(1, 1);
    ALLOC_VARS_DS();
}

}  // namespace qvr::bench_sample
