// One round trip of the DEPTH program driver on the reference sample of the simulation
// benchmarks (2 MeV 4He at 170 degrees on Au0.8Ag0.2 / TiO1.6N0.4 / Si): the input files,
// a run of our wdepth.exe from the build's engine directory, reading and repair of the
// results and the table completion, for one element (gold), with the slab division of a
// depth step of 100 and of 10.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/reference_sample.hpp"
#include "engine/input/readms_depth.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/mw_depth.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

using namespace qvr;
using namespace qvr::bench_sample;
namespace fs = std::filesystem;

template <class A, class... D>
void need(A& a, D... dims) {
    if (!a.allocated()) a.allocate(dims...);
}

// The build's engine directory: PATHQVR, or qvr-home beside this program's folder.
std::string engine_home() {
    if (const char* env = std::getenv("PATHQVR"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "qvr-home")
        .string();
}

void depth_sample(float depth_step, const std::string& folder) {
    straggling_sample(depth_step, 1);
    const FBounds grid{1, kGrid + 1};
    need(depth_nm, 1, kEls, grid);
    need(d_ascatt, 1, kEls, grid);
    need(fi1, 1, grid);
    need(fi2, 1, grid);
    need(wd_flag, 1);
    need(md_flag, 1);
    for (auto* a : {&md_z1, &md_z2, &md_e0, &md_alpha, &md_theta, &md_bwidth, &md_blen,
                    &md_slwidth, &md_sllen, &md_d_s, &md_as, &md_t, &md_inh, &md_f0, &md_raa,
                    &md_abundance, &md_q, &md_depthmax, &md_thr, &dperror, &factor_s_as,
                    &factor_x_as}) {
        need(*a, 1);
    }
    for (auto* a : {&md_m1, &md_m2, &md_ex_l}) need(*a, 1);
    for (auto* a : {&md_bshape, &md_slshape, &md_geo, &md_strag}) need(*a, 1);
    need(md_namefoil, 92, 1);
    need(nelsfoil, 1, 1);
    need(cpfoil, 92, 1, 1);
    need(f_x_as, 1);
    need(f_depth, 1, kEls);
    need(cte_depth, 1, kEls);
    need(whatisot, kEls);
    need(nname, 92);
    need(geoname, 1, 1);
    need(molatrho, kMols, 1);
    const float density[kMols] = {5.9f, 9.0f, 5.0f};  // 1e22 at/cm3
    for (std::int32_t i = 1; i <= kMols; ++i) molatrho(i, 1) = density[i - 1];
    const char* names[kEls] = {"Au", "Ag", "Ti", "O", "N", "Si"};
    for (std::int32_t e = 1; e <= kEls; ++e) {
        nname(e) = names[e - 1];
        namefull(e) = names[e - 1];
        fwhmconv(1, e) = e == 1 ? 4 : 2;
    }
    for (std::int32_t l = 1; l <= kLays; ++l) MOLLAYERM_LAY(l);
    wd_flag(1) = true;
    md_z1(1) = 2.0f;
    md_m1(1) = 4;
    md_z2(1) = 2.0f;
    md_m2(1) = 4;
    md_e0(1) = 2000.0f;
    md_alpha(1) = 90.0f;
    md_theta(1) = 170.0f;
    md_bshape(1) = "C";
    md_bwidth(1) = 1.0f;
    md_slshape(1) = "C";
    md_slwidth(1) = 2.0f;
    md_d_s(1) = 150.0f;
    md_geo(1) = "I";
    md_strag(1) = "B";
    md_bes(1) = 10.0f;
    md_abundance(1) = 1.0f;
    md_thr(1) = 20.0f;
    md_depthmax(1) = 10000.0f;
    dperror(1) = 3.0f;
    factor_s_as(1) = factor_x_as(1) = 1.0f;
    geoname(1, 1) = "bench.geo";
    LAYERM();
    EDOUT();
    md_title = folder;
}

void BM_MwDepthRoundTrip(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("qvr_depth_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::error_code ec;
    fs::copy(engine_home() + "/wdepth", dir / "wdepth", fs::copy_options::recursive, ec);
    if (ec || !fs::exists(dir / "wdepth" / "wdepth.exe")) {
        state.SkipWithError("wdepth.exe is not in the engine directory");
        return;
    }
    depth_sample(static_cast<float>(state.range(0)), dir.string());
    for (auto _ : state) {
        MW_DEPTH();
        benchmark::DoNotOptimize(depth(1, 1, 3, 2));
    }
    state.counters["points"] = static_cast<double>(idepth(1, 1));
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_MwDepthRoundTrip)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
