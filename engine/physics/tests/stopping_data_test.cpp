// The stopping reference readers on the generated files of data/ (copied into the build's
// engine directory) and on small fixtures for the failures.

#include "engine/physics/stopping_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/elements.hpp"
#include "engine/physics/tests/stopping_fixture.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

// The state is allocated afresh for each test with two geometries and three elements. DATAIN fills
// the slot of the element given as its last argument; the per-element arrays take that slot as
// first index, while mcoeff is indexed by geometry, particle kind, element and coefficient number.
class StoppingData : public ::testing::Test {
  protected:
    void SetUp() override { allocate_stopping_state(2, 3); }
    void TearDown() override { release_stopping_state(); }
};

TEST_F(StoppingData, SiliconIsotopesDensitiesAndCoefficients) {
    DATAIN(14, 28.0855f, 1);
    const float abundance[] = {0.922545f, 0.046720f, 0.030735f};
    const float mass[] = {27.976927f, 28.976495f, 29.973770f};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_FLOAT_EQ(qvr::ISABUN(1, j), abundance[j - 1]) << j;
        EXPECT_FLOAT_EQ(qvr::ISMASS(1, j), mass[j - 1]) << j;
    }
    // Silicon has three isotopes, so the other slots of the ten must hold no abundance.
    for (int j = 4; j <= 10; ++j) EXPECT_EQ(qvr::ISABUN(1, j), 0.0f);
    EXPECT_FLOAT_EQ(qvr::rho(1), 2.3212f);
    EXPECT_FLOAT_EQ(qvr::atrho(1), 4.977f);
    EXPECT_FLOAT_EQ(qvr::vfermi(1), 0.974f);
    const float a[] = {2.072f,  0.0044516f, 3.5585f, 0.53933f,
                       1515.2f, 0.93161f,   1790.3f, 0.035189f};
    // Without a user file both particle kinds get the same eight coefficients.
    for (int k = 1; k <= 2; ++k) {
        for (int n = 1; n <= 8; ++n) EXPECT_FLOAT_EQ(qvr::mcoeff(1, k, 1, n), a[n - 1]);
    }
    // Only the current geometry's coefficients are filled.
    EXPECT_EQ(qvr::mcoeff(2, 1, 1, 1), 0.0f);
}

TEST_F(StoppingData, HydrogenGoldUranium) {
    DATAIN(1, 1.008f, 1);
    DATAIN(79, 196.97f, 2);
    DATAIN(92, 238.03f, 3);
    // Hydrogen lists tritium with abundance 0 so that t finds its mass.
    EXPECT_FLOAT_EQ(qvr::ISMASS(1, 3), 3.016049f);
    EXPECT_EQ(qvr::ISABUN(1, 3), 0.0f);
    EXPECT_GT(qvr::ISABUN(1, 2), 0.0f);
    // A mass of 0 marks the end of an element's isotope list, so hydrogen must have nothing after
    // its third entry. The lookup test below ends its loop on this.
    EXPECT_EQ(qvr::ISMASS(1, 4), 0.0f);
    EXPECT_FLOAT_EQ(qvr::ISABUN(2, 1), 1.0f);
    EXPECT_FLOAT_EQ(qvr::ISMASS(2, 1), 196.96657f);
    EXPECT_EQ(qvr::ISMASS(2, 2), 0.0f);
    const float u_abundance[] = {0.000054f, 0.007204f, 0.992742f};
    const int u_a[] = {234, 235, 238};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_FLOAT_EQ(qvr::ISABUN(3, j), u_abundance[j - 1]);
        EXPECT_NEAR(qvr::ISMASS(3, j), u_a[j - 1], 0.06);
    }
    // Z = 92 reads the last line of part 1 and the last coefficient line.
    EXPECT_FLOAT_EQ(qvr::rho(3), 19.043f);
    EXPECT_FLOAT_EQ(qvr::mcoeff(1, 1, 3, 8), 0.022816f);
}

// The isotope masses that the element identification picks from the file: the first listed
// mass within 0.3 of the mass number, else the mass number itself.
TEST_F(StoppingData, IsotopeMassesForNameLookup) {
    // This repeats the rule on the arrays that DATAIN fills. For 28Si the listed 27.976927 is
    // 0.023 from 28 and is taken; for mass number 5 of helium no listed mass lies within 0.3, so
    // 5.0 comes back.
    auto lookup = [](int zz, int a) {
        DATAIN(zz, 1.5f, 1);
        for (int j = 1; j <= 10 && qvr::ISMASS(1, j) != 0.0f; ++j) {
            if (std::fabs(qvr::ISMASS(1, j) - static_cast<float>(a)) < 0.3f)
                return qvr::ISMASS(1, j);
        }
        return static_cast<float>(a);
    };
    EXPECT_FLOAT_EQ(lookup(14, 28), 27.976927f);
    EXPECT_FLOAT_EQ(lookup(1, 2), 2.014102f);
    EXPECT_FLOAT_EQ(lookup(1, 3), 3.016049f);
    EXPECT_FLOAT_EQ(lookup(2, 5), 5.0f);
}

// The element identification itself on the generated file: isotope names and the single
// letters d and t take the file's masses, a mass number the file does not list its own value.
TEST_F(StoppingData, ElementIdentificationReadsTheGeneratedMasses) {
    struct Case {
        const char* name;
        std::int32_t Z;
        std::int32_t A;
        float mass;
    };
    const Case cases[] = {
        {"28Si", 14, 28, 27.976927f},
        {"d", 1, 2, 2.014102f},
        {"t", 1, 3, 3.016049f},
        {"5He", 2, 5, 5.0f},
    };
    for (const Case& c : cases) {
        // The name is passed as a five-character text, the type that ID is called with.
        FText<5> name(c.name);
        const ElementId r = ID(name, 0);
        EXPECT_EQ(r.Z, c.Z) << c.name;
        EXPECT_EQ(r.A, c.A) << c.name;
        EXPECT_FLOAT_EQ(r.mass, c.mass) << c.name;
    }
}

TEST_F(StoppingData, EveryElementReadsBack) {
    for (int zz = 1; zz <= 92; ++zz) {
        // The abundances are cleared first so that the sum cannot include isotopes left over from
        // the element read before.
        qvr::ISABUN = 0.0f;
        DATAIN(zz, 1.5f, 1);
        float sum = 0.0f;
        for (int j = 1; j <= 10; ++j) sum += qvr::ISABUN(1, j);
        // The abundances in the file are rounded, so their sum is allowed to miss 1 by 0.002.
        EXPECT_NEAR(sum, 1.0f, 2e-3f) << "Z " << zz;
        EXPECT_GT(qvr::rho(1), 0.0f) << "Z " << zz;
        EXPECT_GT(qvr::atrho(1), 0.0f) << "Z " << zz;
        EXPECT_GT(qvr::mcoeff(1, 1, 1, 7), 0.0f) << "Z " << zz;
    }
}

// Z = 0 is handled apart from the elements. The values set beforehand show what DATAIN writes and
// what it leaves: the density stays, while the coefficients of this element become 0 in both
// geometries, not just in the current one.
TEST_F(StoppingData, Neutron) {
    qvr::rho(1) = 7.5f;
    qvr::mcoeff = 3.0f;
    DATAIN(0, 1.0f, 1);
    EXPECT_EQ(qvr::ISABUN(1, 1), 1.0f);
    EXPECT_EQ(qvr::ISMASS(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(qvr::atrho(1), 4.271f);
    EXPECT_EQ(qvr::vfermi(1), 0.0f);
    EXPECT_EQ(qvr::rho(1), 7.5f);  // left as it was
    for (int g = 1; g <= 2; ++g) {
        for (int k = 1; k <= 2; ++k) {
            for (int n = 1; n <= 8; ++n) EXPECT_EQ(qvr::mcoeff(g, k, 1, n), 0.0f);
        }
    }
    EXPECT_EQ(qvr::mcoeff(1, 1, 2, 1), 3.0f);  // other elements untouched
}

// With ISABUN not allocated DATAIN returns before it opens a file. The folder does not exist, so
// any attempt to read from it would end in a stop.
TEST_F(StoppingData, UnallocatedElementArraysDoNothing) {
    qvr::ISABUN.deallocate();
    qvr::enginedir = "/nonexistent/folder";
    DATAIN(14, 28.0855f, 1);  // no stop although no file could be opened
    EXPECT_EQ(qvr::rho(1), 0.0f);
}

// NDATAIN sets one factor for each geometry and particle from its Z: 1 for hydrogen and helium
// here, 1.1 for lithium, 1.03 for carbon.
TEST_F(StoppingData, ProjectileFactors) {
    // Geometry 1: H in, 4He out; geometry 2: 7Li in, 12C out; then a neutron.
    qvr::z1(1, 1) = 1;
    qvr::z1(1, 2) = 2;
    qvr::z1(2, 1) = 3;
    qvr::z1(2, 2) = 6;
    NDATAIN();
    EXPECT_FLOAT_EQ(qvr::ambda(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(qvr::ambda(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(qvr::ambda(2, 1), 1.1f);
    EXPECT_FLOAT_EQ(qvr::ambda(2, 2), 1.03f);
    qvr::z1(2, 2) = 0;
    // The 9 is there so that the 0 expected for the neutron must come from the second call.
    qvr::ambda(2, 2) = 9.0f;
    NDATAIN();
    EXPECT_EQ(qvr::ambda(2, 2), 0.0f);
}

// The first index is Z and the second the column. Row 93 lies beyond the last element and has
// entries of its own, and the neighbouring columns 16 and 17 of the last element would show a
// shift in the reading.
TEST_F(StoppingData, CoefficientTable) {
    STOPC00();
    EXPECT_FALSE(qvr::scoef_missing);
    EXPECT_FLOAT_EQ(qvr::stopc(14, 7), 0.974f);
    EXPECT_FLOAT_EQ(qvr::stopc(14, 9), 1.33101f);
    EXPECT_EQ(qvr::stopc(93, 22), 0.0f);
    EXPECT_FLOAT_EQ(qvr::stopc(93, 39), 2.0f);
    EXPECT_EQ(qvr::stopc(93, 41), 0.0f);
    EXPECT_FLOAT_EQ(qvr::stopc(93, 54), 10000.0f);
    EXPECT_FLOAT_EQ(qvr::stopc(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(qvr::stopc(92, 16), 2.40740e-2f);
    EXPECT_FLOAT_EQ(qvr::stopc(92, 17), 2.86832e-1f);
}

// Which samples need the 2000 table (and so open the files). MSTAR needs it for the points
// it cannot serve, which take ZBL00; a sample that may take ZBL00 stops without it.
TEST_F(StoppingData, TableNeedDecidesWhetherFilesAreOpened) {
    struct Case {
        int model;
        bool charge_file;
        char screen;
        bool opens;
    };
    // Models 2 and 3 need the table in any case. The others need it for screening b, l, m or u,
    // and model 4 also when a charge state file is given; model 1 with such a file does without
    // it.
    const Case cases[] = {
        {1, false, 'a', false}, {1, true, 'e', false},  {1, false, 'n', false},
        {3, false, 'a', true},  {5, false, 'a', false}, {4, false, 'a', false},
        {4, true, 'a', true},   {2, false, 'a', true},  {1, false, 'b', true},
        {1, false, 'l', true},  {1, false, 'm', true},  {1, false, 'u', true},
    };
    TempDir empty;  // no reference files at all
    for (const Case& c : cases) {
        // Allocating again clears the settings of the previous case, so each row of the table is
        // judged alone.
        allocate_stopping_state(2, 3, 100, 1);
        qvr::enginedir = empty.str();
        // The model is set for the last geometry, particle and element, so a scan that stopped at
        // the first entries would fail the cases that depend on it.
        qvr::zblmstar(2, 2, 3) = c.model;
        qvr::f_charge_state(2, 2) = c.charge_file;
        qvr::f_screen(2) = std::string(1, c.screen);
        ConsoleCapture console;
        const bool zbl00 = c.model == 2 || c.model == 3;
        // These two models stop with the message, so there is no flag to look at afterwards. In
        // the remaining cases STOPC00 returns, and a needed but absent table shows up as the flag
        // and a console line.
        if (zbl00) {
            EXPECT_EQ(stop_text([] { STOPC00(); }),
                      "Can't find SCOEF.95A or SCOEF.95B. Is it in the right directory? Is the "
                      "path OK?");
            continue;
        }
        STOPC00();
        EXPECT_EQ(qvr::scoef_missing, c.opens) << c.model << c.screen;
        EXPECT_EQ(console.text().empty(), !c.opens);
    }
}

// One file of the pair is not enough: with the second one absent the whole table counts as
// missing. Model 1 with screening m can go on, so this is a console message and not a stop.
TEST_F(StoppingData, MissingSecondTableGoesOnWithoutModelTwo) {
    TempDir dir;
    dir.copy_from_home("scoef.95a");
    qvr::enginedir = dir.str();
    qvr::zblmstar = 1;
    qvr::f_screen(1) = "m";
    ConsoleCapture console;
    STOPC00();
    EXPECT_TRUE(qvr::scoef_missing);
    EXPECT_EQ(console.text(),
              "Can't find SCOEF.95A or SCOEF.95B. Is it in the right directory? Is the path "
              "OK?\n");
    // A later sample with the files finds them again.
    qvr::enginedir = engine_home();
    STOPC00();
    EXPECT_FALSE(qvr::scoef_missing);
}

TEST_F(StoppingData, FilesAreFoundCaseBlindAndInTheWorkingDirectoryWhenBlank) {
    TempDir dir;
    // The name is stored in capitals while the other file keeps its lower-case name, and both must
    // be found.
    std::filesystem::copy_file(engine_home() + "/pscoef.dat", dir.file("PSCOEF.DAT"));
    dir.copy_from_home("rbssimnew.dat");
    qvr::enginedir = dir.str();
    DATAIN(14, 28.0855f, 1);
    EXPECT_FLOAT_EQ(qvr::rho(1), 2.3212f);

    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.str());
    qvr::enginedir = "";
    // The density is cleared so that the value checked at the end must come from the second read,
    // through the working directory.
    qvr::rho(1) = 0.0f;
    DATAIN(14, 28.0855f, 1);
    // The old working directory is restored before the check and before `dir` goes out of scope,
    // so the process is not left in a folder that is about to go.
    std::filesystem::current_path(here);
    EXPECT_FLOAT_EQ(qvr::rho(1), 2.3212f);
}

TEST_F(StoppingData, ZeroAtomicDensityBecomesTwo) {
    TempDir dir;
    dir.copy_from_home("rbssimnew.dat");
    std::string lines;
    for (int zz = 1; zz <= 92; ++zz) {
        // The sixth field is the atomic density. It is 0 for Z = 2 alone, which must come back as
        // 2, while Z = 3 keeps its 3.5.
        lines += std::to_string(zz) + " 1 1.0 1.0 0.5 " + (zz == 2 ? "0" : "3.5") + " 1.0 1.0\n";
    }
    // The file has a second part, again one line per element, with Z followed by the eight
    // coefficients.
    for (int zz = 1; zz <= 92; ++zz) lines += std::to_string(zz) + " 1 2 3 4 5 6 7 8\n";
    dir.write("pscoef.dat", lines);
    qvr::enginedir = dir.str();
    DATAIN(2, 4.0026f, 1);
    EXPECT_EQ(qvr::atrho(1), 2.0f);
    DATAIN(3, 6.94f, 2);
    EXPECT_EQ(qvr::atrho(2), 3.5f);
}

// The user file is given for particle kind 2 of geometry 1, so kind 1 must keep the standard
// coefficients. The eight numbers may be spread over several lines, here two lines of four.
TEST_F(StoppingData, UserCoefficientFileReplacesOnlyItsKind) {
    TempDir dir;
    dir.write("mine.a18", "1 2 3 4\n5 6 7 8\n");
    qvr::f_stop_el(1, 2, 1) = true;
    qvr::file_stop(1, 2, 1) = dir.file("MINE.A18");  // names are resolved case-blind
    DATAIN(14, 28.0855f, 1);
    EXPECT_FLOAT_EQ(qvr::mcoeff(1, 1, 1, 1), 2.072f);
    EXPECT_FLOAT_EQ(qvr::mcoeff(1, 1, 1, 8), 0.035189f);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(qvr::mcoeff(1, 2, 1, n), static_cast<float>(n));
}

// The files are added one at a time in the order DATAIN looks for them: the isotope file first,
// then the parameter file. With neither present the message is therefore about RBSSIMNEW.DAT.
TEST_F(StoppingData, Failures) {
    TempDir dir;
    const std::string psmsg =
        " Can not find PSCOEF.DAT. Is it in the right directory? Is the path OK?";
    qvr::enginedir = dir.str();
    EXPECT_EQ(stop_text([] { DATAIN(14, 28.0855f, 1); }),
              " Can not find RBSSIMNEW.DAT. Is it in the right directory? Is the path OK?");
    dir.copy_from_home("rbssimnew.dat");
    EXPECT_EQ(stop_text([] { DATAIN(14, 28.0855f, 1); }), psmsg);
    // A charged particle is needed here, as NDATAIN looks up its factor in the parameter file.
    qvr::z1(1, 1) = 2;
    EXPECT_EQ(stop_text([] { NDATAIN(); }),
              " Can't find PSCOEF.DAT. Is it in the right directory? Is the path OK?");
    // A malformed number is the run time's read error.
    dir.write("pscoef.dat", "1 1 1.008 1.008 x 4.271 1.031 1.0\n");
    // Searching from position 0 and comparing with 0 tests for a prefix, so the rest of the
    // message, such as the file name, is left open.
    EXPECT_EQ(stop_text([] { DATAIN(1, 1.008f, 1); }).rfind(" Read error in file ", 0), 0u);
}

// The details go to the console, and the stop itself has the same short text in both cases.
TEST_F(StoppingData, UserCoefficientFileFailures) {
    TempDir dir;
    dir.write("seven.dat", "1 2 3 4 5 6 7\n");
    qvr::geoname(1, 1) = "sample_geometry_file_name.geo";
    qvr::f_stop_el(1, 1, 1) = true;
    struct Case {
        std::string file;
        std::string line;
    };
    const std::string absent = dir.file("absent.dat");
    const std::string seven = dir.file("seven.dat");
    const Case cases[] = {
        {absent, " Stopping power parameter file: " + absent +
                     " given in geo sample_geometry_file_name.geo does not exist"},
        {seven, " Need 8 parameters-for ZBL90 stopping power-in file " + seven.substr(0, 20) +
                    " given in geo " + std::string("sample_geometry_file_name.geo").substr(0, 20)},
    };
    for (const Case& c : cases) {
        qvr::file_stop(1, 1, 1) = c.file;
        ConsoleCapture console;
        EXPECT_EQ(stop_text([] { DATAIN(14, 28.0855f, 1); }), "Please correct this");
        EXPECT_EQ(console.text(), c.line + "\n");
    }
}

TEST_F(StoppingData, MoreThanTenIsotopesStops) {
    TempDir dir;
    // The first line gives Z = 1 and a count of 11, one more than the ten isotope slots of an
    // element. The lists that follow do have 11 entries, so the count is the reason for the stop.
    dir.write("rbssimnew.dat", "1 11\n1 1 1 1 1 1 1 1 1 1 1\n1 2 3 4 5 6 7 8 9 10 11\n");
    dir.copy_from_home("pscoef.dat");
    qvr::enginedir = dir.str();
    EXPECT_EQ(
        stop_text([] { DATAIN(1, 1.008f, 1); }).rfind(" More than 10 isotopes for element 1", 0),
        0u);
}

}  // namespace
}  // namespace qvr
