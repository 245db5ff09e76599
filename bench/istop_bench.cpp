// The stopping set-up of a large sample: ISTOP over 20 elements and 100 geometries with the
// default models (both tables of every geometry and the stopping ratio). Target: 1 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/structure_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/istop.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

namespace {

// These sizes set both the array extents and the loop bounds. One set-up fills the shared engine
// arrays for every geometry and element, and the timed loop then visits the geometries one at a
// time through the global iong.
constexpr int kGeometries = 100;
constexpr int kElements = 20;
constexpr int kPoints = 1000;

// The engine directory: PATHQVR, else the build's qvr-home beside the bench folder.
std::string engine_home() {
    // A variable that is set but empty counts as unset and falls through to the path below.
    if (const char* p = std::getenv("PATHQVR"); p != nullptr && *p != '\0') return p;
    std::error_code ec;
    // With the error code overload a failed lookup gives an empty path instead of throwing, and
    // the result is then the relative path qvr-home.
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    return (exe.parent_path().parent_path() / "qvr-home").string();
}

// Releasing first lets the set-up run again in one process, as the library may call a benchmark
// function several times to settle its iteration count. Earlier contents are lost.
template <class A, class... D>
void make(A& a, D... dims) {
    a.deallocate();
    a.allocate(dims...);
}

void set_up_sample() {
    qvr::enginedir = engine_home();
    const int g = kGeometries;
    const int e = kElements;
    qvr::is = 1;
    qvr::iong = 1;
    qvr::nels = qvr::nelstot = qvr::nelstot_final = e;
    qvr::nmols = 0;
    qvr::innstop = kPoints;
    make(qvr::ngeom, 1);
    qvr::ngeom(1) = g;
    make(qvr::geoname, 1, g);
    make(qvr::z1, g, 2);
    make(qvr::m1, g, 2);
    make(qvr::z, e);
    make(qvr::m, e);
    make(qvr::ISABUN, e, qvr::niso_max);
    make(qvr::ISMASS, e, qvr::niso_max);
    make(qvr::rho, e);
    make(qvr::atrho, e);
    make(qvr::vfermi, e);
    make(qvr::mcoeff, g, 2, e, 8);
    make(qvr::ambda, g, 2);
    make(qvr::stopc, 93, 54);
    make(qvr::zblmstar, g, 2, e);
    qvr::zblmstar = 2;
    make(qvr::f_stop_el, g, 2, e);
    make(qvr::file_stop, g, 2, e);
    make(qvr::f_charge_state, g, 2);
    make(qvr::file_effective_charge, g, 2);
    make(qvr::f_screen, g);
    // The energy index starts at 0, so each table holds kPoints + 1 entries.
    make(qvr::nnstop, e, qvr::FBounds{0, kPoints}, g, 2);
    make(qvr::xnnstop, g);
    make(qvr::onnstop, g);
    make(qvr::cnnstop, g);
    make(qvr::nraflag, g);
    make(qvr::exp_par, qvr::nexp_par, g);
    make(qvr::aux1_nnstop, 5000);
    make(qvr::aux2_nnstop, 5000);
    qvr::namefull.fill(qvr::FText<5>{});
    make(qvr::scalese, g, e, 2);
    qvr::scalese = 1.0f;
    make(qvr::ionfull, g, 2);
    make(qvr::stop_mol, g);
    make(qvr::nuclearstopping, g, qvr::FBounds{0, kPoints}, 2);
    make(qvr::rbsflag, g);
    make(qvr::erdaflag, g);
    make(qvr::pixeflag, g);
    make(qvr::nrpflag, g);
    make(qvr::ds_flag, g);
    make(qvr::autolayer, g);
    make(qvr::recoi, e, g);
    make(qvr::erdaelem, g);
    make(qvr::stop_factor, g);
    make(qvr::xdmin, g);
    make(qvr::xdmin_ds_iion, g, 2);
    for (int i = 1; i <= e; ++i) {
        qvr::z(i) = 3 * i + 2;  // 5 (B) to 62 (Sm)
        qvr::m(i) = 2.2f * qvr::z(i);
        qvr::DATAIN(qvr::z(i), qvr::m(i), i);
    }
    for (int k = 1; k <= g; ++k) {
        qvr::z1(k, 1) = qvr::z1(k, 2) = 2;
        qvr::m1(k, 1) = qvr::m1(k, 2) = 4.002603f;
        qvr::exp_par(6, k) = 1000.0f + 20.0f * k;
        // The grid ends 5 % above the geometry's energy: for k = 1 that is 1020, a step of 1.071
        // and a last point at 1071; for k = 100 it is 3000, 3.15 and 3150.
        qvr::xnnstop(k) = qvr::exp_par(6, k) * 1.05f / kPoints;
        qvr::rbsflag(k) = true;
        for (int i = 1; i <= e; ++i) qvr::recoi(i, k) = 0.5f;
    }
    qvr::NDATAIN();
    qvr::STOPC00();
}

void BM_IstopSample(benchmark::State& state) {
    // Stays outside the timed loop, so allocation and data reading are not measured.
    set_up_sample();
    for (auto _ : state) {
        for (int k = 1; k <= kGeometries; ++k) {
            // ISTOP takes no argument, so the geometry has to be selected here before each call.
            qvr::iong = k;
            qvr::ISTOP();
        }
        benchmark::DoNotOptimize(qvr::xdmin(kGeometries));
    }
}
// One iteration covers all 100 geometries, so the 1 s target reads as 1000 ms.
BENCHMARK(BM_IstopSample)->Unit(benchmark::kMillisecond);

}  // namespace
