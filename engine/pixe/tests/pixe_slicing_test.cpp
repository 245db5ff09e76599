/*
 * Checks how slice_layer cuts a layer into points of energy, stopping and depth. beam() and
 * tables_for() make the set-up and the stopping tables; slice() puts the entrance energy into a
 * new record, since slice_layer starts from it, and returns the filled record. The points are then
 * held against hand arithmetic, an independent path integral, invariants of the list, and runs
 * that differ only in absorption. The last test checks compound_stopping, which supplies the
 * stopping values, on small tables made by hand.
 */
#include "engine/pixe/pixe_slicing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/pixe/pixe_stopping.hpp"
#include "engine/pixe/tests/pixe_model_fixture.hpp"

namespace qvr::pixetest {
namespace {

// The final energy is a tenth of the beam energy but at most 100 keV: 90 keV gives 9, 2000 keV
// gives 100. cos_ratio turns a path along the beam into the path out to the detector.
PixeSetup beam(int z, int a, double mass, double kev) {
    PixeSetup s;
    s.ion_z = z;
    s.ion_a = a;
    s.iso_mass = mass;
    s.kev = kev;
    s.energy_bound = std::min(0.1 * kev, 100.0);
    s.cos_inc = std::cos(20.0 * M_PI / 180.0);
    s.cos_exit = std::cos(40.0 * M_PI / 180.0);
    s.cos_ratio = s.cos_inc / s.cos_exit;
    return s;
}

// The flags cover atomic numbers 0 to 92. An element not named in zs gets an empty table, so zs
// has to hold what the foil contains.
std::vector<StoppingTable> tables_for(const PixeSetup& s, std::initializer_list<int> zs) {
    std::vector<std::int32_t> present(93, 0);
    for (const int z : zs) present[static_cast<std::size_t>(z)] = 1;
    std::vector<StoppingTable> t;
    build_stopping_tables(engine_dir(), s, 92, present, 2.0 * s.ion_a, t);
    return t;
}

LayerCalc slice(const PixeSetup& s, const Foil& f, const std::vector<StoppingTable>& t,
                double mu_max, double e_in) {
    LayerCalc r;
    r.entrance_energy = e_in;
    slice_layer(s, f, t, mu_max, r);
    return r;
}

TEST(PixeSlicing, ThinLayerIsOneOvershootingInterval) {
    // Deep in a sample for a 20 MeV beam the stopping test is loose (weighted by E_in / E0).
    const PixeSetup s = beam(2, 4, 4.0026, 20000.0);
    const auto t = tables_for(s, {14});
    const Foil si = foil(10.0, compound({{14, 1.0}}));
    const double e_in = 2000.0;
    const LayerCalc r = slice(s, si, t, 0.0, e_in);
    const double T = 10.0 / s.cos_inc;
    ASSERT_EQ(r.nESx, 3);
    EXPECT_EQ(r.ESxArray[2].x, T);
    EXPECT_EQ(r.eff_thickness, T);
    const double s_in = compound_stopping(si.compound, t, e_in);
    // The first trial interval ends at 90 % of the entrance energy. It reaches beyond so thin a
    // layer, so it is cut to the path T = 10.64, and the energy loss is T times the mean stopping
    // of the trial's two ends.
    const double s_b = compound_stopping(si.compound, t, 0.9 * e_in);
    EXPECT_EQ(r.ESxArray[0].E, e_in);
    EXPECT_EQ(r.ESxArray[0].S, s_in);
    EXPECT_EQ(r.ESxArray[0].x, 0.0);
    EXPECT_NEAR(r.exit_energy, e_in - T * (s_in + s_b) / 2.0, 1e-9);
    // The middle point halves energy and depth alike, which makes three points for a single
    // interval.
    EXPECT_NEAR(r.ESxArray[1].E, (e_in + r.exit_energy) / 2.0, 1e-12);
    EXPECT_NEAR(r.ESxArray[1].x, T / 2.0, 1e-12);
    // Strong absorption does not refine it: the target carries depth 0.
    EXPECT_EQ(slice(s, si, t, 1.0, e_in).nESx, 3);
}

// Path length from e_lo to e_hi by Simpson's rule over the stopping computed afresh.
double range(const PixeSetup& s, int z2, double e_lo, double e_hi) {
    // Simpson's weights 1, 4, 2, ..., 4, 1 need an even n. The stopping functions give eV, hence
    // the factor 0.001 below, and e_lo has to be above 0 because the stopping at 0 is 0.
    const int n = 20000;
    const double h = (e_hi - e_lo) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double e = e_lo + i * h;
        double el = 0.0, nu = 0.0;
        electronicStopping(s.ion_z, z2, s.iso_mass, &e, 1, &el);
        nuclearStopping(s.ion_z, z2, s.iso_mass, -1.0, &e, 1, &nu);
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += w / (0.001 * (el + nu));
    }
    return sum * h / 3.0;
}

TEST(PixeSlicing, ThickLayerStopsTheIonAtTheFinalEnergy) {
    struct Case {
        int z1, a1;
        double m1, kev;
        int z2;
    };
    for (const Case c : {Case{2, 4, 4.0026, 2000.0, 14}, Case{1, 1, 1.008, 3000.0, 79}}) {
        const PixeSetup s = beam(c.z1, c.a1, c.m1, c.kev);
        const auto t = tables_for(s, {c.z2});
        const Foil thick = foil(1.0e7, compound({{c.z2, 1.0}}));
        const LayerCalc r = slice(s, thick, t, 0.0, c.kev);
        // The layer is far thicker than the ion's range, so the last point lies at the final
        // energy and eff_thickness is the path travelled, not the path through the whole layer.
        EXPECT_NEAR(r.ESxArray.back().E, s.energy_bound, 1e-9) << c.z2;
        EXPECT_NEAR(r.exit_energy, s.energy_bound, 1e-9);
        EXPECT_LT(r.eff_thickness, 1.0e7 / s.cos_inc);
        EXPECT_NEAR(r.eff_thickness, r.ESxArray.back().x, 1e-9 * r.eff_thickness);
        const double path = range(s, c.z2, s.energy_bound, c.kev);
        EXPECT_NEAR(r.eff_thickness, path, 2e-3 * path) << c.z1 << " in " << c.z2;
    }
}

TEST(PixeSlicing, PointListInvariants) {
    struct Case {
        const char* label;
        int z1, a1;
        double m1, kev, e_in, thickness, mu;
        Compound c;
    };
    const std::vector<Case> cases = {
        {"thin Si", 2, 4, 4.0026, 2000, 2000, 50, 0.0, compound({{14, 1.0}})},
        {"SiO2 with absorption", 2, 4, 4.0026, 2000, 1500, 3000, 2e-3,
         compound({{14, 1.0}, {8, 2.0}})},
        {"thick Fe", 1, 1, 1.008, 3000, 3000, 4.0e5, 5e-4, compound({{26, 1.0}})},
        {"Au stopping the ion", 1, 1, 1.008, 3000, 2500, 1.0e7, 1e-3, compound({{79, 1.0}})},
        {"Fe absorbing strongly", 2, 4, 4.0026, 2000, 2000, 2.0e4, 0.5, compound({{26, 1.0}})},
    };
    for (const Case& c : cases) {
        const PixeSetup s = beam(c.z1, c.a1, c.m1, c.kev);
        const auto t = tables_for(s, {8, 14, 26, 79});
        const Foil f = foil(c.thickness, c.c);
        const LayerCalc r = slice(s, f, t, c.mu, c.e_in);
        const auto& p = r.ESxArray;
        ASSERT_EQ(r.nESx, static_cast<std::int32_t>(p.size())) << c.label;
        // Neighbouring intervals share an end, and each interval adds a middle and an end point,
        // so n intervals give 2n + 1 points.
        EXPECT_EQ(r.nESx % 2, 1) << c.label;
        ASSERT_GE(r.nESx, 3) << c.label;
        EXPECT_EQ(r.exit_energy, p.back().E);
        for (std::size_t i = 1; i < p.size(); ++i) {
            EXPECT_LT(p[i].E, p[i - 1].E) << c.label << ' ' << i;
            EXPECT_GT(p[i].x, p[i - 1].x) << c.label << ' ' << i;
            EXPECT_LE(p[i].x, r.eff_thickness * (1 + 1e-12)) << c.label << ' ' << i;
        }
        for (std::size_t i = 1; i + 1 < p.size(); i += 2) {
            EXPECT_NEAR(p[i].E, (p[i - 1].E + p[i + 1].E) / 2.0, 1e-9 * p[i].E) << c.label;
            // The difference in stopping is weighted by the local energy over the beam energy: at
            // 1500 of 2000 keV a relative change counts as 0.75 of itself, so slices may be
            // coarser deep in the sample.
            const double rel = std::fabs(p[i - 1].S - p[i + 1].S) * (p[i - 1].E / s.kev) /
                               ((p[i - 1].S + p[i + 1].S) / 2.0);
            EXPECT_LT(rel, 0.005) << c.label << ' ' << i;
        }
    }
}

TEST(PixeSlicing, AbsorptionRefinesOnlyHalvedIntervals) {
    const PixeSetup s = beam(1, 1, 1.008, 3000.0);
    const auto t = tables_for(s, {26});
    const Foil fe = foil(4.0e5, compound({{26, 1.0}}));
    // The two runs differ only in mu_max, so the extra points come from the attenuation test.
    const auto plain = slice(s, fe, t, 0.0, 3000.0);
    const auto absorbing = slice(s, fe, t, 5e-4, 3000.0);
    EXPECT_GT(absorbing.nESx, plain.nESx);
    // The path does not depend on where the points are.
    EXPECT_NEAR(absorbing.exit_energy, plain.exit_energy, 1e-3 * plain.exit_energy);
}

TEST(PixeSlicing, HalvingStopsAtItsBound) {
    // So strong an absorption that no halving of the first interval passes the attenuation
    // test: the interval 40 halvings down is taken as it is, and the rest follows.
    const PixeSetup s = beam(1, 1, 1.008, 3000.0);
    const auto t = tables_for(s, {26});
    const Foil fe = foil(4.0e5, compound({{26, 1.0}}));
    const auto r = slice(s, fe, t, 1.0e15, 3000.0);
    ASSERT_GE(r.nESx, 3);
    EXPECT_EQ(r.nESx % 2, 1);
    // 2^-40 of the first 300 keV at about 0.01 keV per 1e15 atoms/cm2; without the bound the
    // halving would go on some 30 levels deeper.
    EXPECT_GT(r.ESxArray[2].x, 1e-9);
    // 300 keV / 2^40 is 2.7e-10 keV, or about 2.7e-8 in depth, which lies between the two bounds.
    // Such a step still changes a double near 3000, where the spacing is 4.5e-13, so the energies
    // below keep falling strictly.
    EXPECT_LT(r.ESxArray[2].x, 1e-6);
    for (std::size_t i = 1; i < r.ESxArray.size(); ++i) {
        EXPECT_LT(r.ESxArray[i].E, r.ESxArray[i - 1].E);
    }
    const auto plain = slice(s, fe, t, 0.0, 3000.0);
    EXPECT_NEAR(r.exit_energy, plain.exit_energy, 1e-3 * plain.exit_energy);
}

// Hand-made tables: S = E^2 / 1000 sampled every 10 keV up to 100 keV.
StoppingTable square_table(double scale) {
    StoppingTable t;
    t.npoints = 11;
    t.step = 10.0;
    t.emax = 100.0;
    for (int i = 0; i <= 10; ++i) {
        t.E.push_back(10.0 * i);
        t.S.push_back(scale * (10.0 * i) * (10.0 * i) / 1000.0);
    }
    for (int i = 0; i < 10; ++i) t.dSdE.push_back((t.S[i + 1] - t.S[i]) / 10.0);
    // The last slope is repeated so that dSdE has as many entries as S; it also serves for
    // energies beyond the table.
    t.dSdE.push_back(t.dSdE.back());
    return t;
}

TEST(PixeCompoundStopping, WeightedTablesHeldToTheirEnds) {
    std::vector<StoppingTable> t(15);
    t[8] = square_table(1.0);
    t[14] = square_table(3.0);
    const Compound c = compound({{14, 1.0}, {8, 3.0}});
    const double w = 0.25 * 3.0 + 0.75 * 1.0;  // the X-weighted scale
    struct Case {
        double e, per_scale;
    };
    // Between nodes the value is interpolated: 15 keV lies between 0.1 and 0.4, giving 0.25, times
    // w = 1.5. Above 100 keV the last slope, (10 - 8.1) / 10 = 0.19, carries on, so 107 keV gives
    // 11.33 before the weight.
    for (const Case k : {Case{15.0, 0.1 + 5.0 * 0.03}, Case{50.0, 2.5}, Case{100.0, 10.0},
                         Case{107.0, 10.0 + 7.0 * 0.19}, Case{130.0, 10.0 + 30.0 * 0.19}}) {
        EXPECT_NEAR(compound_stopping(c, t, k.e), w * k.per_scale, 1e-12) << k.e;
    }
    std::vector<StoppingTable> zero(15);
    zero[14] = square_table(0.0);
    zero[8] = square_table(0.0);
    EXPECT_EQ(stop_text([&] { compound_stopping(c, zero, 15.0); }),
              "ERROR: Stopping power not positive at 15 keV");
    // A layer over such tables fails instead of halving without end.
    PixeSetup s = beam(2, 4, 4.0026, 90.0);
    const Foil f = foil(10.0, c);
    LayerCalc r;
    r.entrance_energy = 90.0;
    EXPECT_EQ(stop_text([&] { slice_layer(s, f, zero, 0.0, r); }),
              "ERROR: Stopping power not positive at 90 keV");
}

}  // namespace
}  // namespace qvr::pixetest
