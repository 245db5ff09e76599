// The stopping set-up of a large sample: ISTOP over 20 elements and 100 geometries with the
// default models (both tables of every geometry and the stopping ratio). Target: 1 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/physics/allstoppings.hpp"
#include "engine/physics/istop.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

namespace {

namespace st = qvr::stopping_state;

constexpr int kGeometries = 100;
constexpr int kElements = 20;
constexpr int kPoints = 1000;

// The engine directory: PATHQVR, else the build's qvr-home beside the bench folder.
std::string engine_home() {
    if (const char* p = std::getenv("PATHQVR"); p != nullptr && *p != '\0') return p;
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    return (exe.parent_path().parent_path() / "qvr-home").string();
}

template <class A, class... D>
void make(A& a, D... dims) {
    a.deallocate();
    a.allocate(dims...);
}

void set_up_sample() {
    qvr::enginedir = engine_home();
    const int g = kGeometries;
    const int e = kElements;
    st::is = 1;
    st::nels = st::nelstot = st::nelstot_final = e;
    st::nmols = 0;
    st::innstop = kPoints;
    make(st::ngeom, 1);
    st::ngeom(1) = g;
    make(st::geoname, 1, g);
    make(st::z1, g, 2);
    make(st::m1, g, 2);
    make(st::z, e);
    make(st::m, e);
    make(st::ISABUN, e, 10);
    make(st::ISMASS, e, 10);
    make(st::rho, e);
    make(st::atrho, e);
    make(st::vfermi, e);
    make(st::mcoeff, g, 2, e, 8);
    make(st::ambda, g, 2);
    make(st::stopc, 93, 54);
    make(st::zblmstar, g, 2, e);
    st::zblmstar = 2;
    make(st::f_stop_el, g, 2, e);
    make(st::file_stop, g, 2, e);
    make(st::f_charge_state, g, 2);
    make(st::file_effective_charge, g, 2);
    make(st::f_screen, g);
    make(st::nnstop, e, qvr::FBounds{0, kPoints}, g, 2);
    make(st::xnnstop, g);
    make(st::onnstop, g);
    make(st::cnnstop, g);
    make(st::nraflag, g);
    make(st::exp_par, 11, g);
    make(st::aux1_nnstop, 5000);
    make(st::aux2_nnstop, 5000);
    make(qvr::stopping_standin::namefull, e);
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
        st::z(i) = 3 * i + 2;  // 5 (B) to 62 (Sm)
        st::m(i) = 2.2f * st::z(i);
        qvr::DATAIN(st::z(i), st::m(i), i);
    }
    for (int k = 1; k <= g; ++k) {
        st::z1(k, 1) = st::z1(k, 2) = 2;
        st::m1(k, 1) = st::m1(k, 2) = 4.002603f;
        st::exp_par(6, k) = 1000.0f + 20.0f * k;
        st::xnnstop(k) = st::exp_par(6, k) * 1.05f / kPoints;
        qvr::rbsflag(k) = true;
        for (int i = 1; i <= e; ++i) qvr::recoi(i, k) = 0.5f;
    }
    qvr::NDATAIN();
    qvr::STOPC00();
}

void BM_IstopSample(benchmark::State& state) {
    set_up_sample();
    for (auto _ : state) {
        for (int k = 1; k <= kGeometries; ++k) {
            st::iong = k;
            qvr::ISTOP();
        }
        benchmark::DoNotOptimize(qvr::xdmin(kGeometries));
    }
}
BENCHMARK(BM_IstopSample)->Unit(benchmark::kMillisecond);

}  // namespace
