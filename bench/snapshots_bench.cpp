// The per-move bookkeeping of a fit on a 50-layer, 6-molecule profile with depth and
// concentration ranges, two spectra with three fitted parameters each, and every snapshot
// component switched on: LIMIT, SAVE + REVERT and SAVE_ABSMIN + REVERT_ABSMIN, reported as
// time per call. The rebuilds after a restore are empty stand-ins: the timing is that of the
// copies and the constraint pass, not of the rebuilds.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kLays = 50;
constexpr std::int32_t kMols = 6;
constexpr std::int32_t kGeom = 2;

// Shared by the three benchmarks. Allocation and the settings that stay fixed are done on the
// first call only, while the layer values at the end are rewritten on every call, so each
// benchmark starts from the same profile whatever ran before it.
void profile() {
    static bool made = false;
    if (!made) {
        made = true;
        is = 1;
        ngeom.allocate(1);
        ngeom(1) = kGeom;
        // The counts come before the allocations because nmols and nels serve as array extents
        // further down.
        nels = 4;
        nmols = kMols;
        // Bounds start at 0 because the running sum of thicknesses reads the entry before layer 1.
        thick.allocate(FBounds{0, nlay_max});
        thick_int.allocate(FBounds{0, nlay_max});
        sl_thick.allocate(FBounds{0, nlay_max});
        sl_thickr.allocate(FBounds{0, nlay_max});
        thickr.allocate(nlay_max);
        thickx.allocate(nlay_max);
        flagdx.allocate(nlay_max);
        // A braced list of pointers needs one common type, and the loop gives one shape to all of
        // its arrays, so an array can join a list only if both match.
        for (auto* a : {&molamnt, &sl_molamnt, &sl_molamntr, &atconcr, &atconcx}) {
            a->allocate(nmols, nlay_max);
        }
        var_molamnt.allocate(nmols, nlay_max);
        for (auto* a : {&mindepth, &maxdepth, &minconc, &maxconc}) a->allocate(nmols);
        flag_conc_limitsindepth.allocate(nmols);
        for (auto* a : {&orddept, &ordconc, &felsd, &molnsub, &i_molcomp_var, &i_molsubcomp_var,
                        &i_moldens_var}) {
            a->allocate(nmols);
        }
        molnats.allocate(nmols, nsub_max);
        for (auto* a : {&molcomp, &molcompr, &molcompx}) a->allocate(nmols, nsub_max, nels);
        for (auto* a : {&molsubcomp, &molsubcompr, &molsubcompx, &molatrho, &moldensr, &moldensx}) {
            a->allocate(nmols, nsub_max);
        }
        for (auto* a : {&roughpar, &roughparr, &roughparx}) a->allocate(nrough_par, nlay_max);
        for (auto* a : {&exp_par, &exp_parr, &exp_parx}) a->allocate(nexp_par, kGeom);
        flag4par_iong.allocate(nexp_par, kGeom);
        flag4par_iong.fill(false);
        // Flags parameters 1, 2 and 6 in both spectra, six flags in total; the fill above has
        // cleared the rest.
        for (std::int32_t g = 1; g <= kGeom; ++g) {
            for (const std::int32_t k : {1, 2, 6}) flag4par_iong(k, g) = true;
        }
        for (auto* a : {&chig, &chi_iongx, &chig0x}) a->allocate(kGeom);
        pixeflag.allocate(kGeom);
        pixeflag.fill(false);
        ndpback.allocate(2);
        for (auto* a : {&mspoly, &mspolyr, &mspolyx}) a->allocate(nels, 4, kGeom);
        flagmsfit.allocate(nels, kGeom);
        flagmsfit.fill(1);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            molnsub(m) = 1;
            molnats(m, 1) = 2;
            mindepth(m) = 0.0f;
            maxdepth(m) = 1e32f;
            minconc(m) = 0.0f;
            maxconc(m) = 1.0f;
            flag_conc_limitsindepth(m) = false;
            // The three index arrays map each molecule to itself, which is why the matching counts
            // below equal nmols.
            i_molcomp_var(m) = m;
            i_molsubcomp_var(m) = m;
            i_moldens_var(m) = m;
        }
        nmolcomp_var = nmols;
        nmolsubcomp_var = nmols;
        nmoldens_var = nmols;
        // Molecule 1 only near the surface, molecule 2 at most 30 %.
        orddept(1) = 1;
        norddept = 1;
        maxdepth(1) = 1e9f;
        // The first list entry names molecule 2 and nordconc counts that one entry; keep the list,
        // its count and the limit in maxconc in step. The starting amount of 1/6, about 0.167,
        // lies below the 0.3 cap.
        ordconc(1) = 2;
        nordconc = 1;
        maxconc(2) = 0.3f;
        nfelsd = 0;
        maxdepth_max = 1e32f;
        thick_min = 1.0f;
        thick_max = 1e32f;
        f_rough = false;
        flagchain = true;
        ivar_comp = 1;
        ivar_thick = 1;
        fit_dens = true;
        fit_spec_now = true;
        // Set once and not put back here, so the empty function stays in place for all three
        // benchmarks.
        fit_seam().LIMIT3 = [](float, std::int32_t, std::int32_t) {};
    }
    driver_state::nlays = kLays;
    // Layers are 101 to 150 thick, 6275 in total. The order matters: thick_int(l) needs the
    // thickness just set and the sum of the layer before, so layer 2 ends 203 beyond thick_int(0).
    for (std::int32_t l = 1; l <= kLays; ++l) {
        thick(l) = 100.0f + static_cast<float>(l);
        thick_int(l) = thick_int(l - 1) + thick(l);
        // Six equal shares of 1/6 make the amounts of each layer add up to 1, apart from rounding.
        for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = 1.0f / kMols;
    }
}

// The profile is set up once, outside the timed loop, so each pass after the first works on
// whatever the previous LIMIT left behind.
void BM_LIMIT(benchmark::State& state) {
    profile();
    for (auto _ : state) {
        LIMIT();
        benchmark::DoNotOptimize(molamnt(2, 1));
    }
}
BENCHMARK(BM_LIMIT)->Unit(benchmark::kNanosecond);

void BM_SAVE_REVERT(benchmark::State& state) {
    profile();
    for (auto _ : state) {
        // SAVE has to come first, since REVERT restores from the copy it takes. The reported time
        // covers the pair, not either call alone.
        SAVE();
        REVERT();
        benchmark::DoNotOptimize(thick(1));
    }
}
BENCHMARK(BM_SAVE_REVERT)->Unit(benchmark::kNanosecond);

// Same pattern as the pair above, but for the separate snapshot that SAVE_ABSMIN and REVERT_ABSMIN
// use.
void BM_SAVE_REVERT_ABSMIN(benchmark::State& state) {
    profile();
    for (auto _ : state) {
        SAVE_ABSMIN();
        REVERT_ABSMIN();
        benchmark::DoNotOptimize(thick(1));
    }
}
BENCHMARK(BM_SAVE_REVERT_ABSMIN)->Unit(benchmark::kNanosecond);

}  // namespace
