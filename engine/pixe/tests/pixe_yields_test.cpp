// The layer integral against closed forms, the count conversion rules and the whole entry on
// the shipped data bases.

#include "engine/pixe/pixe_yields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/pixe/pixe_absorption.hpp"
#include "engine/pixe/pixe_cross_sections.hpp"
#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/pixe_main.hpp"
#include "engine/pixe/pixe_slicing.hpp"
#include "engine/pixe/tests/pixe_model_fixture.hpp"

namespace qvr::pixetest {
namespace {

using namespace qvr::pixe;

// yieldToCounts multiplies the yield by the fraction, the efficiency and N, and lets a line group
// through by atomic number. The cases sit around the limits: L is off at 26 and on at 30, M is off
// at 48 and on at 49, K is off at 10 and 93.
TEST(PixeYieldCounts, ProjectileFactorAndLineGroups) {
    PixeSetup s = proton_setup(2000, 45);
    s.livetime = 0.9;
    s.charge = 2.0;
    s.solid_angle_frac = 1e-3;
    // 1.60217646e-13 is the elementary charge in microcoulombs, so charge is in microcoulombs too;
    // N is about 1.12e10.
    const double N = 0.9 * 2.0 * 1e-3 / 1.60217646e-13;
    LineTable eff{}, y{};
    eff.fill(0.5);
    y.fill(1e-8);
    struct Case {
        int z;
        bool k, l, m;
    };
    for (const Case c :
         {Case{10, false, false, false}, Case{26, true, false, false}, Case{30, true, true, false},
          Case{49, true, true, true}, Case{48, true, true, false}, Case{93, false, true, true}}) {
        LineTable counts{}, total{};
        // total starts at 1 to show that it is added to: it ends at 1 + 14.04 for an open group,
        // from 0.25 * N * 0.5 * 1e-8, and stays at 1 for a closed one.
        total.fill(1.0);
        yieldToCounts(s, c.z, 0.25, eff, y, counts, total);
        const double want = 0.25 * N * 0.5 * 1e-8;
        const auto check = [&](int cell, bool on) {
            const auto ci = static_cast<std::size_t>(cell);
            EXPECT_NEAR(counts[ci], on ? want : 0.0, 1e-12 * want) << c.z << ' ' << cell;
            EXPECT_NEAR(total[ci], 1.0 + (on ? want : 0.0), 1e-12 * want) << c.z << ' ' << cell;
        };
        check(cell::Ka12, c.k);
        check(cell::La12, c.l);
        check(cell::Lb3, c.l);
        check(cell::Mg, c.m);
    }
    // Charge state 2 halves the counts.
    LineTable c1{}, c2{}, t{};
    yieldToCounts(s, 26, 1.0, eff, y, c1, t);
    // The collected charge is divided by the charge per ion, so doubly charged ions are half as
    // many for the same charge.
    s.ion_charge = 2.0;
    yieldToCounts(s, 26, 1.0, eff, y, c2, t);
    EXPECT_NEAR(c2[cell::Ka12], 0.5 * c1[cell::Ka12], 1e-12 * c1[cell::Ka12]);
}

// Points of constant stopping S from E0 downwards in equal energy steps.
struct Track {
    std::vector<ESxPoint> p;
    std::vector<LineTable> sigma, T;
    // Constant stopping makes depth linear in k: with de = 10 and S = 0.05 the points lie 200
    // apart. The transmission follows from mu along the same depth, so the integrals below have
    // closed forms. Panels are made of two ends and a middle point, so np has to be odd.
    Track(int np, double e0, double de, double S, double sig, double mu) {
        for (int k = 0; k < np; ++k) {
            ESxPoint q;
            q.E = e0 - k * de;
            q.S = S;
            q.x = k * de / S;
            p.push_back(q);
            LineTable s{}, t{};
            s[cell::Ka12] = sig;
            t[cell::Ka12] = std::exp(-mu * q.x);
            sigma.push_back(s);
            T.push_back(t);
        }
    }
};

TEST(PixeYieldIntegral, ClosedForms) {
    LineTable mu{}, upper{};
    // A line with coefficient 0 is skipped, so mu is set here even where the track's own
    // transmissions are 1.
    mu[cell::Ka12] = 1e-3;
    upper.fill(0.5);
    // No attenuation to speak of: yield = upper * sigma * depth.
    {
        Track t(5, 2000, 10, 0.05, 1e-8, 0.0);
        LineTable y{}, sec{}, md{};
        // sec starts at 3 and ends at 0: it is reset even when no secondary yield is computed.
        sec.fill(3.0);
        // The 0 after the number of points is the switch for secondary fluorescence, the 1 the
        // switch for the mean depth, and 100 the front depth of the layer.
        integrateLayer(26, mu, t.p.data(), t.sigma.data(), t.T.data(), upper, 5, 0, 1, 100.0, 1.0,
                       y, sec, md);
        // Depth is 40 / 0.05 = 800, which makes the yield 0.5 * 1e-8 * 800 = 4e-6 and the mean
        // depth 100 + 400 = 500.
        const double depth = 40.0 / 0.05;
        EXPECT_NEAR(y[cell::Ka12], 0.5 * 1e-8 * depth, 1e-12 * y[cell::Ka12]);
        EXPECT_EQ(sec[cell::Ka12], 0.0);
        // Mean depth: front depth plus half the thickness.
        EXPECT_NEAR(md[cell::Ka12] / (100.0 + depth / 2), 1.0, 1e-9);
    }
    // Exponential escape: the Simpson sum of sigma exp(-mu x) dx over the layer.
    {
        const double m = 5e-4;  // mu X = 4, a tenth per point
        Track t(41, 2000, 10, 0.05, 1e-8, m);
        LineTable mu2{};
        mu2[cell::Ka12] = m;
        LineTable y{}, sec{}, md{};
        md.fill(7.0);
        integrateLayer(26, mu2, t.p.data(), t.sigma.data(), t.T.data(), upper, 41, 0, 0, 0.0, 1.0,
                       y, sec, md);
        const double X = 400.0 / 0.05;
        EXPECT_NEAR(y[cell::Ka12] / (0.5 * 1e-8 * (1 - std::exp(-m * X)) / m), 1.0, 1e-4);
        EXPECT_EQ(md[cell::Ka12], 7.0);  // left as it was
    }
    // A line without attenuation coefficient or behind a nearly opaque middle point adds nothing.
    {
        Track t(3, 2000, 10, 0.05, 1e-8, 0.0);
        LineTable none{}, y{}, sec{}, md{};
        integrateLayer(26, none, t.p.data(), t.sigma.data(), t.T.data(), upper, 3, 0, 0, 0, 1, y,
                       sec, md);
        EXPECT_EQ(y[cell::Ka12], 0.0);
        // The limit applies to the middle of the three points: 1e-5 still counts as opaque, 2e-5
        // does not.
        t.T[1][cell::Ka12] = 1e-5;
        integrateLayer(26, mu, t.p.data(), t.sigma.data(), t.T.data(), upper, 3, 0, 0, 0, 1, y, sec,
                       md);
        EXPECT_EQ(y[cell::Ka12], 0.0);
        t.T[1][cell::Ka12] = 2e-5;
        integrateLayer(26, mu, t.p.data(), t.sigma.data(), t.T.data(), upper, 3, 0, 0, 0, 1, y, sec,
                       md);
        EXPECT_GT(y[cell::Ka12], 0.0);
    }
    Track t(3, 2000, 10, 0.05, 1e-8, 0.0);
    LineTable y{}, sec{}, md{};
    // The switch for secondary fluorescence stops the calculation instead of returning a yield
    // that lacks it.
    EXPECT_EQ(stop_text([&] {
                  integrateLayer(26, mu, t.p.data(), t.sigma.data(), t.T.data(), upper, 3, 1, 0, 0,
                                 1, y, sec, md);
              }),
              " Error: Secondary Fluorescence not implemented yet");
}

// Two hand-made layers of iron: the transmissions of the filter and of the layers above
// multiply each layer's integral and never remove a panel, a layer's own whole-layer
// transmission is not applied to itself, and YieldArray holds the sum of the layers.
TEST(PixeYieldLayers, UpperTransmissionsOnlyScale) {
    const PixeSetup s = proton_setup(2000, 45);
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    const Foil iron = foil(200.0, compound({{26, 1.0}}));
    std::vector<LineTable> eff(27);
    eff[26].fill(1.0);
    // The records are filled by hand, without build_layer_records, so that the transmissions can
    // be chosen freely. simulateLayerYields takes the points from them and works out the cross
    // sections itself, which is why the track's own sigma can be 0.
    const auto make_layers = [&](double t1, double t2) {
        std::vector<LayerCalc> lyr(3);
        for (std::size_t l = 1; l <= 2; ++l) {
            LayerCalc& r = lyr[l];
            r.nelem = 1;
            r.TrcAtnum = {26};
            r.TrcUse = {1};
            r.NeedSFC = {0};
            r.ResYldArray.assign(1, ResYield{});
            r.SecResArray.assign(1, SecondaryResult{});
            r.SecResArray[0].attenuation[cell::Ka12] = 1e-4;
            r.Trans.assign(27, LineTable{});
            r.Trans[26][cell::Ka12] = l == 1 ? t1 : t2;
            // Layer 1 runs from 2000 to 1960 keV over a depth of 40 / 0.05 = 800, so layer 2
            // starts at 1960 keV with front depth 800.
            const Track t(5, 2000.0 - 40.0 * static_cast<double>(l - 1), 10, 0.05, 0.0, 0.0);
            r.ESxArray = t.p;
            r.nESx = 5;
            r.front_depth = 800.0 * static_cast<double>(l - 1);
            // The record keeps a pointer, so iron has to live as long as the layers.
            r.layer = &iron;
        }
        return lyr;
    };
    const auto run = [&](double filter_t, std::vector<LayerCalc>& lyr) {
        FilterRecord f;
        f.Trans.assign(27, LineTable{});
        f.Trans[26][cell::Ka12] = filter_t;
        std::vector<LineTable> total(27);
        simulateLayerYields(s, shipped().absorption, fck, eff, 2, f, lyr, total);
        return total[26][cell::Ka12];
    };
    std::vector<LayerCalc> plain = make_layers(1.0, 1.0);
    const double sum_plain = run(1.0, plain);
    const double one = plain[1].ResYldArray[0].yields[cell::Ka12];
    const double two = plain[2].ResYldArray[0].yields[cell::Ka12];
    ASSERT_GT(one, 0.0);
    ASSERT_GT(two, 0.0);
    EXPECT_NEAR(sum_plain, one + two, 1e-15 * sum_plain);
    struct Case {
        double filter, t1, t2;
    };
    // Products far below the panel threshold of 1e-5 still count in full.
    for (const Case c : {Case{0.5, 0.3, 0.7}, Case{1e-7, 0.3, 0.7}, Case{1e-3, 1e-6, 0.01}}) {
        std::vector<LayerCalc> lyr = make_layers(c.t1, c.t2);
        const double sum = run(c.filter, lyr);
        const double y1 = lyr[1].ResYldArray[0].yields[cell::Ka12];
        const double y2 = lyr[2].ResYldArray[0].yields[cell::Ka12];
        // Layer 1 is weakened by the filter alone, layer 2 by the filter and t1; t2 appears in
        // neither. With a filter of 1e-3 and t1 of 1e-6 the second factor is 1e-9.
        EXPECT_NEAR(y1 / (c.filter * one), 1.0, 1e-12) << c.filter << ' ' << c.t1;
        EXPECT_NEAR(y2 / (c.filter * c.t1 * two), 1.0, 1e-12) << c.filter << ' ' << c.t1;
        EXPECT_NEAR(sum, y1 + y2, 1e-15 * sum);
    }
}

// With the mean-depth switch on and normal incidence, the yield-weighted depth of a thin iron
// layer under silicon is the silicon thickness plus half the iron thickness; with it off the
// tables keep what the layer records started with.
TEST(PixeYieldLayers, MeanDepthOfAThinLayer) {
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    std::vector<std::int32_t> present(27, 0);
    present[14] = present[26] = 1;
    std::vector<LineTable> eff(27);
    eff[26].fill(1.0);
    // An iron layer of 2 is thin enough for an even weight over its depth, so the mean lies at si
    // + 1: 301 and 2001.
    for (const double si : {300.0, 2000.0}) {
        for (const std::int32_t on : {1, 0}) {
            PixeSetup s = proton_setup(2000, 45);
            s.max_z = 26;
            s.allow_xeq_calc = on;
            std::vector<StoppingTable> stopping;
            build_stopping_tables(engine_dir(), s, 26, present, 2.0 * s.ion_a, stopping);
            const std::vector<Foil> mat = {foil(si, compound({{14, 1.0}})),
                                           foil(2.0, compound({{26, 1.0}}))};
            std::vector<LayerCalc> lyr;
            const std::int32_t reached = build_layer_records(
                s, mat, shipped().energies, shipped().absorption, stopping, present, 2, lyr);
            ASSERT_EQ(reached, 2);
            std::vector<LineTable> total(27);
            // An empty FilterRecord stands for no filter; the line is not suppressed for want of a
            // transmission table.
            simulateLayerYields(s, shipped().absorption, fck, eff, reached, FilterRecord{}, lyr,
                                total);
            const double depth = lyr[2].SecResArray[0].mean_depth[cell::Ka12];
            ASSERT_GT(total[26][cell::Ka12], 0.0);
            if (on != 0) {
                EXPECT_NEAR(depth / (si + 1.0), 1.0, 1e-3) << si;
            } else {
                EXPECT_EQ(depth, 0.0) << si;
            }
        }
    }
}

class PixeEntry : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        // The state behind pixe_entry outlives a test, so mode -1 clears it before and after;
        // otherwise a test could run on the tables of the one before. The base SetUp comes first
        // because write() needs its directory.
        pixe_entry(b.block, -1);
        calib = write("det.cal", flat_calibration);
    }
    void TearDown() override {
        pixe_entry(b.block, -1);
        ScratchDir::TearDown();
    }
    // One layer per entry of `layers`, each a list of amounts over the elements `zs`.
    PixeBlock& block(const PixeSetup& s, const std::vector<int>& zs,
                     const std::vector<std::vector<float>>& layers,
                     const std::vector<float>& thick) {
        // The block reads these vectors and results in place: tests change b.z or b.thickfilter
        // afterwards and the next pixe_entry call sees it. So results must keep its size while the
        // block is in use, and a second call of block() overwrites the first sample.
        b.z.assign(zs.begin(), zs.end());
        b.m.clear();
        for (int z : zs)
            b.m.push_back(static_cast<float>(atomic_masses[static_cast<std::size_t>(z)].natural));
        b.amnt.clear();
        for (const auto& l : layers) b.amnt.insert(b.amnt.end(), l.begin(), l.end());
        b.thick = thick;
        PixeBlock& k = b.make();
        name_shipped_files(k, calib);
        k.setup = s;
        results.assign(zs.size(), PixeRecord{});
        k.nresults = static_cast<std::int32_t>(zs.size());
        k.results = results.data();
        // A new sample asks for the filter to be read again; tests that want the held one clear
        // this.
        k.update_filter = 1;
        return k;
    }
    BlockBuilder b;
    std::vector<PixeRecord> results;
    std::string calib;
};

TEST_F(PixeEntry, ThinLayerCountsAreCrossSectionTimesThickness) {
    const PixeSetup s = proton_setup(2000, 45);
    // At thickness 1 the energy loss and the absorption are negligible, so counts reduce to N *
    // sigma * thickness. Mode 0 loads the data bases and tables, mode 1 computes.
    PixeBlock& k = block(s, {26}, {{1.0f}}, {1.0f});
    pixe_entry(k, 0);
    pixe_entry(k, 1);
    LineTable sig{};
    double m2 = 0.0;
    Z2mass(26, m2, 'n');
    const std::vector<AbsorptionRecord>& abs = shipped().absorption;
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    lineProdSigma(abs[26], fck[26], 1, 26, m2, 2000, sig);
    // No efficiency appears here, since the flat calibration leaves the counts as they are.
    const double N = 1.0 * 1.0 * 1e-3 / 1.60217646e-13;
    EXPECT_EQ(results[0].atomic_number(), 26);
    for (int c : {cell::Ka12, cell::Kb1}) {
        EXPECT_NEAR(results[0].line(c) / (N * sig[static_cast<std::size_t>(c)] * 1.0), 1.0, 1e-3)
            << c;
    }
    // Charge state 2 halves them.
    const double ka = results[0].line(cell::Ka12);
    // The charge state is read in mode 1, so it may change without a new mode 0.
    k.setup.ion_charge = 2.0;
    pixe_entry(k, 1);
    EXPECT_NEAR(results[0].line(cell::Ka12), 0.5 * ka, 1e-12 * ka);
}

TEST_F(PixeEntry, LifeCycle) {
    const PixeSetup s = proton_setup(3000, 45);
    PixeBlock& k =
        block(s, {6, 26, 79}, {{0.5f, 0.3f, 0.2f}, {0.0f, 1.0f, 0.0f}}, {500.0f, 2000.0f});
    // The state is -1 when cleared, 0 after loading and 1 after a calculation; mode 1 is refused
    // at -1.
    const std::string uninit = " ERROR: CPIXEMAIN: CPIXEMAIN was not initialized.";
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 1); }), uninit);
    pixe_entry(k, 0);
    EXPECT_EQ(pixe_state(), 0);
    k.update_filter = 0;
    pixe_entry(k, 1);
    EXPECT_EQ(pixe_state(), 1);
    // A copy is needed since the next call writes into results. Equality to the last bit shows
    // that counts are replaced, not added up, from one call to the next.
    const std::vector<PixeRecord> first = results;
    pixe_entry(k, 1);
    EXPECT_EQ(results, first);
    // Carbon yields nothing but gets its record.
    EXPECT_EQ(results[0].atomic_number(), 6);
    for (int c = 0; c < 24; ++c) EXPECT_EQ(results[0].line(c), 0.0);
    EXPECT_GT(results[1].line(cell::Ka12), 0.0);
    EXPECT_GT(results[2].line(cell::La12), 0.0);
    EXPECT_GT(results[2].line(cell::Ma), 0.0);
    // A second mode 0 rebuilds the tables and gives the same result.
    pixe_entry(k, 0);
    pixe_entry(k, 1);
    EXPECT_EQ(results, first);
    // An element that was absent at mode 0.
    b.z[0] = 29;
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 1); }),
              "ERROR: CPIXEMAIN: element Z=29 was not present at initialisation");
    // One above the largest atomic number of the set-up.
    b.z[0] = 82;
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 1); }),
              "ERROR: CPIXEMAIN: element Z=82 was not present at initialisation");
    b.z[0] = 6;
    pixe_entry(k, -1);
    EXPECT_EQ(pixe_state(), -1);
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 1); }), uninit);
}

TEST_F(PixeEntry, SameElementInTwoLayersIsSummed) {
    const PixeSetup s = proton_setup(2000, 45);
    // Iron is 1 of 1 in the first layer and 1 of 2 in the second, so without energy loss the ratio
    // would be 1.5.
    PixeBlock& k = block(s, {26, 14}, {{1.0f, 0.0f}, {1.0f, 1.0f}}, {10.0f, 10.0f});
    pixe_entry(k, 0);
    pixe_entry(k, 1);
    const double two = results[0].line(cell::Ka12);
    // The same builder and results are reused, so the two-layer count has to be read before this
    // call.
    PixeBlock& k1 = block(s, {26, 14}, {{1.0f, 0.0f}}, {10.0f});
    pixe_entry(k1, 0);
    pixe_entry(k1, 1);
    const double one = results[0].line(cell::Ka12);
    // The second layer holds half the iron at slightly lower energy: between 1.4 and 1.5 times.
    EXPECT_GT(two, 1.4 * one);
    EXPECT_LT(two, 1.5 * one);
}

// The thick-target yield N * integral of sigma(E) T(E) / S(E) dE from the final energy to E0,
// T from the depth x(E) = integral of dE'/S, in 1e5 midpoint steps.
double thick_target_counts(const PixeSetup& s, int z, int c) {
    std::vector<std::int32_t> present(93, 0);
    present[static_cast<std::size_t>(z)] = 1;
    std::vector<StoppingTable> tables;
    build_stopping_tables(engine_dir(), s, 92, present, 2.0 * s.ion_a, tables);
    const Compound comp = compound({{z, 1.0}});
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    const auto zi = static_cast<std::size_t>(z);
    const double mu = compound_attenuation(shipped().absorption, comp,
                                           shipped().energies[zi][static_cast<std::size_t>(c)]);
    double m2 = 0.0;
    Z2mass(z, m2, 'n');
    const int steps = 100000;
    const double dE = (s.kev - s.energy_bound) / steps;
    double x = 0.0, sum = 0.0;
    LineTable sig{};
    for (int i = 0; i < steps; ++i) {
        const double E = s.kev - (i + 0.5) * dE;
        const double S = compound_stopping(comp, tables, E);
        // Stopping, cross section and depth are taken at the middle of the step. x itself moves on
        // after the sum, or the transmission would be taken a whole step too deep.
        const double xm = x + 0.5 * dE / S;
        lineProdSigma(shipped().absorption[zi], fck[zi], s.ion_z, z, m2, E, sig);
        // x is a path along the beam, and cos_ratio turns it into the path out.
        sum += sig[static_cast<std::size_t>(c)] * std::exp(-mu * xm * s.cos_ratio) / S * dE;
        x += dE / S;
    }
    return s.livetime * s.charge * s.solid_angle_frac / (s.ion_charge * 1.60217646e-13) * sum;
}

TEST_F(PixeEntry, ThickTargetsAgainstDirectIntegration) {
    struct Case {
        int z;
        double kev;
        int c;
    };
    for (const Case k :
         {Case{26, 2000, cell::Ka12}, Case{79, 3000, cell::La12}, Case{79, 3000, cell::Ma}}) {
        const PixeSetup s = proton_setup(k.kev, 45);
        // 1e7 is far beyond the range, so the ion slows to the final energy inside the layer and
        // the result does not depend on the thickness.
        PixeBlock& blk = block(s, {k.z}, {{1.0f}}, {1e7f});
        pixe_entry(blk, 0);
        pixe_entry(blk, 1);
        const double want = thick_target_counts(s, k.z, k.c);
        EXPECT_NEAR(results[0].line(k.c) / want, 1.0, 2e-3) << k.z << ' ' << k.c;
    }
}

TEST_F(PixeEntry, LineGroupsCountedByAtomicNumber) {
    const PixeSetup s = proton_setup(3000, 45);
    PixeBlock& k = block(s, {30, 49}, {{1.0f, 1.0f}}, {100.0f});
    pixe_entry(k, 0);
    pixe_entry(k, 1);
    EXPECT_GT(results[0].line(cell::Ka12), 0.0);
    // yieldToCounts lets L lines through at 30 and M lines at 49, so these zeros come from the
    // yields, before the conversion to counts.
    for (int c : {cell::La12, cell::Lb1, cell::Ma}) EXPECT_EQ(results[0].line(c), 0.0) << c;
    EXPECT_GT(results[1].line(cell::La12), 0.0);
    for (int c : {cell::Ma, cell::Mb, cell::Mg}) EXPECT_EQ(results[1].line(c), 0.0) << c;
}

TEST_F(PixeEntry, HeldFilterUnlessTheBlockAsksForANewOne) {
    const PixeSetup s = proton_setup(2000, 45);
    PixeBlock& k = block(s, {26}, {{1.0f}}, {100.0f});
    b.nelsfilter = {1};
    b.stride = 1;
    b.zfilter = {13};
    b.mfilter = {26.98f};
    b.amntfilter = {1.0f};
    b.thickfilter = {1e5f};
    // make() is called again so that the block takes up the filter vectors filled since block().
    b.make();
    pixe_entry(k, 0);
    // The filter built in mode 0 is in force here, as the last check of this test shows by getting
    // more counts without it.
    k.update_filter = 0;
    pixe_entry(k, 1);
    const double held = results[0].line(cell::Ka12);
    // The block now holds ten times the thickness, but with update_filter at 0 the held filter
    // stays in use and the count is the same to the last bit.
    b.thickfilter[0] = 1e6f;
    pixe_entry(k, 1);
    EXPECT_EQ(results[0].line(cell::Ka12), held);
    k.update_filter = 1;
    pixe_entry(k, 1);
    EXPECT_LT(results[0].line(cell::Ka12), held);
    // Without any filter the line is stronger still.
    b.thickfilter[0] = 0.0f;
    pixe_entry(k, 1);
    EXPECT_GT(results[0].line(cell::Ka12), held);
}

// The detector filter of two foils multiplies every line by its transmission, exp(-sum of
// thickness times coefficient) at the line's energy, also where that is far below 1e-5.
TEST_F(PixeEntry, FilterOnlyScalesTheLines) {
    const PixeSetup s = proton_setup(3000, 45);
    PixeBlock& k = block(s, {26, 79}, {{1.0f, 1.0f}}, {200.0f});
    pixe_entry(k, 0);
    pixe_entry(k, 1);
    // The unfiltered counts are the reference, so the filter vectors must still be empty in this
    // run.
    const std::vector<PixeRecord> bare = results;
    const Compound al = compound({{13, 1.0}});
    const Compound co2 = compound({{6, 1.0}, {8, 2.0}});
    struct Case {
        const char* what;
        float al, co2;
        bool fe_k_below_threshold;
    };
    for (const Case c :
         {Case{"thin foils", 2e4f, 5e4f, false}, Case{"iron K nearly stopped", 5e6f, 1e5f, true}}) {
        SCOPED_TRACE(c.what);
        b.nelsfilter = {1, 2};
        b.stride = 2;
        // With stride 2 the aluminium row has one padding slot; carbon and oxygen start at index
        // 2.
        b.zfilter = {13, 0, 6, 8};
        b.mfilter = {26.98f, 0.0f, 12.011f, 15.999f};
        b.amntfilter = {1.0f, 0.0f, 1.0f, 2.0f};
        b.thickfilter = {c.al, c.co2};
        b.make();
        k.update_filter = 1;
        pixe_entry(k, 1);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto z = static_cast<std::size_t>(results[i].atomic_number());
            for (const int cc : line_cells) {
                const double E = shipped().energies[z][static_cast<std::size_t>(cc)];
                const double T =
                    std::exp(-c.al * compound_attenuation(shipped().absorption, al, E) -
                             c.co2 * compound_attenuation(shipped().absorption, co2, E));
                // Confirms that the second case does fall below the threshold of 1e-5 while the
                // first does not, so both sides of it are covered; the line keeps its counts
                // either way.
                if (z == 26 && cc == cell::Ka12) {
                    EXPECT_EQ(T < 1e-5, c.fe_k_below_threshold) << T;
                    EXPECT_GT(results[i].line(cc), 0.0);
                }
                const double want = bare[i].line(cc) * T;
                // 1e-300 keeps the tolerance above 0 for lines whose expected count is 0.
                EXPECT_NEAR(results[i].line(cc), want, 1e-9 * want + 1e-300) << z << ' ' << cc;
            }
        }
    }
}

TEST_F(PixeEntry, ModeZeroStopsOnALineFileWithoutItsMaximum) {
    PixeBlock& k = block(proton_setup(2000, 45), {26}, {{1.0f}}, {100.0f});
    const std::string bad = write("xener.dat", "DATA\n26 Fe 6.4\n");
    std::snprintf(k.xenerdb, PixeBlock::text_len, "%s", bad.c_str());
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 0); }), "ERROR: 'MAXZ' not found in '" + bad + "'");
    // The failed load leaves nothing usable behind, even after an earlier good one.
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 1); }),
              " ERROR: CPIXEMAIN: CPIXEMAIN was not initialized.");
    std::snprintf(k.xenerdb, PixeBlock::text_len, "%s", (engine_dir() + "xenerdb.dat").c_str());
    pixe_entry(k, 0);
    std::snprintf(k.xenerdb, PixeBlock::text_len, "%s", bad.c_str());
    EXPECT_NE(stop_text([&] { pixe_entry(k, 0); }), "<no stop>");
    EXPECT_EQ(stop_text([&] { pixe_entry(k, 1); }),
              " ERROR: CPIXEMAIN: CPIXEMAIN was not initialized.");
}

TEST(PixeEntryDeathTest, StandAloneNotInitialised) {
    // set_standalone(true) makes an error print its text and end the process with code 1, so the
    // body runs in a child process, which also keeps the switch from the other tests. The
    // threadsafe style starts that child by running the test program afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            set_standalone(true);
            PixeBlock blk;
            pixe_entry(blk, -1);
            pixe_entry(blk, 1);
        },
        ::testing::ExitedWithCode(1), "\n ERROR: CPIXEMAIN: CPIXEMAIN was not initialized\\.\n");
}

}  // namespace
}  // namespace qvr::pixetest
