// A whole annealing fit per cooling preset: the fit initialisation (uniform start of nlini 20
// layers over maxthick 20000, mean uphill step, schedule) and the annealing, on a toy
// two-molecule profile whose objective is closed-form (minimum 1 at a total thickness of 5000
// and 30 % of molecule 1). The profile moves end with the real constraint pass, as every
// move generator does. Reported per fit: objective calls, temperatures, objective calls per
// second and the wall time; the objective itself costs almost nothing here, so the rate is
// the annealing's own ceiling and a real fit's time is its calls times one simulation.
//
// Presets 1-3 run by default; QVR_BENCH_SLOW_PRESETS=1 adds 4 and 5 (slow and ultra slow).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

struct Preset {
    float p0, ak, bk, al, bl;
    std::int32_t moves_max;
    float tmin, error1, error2, accmax, factnlay_;
};

// Ultra fast, fast, normal, slow and ultra slow cooling.
constexpr Preset presets[5] = {
    {0.5F, 0.2F, 0.5F, 15.0F, 10.0F, 50000, 10.0F, 0.05F, 0.005F, 0.1F, 1.5F},
    {0.9F, 0.23F, 0.52F, 40.0F, 100.0F, 75000, 1.0F, 0.05F, 0.005F, 0.125F, 1.25F},
    {0.9F, 0.28F, 0.52F, 75.0F, 200.0F, 100000, 0.1F, 0.05F, 0.005F, 0.125F, 1.0F},
    {0.9F, 0.25F, 0.55F, 250.0F, 200.0F, 100000, 0.1F, 0.03F, 0.0025F, 0.15F, 1.0F},
    {0.9F, 0.35F, 0.55F, 2000.0F, 2000.0F, 100000, 0.001F, 0.005F, 0.001F, 0.15F, 1.0F},
};

float toy_x2() {
    float total = 0.0F;
    float penalty = 0.0F;
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        total += thick(l);
        const float d = molamnt(1, l) - 0.3F;
        penalty += thick(l) * d * d / 100.0F;
    }
    const float e = (total - 5000.0F) / 100.0F;
    return 1.0F + e * e + penalty;
}

void set_up(const Preset& p) {
    fmultspec.deallocate();
    fmultspec.allocate(1, 1);
    fmultspec = 0;
    rbsflag(1) = true;
    nchcompr(1) = 16;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = 16;
    pure_simulation = true;
    smooth_data = 0;
    fit_method = 1;
    local_search = false;
    simann_prf = false;
    for (std::int32_t m = 1; m <= 2; ++m) {
        mindepth(m) = 0.0F;
        maxdepth(m) = 1e32F;
        minconc(m) = 0.0F;
        maxconc(m) = 1.0F;
        flag_conc_limitsindepth(m) = false;
    }
    norddept = nordconc = nfelsd = 0;
    maxdepth_max = 1e32F;
    thick_min = 1.0F;
    thick_max = 1e32F;
    f_substrate = false;
    flagformula = false;
    qvr::nlay_fitmax = 100;
    qvr::ivar_nlay = 1;
    qvr::xdmin_ref = 1.0F;
    nlini = 20;
    maxthick = 20000.0F;
    xacc0 = p.p0;
    ak = p.ak;
    bk = p.bk;
    al = p.al;
    bl = p.bl;
    maxtrans = p.moves_max;
    Tminimo = p.tmin;
    error1 = p.error1;
    error2 = p.error2;
    accmax = p.accmax;
    factnlay = p.factnlay_;
    flagoldb = 1;
    x2_standard = true;
    x2_normalised = false;
    ds_recalc_ratio = 5.0F;
    mw_recalc_ratio = 2.0F;
    ms_recalc_ratio = 2.0F;
}

void BM_AnnealingFit(benchmark::State& state) {
    const Preset& p = presets[state.range(0) - 1];
    qvr::testing::SampleArrays arrays{1, 2, 2, true};
    std::ostringstream sink;
    std::ostream* old_console = set_console(&sink);
    set_up(p);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> uni{1e-6F, 1.0F - 1e-6F};
    std::normal_distribution<float> gauss{0.0F, 1.0F};
    long calls = 0;
    long temperatures = 0;
    restore_fit_seam();
    restore_entry_points();
    entry_points().WRITE = [](float&) {};
    entry_points().INIT_NTESKSIM = [] {};
    auto& s = fit_seam();
    s.R = [&] { return uni(gen); };
    s.NTESKSIM = [&](float& x2) {
        ++calls;
        x2 = toy_x2();
    };
    s.TRANSIT = [&] {
        const float v = var_move;
        const auto l = 1 + static_cast<std::int32_t>(uni(gen) * driver_state::nlays);
        if (uni(gen) < 0.5F) {
            thick(l) *= std::exp(0.3F * v * gauss(gen));
        } else {
            const float a = std::clamp(molamnt(1, l) + 0.2F * v * gauss(gen), 0.0F, 1.0F);
            molamnt(1, l) = a;
            molamnt(2, l) = 1.0F - a;
        }
        LIMIT();
    };
    s.TRANSIT_CALIB = [] {};
    s.PRINTFIT = [&](float, float) { ++temperatures; };
    long fits = 0;
    float best = 0.0F;
    for (auto _ : state) {
        INITIA();
        float t = 0.0F;
        SIMANN(t);
        best = x2_best;
        ++fits;
        sink.str("");
    }
    state.counters["calls_per_fit"] = static_cast<double>(calls) / static_cast<double>(fits);
    state.counters["temperatures_per_fit"] =
        static_cast<double>(temperatures) / static_cast<double>(fits);
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["best_x2"] = best;
    restore_fit_seam();
    restore_entry_points();
    fmultspec.deallocate();
    set_console(old_console);
}

void presets_to_run(benchmark::internal::Benchmark* b) {
    const char* slow = std::getenv("QVR_BENCH_SLOW_PRESETS");
    const int last = slow != nullptr && *slow == '1' ? 5 : 3;
    for (int k = 1; k <= last; ++k) b->Arg(k);
}

BENCHMARK(BM_AnnealingFit)->Apply(presets_to_run)->Unit(benchmark::kMillisecond);

}  // namespace
