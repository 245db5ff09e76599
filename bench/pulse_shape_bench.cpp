// The pulse-shape pile-up model on the simulated backscattering spectrum of the reference
// sample (bench/reference_sample.hpp: 2 MeV 4He on Au0.8Ag0.2 / TiO1.6N0.4 / Si, 1024 channels
// of 2 keV), summed by four onto the 256 working channels the pile-up driver uses for these
// methods; Tw = 1 us, live time 100 s. The argument is the spectrum's total in units of 1e5
// counts, chosen so that the count rate does not settle before the fifth pass (the counter
// "passes" shows the passes of a run): parabolic pulse tops (TpTw 1.9, with the triple term)
// at 1.6e7 counts, CR-RC shaping (R = 1000, first pulse of a bimodal signal lost) at 3e6. The
// one-pass cases are the same sums in a pure simulation.
//
// The setting up of the sample and its spectrum is that of spectrum_bench.cpp.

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

constexpr std::int32_t kChannels = 1024;
constexpr std::int32_t kIso = 5;
constexpr std::int32_t kWorking = 256;

// What the spectrum adds to the straggling sample: channels, calibration, isotopes with their
// kinematic and Rutherford factors, the screening table and the work vectors.
void reference_sample(float depth_step) {
    static bool made = false;
    straggling_sample(depth_step, 0);
    if (made) return;
    made = true;
    nchcompr_max = kChannels;
    icross = 100;
    const FBounds grid{1, kGrid + 1};
    totspc.allocate(kChannels, 1);
    back.allocate(kChannels, 1);
    partial.allocate(kEls, kChannels, 1);
    counts.allocate(kChannels);
    values.allocate(FBounds{-kChannels, kChannels});
    aux1_512.allocate(kChannels);
    aux_rj.allocate(FBounds{0, 4 * kChannels + 1});
    dsigmad.allocate(FBounds{0, 2 * kChannels}, 1);
    dsigmad_gamma.allocate(FBounds{0, 2 * kChannels}, 1);
    scater.allocate(grid);
    evals.allocate(grid);
    scint.allocate(grid);
    res_nonrutcs.allocate(kEls, grid, 1);
    nisotop.allocate(kEls);
    ABUN.allocate(kEls, kIso);
    sigfact.allocate(kEls, kIso, 1);
    deltak.allocate(kEls, kIso, 1);
    fsigfact.allocate(kEls, kIso, 1);
    f_d_ascatt.allocate(kEls, kIso, 1);
    x_as.allocate(kEls, kIso, FBounds{0, 100}, 1);
    f_nonruth.allocate(kEls, 1);
    screenin.allocate(kEls, FBounds{0, 100}, 1);
    f_screen.allocate(1);
    scross.allocate(1);
    mspoly.allocate(kEls, 4, 1);
    mscutoff.allocate(kEls, 1);
    xfinel.allocate(kEls, 1);
    xini.allocate(1, 5);
    xfin.allocate(1, 5);
    nrois.allocate(1);
    nchcompr.allocate(1);
    flag4par_iong.allocate(11, 1);
    effi.allocate(FBounds{0, 2 * kChannels + 1}, 1);
    for (auto* a : {&flagfwhm, &f_strag_function, &xiniforce, &ifwhmx2ini, &ifwhmx2, &ifwhmc}) {
        a->allocate(1);
    }
    for (auto* a : {&effi_emin, &effi_step, &sigfwhm, &e0_beamfoil}) a->allocate(1);
    for (auto* a : {&effi_flag, &forceroi, &f_res_rough}) a->allocate(1);
    geoname.allocate(1, 1);
    geoname(1, 1) = "reference.geo";

    exp_par(1, 1) = 2.0f;
    exp_par(4, 1) = 10.0f;
    e0_beamfoil(1) = 2000.0f;
    f_screen(1) = "a";
    scross(1) = 25.0f;
    screenin = 0.99f;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = kChannels;
    nchcompr(1) = kChannels;
    flagfwhm(1) = 2;
    f_strag_function(1) = 1;
    ifwhmx2ini(1) = 3;
    // Natural isotopes: masses and abundances of Au, Ag, Ti, O, N and Si.
    const std::vector<std::vector<std::pair<float, float>>> isotopes = {
        {{196.9666f, 1.0f}},
        {{106.9051f, 0.51839f}, {108.9048f, 0.48161f}},
        {{45.9526f, 0.0825f},
         {46.9518f, 0.0744f},
         {47.9479f, 0.7372f},
         {48.9479f, 0.0541f},
         {49.9448f, 0.0518f}},
        {{15.9949f, 0.99757f}, {16.9991f, 0.00038f}, {17.9992f, 0.00205f}},
        {{14.0031f, 0.99636f}, {15.0001f, 0.00364f}},
        {{27.9769f, 0.92223f}, {28.9765f, 0.04685f}, {29.9738f, 0.03092f}}};
    const std::int32_t zz[kEls] = {79, 47, 22, 8, 7, 14};
    const float m1v = 4.0026f;
    const float theta = 170.0f * 3.14159265f / 180.0f;
    for (std::int32_t e = 1; e <= kEls; ++e) {
        const auto& list = isotopes[static_cast<std::size_t>(e - 1)];
        nisotop(e) = static_cast<std::int32_t>(list.size());
        mspoly(e, 1, 1) = 1.0f;
        xfinel(e, 1) = kChannels;
        for (std::int32_t i = 1; i <= nisotop(e); ++i) {
            const float m2 = list[static_cast<std::size_t>(i - 1)].first;
            const float s = std::sin(theta);
            const float a = std::sqrt(m2 * m2 - m1v * m1v * s * s);
            const float k = (a + m1v * std::cos(theta)) / (m1v + m2);
            ABUN(e, i) = list[static_cast<std::size_t>(i - 1)].second;
            fsigfact(e, i, 1) = true;
            deltak(e, i, 1) = k * k - recoi(e, 1);
            const float ang =
                4.0f / std::pow(s, 4.0f) * std::pow(a / m2 + std::cos(theta), 2.0f) / (a / m2);
            sigfact(e, i, 1) = 8088.5957f * static_cast<float>(4 * zz[e - 1] * zz[e - 1]) * ang;
        }
    }
    res_nonrutcs = 1.0f;
    ICONV();
}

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
        reference_sample(10.0f);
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
