// The pulse-shape pile-up model on the simulated backscattering spectrum of the reference
// sample (bench/reference_sample.hpp: 2 MeV 4He on Au0.8Ag0.2 / TiO1.6N0.4 / Si, 1024 channels
// of 2 keV), summed by four onto the 256 working channels the pile-up driver uses for these
// methods; Tw = 1 us, live time 100 s. The argument is the spectrum's total in units of 1e5
// counts, chosen so that the count rate does not settle before the fifth pass (the counter
// "passes" shows the passes of a run): parabolic pulse tops (TpTw 1.9, with the triple term)
// at 1.6e7 counts, CR-RC shaping (R = 1000, first pulse of a bimodal signal lost) at 3e6. The
// one-pass cases are the same sums in a pure simulation.
//
// The sample and its spectrum are those of the spectrum benchmark (bench_sample::spectrum_sample).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bench/reference_sample.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/pulse_shape.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

using namespace qvr::bench_sample;

constexpr std::int32_t kWorking = 256;

template <class A, class... B>
void need(A& a, B... bounds) {
    if (!a.allocated()) a.allocate(bounds...);
}

// The simulated spectrum on the working axis, with the pile-up settings of method `method`.
// Returns the number of passes a run of the model makes.
void working_spectrum(std::int32_t method, bool pure, double counts) {
    static bool made = false;
    static std::vector<float> summed(kWorking + 1);
    if (!made) {
        made = true;
        static std::ostringstream sink;
        set_console(&sink);
        spectrum_sample(10.0f);
        STRAGGLING_CALC();
        LAYERM();
        SPCTRM();
        for (std::int32_t c = 1; c <= kWorking; ++c) {
            for (std::int32_t m = 4 * (c - 1) + 1; m <= 4 * c; ++m) summed[c] += totspc(m, 1);
        }
        need(data, kChannels, 1);
        for (auto* a : {&pup, &pupgains, &puplosses, &aux2_512, &aux3_512, &aux4_512}) {
            need(*a, kChannels);
        }
        for (auto* a : {&aux1_1024, &aux2_1024, &aux3_1024, &aux4_1024}) need(*a, 2 * kChannels);
        for (auto* a : {&pilupfct, &livetime, &TpTw, &pur, &r_molodtsov, &blr}) need(*a, 1);
        for (auto* a : {&pile_type, &crrc_molodtsov, &lld}) need(*a, 1);
        for (auto* a : {&f_lld, &blr_on, &pur_1stlost, &pile_pur}) need(*a, 1);
    }
    iong = 1;
    double total = 0.0;
    for (std::int32_t c = 1; c <= kWorking; ++c) total += summed[c];
    for (std::int32_t c = 1; c <= kWorking; ++c) {
        data(c, 1) = static_cast<float>(summed[c] * (counts / total));
    }
    nchcompr(1) = kWorking;
    exp_par(1, 1) = 8.0f;
    exp_par(2, 1) = 0.0f;
    exp_par(5, 1) = 0.0f;
    for (std::int32_t k = 1; k <= 2 * kWorking; ++k) aux3_1024(k) = CHANNEL2E(k);
    pile_type(1) = method;
    pilupfct(1) = 1e-6f;
    livetime(1) = 100.0f;
    TpTw(1) = 1.9f;
    pur(1) = 0.0f;
    pile_pur(1) = false;
    crrc_molodtsov(1) = 1;
    r_molodtsov(1) = 1000.0f;
    blr(1) = 0.0f;
    blr_on(1) = false;
    pur_1stlost(1) = true;
    f_lld(1) = false;
    pure_simulation = pure;
}

PileupWindow window() {
    PileupWindow w;
    w.n = kWorking;
    w.d = 2;
    w.d0 = 0;
    w.t1 = TpTw(1) * pilupfct(1);
    if (pile_type(1) == 4) {
        const float x = std::log(r_molodtsov(1));
        w.t_max = ((-0.029363f * x + 1.418607f) * x + 1.760023f) * pilupfct(1);
        w.t_eff = w.t_max;
    } else {
        w.t_eff = static_cast<float>(std::sqrt(2.0)) * w.t1;
        w.t_max = 2.0f * w.t1;
    }
    return w;
}

void run(benchmark::State& state, std::int32_t method, bool pure) {
    working_spectrum(method, pure, static_cast<double>(state.range(0)) * 1e5);
    const PileupWindow w = window();
    std::int32_t filled = 0;
    for (std::int32_t c = w.d; c <= w.n; ++c) filled += data(c, 1) > 0.0f ? 1 : 0;
    for (auto _ : state) {
        PULSE_SHAPE_PILEUP(w);
        benchmark::DoNotOptimize(pup(200));
    }
    // Passes of the last run: the "prob pile-up=" lines it wrote, less one for the line of
    // the pass that found the rate settled.
    std::ostringstream out;
    set_console(&out);
    PULSE_SHAPE_PILEUP(w);
    const std::string text = out.str();
    std::int32_t lines = 0;
    for (auto at = text.find("prob pile-up="); at != std::string::npos;
         at = text.find("prob pile-up=", at + 1)) {
        ++lines;
    }
    const std::int32_t passes = text.find("lost... ") == std::string::npos ? 0 : [&] {
        std::int32_t p = 0;
        for (auto at = text.find("lost... "); at != std::string::npos;
             at = text.find("lost... ", at + 1)) {
            ++p;
        }
        return p;
    }();
    static std::ostringstream sink;
    set_console(&sink);
    state.counters["passes"] = passes;
    state.counters["rate lines"] = lines;
    state.counters["filled channels"] = filled;
}

void BM_ParabolicFivePasses(benchmark::State& state) {
    run(state, 3, false);
}
BENCHMARK(BM_ParabolicFivePasses)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_ShapedFivePasses(benchmark::State& state) {
    run(state, 4, false);
}
BENCHMARK(BM_ShapedFivePasses)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_ParabolicOnePass(benchmark::State& state) {
    run(state, 3, true);
}
BENCHMARK(BM_ParabolicOnePass)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_ShapedOnePass(benchmark::State& state) {
    run(state, 4, true);
}
BENCHMARK(BM_ShapedOnePass)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace
