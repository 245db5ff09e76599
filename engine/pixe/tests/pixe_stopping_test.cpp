/*
 * Checks the reader of the coefficient files, the electronic and nuclear stopping at given
 * energies, and the tables built from both. readSCOEF fills one table shared by the stopping
 * functions, so it has to run before them; the tests call load_shipped() first or go through
 * build_stopping_tables, which is given the directory. electronicStopping and nuclearStopping take
 * the total energy in keV, whereas protonSe takes keV per mass unit. The test that reads damaged
 * files loads the good ones again at its end.
 */
#include "engine/pixe/pixe_stopping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/tests/pixe_fixture.hpp"

namespace qvr::pixetest {
namespace {

using namespace qvr::pixe;

// The names are asked for in upper case, while the test of broken files opens scoef.95b in lower
// case, so loading relies on the reader ignoring case.
void load_shipped() {
    readSCOEF((engine_dir() + "SCOEF.95A").c_str(), (engine_dir() + "SCOEF.95B").c_str());
}

// The result starts at -1 so that an output left unwritten cannot pass for a stopping value.
double se(int z1, int z2, double m1, double e) {
    double s = -1.0;
    electronicStopping(z1, z2, m1, &e, 1, &s);
    return s;
}

TEST(PixeCoefficients, ReadFromTheEngineDirectoryCaseBlind) {
    load_shipped();
    const ScoefTable& t = scoef_table();
    EXPECT_FLOAT_EQ(t[14][3], 27.977f);
    EXPECT_FLOAT_EQ(t[14][7], 0.974f);
    EXPECT_FLOAT_EQ(t[14][9], 1.33101f);
    const float q[] = {0.0f,  0.05f, 0.10f, 0.15f, 0.2f,  0.3f, 0.4f,  0.5f, 0.6f,
                       0.65f, 0.7f,  0.75f, 0.8f,  0.85f, 0.9f, 0.95f, 1.0f, 2.0f};
    // Row 93 follows the 92 elements and holds two grids: 18 values from column 22 and 14 from
    // column 41.
    for (int k = 0; k < 18; ++k) EXPECT_FLOAT_EQ(t[93][static_cast<std::size_t>(22 + k)], q[k]);
    const float e[] = {0, 10, 20, 50, 70, 100, 200, 500, 700, 1000, 2000, 5000, 7000, 10000};
    for (int k = 0; k < 14; ++k) EXPECT_FLOAT_EQ(t[93][static_cast<std::size_t>(41 + k)], e[k]);
}

// Electronic stopping against the engine's own ZBL2000 values (eV per 1e15 atoms/cm2).
TEST(PixeElectronicStopping, AgreesWithTheEngineStopping) {
    load_shipped();
    struct Case {
        int z1;
        double m1;
        int z2;
        double kev, want;
    };
    // 20160 keV at mass 1.008 is 20000 keV/u, which puts the third case in the high-energy formula
    // used above 10000 keV/u.
    for (const Case c : {Case{1, 1.008, 14, 1000, 8.307}, Case{1, 1.008, 79, 1000, 20.96},
                         Case{1, 1.008, 14, 20160, 0.9673}, Case{2, 4.0026, 14, 2000, 48.63},
                         Case{2, 4.0026, 79, 2000, 110.00}, Case{3, 7.016, 14, 1000, 106.68},
                         Case{6, 12.0, 14, 12000, 221.4}}) {
        EXPECT_NEAR(se(c.z1, c.z2, c.m1, c.kev), c.want, 2e-3 * c.want)
            << c.z1 << " in " << c.z2 << " at " << c.kev;
    }
}

TEST(PixeElectronicStopping, LowEnergyRules) {
    load_shipped();
    for (const int z1 : {1, 2, 3}) EXPECT_EQ(se(z1, 14, 0.0, 0.0), 0.0) << z1;
    // Helium below 1 keV/u: the value at 1 keV/u times sqrt(eps).
    const double m = 4.0026;
    EXPECT_NEAR(se(2, 14, m, 0.25 * m), 0.5 * se(2, 14, m, m), 1e-5 * se(2, 14, m, m));
    // Protons: the power law below 10 keV/u joins the main formula at 10 keV/u.
    const float at10 = protonSe(14, 10.0f);
    EXPECT_NEAR(protonSe(14, 10.001f), at10, 1e-3 * at10);
    // The exponent depends on the target: at a quarter of the energy, 0.45 for silicon gives a
    // factor of 0.536 and 0.35 for carbon gives 0.616.
    EXPECT_NEAR(protonSe(14, 2.5f), at10 * std::pow(0.25, 0.45), 1e-5 * at10);
    EXPECT_NEAR(protonSe(6, 2.5f), protonSe(6, 10.0f) * std::pow(0.25, 0.35), 1e-5 * at10);
    // Zero and negative energies give 0; the power law has no real value for a negative base.
    EXPECT_EQ(protonSe(14, 0.0f), 0.0f);
    EXPECT_EQ(protonSe(14, -1.0f), 0.0f);
    // The high-energy formula takes over above 10000 keV/u without a large step.
    const float hi = protonSe(14, 10000.0f);
    EXPECT_NEAR(protonSe(14, 10001.0f), hi, 0.02 * hi);
}

TEST(PixeElectronicStopping, SlowIonExponents) {
    load_shipped();
    // Below 1 keV/u a slow ion's stopping is a pure power of the energy.
    struct Case {
        int z1;
        double m1;
        int z2;
        double p;
    };
    for (const Case c :
         {Case{3, 7.016, 14, 0.55}, Case{3, 7.016, 79, 0.55}, Case{6, 12.0, 14, 0.375},
          Case{6, 12.0, 6, 0.375}, Case{6, 12.0, 79, 0.47}}) {
        // The energies are 0.01 and 0.04 keV/u, so the ratio of the stoppings is 4^p: 2.144 for p
        // = 0.55, 1.682 for 0.375 and 1.919 for 0.47. Lithium has one exponent for both targets,
        // carbon a larger one in gold.
        const double e1 = 0.01 * c.m1, e2 = 0.04 * c.m1;
        EXPECT_NEAR(se(c.z1, c.z2, c.m1, e2) / se(c.z1, c.z2, c.m1, e1), std::pow(4.0, c.p), 1e-4)
            << c.z1 << " in " << c.z2;
    }
}

TEST(PixeElectronicStopping, MassesAndArguments) {
    load_shipped();
    // A mass below 1 is replaced by the element's own, here 1.008. Otherwise the stopping depends
    // on energy over mass: 1000 / 1.0 and 1008 / 1.008 are the same speed.
    EXPECT_DOUBLE_EQ(se(1, 14, 0.5, 1000.0), se(1, 14, 1.008, 1000.0));
    EXPECT_NE(se(1, 14, 1.0, 1000.0), se(1, 14, 1.008, 1000.0));
    EXPECT_NEAR(se(1, 14, 1.0, 1000.0), se(1, 14, 1.008, 1008.0), 1e-6);
    double e = 1000.0, s = 0.0;
    EXPECT_EQ(stop_text([&] { electronicStopping(93, 14, 1.0, &e, 1, &s); }),
              "Error: Z1 must be between 1 and 92 (93)");
    EXPECT_EQ(stop_text([&] { electronicStopping(0, 0, 1.0, &e, 1, &s); }),
              "Error: Z1 must be between 1 and 92 (0)");
    EXPECT_EQ(stop_text([&] { electronicStopping(1, 0, 1.0, &e, 1, &s); }),
              "Error: Z2 must be between 1 and 92 (0)");
    EXPECT_EQ(stop_text([&] { electronicStopping(1, 14, 1.0, &e, 0, &s); }),
              "Error: I need at least one energy  ");
}

TEST(PixeNuclearStopping, UniversalFormula) {
    load_shipped();
    struct Case {
        int z1;
        double m1;
        int z2;
        double m2, kev, want;
    };
    for (const Case c : {Case{2, 4.0026, 14, 28.086, 1000, 0.0846246},
                         Case{2, 4.0026, 79, 196.97, 2000, 0.153015}}) {
        double s = 0.0;
        // The function returns the largest of the values it computed; with one energy that is the
        // value itself, with energies of 0 it is 0.
        const double top = nuclearStopping(c.z1, c.z2, c.m1, c.m2, &c.kev, 1, &s);
        EXPECT_NEAR(s, c.want, 3.5e-6 * c.want);  // six figures given
        EXPECT_EQ(top, s);
    }
    const double e[] = {0.0, 0.0};
    double s[2] = {1.0, 1.0};
    EXPECT_EQ(nuclearStopping(2, 14, 4.0026, -1.0, e, 2, s), 0.0);
    EXPECT_EQ(s[0], 0.0);
    // A mass below 1 is the table mass of the element.
    double e1 = 1000.0, a = 0.0, b = 0.0;
    nuclearStopping(2, 14, 4.0026, -1.0, &e1, 1, &a);
    nuclearStopping(2, 14, 4.0026, 27.977, &e1, 1, &b);
    EXPECT_NEAR(a, b, 1e-7 * b);  // the table mass is single precision
}

class PixeStoppingTables : public ScratchDir {};

TEST_F(PixeStoppingTables, ProtonTableLayout) {
    PixeSetup setup;
    setup.ion_z = 1;
    setup.ion_a = 1;
    setup.iso_mass = 1.008;
    setup.kev = 3000.0;
    std::vector<std::int32_t> present(30, 0);
    present[14] = present[29] = 1;
    std::vector<StoppingTable> tables;
    build_stopping_tables(engine_dir(), setup, 29, present, 2.0 * setup.ion_a, tables);
    ASSERT_EQ(tables.size(), 30u);
    // The vector is indexed by atomic number, and an element without a flag keeps an empty table
    // in its place.
    EXPECT_EQ(tables[13].npoints, 0);
    for (const int z : {14, 29}) {
        const StoppingTable& t = tables[static_cast<std::size_t>(z)];
        // The table reaches 1.1 times the beam energy in steps of 2 keV: 3300 / 2 + 1 = 1651
        // points.
        ASSERT_EQ(t.npoints, 1651) << z;
        EXPECT_DOUBLE_EQ(t.step, 2.0);
        EXPECT_NEAR(t.emax, 3300.0, 1e-9);
        EXPECT_EQ(t.E[0], 0.0);
        EXPECT_NEAR(t.E[1650], 3300.0, 1e-9);
        EXPECT_EQ(t.S[0], 0.0);
        double largest = 0.0;
        for (const std::size_t i : {std::size_t{1}, std::size_t{500}, std::size_t{1650}}) {
            double e = t.E[i], el = 0.0, nu = 0.0;
            electronicStopping(1, z, 1.008, &e, 1, &el);
            nuclearStopping(1, z, 1.008, -1.0, &e, 1, &nu);
            EXPECT_NEAR(t.S[i], 0.001 * (el + nu), 1e-12) << z << ' ' << i;
        }
        for (std::size_t i = 0; i < 1651; ++i) largest = std::max(largest, t.S[i]);
        EXPECT_EQ(t.smax, largest);
        EXPECT_NEAR(t.dSdE[100], (t.S[101] - t.S[100]) / 2.0, 1e-15);
        EXPECT_EQ(t.dSdE[1650], t.dSdE[1649]);
    }
}

TEST_F(PixeStoppingTables, ShortOrBrokenCoefficientFilesFail) {
    // The shipped second file with its last number removed, and with a word in row 5.
    std::ifstream in(engine_dir() + "scoef.95b");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // The trailing blanks had to go first, or the last blank found could stand after the last
    // number and the number would stay.
    const std::string short_text = text.substr(0, text.find_last_of(' '));
    const std::string a = engine_dir() + "scoef.95a";
    const std::string b = write("short.95b", short_text + "\n");
    EXPECT_EQ(stop_text([&] { readSCOEF(a.c_str(), b.c_str()); }),
              "ERROR: Bad format in stopping coefficient file '" + b + "' (row 93)");
    std::string broken = text;
    std::size_t line = 0;
    // Two lines precede row 1, so six line ends lead to row 5. The replacement is 12 characters
    // long like the text it displaces, which keeps the rest of the file in place.
    for (int k = 0; k < 6; ++k) line = broken.find('\n', line) + 1;  // start of row 5
    broken.replace(line, 12, " not-a-value");
    const std::string c = write("broken.95b", broken);
    EXPECT_EQ(stop_text([&] { readSCOEF(a.c_str(), c.c_str()); }),
              "ERROR: Bad format in stopping coefficient file '" + c + "' (row 5)");
    const std::string missing = dir_ + "/none.95b";
    EXPECT_EQ(stop_text([&] { readSCOEF(a.c_str(), missing.c_str()); }),
              "cannot open '" + missing + "' for read");
    // The coefficient table outlives this test, so the good files are loaded again after the
    // failed reads.
    load_shipped();
}

}  // namespace
}  // namespace qvr::pixetest
