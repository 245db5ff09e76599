// Foil tables of one backscattering geometry: 4He of up to 2 MeV detected through a 100000 x
// 1e15 at/cm2 foil of three elements, 1000 steps for each of the 2000 grid points; the foil
// takes a few hundred keV, so almost every point crosses it in all its steps. Reports FOIL per
// geometry without straggling and with straggling model 2 (Bohr's variances). The stopping
// tables are a smooth stand-in curve: the timing depends on the steps, not on the values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/driver/foils.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

constexpr std::int32_t kEls = 3;
constexpr std::int32_t kPoints = 2200;  // 1 keV steps

testing::SampleArrays& sample() {
    static testing::SampleArrays* arrays = [] {
        auto* a = new testing::SampleArrays(1, kEls, 0, false);
        inlays = 20;
        icross = 10;
        innstop = kPoints;
        nchcompr_max = 16;
        nch_original_max = 16;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        iong = 1;
        rbsflag(1) = true;
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = 4.0026f;
        xnnstop(1) = 1.0f;
        emaxfoil(1) = 2000.0f;
        ffoil(1) = true;
        thfoil(1, 1) = 100000.0f;
        nelsfoil(1, 1) = kEls;
        const int zs[kEls] = {6, 8, 14};
        for (int k = 1; k <= kEls; ++k) {
            z(k) = zs[k - 1];
            m(k) = 2.0f * static_cast<float>(zs[k - 1]);
            foil2nelstot(k, 1, 1) = k;
            cpfoil(k, 1, 1) = 1.0f / kEls;
            for (int j = 0; j <= kPoints; ++j) {
                const float e = static_cast<float>(j) + 1.0f;
                nnstop(k, j, 1, 2) = 2.0f * zs[k - 1] * std::log(1.0f + e) / std::sqrt(e) + 1.0f;
            }
        }
        f_strag(1) = 1.0f;
        flagbohr(1) = 1;
        return a;
    }();
    return *arrays;
}

void BM_FoilTables(benchmark::State& state) {
    sample();
    flagfwhm(1) = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        FOIL();
        benchmark::DoNotOptimize(deltfoil(nfoilstep_max, 1, 1));
    }
}
BENCHMARK(BM_FoilTables)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("straggling_model")
    ->Unit(benchmark::kMillisecond);

}  // namespace
