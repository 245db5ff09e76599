// Recoils from the stopping foil of a recoil measurement: 2 MeV 4He at 75 degrees incidence,
// detector at 30 degrees behind a foil of C0.4H0.4O0.2 of 25000 x 1e15 at/cm2 (500 slabs),
// sample Si0.5H0.5 (1000) on Si (20000), smooth stand-in stopping curves, 2 keV channels.
// Reports seconds per DS_ERDA_FOIL.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/driver/qvr_main.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/ds_erda_foil.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

// Hydrogen has two entries, 2 for the sample and 5 for the foil, so the five indices cover four
// chemical elements.
constexpr std::int32_t kEls = 5;  // Si H of the sample; C, O, H of the foil
constexpr std::int32_t kPoints = 2200;
constexpr std::int32_t kChannels = 1024;
constexpr std::int32_t kCross = 400;
constexpr float kPi = 3.14159265f;

// Fills the engine's shared arrays, which DS_ERDA_FOIL then reads without arguments. The scalar
// sizes and allocations come first because the assignments below index into those arrays.
void make_sample() {
    nspec = 1;
    is = 1;
    iong = 1;
    ngeom.allocate(1);
    ngeom(1) = 1;
    nels = kEls;
    nelstot_final = kEls;
    driver_state::nlays = 2;
    innstop = kPoints;
    icross = kCross;
    thick.allocate(FBounds{0, 2});
    amnt.allocate(kEls, 2);
    nnstop.allocate(kEls, FBounds{0, kPoints}, 1, 2);
    z.allocate(kEls);
    m.allocate(kEls);
    z1.allocate(1, 2);
    m1.allocate(1, 2);
    exp_par.allocate(11, 1);
    for (auto* a :
         {&xdmin, &cinc, &xnnstop, &factg1, &factg2, &eminedou, &sith, &coth, &sithsq, &scross}) {
        a->allocate(1);
    }
    erdaelem.allocate(1);
    nchcompr.allocate(1);
    geoname.allocate(1, 1);
    fsigfact_ds.allocate(kEls, 1, 2);
    sigmacalc.allocate(kEls, 1, 2);
    nonrutcs_ds.allocate(kEls, FBounds{0, kCross}, 1);
    counts.allocate(kChannels);
    thfoil.allocate(1, 1);
    nelsfoil.allocate(1, 1);
    cpfoil.allocate(92, 1, 1);
    foil2nelstot.allocate(92, 1, 1);
    ALLOC_VARS_DS();

    const std::int32_t zz[kEls] = {14, 1, 6, 8, 1};
    const float mass[kEls] = {28.086f, 1.008f, 12.011f, 15.999f, 1.008f};
    for (std::int32_t e = 1; e <= kEls; ++e) {
        z(e) = zz[e - 1];
        m(e) = mass[e - 1];
        for (std::int32_t k = 0; k <= kPoints; ++k) {
            // Row k stands for energy k + 1, so row 0 holds the value at 1 and the curve never
            // starts from zero.
            const float en = static_cast<float>(k) + 1.0f;
            // This curve peaks at en = 800: for Si, 1.14 * sqrt(14 * 800) / 2 is about 60. The
            // second one peaks at en = 100, at about 9.4 for Si.
            nnstop(e, k, 1, 1) =
                1.14f * std::sqrt(static_cast<float>(zz[e - 1]) * en) / (1.0f + en / 800.0f);
            nnstop(e, k, 1, 2) =
                0.5f * std::sqrt(static_cast<float>(zz[e - 1]) * en) / (1.0f + en / 100.0f);
        }
    }
    // Clearing the whole array first leaves the foil's entries 3 to 5 at zero in both sample
    // layers; the fractions set below add up to 1 in each layer.
    amnt = 0.0f;
    amnt(1, 1) = 0.5f;
    amnt(2, 1) = 0.5f;
    amnt(1, 2) = 1.0f;
    thick(1) = 1000.0f;
    thick(2) = 20000.0f;
    const float alpha = 75.0f * kPi / 180.0f, theta = 30.0f * kPi / 180.0f;
    sith(1) = std::sin(theta);
    coth(1) = std::cos(theta);
    sithsq(1) = sith(1) * sith(1);
    cinc(1) = 1.0f / std::cos(alpha);
    factg1(1) = 0.001f / std::cos(alpha);
    // The exit path makes 180 - 75 - 30 = 75 degrees with the normal, the same as the incoming
    // beam, so both factors equal 0.001 / cos(75 deg), about 0.00386. Changing either angle breaks
    // this equality.
    factg2(1) = factg1(1);
    xdmin(1) = 20.0f;
    xnnstop(1) = 1.0f;
    eminedou(1) = 10.0f;
    z1(1, 1) = z1(1, 2) = 2;
    m1(1, 1) = m1(1, 2) = 4.0026f;
    exp_par = 0.0f;
    exp_par(1, 1) = 2.0f;
    exp_par(4, 1) = 10.0f;
    exp_par(6, 1) = 2000.0f;
    exp_par(10, 1) = 15.0f;
    scross(1) = 10.0f;
    nonrutcs_ds = 1.0f;
    sigmacalc = false;
    fsigfact_ds = true;
    erdaelem(1) = 2;
    nchcompr(1) = kChannels;
    geoname(1, 1) = "erda.geo";
    nelsfoil(1, 1) = 3;
    // Maps the foil's own numbering to the element indices: its second constituent, H, points to
    // entry 5 and not to the sample's H at 2. The fractions below follow the same order.
    const std::int32_t foil_el[3] = {3, 5, 4};
    const float foil_fr[3] = {0.4f, 0.4f, 0.2f};
    for (std::int32_t k = 1; k <= 3; ++k) {
        foil2nelstot(k, 1, 1) = foil_el[k - 1];
        cpfoil(k, 1, 1) = foil_fr[k - 1];
    }
    thfoil(1, 1) = 25000.0f;
    nslab1_max = 2000;
}

void BM_DsErdaFoil(benchmark::State& state) {
    // The library may enter this function more than once, while the shared arrays need allocating
    // and filling only once.
    static bool made = false;
    if (!made) {
        made = true;
        make_sample();
    }
    std::ostringstream quiet;
    std::ostream* previous = set_console(&quiet);
    for (auto _ : state) {
        // These inputs and the cleared spectrum are set before each call, so a pass does not
        // depend on what the previous one left in them.
        technique(1) = "rbs";
        technique(2) = "erd";
        nels1(1) = 1;
        nels2(1) = nels;
        counts = 0.0f;
        DS_ERDA_FOIL();
        benchmark::DoNotOptimize(counts(1));
        // Drops the captured console text so that it does not pile up over passes.
        quiet.str("");
    }
    set_console(previous);
}
BENCHMARK(BM_DsErdaFoil)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
