// The formula maximum is sampled again at every annealing temperature step while a depth
// profile formula is in use.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/physics/interpreter.hpp"
#include "engine/state/options.hpp"

namespace {

const std::array<qvr::FText<10>, 11> names = {"t",  "a0", "a1", "a2", "a3", "a4",
                                              "a5", "a6", "a7", "a8", "a9"};

// 200001 evaluations at the built-in depth range and step (target: 10 ms or less).
void BM_MaxFormulDefaults(benchmark::State& state) {
    namespace fi = qvr::interpreter;
    fi::DESTROYFUNC();
    std::string text = "a0*exp(-t/a1)+a2*erf((t-a3)/a4)";
    qvr::FText<5> status;
    fi::INIT_FORMULA(text, names, status);
    qvr::maxthick = 20000.0f;
    qvr::xdminx = 1.0f;
    qvr::vals_formula.fill(0.0f);
    qvr::vals_formula(2) = 0.5f;
    qvr::vals_formula(3) = 3000.0f;
    qvr::vals_formula(4) = 0.4f;
    qvr::vals_formula(5) = 8000.0f;
    qvr::vals_formula(6) = 500.0f;
    for (auto _ : state) {
        qvr::MAX_FORMUL();
        benchmark::DoNotOptimize(qvr::formula_max);
    }
    fi::DESTROYFUNC();
}
BENCHMARK(BM_MaxFormulDefaults)->Unit(benchmark::kMillisecond);

}  // namespace
