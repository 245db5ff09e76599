/*
 * Checks the built-in symbol, mass and grid tables and the readers of the absorption, FCK,
 * line-energy and calibration files. Most reader tests write a small file into a scratch
 * directory, read it, and look at where each number landed; the failure tests compare the whole
 * message that stop_text returns. The record builders write numbers that tell their own position,
 * so a shifted column shows as a wrong value. The last groups read the shipped data bases once per
 * suite and test the failure path itself, first with an injected allocation failure and then in
 * stand-alone mode.
 */
#include "engine/pixe/pixe_database.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/tests/pixe_fixture.hpp"

namespace qvr::pixetest {
namespace {

using namespace qvr::pixe;

TEST(PixeSymbols, LookupIsCaseBlindAndWholeEntry) {
    struct Case {
        const char* symbol;
        std::int32_t z;
    };
    // The symbol table reaches further than the mass table: Np and Mt are found here, although
    // Z2mass stops for any Z above 92.
    for (const Case c : {Case{"FE", 26}, Case{"fe", 26}, Case{"Fe", 26}, Case{"H", 1},
                         Case{"he", 2}, Case{"U", 92}, Case{"Np", 93}, Case{"MT", 109}}) {
        EXPECT_EQ(symbol_to_z(c.symbol), c.z) << c.symbol;
    }
    EXPECT_EQ(stop_text([] { symbol_to_z("Xx"); }), "ERROR: Chemical Symbol 'Xx' not known.");
    // The text "--" is entry 0 of the symbol table, yet it must be refused, because 0 is no
    // element.
    EXPECT_EQ(stop_text([] { symbol_to_z("--"); }), "ERROR: Chemical Symbol '--' not known.");
}

TEST(PixeSymbols, BuiltInTablesAgainstThePeriodicTable) {
    EXPECT_STREQ(chemical_symbols[0], "--");
    EXPECT_STREQ(chemical_symbols[14], "Si");
    EXPECT_STREQ(chemical_symbols[54], "Xe");
    EXPECT_STREQ(chemical_symbols[79], "Au");
    EXPECT_STREQ(chemical_symbols[92], "U");
    EXPECT_STREQ(chemical_symbols[109], "Mt");
    // Rows of the published mass table: A, most abundant isotope's mass, natural mass.
    struct Row {
        int z, a;
        double iso, nat;
    };
    // The fields are Z, mass number, mass of the most abundant isotope and natural mass.
    // Comparison is to the last digits, since the table holds these literals as written.
    for (const Row r :
         {Row{1, 1, 1.008, 1.008}, Row{6, 12, 12.0, 12.011}, Row{26, 56, 55.935, 55.847},
          Row{47, 107, 106.9, 107.87}, Row{79, 197, 197.0, 196.97}, Row{84, 209, 208.982, 210.0},
          Row{92, 238, 238.04, 238.03}}) {
        const AtomicMass& m = atomic_masses[static_cast<std::size_t>(r.z)];
        EXPECT_EQ(m.a, r.a) << r.z;
        EXPECT_DOUBLE_EQ(m.isotope, r.iso) << r.z;
        EXPECT_DOUBLE_EQ(m.natural, r.nat) << r.z;
    }
    // Natural masses grow with Z except at the known inversions (Ar/K, Co/Ni, Te/I, Th/Pa,
    // Po/At and the unstable ones given as mass numbers).
    int inversions = 0;
    for (int z = 2; z <= 92; ++z) {
        if (atomic_masses[static_cast<std::size_t>(z)].natural <
            atomic_masses[static_cast<std::size_t>(z - 1)].natural) {
            ++inversions;
        }
    }
    // The number of drops is limited, not their places, so a few misplaced rows would be noticed
    // by the count and a single one may not be.
    EXPECT_LE(inversions, 5);
    EXPECT_EQ(absorption_grid.front(), 1.0);
    EXPECT_EQ(absorption_grid.back(), 125.0);
    // The order must be strict: two equal grid energies would give an interval with log(e2 / e1) =
    // 0, by which the interpolation divides.
    for (std::size_t k = 1; k < absorption_grid.size(); ++k) {
        EXPECT_LT(absorption_grid[k - 1], absorption_grid[k]);
    }
}

TEST(PixeSymbols, Z2massOptionsAndLimits) {
    double mass = 0.0;
    // The return value is the mass number, and the mass comes back through the second argument.
    // Both options return 28 for Si, but 'n' gives 28.086 and 'm' 27.977.
    EXPECT_EQ(Z2mass(14, mass, 'n'), 28);
    EXPECT_DOUBLE_EQ(mass, 28.086);
    EXPECT_EQ(Z2mass(14, mass, 'm'), 28);
    EXPECT_DOUBLE_EQ(mass, 27.977);
    EXPECT_EQ(Z2mass(92, mass, 'n'), 238);
    EXPECT_DOUBLE_EQ(mass, 238.03);
    // 0 and 93 are the nearest values outside the valid range 1 to 92; a negative number must be
    // caught before it is used as an index.
    for (const int z : {0, 93, -1}) {
        EXPECT_EQ(stop_text([&] { Z2mass(z, mass, 'n'); }),
                  "ERROR: Data for Atomic number '" + std::to_string(z) + "' not available.");
    }
    EXPECT_EQ(stop_text([&] { Z2mass(14, mass, 'x'); }),
              "ERROR: Z2mass() Option argument can only be 'n' (natural) or 'm' (most "
              "abundant) ");
}

// An absorption record: every grid coefficient `coef`, edges at 1 ... 9 keV with below 2 and
// above 3.
std::string abs_record(int z, const std::string& symbol, double coef = 1.0) {
    std::ostringstream s;
    s << z << ' ' << symbol;
    // The order is fixed by the file format: all grid coefficients first, then nine groups of edge
    // energy, value below and value above.
    for (int k = 0; k < absorption_points; ++k) s << ' ' << coef;
    for (int k = 0; k < 9; ++k) s << ' ' << k + 1 << " 2 3";
    s << '\n';
    return s.str();
}

class PixeAbsorptionReader : public ScratchDir {};

TEST_F(PixeAbsorptionReader, CoefficientsBecomePerAtomAndEdgesStayInKeV) {
    // The header has free text before the first keyword, keywords in lower case and a blank before
    // one of them, and the first record has its symbol in capitals; the reader has to accept all
    // of it.
    const std::string f = write("a.abs", "comment line\nmaxz 92\n data\n" + abs_record(14, "SI") +
                                             abs_record(26, "Fe", 2.0));
    std::vector<AbsorptionRecord> t;
    read_absorption(f, 92, t);
    ASSERT_EQ(t.size(), 93u);
    EXPECT_EQ(t[14][0], 14.0);
    // A coefficient of 1.0 becomes 1.0 * 28.086 / 602214.1 = 4.66379e-5, the natural mass turning
    // a value per mass into one per atom.
    EXPECT_NEAR(t[14][abs_pos::coef], 4.66379e-5, 1e-10);
    EXPECT_NEAR(t[14][abs_pos::coef + 33], 28.086 / 602214.1, 1e-15);
    EXPECT_NEAR(t[26][abs_pos::coef + 5], 2.0 * 55.847 / 602214.1, 1e-15);
    EXPECT_EQ(t[14][35], 0.0);
    // The file interleaves energy, below and above, while the record keeps the nine energies
    // together and the pairs in a block of their own. Edge k = 4 has its energy 5 at edge + 4 and
    // its pair at edge_pair + 8 and + 9. The mass factor applies to the pairs and not to the
    // energies.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(t[14][static_cast<std::size_t>(abs_pos::edge + k)], k + 1.0);
        EXPECT_NEAR(t[14][static_cast<std::size_t>(abs_pos::edge_pair + 2 * k)],
                    2.0 * 28.086 / 602214.1, 1e-15);
        EXPECT_NEAR(t[14][static_cast<std::size_t>(abs_pos::edge_pair + 2 * k + 1)],
                    3.0 * 28.086 / 602214.1, 1e-15);
    }
    // Elements without a record stay zero.
    for (const double v : t[13]) EXPECT_EQ(v, 0.0);
}

TEST_F(PixeAbsorptionReader, StopsAfterTheLastElement) {
    // Whatever follows the record of Z = MAXZ is never read.
    const std::string f =
        write("a.abs", "MAXZ 92 DATA\n" + abs_record(92, "U") + "this is not a record\n");
    std::vector<AbsorptionRecord> t;
    // The trailing text would be a format error if it were parsed, so a normal return proves that
    // reading ended with the record of Z 92.
    read_absorption(f, 92, t);
    EXPECT_EQ(t[92][0], 92.0);
}

TEST_F(PixeAbsorptionReader, Failures) {
    struct Case {
        const char* label;
        std::string text;
        std::string message;  // after the file name
    };
    const std::string bad = "ERROR: Bad format in X-Absorption file '";
    // An @ stands for the file name, which is known only once the file is written. The record with
    // Z 0 and symbol -- is reported as bad format and not as an unknown symbol, so the range is
    // checked before the symbol is looked up. Z 93 passes that check under MAXZ 94 and then fails
    // for want of a mass.
    const std::vector<Case> cases = {
        {"maxz 91", "MAXZ 91 DATA\n" + abs_record(14, "Si"),
         "ERROR: X-Absorption file '@' maxZ=91<92"},
        {"no maxz", "DATA\n" + abs_record(14, "Si"), "ERROR: 'MAXZ' not found in '@'"},
        {"no data", "MAXZ 92\n", "ERROR: 'DATA' not found in '@'"},
        {"repeated", "MAXZ 92 DATA\n" + abs_record(14, "Si") + abs_record(14, "Si"),
         bad + "@' (Z=14)"},
        {"wrong symbol", "MAXZ 92 DATA\n" + abs_record(14, "Fe"), bad + "@' (Z=14)"},
        {"unknown symbol", "MAXZ 92 DATA\n" + abs_record(14, "Qq"),
         "ERROR: Chemical Symbol 'Qq' not known."},
        {"out of range", "MAXZ 92 DATA\n" + abs_record(0, "--"), bad + "@' (Z=0)"},
        {"short record", "MAXZ 92 DATA\n14 Si 1 2 3\n", bad + "@' (Z=14)"},
        {"beyond the mass table", "MAXZ 94 DATA\n" + abs_record(93, "Np"),
         "ERROR: Data for Atomic number '93' not available."},
    };
    for (const Case& c : cases) {
        const std::string f = write("x.abs", c.text);
        std::string want = c.message;
        // The messages about an unknown symbol and a missing mass name no file, so there may be
        // nothing to replace.
        if (const auto at = want.find('@'); at != std::string::npos) want.replace(at, 1, f);
        std::vector<AbsorptionRecord> t;
        EXPECT_EQ(stop_text([&] { read_absorption(f, 92, t); }), want) << c.label;
    }
    std::vector<AbsorptionRecord> t;
    EXPECT_EQ(stop_text([&] { read_absorption(dir_ + "/none.abs", 92, t); }),
              "ERROR: Could not open file '" + dir_ + "/none.abs' for read.");
}

TEST_F(PixeAbsorptionReader, FileNamesAreFoundCaseBlind) {
    // Written in capitals and opened in lower case: on a file system that tells the two apart, a
    // plain open would fail.
    write("XABSDB.ABS", "MAXZ 92 DATA\n" + abs_record(14, "Si"));
    std::vector<AbsorptionRecord> t;
    read_absorption(dir_ + "/xabsdb.abs", 92, t);
    EXPECT_EQ(t[14][0], 14.0);
}

// A FCK record whose 37 numbers are base + 1 ... base + 37.
std::string fck_record(int z, const std::string& symbol, double base) {
    std::ostringstream s;
    s << z << ' ' << symbol;
    // The 37 numbers are 9 yields, 3 Coster-Kronig coefficients for L, 10 for M and 15 line rates.
    // With base 0 each value is its own position in the record, so 23 is the first rate.
    for (int k = 1; k <= 37; ++k) s << ' ' << base + k;
    s << '\n';
    return s.str();
}

class PixeFckReader : public ScratchDir {};

TEST_F(PixeFckReader, YieldsCosterKronigAndRatesLandInTheirPlaces) {
    const std::string f = write("f.fck", "MAXZ 92\nDATA\n" + fck_record(79, "Au", 0.0));
    std::vector<FckRecord> t;
    read_fck(f, 92, t);
    ASSERT_EQ(t.size(), 93u);
    const FckRecord& r = t[79];
    EXPECT_EQ(r[0], 79.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[fck_pos::yield], 1.0);      // omega K
    EXPECT_EQ(r[fck_pos::yield + 8], 9.0);  // omega M5
    EXPECT_EQ(r[fck_pos::l_ck], 10.0);      // f12
    EXPECT_EQ(r[fck_pos::l_ck + 2], 12.0);  // f23
    EXPECT_EQ(r[fck_pos::m_ck], 13.0);      // M f12
    EXPECT_EQ(r[fck_pos::m_ck + 9], 22.0);  // f45
    struct Rate {
        int cell;
        double value;
    };
    // The rates follow one another in the file, but the line table has unused cells between its
    // groups, so a block copy would shift everything after Kb2. Positions 25 and 26 must land in
    // Kb2 and La12.
    for (const Rate c :
         {Rate{cell::Ka12, 23}, Rate{cell::Kb2, 25}, Rate{cell::La12, 26}, Rate{cell::Lb2, 27},
          Rate{cell::Ll, 28}, Rate{cell::Lb1, 29}, Rate{cell::Lg1, 30}, Rate{cell::Le, 31},
          Rate{cell::Lb3, 32}, Rate{cell::Lg3, 34}, Rate{cell::Ma, 35}, Rate{cell::Mg, 37}}) {
        EXPECT_EQ(r[static_cast<std::size_t>(fck_pos::rates + c.cell)], c.value) << c.cell;
    }
    // The unused cells of the line table stay 0.
    for (const int c : {0, 4, 8, 12, 16, 20}) {
        EXPECT_EQ(r[static_cast<std::size_t>(fck_pos::rates + c)], 0.0);
    }
}

TEST_F(PixeFckReader, Failures) {
    const std::string head = "MAXZ 92 DATA\n";
    struct Case {
        const char* label;
        std::string text;
        std::string message;
    };
    // Unlike the absorption reader, this one rejects Z 93 as bad format even when the header
    // announces it.
    const std::vector<Case> cases = {
        {"maxz 91", "MAXZ 91 DATA\n" + fck_record(26, "Fe", 0), "ERROR: FCK file '@' maxZ=91<92"},
        {"repeated", head + fck_record(26, "Fe", 0) + fck_record(26, "Fe", 0),
         "ERROR: Bad format in FCKCoef file '@' (Z=26)"},
        {"wrong symbol", head + fck_record(26, "Co", 0),
         "ERROR: Bad format in FCKCoef file '@' (Z=26)"},
        {"above 92", "MAXZ 93 DATA\n" + fck_record(93, "Np", 0),
         "ERROR: Bad format in FCKCoef file '@' (Z=93)"},
        {"no maxz", fck_record(26, "Fe", 0), "ERROR: 'MAXZ' not found in '@'"},
    };
    for (const Case& c : cases) {
        const std::string f = write("x.fck", c.text);
        std::string want = c.message;
        // Each message in this table must contain an @; without one, find returns npos and replace
        // throws out_of_range.
        want.replace(want.find('@'), 1, f);
        std::vector<FckRecord> t;
        EXPECT_EQ(stop_text([&] { read_fck(f, 92, t); }), want) << c.label;
    }
}

std::string ener_record(int z, double base) {
    std::ostringstream s;
    // The symbol is taken from the built-in table, so z must be a valid index there.
    s << z << ' ' << chemical_symbols[static_cast<std::size_t>(z)];
    for (int k = 1; k <= 15; ++k) s << ' ' << base + k;
    s << '\n';
    return s.str();
}

class PixeLineEnergyReader : public ScratchDir {};

TEST_F(PixeLineEnergyReader, PresentElementsOnlyAndStopAtTheSampleMaximum) {
    std::string text = "MAXZ 30\nDATA\n";
    for (int z = 1; z <= 29; ++z) {
        // Z 28 is marked present below but gets no record, which must leave zeros and not stop the
        // run.
        if (z != 28) text += ener_record(z, 100.0 * z);
    }
    // This line would fail to parse. Reading has to end after Z 29, the sample's largest element,
    // although the header announces 30.
    text += "30 Xx never read\n";
    const std::string f = write("e.dat", text);
    // The flags are indexed by Z, so 30 entries cover elements up to 29.
    std::vector<std::int32_t> present(30, 0);
    present[26] = present[28] = present[29] = 1;
    std::vector<LineTable> e;
    read_line_energies(f, present, 29, e);
    ASSERT_EQ(e.size(), 30u);
    // With base 100 * Z a value names its origin: 2601 is the first energy of Z 26 and 2607 the
    // seventh.
    EXPECT_EQ(e[26][cell::Ka12], 2601.0);
    EXPECT_EQ(e[26][cell::Lb1], 2607.0);
    EXPECT_EQ(e[26][cell::Le], 2609.0);
    EXPECT_EQ(e[29][cell::Mg], 2915.0);
    EXPECT_EQ(e[26][0], 0.0);
    for (const double v : e[25]) EXPECT_EQ(v, 0.0);  // read and dropped
    for (const double v : e[28]) EXPECT_EQ(v, 0.0);  // present, no record
}

TEST_F(PixeLineEnergyReader, Failures) {
    std::vector<std::int32_t> present(30, 0);
    present[29] = 1;
    std::vector<LineTable> e;
    // The header alone decides: a record for Z 29 is there, but MAXZ 28 is below the sample's
    // largest element and stops the run first.
    const std::string low = write("low.dat", "MAXZ 28 DATA\n" + ener_record(29, 0));
    EXPECT_EQ(stop_text([&] { read_line_energies(low, present, 29, e); }),
              "ERROR: while reading file '" + low + "' maxZ=28<29");
    // A larger element before the sample's largest one.
    const std::string above = write("above.dat", "MAXZ 40 DATA\n" + ener_record(30, 0));
    EXPECT_EQ(stop_text([&] { read_line_energies(above, present, 29, e); }),
              "ERROR: Bad format in LinesEner file '" + above + "' (Z=30)");
    // The record is complete and in range; its one error is that the symbol Zn does not belong to
    // Z 29.
    const std::string sym =
        write("sym.dat", "MAXZ 40 DATA\n29 Zn 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n");
    EXPECT_EQ(stop_text([&] { read_line_energies(sym, present, 29, e); }),
              "ERROR: Bad format in LinesEner file '" + sym + "' (Z=29)");
    const std::string nodata = write("nodata.dat", "MAXZ 40\n");
    EXPECT_EQ(stop_text([&] { read_line_energies(nodata, present, 29, e); }),
              "ERROR: 'DATA' not found in '" + nodata + "'");
}

TEST(PixeCurve, InterpolationRules) {
    const double e[] = {1.0, 10.0, 21.0, 40.0};
    const double eff[] = {0.1, 0.9, 0.5, 0.2};
    struct Case {
        double x, want;
    };
    // Both ends of the curve belong to it, and outside it the efficiency is 0 with no
    // extrapolation. Between points the rule is linear: 5.5 lies midway between 1 and 10, giving
    // 0.5, and 20.5 gives 0.9 - 0.4 * 10.5 / 11 = 0.518.
    for (const Case c : {Case{0.5, 0.0}, Case{45.0, 0.0}, Case{0.0, 0.0}, Case{-1.0, 0.0},
                         Case{40.0, 0.2}, Case{1.0, 0.1}, Case{10.0, 0.9},
                         Case{20.5, 0.9 + (0.5 - 0.9) * (20.5 - 10.0) / 11.0}, Case{5.5, 0.5}}) {
        EXPECT_NEAR(curve_efficiency(4, e, eff, c.x), c.want, 1e-12) << c.x;
    }
    // A repeated energy (a step in the curve) takes the upper value, never divides by zero.
    const double es[] = {1.0, 5.0, 5.0, 9.0};
    const double vs[] = {1.0, 1.0, 3.0, 3.0};
    EXPECT_EQ(curve_efficiency(4, es, vs, 5.0), 3.0);
    // With a count of 0 the result is 0, even though the arrays passed in do cover the energy.
    EXPECT_EQ(curve_efficiency(0, es, vs, 5.0), 0.0);
}

class PixeCalibrationReader : public ScratchDir {
  protected:
    void SetUp() override {
        // gtest calls just the most derived SetUp, so the base version has to be called here; the
        // tests rely on it for the scratch directory.
        ScratchDir::SetUp();
        present.assign(30, 0);
        present[26] = present[29] = 1;
        energies.assign(30, LineTable{});
        // The energies are placed against the curve below: 20.5 between two points, 45 above the
        // end, 40 on the last point, 0.5 below the start and 1.0 on the first point. Lines left at
        // 0 do not exist for the element.
        energies[26][cell::Ka12] = 20.5;
        energies[26][cell::Kb1] = 45.0;
        energies[26][cell::Kb2] = 40.0;
        energies[26][cell::La12] = 0.5;
        energies[29][cell::Ka12] = 1.0;
    }
    std::vector<std::int32_t> present;
    std::vector<LineTable> energies;
    std::vector<LineTable> eff;
    const std::string curve = "DETECTORCURVE\n1 0.1\n10 0.9\n21 0.5\n40 0.2\n";
};

TEST_F(PixeCalibrationReader, CurveThenLineEntries) {
    // Three rules in three entries: Z may be 0, and the symbol then identifies the element; symbol
    // and line name are case-blind; and an unknown line name such as Kz is tolerated for an
    // element that is not in the sample.
    const std::string f = write("d.cal", "head EffiFileVersion 3\n" + curve +
                                             "LineEfficiencies\n0 Fe Kb1 0.5\n29 cu KA12 0.25\n"
                                             "27 Co Kz 0.1\n");
    read_efficiencies(f, present, 29, energies, eff);
    ASSERT_EQ(eff.size(), 30u);
    // The value comes from the curve, 0.9 - 0.4 * 10.5 / 11 = 0.518, as no entry replaces this
    // line.
    EXPECT_NEAR(eff[26][cell::Ka12], 0.9 + (0.5 - 0.9) * 10.5 / 11.0, 1e-12);
    EXPECT_EQ(eff[26][cell::Kb1], 0.5);   // replaced; the curve gave 0
    EXPECT_EQ(eff[26][cell::Kb2], 0.2);   // the last point
    EXPECT_EQ(eff[26][cell::La12], 0.0);  // below the curve
    EXPECT_EQ(eff[26][cell::Lb1], 0.0);   // no line
    // The curve gives 0.1 at 1.0 keV; the entry in the file takes precedence.
    EXPECT_EQ(eff[29][cell::Ka12], 0.25);
    // An absent element's entry is checked for Z and symbol only.
    for (const double v : eff[27]) EXPECT_EQ(v, 0.0);
}

TEST_F(PixeCalibrationReader, AFileWithoutLineEntries) {
    const std::string f = write("d.cal", "EFFIFILEVERSION 3\n" + curve);
    // The section of line entries is optional, and reaching the end of the file after the curve is
    // no error.
    read_efficiencies(f, present, 29, energies, eff);
    EXPECT_EQ(eff[26][cell::Kb2], 0.2);
}

TEST_F(PixeCalibrationReader, Failures) {
    struct Case {
        const char* label;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"version 2", "EFFIFILEVERSION 2\n" + curve, "ERROR: Calib. file '@' version=2!=3"},
        {"no version", curve, "ERROR: 'EFFIFILEVERSION' not found in '@'"},
        {"no curve", "EFFIFILEVERSION 3\n1 0.1\n", "ERROR: 'DETECTORCURVE' not found in '@'"},
        {"descending", "EFFIFILEVERSION 3\nDETECTORCURVE 1 0.1 10 0.9 5 0.5\n",
         "ERROR: format not valid in '@' (energies must be sorted and not negative)."},
        {"negative", "EFFIFILEVERSION 3\nDETECTORCURVE -1 0.1 10 0.9\n",
         "ERROR: format not valid in '@' (energies must be sorted and not negative)."},
        // Sorted energies with a value that does not read: the message says so, with its line.
        {"an efficiency that is not a number",
         "EFFIFILEVERSION 3\nDETECTORCURVE\n0.5 1.0\n100.0 abc\nLINEEFFICIENCIES\n",
         "ERROR: format not valid in '@', line 4: 100.0 abc (abc does not read as a number)."},
        {"an energy that is not a number, CRLF line ends",
         "EFFIFILEVERSION 3\r\nDETECTORCURVE\r\n0.5 1.0\r\n1OO 0.5\r\n200 0.4\r\n",
         "ERROR: format not valid in '@', line 4: 1OO 0.5 (1OO does not read as a number)."},
        {"a curve on one line", "EFFIFILEVERSION 3\nDETECTORCURVE 1 0.1 10 x 20 0.5\n",
         "ERROR: format not valid in '@', line 2: DETECTORCURVE 1 0.1 10 x 20 0.5 (x does not "
         "read as a number)."},
        {"an energy without its efficiency",
         "EFFIFILEVERSION 3\nDETECTORCURVE\n0.5 1.0\n100.0\nLINEEFFICIENCIES 26 Fe Ka12 0.5\n",
         "ERROR: format not valid in '@', line 5: LINEEFFICIENCIES 26 Fe Ka12 0.5 (the energy "
         "100.0 of line 4 has no efficiency)."},
        {"line name", "EFFIFILEVERSION 3\n" + curve + "LINEEFFICIENCIES 26 Fe Kz 0.5\n",
         "ERROR: Bad format in Calib. file '@'. Unrecognized line name 'Kz'"},
        {"symbol", "EFFIFILEVERSION 3\n" + curve + "LINEEFFICIENCIES 27 Fe Ka12 0.5\n",
         "ERROR: Bad format in Calib. file '@' (Z=27)"},
    };
    for (const Case& c : cases) {
        const std::string f = write("x.cal", c.text);
        std::string want = c.message;
        want.replace(want.find('@'), 1, f);
        // present and energies come from SetUp: Fe is in the sample, which is why its entry with
        // the line name Kz stops the run here.
        EXPECT_EQ(stop_text([&] { read_efficiencies(f, present, 29, energies, eff); }), want)
            << c.label;
    }
}

// The shipped data bases, read by the library's own readers. The expected numbers were
// evaluated from the X-ray library the data bases come from.
class PixeShippedData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        read_absorption(engine_dir() + "xabsdb.abs", 92, abs);
        read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
        // All elements are marked present, so the reader keeps every record it finds up to Z 92.
        std::vector<std::int32_t> present(93, 1);
        read_line_energies(engine_dir() + "xenerdb.dat", present, 92, ener);
    }
    // A rate sits at the start of the rate block plus the cell number, the same cell number that
    // indexes the line energies.
    static double rate(int z, int c) {
        return fck[static_cast<std::size_t>(z)][static_cast<std::size_t>(fck_pos::rates + c)];
    }
    static std::vector<AbsorptionRecord> abs;
    static std::vector<FckRecord> fck;
    static std::vector<LineTable> ener;
};
std::vector<AbsorptionRecord> PixeShippedData::abs;
std::vector<FckRecord> PixeShippedData::fck;
std::vector<LineTable> PixeShippedData::ener;

TEST_F(PixeShippedData, LineEnergiesAndFractions) {
    struct Case {
        int z, c;
        double energy, fraction;  // fraction < 0: not checked
    };
    // The two K fractions of Fe add up to 0.88156 + 0.11844 = 1. Its Kb2 has neither energy nor
    // fraction, which is how the data bases mark a missing line.
    for (const Case k :
         {Case{26, cell::Ka12, 6.39951, 0.88156}, Case{26, cell::Kb1, 7.05800, 0.11844},
          Case{26, cell::Kb2, 0.0, 0.0}, Case{79, cell::La12, 9.70430, -1},
          Case{79, cell::Lb2, 11.58786, -1}, Case{79, cell::Ma, 2.12136, 0.92207}}) {
        EXPECT_NEAR(ener[static_cast<std::size_t>(k.z)][static_cast<std::size_t>(k.c)], k.energy,
                    1e-5)
            << k.z << ' ' << k.c;
        if (k.fraction >= 0) {
            EXPECT_NEAR(rate(k.z, k.c), k.fraction, 1e-5) << k.z << ' ' << k.c;
        }
    }
    for (int z = 1; z <= 92; ++z) {
        const double sum = rate(z, cell::Ka12) + rate(z, cell::Kb1) + rate(z, cell::Kb2);
        // Elements without any K rate are passed over; for the others the three K fractions must
        // share out the whole shell.
        if (sum > 0.0) {
            EXPECT_NEAR(sum, 1.0, 5e-5) << z;  // the rates are given to five decimals
        }
    }
}

TEST_F(PixeShippedData, YieldsAndCosterKronig) {
    // The yield block runs K, L1 to L3, M1 to M5, so offset 3 is L3. The L coefficients run f12,
    // f13, f23.
    EXPECT_NEAR(fck[26][fck_pos::yield], 0.3546, 1e-6);       // omega K of Fe
    EXPECT_NEAR(fck[79][fck_pos::yield + 3], 0.32, 1e-6);     // omega L3 of Au
    EXPECT_NEAR(fck[79][fck_pos::l_ck + 1], 0.615, 1e-6);     // f13
    EXPECT_NEAR(fck[79][fck_pos::l_ck + 2], 0.124, 1e-6);     // f23
    EXPECT_NEAR(fck[79][fck_pos::m_ck + 9], 0.047333, 1e-6);  // M f45
}

TEST_F(PixeShippedData, Absorption) {
    EXPECT_NEAR(abs[29][abs_pos::edge], 8.9789, 1e-6);
    // Cu at 8 keV (grid point 16): 52.5534 cm2/g.
    EXPECT_NEAR(abs[29][abs_pos::coef + 15], 52.5534e-3 * 63.546 / 602214.1, 1e-11);
    // The same coefficient as a plain number: 52.5534e-3 * 63.546 / 602214.1. It pins the result
    // even if the factors in the expression above were changed together with the reader.
    EXPECT_NEAR(abs[29][abs_pos::coef + 15], 5.54547e-6, 1e-11);
    // Every edge the attenuation uses (K from Z 11, L from 28, M from 52) above 1 keV carries
    // positive values on both sides, and the K and L3 edges jump upwards.
    for (int z = 11; z <= 92; ++z) {
        const AbsorptionRecord& r = abs[static_cast<std::size_t>(z)];
        // Edge 0 is K, 1 to 3 are L1 to L3 and 4 to 8 are the M subshells. The skipped ranges must
        // follow the limits that compound_attenuation applies, or edges in use would go unchecked.
        for (int k = 0; k < 9; ++k) {
            if (k >= 1 && k <= 3 && z < 28) continue;
            if (k >= 4 && z < 52) continue;
            const double edge = r[static_cast<std::size_t>(abs_pos::edge + k)];
            // The grid starts at 1 keV and the attenuation is 0 below it, so an edge down there
            // never bounds an interval.
            if (edge < 1.0) continue;
            const double below = r[static_cast<std::size_t>(abs_pos::edge_pair + 2 * k)];
            const double above = r[static_cast<std::size_t>(abs_pos::edge_pair + 2 * k + 1)];
            EXPECT_GT(below, 0.0) << z << " edge " << k;
            EXPECT_GT(above, 0.0) << z << " edge " << k;
            if (k == 0 || k == 3) {
                EXPECT_GT(above, below) << z << " edge " << k;
            }
        }
        for (int g = 0; g < absorption_points; ++g) {
            // A zero on the grid would not fail later; it would quietly switch its intervals from
            // logarithmic to linear interpolation.
            EXPECT_GT(r[static_cast<std::size_t>(abs_pos::coef + g)], 0.0) << z << ' ' << g;
        }
    }
}

class PixeFailurePath : public ScratchDir {};

TEST_F(PixeFailurePath, AllocationFailureNamesTheTable) {
    // A file with a header and no records is valid and gives a table of zeros, which keeps this
    // test down to the allocation.
    const std::string f = write("f.fck", "MAXZ 92 DATA\n");
    std::vector<FckRecord> t;
    // The name selects which table's allocation fails, and it must match the text the reader
    // reports.
    inject_allocation_failure("FCKCoefArray");
    EXPECT_EQ(stop_text([&] { read_fck(f, 92, t); }), " Error allocating memory (FCKCoefArray)");
    // The injection is spent: the next read works.
    read_fck(f, 92, t);
    EXPECT_EQ(t.size(), 93u);
}

TEST(PixeFailurePathDeathTest, StandAloneWritesBetweenLineBreaksAndExitsWithOne) {
    // The child process started by this style has its own stand-alone switch, so exiting with code
    // 1 there leaves the other tests in their normal mode.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            set_standalone(true);
            symbol_to_z("Xx");
        },
        ::testing::ExitedWithCode(1), "\nERROR: Chemical Symbol 'Xx' not known\\.\n");
}

}  // namespace
}  // namespace qvr::pixetest
