// Cross sections and screening in the spectrum builders' inner loop, and the screened-
// potential ratio curves.
//   CrossSectionScreening: one million steps walking a 300-point table; target 30 ns a step.
//   CrossRatio: one GET_CROSS_RATIO call (4He on Au, 170 degrees, universal screening).
//   UniversalCurve: one 250-point curve of such calls; target 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/nonrutcs.hpp"
#include "engine/physics/potential_screening.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

template <class A, class... D>
void make(A& a, D... dims) {
    a.deallocate();
    a.allocate(dims...);
}

constexpr int kGrid = 1000;
constexpr float kStep = 10.0f;

void set_up() {
    using namespace qvr;
    iong = 1;
    nels = 1;
    icross = kGrid;
    make(z1, 1, 2);
    make(m1, 1, 2);
    make(z, 1);
    make(m, 1);
    z1(1, 1) = 2;
    m1(1, 1) = 4.002602f;
    z(1) = 79;
    m(1) = 196.97f;
    make(scross, 1);
    scross(1) = kStep;
    for (auto* f : {&rbsflag, &erdaflag, &nraflag, &ndpflag, &ds_flag}) {
        make(*f, 1);
        f->fill(false);
    }
    rbsflag(1) = true;
    make(sigmandp, 1);
    make(f_screen, 1);
    f_screen(1) = "a";
    make(f_nonruth, 1, 1);
    f_nonruth(1, 1) = true;
    make(xnr, FBounds{0, 5000}, 1, 1);
    make(ynr, FBounds{0, 5000}, 1, 1);
    make(yintnr, FBounds{0, 5000}, 1, 1);
    make(nnr, 1, 1);
    make(indexnr, FBounds{0, kGrid}, 1, 1);
    make(nonrutcs, 1, FBounds{0, kGrid}, 1);
    make(nonrutcs_ds, 1, FBounds{0, kGrid}, 1);
    make(screenin, 1, FBounds{0, kGrid}, 1);
    nnr(1, 1) = 300;
    for (int i = 1; i <= 300; ++i) {
        xnr(i, 1, 1) = 30.0f * static_cast<float>(i);
        ynr(i, 1, 1) = 1.0f + 0.3f * static_cast<float>(i % 7);
    }
    MAKE_NONRUTCS(1, 1);
}

void CrossSectionScreening(benchmark::State& state) {
    set_up();
    constexpr int kSteps = 1000000;
    for (auto _ : state) {
        float sum = 0.0f;
        // Steps of 9 keV walking down from the top, as a particle slows in a sample.
        for (int k = 0; k < kSteps; ++k) {
            const float hi = 9990.0f - 9.0f * static_cast<float>(k % 1100);
            float factor = 0.0f, screening = 0.0f;
            qvr::CROSSSECTION_SCREENING(1, hi, hi - 9.0f, factor, screening);
            sum += factor * screening;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(CrossSectionScreening)->Unit(benchmark::kMillisecond);

float helium_gamma2(float e, std::int32_t) {
    static const qvr::FArray<float, 2> none("stopc");
    return qvr::effective_charge_fraction(2, 4.002602f, 79, e, 2, false, 0.0f, 0.0f, none);
}

void CrossRatio(benchmark::State& state) {
    set_up();
    qvr::vantorel::gamma2_entry() = helium_gamma2;
    float e = 500.0f;
    for (auto _ : state) {
        float r = 0.0f;
        qvr::GET_CROSS_RATIO(1, 1, e, 170.0f * 3.14159265f / 180.0f, r, 'u');
        benchmark::DoNotOptimize(r);
        e += 1.0f;  // a new energy changes the screening length, as along a curve
    }
}
BENCHMARK(CrossRatio)->Unit(benchmark::kMillisecond);

void UniversalCurve(benchmark::State& state) {
    set_up();
    qvr::vantorel::gamma2_entry() = helium_gamma2;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int c = 1; c <= 250; ++c) {
            float r = 0.0f;
            qvr::GET_CROSS_RATIO(1, 1, 13.1072f * static_cast<float>(c),
                                 170.0f * 3.14159265f / 180.0f, r, 'u');
            sum += r;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(UniversalCurve)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
