// Automatic internal layers and the low-energy mode of the slab engine on the reference sample:
// 2 MeV 4He, IBM geometry, scattering angle 170 degrees, normal incidence; layers Au0.8Ag0.2
// (200), TiO1.6N0.4 (1500) and Si (20000 x 1e15 at/cm2), with a 40-point cross-section table
// for O. Reports per second, at a depth step of 100 and of 10:
//   - the standard slab engine (LAYERM + EDOUT), the reference;
//   - LAYERM + EDOUT + LAYERMAUTO with its own EDOUT runs;
//   - LAYERM + the low-energy EDOUT with Bohr-Chu spreads.
// The stopping tables are smooth stand-in curves: the timing depends on the grid, not on the
// values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/layermauto.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kEls = 6;  // Au Ag Ti O N Si
constexpr std::int32_t kO = 4;
constexpr std::int32_t kLays = 3;
constexpr std::int32_t kMols = 1;
constexpr std::int32_t kGrid = 2000;
constexpr std::int32_t kPoints = 2200;  // 1 keV steps up to 2.2 MeV
constexpr std::int32_t kTable = 40;

void reference_sample(float depth_step) {
    static bool made = false;
    if (!made) {
        made = true;
        nspec = 1;
        is = 1;
        iong = 1;
        ngeom.allocate(1);
        ngeom(1) = 1;
        nels = kEls;
        nmols = kMols;
        nelstot_final = kEls;
        driver_state::nlays = kLays;
        inlays = kGrid;
        innstop = kPoints;
        nfoilstep_max = 2000;
        rough_sw.fill(0);
        const FBounds grid{1, kGrid + 1};
        EIN.allocate(1, grid);
        eout.allocate(1, grid, kEls);
        layzero.allocate(1, kEls);
        reallayer.allocate(grid);
        ntot.allocate(1, grid);
        cp.allocate(grid, 92);
        ntot_int.allocate(1, grid);
        nlays_formula.allocate(grid);
        thick.allocate(FBounds{0, kLays});
        thick_int.allocate(FBounds{0, kLays});
        amnt.allocate(kEls, kLays);
        roughpar.allocate(4, kLays);
        nnstop.allocate(kEls + kMols, FBounds{0, kPoints}, 1, 2);
        recoi.allocate(kEls, 1);
        flag_calc_el.allocate(kEls, 1);
        f_resonance.allocate(kEls, 1);
        exp_par.allocate(11, 1);
        z.allocate(kEls + kMols);
        z1.allocate(1, 2);
        m1.allocate(1, 2);
        for (auto* a : {&xdmin, &cinc, &xnnstop, &onnstop, &cnnstop, &factg1, &factg2, &totthis,
                        &e0min, &mindk, &eminedou, &emin, &bes, &md_bes, &f_strag, &nrp_reswidth}) {
            a->allocate(1);
        }
        for (auto* a :
             {&erdaflag, &nraflag, &nrpflag, &rbsflag, &ndpflag, &trans_geo, &stop_mol, &ffoil,
              &fdead, &f_k_as, &f_s_as, &flag_lowe, &tschalar, &fbeamfoil, &nonrpautolayer}) {
            a->allocate(1);
        }
        for (auto* a : {&erdaelem, &nraelem, &nlaykill, &flagbohr}) a->allocate(1);
        // The low-energy mode's work arrays and spread tables.
        lowe_strag.allocate(kEls, grid);
        ein_lowe.allocate(grid);
        tz.allocate(grid);
        tz_tot.allocate(grid);
        x_depth.allocate(grid);
        y_depth.allocate(grid);
        depth.allocate(1, kEls, 4, grid);
        de_depth.allocate(1, kEls, 2, grid);
        idepth.allocate(1, kEls);
        fwhmconv.allocate(1, kEls);
        // The cross-section table of O.
        filenrut.allocate(kEls, 1, 2);
        nnr.allocate(kEls, 1);
        xnr.allocate(FBounds{0, kTable}, kEls, 1);

        const float mass[kEls] = {196.967f, 107.868f, 47.867f, 15.999f, 14.007f, 28.086f};
        const std::int32_t zz[kEls] = {79, 47, 22, 8, 7, 14};
        const float m1v = 4.0026f;
        const float theta = 170.0f * 3.14159265f / 180.0f;
        for (std::int32_t e = 1; e <= kEls; ++e) {
            const float m2 = mass[e - 1];
            const float s = std::sin(theta);
            const float r =
                (std::sqrt(m2 * m2 - m1v * m1v * s * s) + m1v * std::cos(theta)) / (m1v + m2);
            recoi(e, 1) = r * r;
            flag_calc_el(e, 1) = true;
            z(e) = zz[e - 1];
            fwhmconv(1, e) = 2;
            for (std::int32_t k = 0; k <= kPoints; ++k) {
                const float en = static_cast<float>(k) + 1.0f;
                // About 60 eV/1e15 at/cm2 for Si and 140 for Au near 1 MeV.
                const float v =
                    1.14f * std::sqrt(static_cast<float>(zz[e - 1]) * en) / (1.0f + en / 800.0f);
                nnstop(e, k, 1, 1) = v;
                nnstop(e, k, 1, 2) = v;
            }
        }
        thick(1) = 200.0f;
        thick(2) = 1500.0f;
        thick(3) = 20000.0f;
        amnt(1, 1) = 0.8f;
        amnt(2, 1) = 0.2f;
        amnt(3, 2) = 1.0f / 3.0f;
        amnt(4, 2) = 1.6f / 3.0f;
        amnt(5, 2) = 0.4f / 3.0f;
        amnt(6, 3) = 1.0f;
        rbsflag(1) = true;
        exp_par(6, 1) = 2000.0f;
        exp_par(10, 1) = 15.0f;
        eminedou(1) = 10.0f;
        xnnstop(1) = 1.0f;
        cinc(1) = 1.0f;
        factg1(1) = 0.001f;
        factg2(1) = std::fabs(0.001f / std::cos(theta));
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = m1v;
        f_strag(1) = 1.0f;
        flagbohr(1) = 1;
        // O table points spread over the energies of the beam in the oxynitride layer.
        filenrut(kO, 1, 1) = "o.r33";
        nnr(kO, 1) = kTable;
        for (std::int32_t k = 1; k <= kTable; ++k) xnr(k, kO, 1) = 1700.0f + 7.3f * k;
    }
    xdmin(1) = depth_step;
    flag_lowe(1) = false;
    edoutflag = false;
}

void rate(benchmark::State& state) {
    state.counters["nsub"] = static_cast<double>(nsub);
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StandardEdout(benchmark::State& state) {
    reference_sample(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        LAYERM();
        EDOUT();
        benchmark::DoNotOptimize(eout(1, 2, 1));
    }
    rate(state);
}
BENCHMARK(BM_StandardEdout)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Layermauto(benchmark::State& state) {
    reference_sample(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        LAYERM();
        EDOUT();
        LAYERMAUTO();
        benchmark::DoNotOptimize(eout(1, 2, 1));
    }
    rate(state);
}
BENCHMARK(BM_Layermauto)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_LowEnergyEdout(benchmark::State& state) {
    reference_sample(static_cast<float>(state.range(0)));
    flag_lowe(1) = true;
    edoutflag = true;
    for (auto _ : state) {
        LAYERM();
        EDOUT();
        benchmark::DoNotOptimize(eout(1, 2, 1));
    }
    rate(state);
    flag_lowe(1) = false;
    edoutflag = false;
}
BENCHMARK(BM_LowEnergyEdout)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
