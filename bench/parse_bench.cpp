// Splitting the shared input line: every reader parses every line it reads.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/physics/parse.hpp"

namespace {

// A 1000-character line of 40 words (target: 2 us per parse or less): words of 3 to 11
// characters spread over the whole line, some separated by tabs.
void BM_Parse40Words(benchmark::State& state) {
    std::string line;
    for (int k = 0; k < 40; ++k) {
        line.push_back('w');
        line.append(std::to_string(k));
        line.append(static_cast<std::size_t>(k % 9), 'x');
        line += (k % 3 == 0) ? "\t" : " ";
        line.resize(static_cast<std::size_t>(25 * (k + 1)), ' ');
    }
    qvr::set_a78(line, "bench");
    for (auto _ : state) {
        qvr::PARSE();
        benchmark::DoNotOptimize(qvr::nparts);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Parse40Words);

}  // namespace
