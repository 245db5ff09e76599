// Writing spectrum files: the formatted writer emits one record per channel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/format.hpp"

namespace {

constexpr int kChannels = 2048;

// Two decaying curves computed from the channel number alone, so every run formats the same
// values. The measured curve starts at 1000 and carries a small sine ripple, the simulated one
// starts at 990.
struct Spectrum {
    std::vector<double> measured, simulated;
    Spectrum() {
        for (int i = 0; i < kChannels; ++i) {
            measured.push_back(1000.0 * std::exp(-i / 700.0) + 3.0 * std::sin(i * 0.1));
            simulated.push_back(990.0 * std::exp(-i / 690.0));
        }
    }
};

// The usual writer's call: format looked up by its text, one record per channel.
void BM_SpectrumByText(benchmark::State& state) {
    const Spectrum s;
    for (auto _ : state) {
        std::string file;
        // A record is 6 + 2 * 14 = 34 characters plus the newline, so 2048 * 35 = 71680 bytes hold
        // the whole file and the appends need no reallocation.
        file.reserve(kChannels * 35);
        for (int i = 0; i < kChannels; ++i) {
            file += qvr::fmt("(I6,2E14.6)", i + 1, s.measured[i], s.simulated[i]);
            file += '\n';
        }
        benchmark::DoNotOptimize(file.data());
    }
    // Counting channels rather than passes makes the item rate channels per second, comparable
    // across the four benchmarks.
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_SpectrumByText);

// A compiled format appending into one buffer.
void BM_SpectrumCompiled(benchmark::State& state) {
    const Spectrum s;
    // Looked up once before the timed loop, so the loop pays for building the arguments and
    // writing, not for finding the format.
    const qvr::Format& f = qvr::Format::cached("(I6,2E14.6)");
    for (auto _ : state) {
        std::string file;
        file.reserve(kChannels * 35);
        for (int i = 0; i < kChannels; ++i) {
            const qvr::FArg args[] = {i + 1, s.measured[i], s.simulated[i]};
            f.write(file, args);
        }
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_SpectrumCompiled);

// A whole spectrum through reversion in one call.
void BM_SpectrumOneCall(benchmark::State& state) {
    const Spectrum s;
    // Flattened in record order, three values per channel and 6144 in all, so each pass over the
    // format takes one channel. Filling the list here keeps that work out of the timing.
    std::vector<qvr::FValue> values;
    for (int i = 0; i < kChannels; ++i) {
        values.emplace_back(i + 1);
        values.emplace_back(s.measured[i]);
        values.emplace_back(s.simulated[i]);
    }
    for (auto _ : state) {
        std::string file = qvr::fmt("(I6,2E14.6)", values);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_SpectrumOneCall);

void BM_ListDirected(benchmark::State& state) {
    const Spectrum s;
    for (auto _ : state) {
        std::string file;
        for (int i = 0; i < kChannels; ++i) {
            // The cast passes the first value in single precision and the second stays double, so
            // both kinds are formatted. Nothing is reserved, so growth of the string is timed too.
            file += qvr::list_out(static_cast<float>(s.measured[i]), s.simulated[i]);
            file += '\n';
        }
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_ListDirected);

}  // namespace
