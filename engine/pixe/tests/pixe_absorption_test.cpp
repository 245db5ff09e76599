/*
 * Checks compound_attenuation, line_transmission and filter_transmission_table, mostly against
 * values worked out in the test itself. The attenuation tests put one element's power-law record
 * into an otherwise empty table, change an edge or a coefficient, and compare with an
 * interpolation done by hand. The transmission tests use the shipped data and compute their
 * expected values from compound_attenuation, so an error in the attenuation shows in the first
 * group and not in the second.
 */
#include "engine/pixe/pixe_absorption.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/pixe/tests/pixe_model_fixture.hpp"

namespace qvr::pixetest {
namespace {

// Straight line in log m against log e through two points, so any power law is reproduced exactly:
// through (1, 8) and (2, 1) the slope is -3, and x = 1.414 gives 2.83. All arguments must be
// positive and e1 must differ from e2.
double loglog(double e1, double m1, double e2, double m2, double x) {
    return std::exp(std::log(m1) + std::log(m2 / m1) * std::log(x / e1) / std::log(e2 / e1));
}

// Slot 0 of a record holds Z and picks the row, so the record must have it filled in. 93 rows let
// Z up to 92 index directly.
std::vector<AbsorptionRecord> table_with(const AbsorptionRecord& r) {
    std::vector<AbsorptionRecord> t(93);
    t[static_cast<std::size_t>(r[0])] = r;
    return t;
}

TEST(PixeAttenuation, PowerLawBetweenGridPointsAndGridLimits) {
    const double a = 2.5e-3;
    const AbsorptionRecord r = power_law(14, a);
    const auto t = table_with(r);
    const Compound si = compound({{14, 1.0}});
    // The energies run from the first grid point to just below the last one. Log-log interpolation
    // of a power law has no error of its own, so the tolerance covers rounding alone.
    for (const double x : {1.0, 1.1, 1.25, 3.3, 7.7, 9.99, 60.0, 124.9}) {
        const double want = a * std::pow(x, -3.0);
        EXPECT_NEAR(compound_attenuation(t, si, x), want, 1e-12 * want) << x;
    }
    // The range is half open: 1.0 keV still gives a value above, while the last grid point, 125.0,
    // already gives 0.
    for (const double x : {0.0, 0.5, 0.999, 125.0, 130.0}) {
        EXPECT_EQ(compound_attenuation(t, si, x), 0.0) << x;
    }
}

TEST(PixeAttenuation, WhichEdgesEachElementUses) {
    // An edge at 4.2 keV in one slot; at 4.3 keV it bounds the interval when it is used.
    struct Case {
        int z, slot;
        bool used;
    };
    const double a = 1.0e-3;
    // The pairs sit on both sides of the limits: slot 0 is used at Z 11 but not at 10, slot 3 at
    // 28 but not at 27, and slots 4 to 8 at 60 but not at 40 or 51.
    for (const Case c :
         {Case{10, 0, false}, Case{11, 0, true}, Case{20, 0, true}, Case{20, 1, false},
          Case{27, 3, false}, Case{28, 3, true}, Case{40, 1, true}, Case{40, 4, false},
          Case{51, 8, false}, Case{60, 4, true}, Case{60, 8, true}}) {
        AbsorptionRecord r = power_law(c.z, a);
        const double edge = 4.2;
        // Half and three times the power law at the edge make a used edge unmistakable: for 4.3
        // keV the result is about 2.6e-5 with the edge and 1.26e-5 without it.
        const double below = 0.5 * a * std::pow(edge, -3.0), above = 3.0 * a * std::pow(edge, -3.0);
        r[static_cast<std::size_t>(abs_pos::edge + c.slot)] = edge;
        r[static_cast<std::size_t>(abs_pos::edge_pair + 2 * c.slot)] = below;
        r[static_cast<std::size_t>(abs_pos::edge_pair + 2 * c.slot + 1)] = above;
        const auto t = table_with(r);
        const Compound one = compound({{c.z, 1.0}});
        // 4.0 and 4.5 keV are the grid points on either side of the edge, which replaces one of
        // them as an interval end when it is used.
        const double hi = a * std::pow(4.5, -3.0), lo = a * std::pow(4.0, -3.0);
        const double up = compound_attenuation(t, one, 4.3);
        const double down = compound_attenuation(t, one, 4.1);
        if (c.used) {
            EXPECT_NEAR(up, loglog(edge, above, 4.5, hi, 4.3), 1e-12 * up) << c.z << ' ' << c.slot;
            EXPECT_NEAR(down, loglog(4.0, lo, edge, below, 4.1), 1e-12 * down) << c.z;
        } else {
            EXPECT_NEAR(up, a * std::pow(4.3, -3.0), 1e-12 * up) << c.z << ' ' << c.slot;
        }
        // An edge exactly at the energy bounds neither side.
        EXPECT_NEAR(compound_attenuation(t, one, edge), a * std::pow(edge, -3.0), 1e-12 * up);
    }
}

TEST(PixeAttenuation, CopperAroundItsKEdge) {
    const double a = 2.0e-2, c = 8.9789;
    AbsorptionRecord r = power_law(29, a);
    // The grid has 8 and 10 keV around this edge. Interpolating straight across would give 2.7e-5
    // at 9.1 keV, where the upper side of the edge gives 1.6e-4.
    const double below = 2.9e-5, above = 2.2e-4;
    r[abs_pos::edge] = c;
    r[abs_pos::edge_pair] = below;
    r[abs_pos::edge_pair + 1] = above;
    const auto t = table_with(r);
    const Compound cu = compound({{29, 1.0}});
    const double mu8 = a * std::pow(8.0, -3.0), mu10 = a * std::pow(10.0, -3.0);
    EXPECT_NEAR(compound_attenuation(t, cu, 8.9), loglog(8.0, mu8, c, below, 8.9), 1e-15);
    EXPECT_NEAR(compound_attenuation(t, cu, 9.1), loglog(c, above, 10.0, mu10, 9.1), 1e-15);
}

TEST(PixeAttenuation, ZeroCoefficientInterpolatesLinearly) {
    AbsorptionRecord r = power_law(14, 1.0e-3);
    r[abs_pos::coef + 8] = 0.0;  // 4.0 keV
    const auto t = table_with(r);
    const Compound si = compound({{14, 1.0}});
    const double hi = 1.0e-3 * std::pow(4.5, -3.0);
    // The logarithm of the zero at 4.0 keV is not finite, so this interval has to be interpolated
    // linearly. 4.25 lies midway to 4.5 keV, hence half of the upper value.
    const double v = compound_attenuation(t, si, 4.25);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_NEAR(v, 0.5 * hi, 1e-15);
}

TEST(PixeAttenuation, ShippedDataAgainstTheXrayLibrary) {
    const auto& data = shipped();
    std::ifstream in(std::string(QVR_TEST_DATA_DIR) + "/xraylib_attenuation.txt");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        int z = 0;
        double e = 0.0, cs = 0.0;
        if (!(s >> z >> e >> cs)) continue;
        // The same factor, natural mass / 602214.1, that the reader applies to the stored
        // coefficients, so both sides are per atom.
        const double want = cs * atomic_masses[static_cast<std::size_t>(z)].natural / 602214.1;
        const double got = compound_attenuation(data.absorption, compound({{z, 1.0}}), e);
        EXPECT_NEAR(got, want, 0.03 * want) << "Z " << z << " at " << e << " keV";
        ++rows;
    }
    // Rows that do not parse are skipped, so without this count an empty or unreadable table would
    // pass.
    EXPECT_GT(rows, 1000);
    // A compound is the atom-weighted sum of its elements.
    const double fe_ka = data.energies[26][cell::Ka12];
    const double si = compound_attenuation(data.absorption, compound({{14, 1.0}}), fe_ka);
    const double o = compound_attenuation(data.absorption, compound({{8, 1.0}}), fe_ka);
    // The amounts 1 and 2 are divided by their sum 3, which makes the result a value per atom and
    // not per formula unit.
    EXPECT_NEAR(compound_attenuation(data.absorption, compound({{14, 1.0}, {8, 2.0}}), fe_ka),
                (si + 2.0 * o) / 3.0, 1e-12 * si);
}

// Line energies with every cell positive, 2 ... 24 keV.
LineTable all_lines() {
    // The energy follows from the cell index, cell 9 having 11 keV, so a test can rebuild it as
    // 2.0 + cell.
    LineTable e{};
    for (const int c : line_cells) e[static_cast<std::size_t>(c)] = 2.0 + c;
    return e;
}

TEST(PixeTransmission, OneFoilAndTheLineGroups) {
    const auto& data = shipped();
    struct Case {
        int z;
        bool k, l, m;
    };
    const Foil si = foil(5000.0, compound({{14, 1.0}}));
    const double f = 1.7;
    // K lines are evaluated for each of these elements, L lines from Z 31 but not at 30, M lines
    // from Z 50 but not at 49.
    for (const Case c :
         {Case{20, true, false, false}, Case{30, true, false, false}, Case{31, true, true, false},
          Case{49, true, true, false}, Case{50, true, true, true}, Case{92, true, true, true}}) {
        std::vector<LineTable> energies(93);
        energies[static_cast<std::size_t>(c.z)] = all_lines();
        LineTable out;
        // No transmission is negative, so a cell still at -1 was never written.
        out.fill(-1.0);
        line_transmission(energies, data.absorption, c.z, si, f, nullptr, out);
        for (int cell = 0; cell < 24; ++cell) {
            // The 24 cells form six rows of four. Column 0 and row 1 carry no line; row 0 is K,
            // rows 2 to 4 are L and row 5 is M.
            const int row = cell / 4;
            const bool line = cell % 4 != 0 && row != 1;
            const bool qualifies =
                line && ((row == 0 && c.k) || (row >= 2 && row <= 4 && c.l) || (row == 5 && c.m));
            const auto ci = static_cast<std::size_t>(cell);
            if (qualifies) {
                const double mu = compound_attenuation(data.absorption, si.compound, 2.0 + cell);
                EXPECT_NEAR(out[ci], std::exp(-mu * 5000.0 * f), 1e-14) << c.z << ' ' << cell;
                EXPECT_LT(out[ci], 1.0);
            } else {
                EXPECT_EQ(out[ci], -1.0) << c.z << ' ' << cell;
            }
        }
    }
    // No K-alpha energy: the K group is not evaluated at all.
    std::vector<LineTable> energies(93);
    energies[26][cell::Kb1] = 7.0;
    LineTable out;
    out.fill(-1.0);
    line_transmission(energies, data.absorption, 26, si, 1.0, nullptr, out);
    EXPECT_EQ(out[cell::Kb1], -1.0);
}

TEST(PixeTransmission, FilterTable) {
    const auto& data = shipped();
    std::vector<std::int32_t> present(93, 0);
    present[26] = present[79] = 1;
    FilterRecord none;
    filter_transmission_table(92, data.energies, data.absorption, present, none);
    ASSERT_EQ(none.nTrans, 93);
    for (const int z : {26, 79}) {
        for (int cell = 0; cell < 24; ++cell) {
            const bool line = cell % 4 != 0 && cell / 4 != 1;
            EXPECT_EQ(none.Trans[static_cast<std::size_t>(z)][static_cast<std::size_t>(cell)],
                      line ? 1.0 : 0.0);
        }
    }
    for (const double v : none.Trans[27]) EXPECT_EQ(v, 0.0);  // not present

    const Compound kapton = compound({{6, 22.0}, {1, 10.0}, {7, 2.0}, {8, 5.0}});
    FilterRecord two, one;
    // Transmissions multiply and exponents add, so foils of 3e4 and 5e4 must act like one of 8e4
    // of the same compound.
    two.foils = {foil(3.0e4, kapton), foil(5.0e4, kapton)};
    one.foils = {foil(8.0e4, kapton)};
    filter_transmission_table(92, data.energies, data.absorption, present, two);
    filter_transmission_table(92, data.energies, data.absorption, present, one);
    for (const int z : {26, 79}) {
        for (const int c : line_cells) {
            const double a = two.Trans[static_cast<std::size_t>(z)][static_cast<std::size_t>(c)];
            const double b = one.Trans[static_cast<std::size_t>(z)][static_cast<std::size_t>(c)];
            EXPECT_NEAR(a, b, 1e-12 * b) << z << ' ' << c;
        }
    }
    // Two tables full of 0 or 1 would also agree with each other; these bounds show that the foil
    // really absorbs.
    EXPECT_LT(one.Trans[26][cell::Ka12], 1.0);
    EXPECT_GT(one.Trans[26][cell::Ka12], 0.0);
}

}  // namespace
}  // namespace qvr::pixetest
