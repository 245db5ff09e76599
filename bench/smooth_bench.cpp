// Smoothing of one measured spectrum before a fit (full analysis): 4096 channels with 20
// peaks on a background of 10 steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/fitting/smooth.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

constexpr int kChannels = 4096;

// The result depends on nothing but the channel number, so every run smooths the same data.
std::vector<float> make_spectrum() {
    std::vector<float> v(kChannels, 0.0f);
    for (int j = 0; j < kChannels; ++j) {
        const float ch = static_cast<float>(j + 1);
        // The ten steps begin at channels 100, 500 and so on up to 3700. Each up and down pair
        // adds a net 100, so the level runs 250, 100, 350, 200 and ends at 500.
        for (int e = 0; e < 10; ++e)  // steps every 400 channels, alternately up and down
            if (ch >= 100.0f + 400.0f * static_cast<float>(e)) v[j] += (e % 2 ? -150.0f : 250.0f);
        for (int p = 0; p < 20; ++p) {
            // Peak centres run from channel 300 to 3910, inside the 4096 channels, with a standard
            // deviation of 5 channels.
            const float t = (ch - (300.0f + 190.0f * static_cast<float>(p))) / 5.0f;
            v[j] += 3000.0f * std::exp(-0.5f * t * t);
        }
        v[j] += 10.0f * std::sin(0.37f * ch);
    }
    return v;
}

void BM_SmoothFullAnalysis(benchmark::State& state) {
    using namespace qvr;
    iong = 1;
    // The library may call this function more than once while it settles the iteration count, so
    // arrays that already exist are kept.
    if (!nchcompr.allocated()) nchcompr.allocate(1);
    nchcompr(1) = kChannels;
    if (!exp_par.allocated()) exp_par.allocate(20, 1);
    exp_par = 0.0f;
    exp_par(1, 1) = 1.0f;
    exp_par(10, 1) = 11.77f;
    if (!f_lld.allocated()) f_lld.allocate(1);
    if (!f_lld_off.allocated()) f_lld_off.allocate(1);
    f_lld(1) = true;  // the discriminator is fixed: the smoothing leaves it alone
    f_lld_off(1) = false;
    for (auto* a : {&daxx, &sdata, &aspline, &bspline, &cspline, &dspline})
        if (!a->allocated()) a->allocate({0, kChannels - 1});
    const auto spectrum = make_spectrum();
    for (auto _ : state) {
        // Refilled in each iteration so that every pass starts from the same spectrum; this copy
        // is part of the measured time.
        for (int j = 0; j < kChannels; ++j) daxx(j) = spectrum[static_cast<std::size_t>(j)];
        std::ostringstream lines;
        SMOOTH(1, lines);
        benchmark::DoNotOptimize(sdata.data());
    }
}
BENCHMARK(BM_SmoothFullAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
