// One random trial move of the annealing (`TRANSIT`) on a 20-layer, 3-molecule profile with
// every block on: layer join and split, thicknesses, a fitted stopping curve, a fitted
// cross-section table, formula values, compositions, part amounts, densities and whole-layer
// amounts, between its two constraint passes. The rebuilds of the stopping and cross-section
// tables are empty stand-ins: the timing is that of the moves and the constraint passes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/driver/init.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kLays = 20;
constexpr std::int32_t kMols = 3;

void start_profile() {
    driver_state::nlays = kLays;
    thick(0) = 0.0f;
    thick_int(0) = 0.0f;
    for (std::int32_t l = 1; l <= kLays; ++l) {
        thick(l) = l == kLays ? 20000.0f : 300.0f + 10.0f * static_cast<float>(l);
        thick_int(l) = thick_int(l - 1) + thick(l);
        molamnt(1, l) = l == kLays ? 0.0f : 0.6f;
        molamnt(2, l) = l == kLays ? 0.0f : 0.4f;
        molamnt(3, l) = l == kLays ? 1.0f : 0.0f;
    }
}

void setup() {
    seed1 = 12345;
    seed2 = 67890;
    thick_min = 5.0f;
    thick_max = 1e32f;
    maxdepth_max = 1e32f;
    nlay_fitmax = kLays;
    ivar_nlay = 1;
    molamnt_min = 1000.0f;
    molamnt_max = 1e6f;
    ivar_thick = 1;
    ivar_comp = 1;
    fit_dens = true;
    f_substrate = true;
    substrate_mol = 3;
    nfelsd = 0;
    nfelsnd = kMols;
    for (std::int32_t m = 1; m <= kMols; ++m) {
        felsnd(m) = m;
        mindepth(m) = 0.0f;
        maxdepth(m) = 1e32f;
        minconc(m) = 0.0f;
        maxconc(m) = 1.0f;
        molnsub(m) = 2;
        molsubcomp(m, 1) = molsubcomp(m, 2) = 0.5f;
        for (std::int32_t p = 1; p <= 2; ++p) {
            molnats(m, p) = 2;
            molcomp(m, p, 1) = molcomp(m, p, 2) = 0.5f;
            molatrho(m, p) = 6.0f;
        }
        i_molcomp_var(m) = i_molsubcomp_var(m) = i_moldens_var(m) = m;
        nj_molsubcomp_var(m) = nj_moldens_var(m) = 2;
        for (std::int32_t p = 1; p <= 2; ++p) {
            nj_molcomp_var(m, p) = 2;
            j_molcomp_var(m, p, 1) = 1;
            j_molcomp_var(m, p, 2) = 2;
            j_molsubcomp_var(m, p) = p;
            j_moldens_var(m, p) = p;
        }
    }
    nmolcomp_var = nmolsubcomp_var = nmoldens_var = kMols;
    molcompi = molcomp;
    molsubcompi = molsubcomp;
    moldensi = molatrho;
    fit_stopping = true;
    fit_stop_geom = 1;
    fit_stop_kind = 1;
    istopfit_3 = 1;
    for (std::int32_t k = 1; k <= 8; ++k) {
        xmcoeffx(k) = mcoeff(1, 1, 1, k) = static_cast<float>(k);
        dmcoeff(k) = 0.1f * static_cast<float>(k);
    }
    fit_sigma = true;
    fit_sigma_index = 1;
    fit_sigma_geom = 1;
    fit_sigma_emin = 1e-32f;
    fit_sigma_emax = 1e32f;
    e0max = 3000.0f;
    nnr(1, 1) = 60;
    for (std::int32_t k = 1; k <= 60; ++k) {
        xnr(k, 1, 1) = 50.0f * static_cast<float>(k);
        ynr(k, 1, 1) = 1.0f;
    }
    flagformula = true;
    imol_formula = 0;
    nvals_formula = 4;
    for (std::int32_t k = 1; k <= 11; ++k) vals_formula(k) = 1.0f;
    var_move = 0.3f;
    restore_fit_seam();
    fit_seam().RECALC_STOP = [](std::int32_t) {};
    fit_seam().RECALC_NONRUTCS = [] {};
    fit_seam().OLDBAG_MCMC = [] {};
    start_profile();
}

void BM_Transit(benchmark::State& state) {
    auto arrays = std::make_unique<qvr::testing::SampleArrays>(1, 2, kMols, true);
    setup();
    std::int64_t n = 0;
    for (auto _ : state) {
        TRANSIT();
        benchmark::DoNotOptimize(thick(1));
        // The join and split moves drift the layer count; start again now and then.
        if (++n % 4096 == 0) start_profile();
    }
    state.counters["layers_at_end"] = static_cast<double>(driver_state::nlays);
    restore_fit_seam();
}
BENCHMARK(BM_Transit)->Unit(benchmark::kNanosecond);

}  // namespace
