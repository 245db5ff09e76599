// Allocation, fill and release of a typical sample's per-sample arrays, against one memset of
// the same number of bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

void set_typical_sample() {
    qvr::nspec = 1;
    qvr::is = 1;
    qvr::ngeom.deallocate();
    qvr::ngeom.allocate(1);
    qvr::ngeom(1) = 10;
    qvr::nels = 10;
    qvr::nmols = 5;
    qvr::nelstot_final = 12;
    qvr::nthick_active = 1;
    qvr::nchcompr_max = 2048;
    qvr::nch_original_max = 2048;
    qvr::inlays = 2000;
    qvr::icross = 2000;
    qvr::innstop = 1000;
}

std::uint64_t stage_bytes(int stage) {
    std::uint64_t total = 0;
    for (const qvr::ArrayInfo& a : qvr::describe_arrays())
        if (a.stage == stage && a.allocated) total += a.bytes;
    return total;
}

void BM_Stage1Cycle(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    const std::uint64_t bytes = stage_bytes(1);
    qvr::release_vars_1();
    for (auto _ : state) {
        qvr::ALLOC_VARS_1();
        qvr::release_vars_1();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Stage1Cycle);

void BM_Stage1MemsetSameBytes(benchmark::State& state) {
    set_typical_sample();
    qvr::ALLOC_VARS_1();
    const std::uint64_t bytes = stage_bytes(1);
    qvr::release_vars_1();
    auto block = std::make_unique<unsigned char[]>(bytes);
    for (auto _ : state) {
        std::memset(block.get(), 0, bytes);
        benchmark::DoNotOptimize(block.get());
        benchmark::ClobberMemory();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Stage1MemsetSameBytes);

}  // namespace
