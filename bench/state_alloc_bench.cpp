// Allocation, fill and release of a sample's per-sample arrays, against one memset of the same
// number of bytes, and the bytes a large sample asks for.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/runtime/allocator.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

void set_sample(std::int32_t g, std::int32_t nels, std::int32_t nmols, std::int32_t nelstot,
                std::int32_t nch) {
    qvr::nspec = 1;
    qvr::is = 1;
    qvr::ngeom.deallocate();
    qvr::ngeom.allocate(1);
    qvr::ngeom(1) = g;
    qvr::verbosity.deallocate();
    qvr::verbosity.allocate(1);
    qvr::verbosity(1) = 0;
    qvr::mcmc_iter = 0;
    qvr::nels = nels;
    qvr::nmols = nmols;
    qvr::nelstot_final = nelstot;
    qvr::nthick_active = 1;
    qvr::nchcompr_max = nch;
    qvr::nch_original_max = nch;
    qvr::inlays = 2000;
    qvr::icross = 2000;
    qvr::innstop = 1000;
    qvr::nnrp_geom = 0;
    qvr::nnrp_e0 = 0;
}

void set_typical_sample() {
    qvr::tune_allocator();  // as the engine runs
    set_sample(10, 10, 5, 12, 2048);
}

std::uint64_t allocated_bytes(int stage) {
    std::uint64_t total = 0;
    for (const qvr::ArrayInfo& a : qvr::describe_arrays())
        if (a.stage == stage && a.allocated) total += a.bytes;
    return total;
}

void BM_Stage1Cycle(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    const std::uint64_t bytes = allocated_bytes(1);
    qvr::release_vars_1();
    for (auto _ : state) {
        qvr::ALLOC_VARS_1();
        qvr::release_vars_1();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Stage1Cycle);

// Both stages, as one sample runs them. The console line of the many-spectra rule does not
// apply to 10 spectra.
void BM_SampleCycle(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    qvr::ALLOC_VARS_2();
    const std::uint64_t bytes = allocated_bytes(1) + allocated_bytes(2);
    qvr::release_vars_2();
    qvr::release_vars_1();
    for (auto _ : state) {
        qvr::ALLOC_VARS_1();
        qvr::ALLOC_VARS_2();
        qvr::release_vars_2();
        qvr::release_vars_1();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SampleCycle)->Unit(benchmark::kMillisecond);

void memset_bytes(benchmark::State& state, std::uint64_t bytes) {
    auto block = std::make_unique<unsigned char[]>(bytes);
    for (auto _ : state) {
        std::memset(block.get(), 0, bytes);
        benchmark::DoNotOptimize(block.get());
        benchmark::ClobberMemory();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}

void BM_Stage1MemsetSameBytes(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    const std::uint64_t bytes = allocated_bytes(1);
    qvr::release_vars_1();
    memset_bytes(state, bytes);
}
BENCHMARK(BM_Stage1MemsetSameBytes);

void BM_SampleMemsetSameBytes(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    qvr::ALLOC_VARS_2();
    const std::uint64_t bytes = allocated_bytes(1) + allocated_bytes(2);
    qvr::release_vars_2();
    qvr::release_vars_1();
    memset_bytes(state, bytes);
}
BENCHMARK(BM_SampleMemsetSameBytes)->Unit(benchmark::kMillisecond);

// The same bytes in one freshly obtained block per iteration: the page faults of new memory
// that the allocation stages pay too.
void BM_SampleFreshBlockSameBytes(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    qvr::ALLOC_VARS_2();
    const std::uint64_t bytes = allocated_bytes(1) + allocated_bytes(2);
    qvr::release_vars_2();
    qvr::release_vars_1();
    for (auto _ : state) {
        auto block = std::make_unique<unsigned char[]>(bytes);  // value-initialised
        benchmark::DoNotOptimize(block.get());
        benchmark::ClobberMemory();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SampleFreshBlockSameBytes)->Unit(benchmark::kMillisecond);

// A large sample with the latent-variable arrays: only counted, never allocated.
void BM_LargeSampleBytes(benchmark::State& state) {
    set_sample(50, 20, 5, 22, 2048);
    qvr::icross = 1000;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = qvr::planned_bytes(1, false, false) + qvr::planned_bytes(2, false, true);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LargeSampleBytes);

}  // namespace
