/*
 * Checks how stopping-power files and keywords named in a geometry file end up in the global
 * stopping arrays. The same keyword section is read in two passes: READMS takes the fitsc lines
 * and the factor lines of sample elements, and READMS_STOP, after a rewind, takes elstop, molstop,
 * elfit, molfit and the factor lines of foil elements. Both passes depend on whether a named file
 * holds eight coefficients or an energy table. The tests write small files, load a geometry, run
 * one or both passes and read the globals, so a second run without prepare can still see values
 * the first one left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/tests/readms2_fixture.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/parse.hpp"

namespace qvr {
namespace {

using testing::Lines;

constexpr std::int32_t mol1 = 7;  // stopping index of molecule 1: six listed entries, then it
// Value c of the eight is 0.5 + (c - 1), and each is exact in binary, so expect_coefficients can
// rebuild the list by formula and notice a shifted or swapped entry.
const std::string coefficients = "0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5";

// Adds to the base fixture the files the keywords name and resets the fit state. That state is
// global and would otherwise carry over from one test to the next.
class Stopping : public testing::Readms2 {
  public:
    void SetUp() override {
        Readms2::SetUp();
        fit_stop_geom = fit_stop_kind = 0;
        nfitsc = 0;
        driver_state::flagfitsc = false;
        // C.coef has eight numbers on one line and counts as coefficients; the others are lines of
        // two numbers and count as tables.
        write_lines("C.coef", {coefficients});
        write_lines("Se.dat", {"1000 20", "2000 15"});
        write_lines("s1.dat", {"1000 20", "2000 15"});
        write_lines("s2.dat", {"1000 30", "2000 25"});
    }
    // Looks at geometry 1. k is the particle (1 beam, 2 detected) and idx the stopping index,
    // which is an element or a molecule entry such as mol1.
    static void expect_coefficients(std::int32_t k, std::int32_t idx) {
        for (std::int32_t c = 1; c <= 8; ++c) {
            EXPECT_FLOAT_EQ(mcoeff(1, k, idx, c), 0.5f + static_cast<float>(c - 1)) << c;
        }
    }
    static void stopping_pass() {
        // READMS has already read through the keyword section, so without the rewind READMS_STOP
        // would start where that pass stopped and miss the lines under test.
        geo_unit.rewind();
        READMS_STOP();
    }
    // The two fit keywords spell the end differently, "GEO file" for molfit and "geo file" for
    // elfit, so the caller passes the wording and a count can't mix them.
    static std::string only_message(const std::string& where) {
        return " Only [S] of one molecule can be fitted: will take first in " + where + "\n";
    }
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) {
            ++n;
        }
        return n;
    }
};

// ---------------------------------------------------------------- file classification

TEST_F(Stopping, CoefficientFileOrStoppingTable) {
    struct Case {
        std::string name;
        Lines lines;
        std::int32_t result;
    };
    // The eight numbers must stand on the first line: A7.dat has seven and then one, and falls
    // back to a table because its first line still begins with a pair. Words.dat has eight words
    // that are no numbers, but its second line is a pair, so it is a table too.
    const std::vector<Case> cases = {
        {"A8.dat", {"1 2 3 4 5 6 7 8"}, -1},
        {"A7.dat", {"1 2 3 4 5 6 7", "8"}, 0},
        {"Table.dat", {"1000 20", "2000 15"}, 0},
        {"Words.dat", {"a b c d e f g h", "1000 20"}, 0},
    };
    // The classifier is called while a keyword line is being worked on, so it must leave the
    // current line and its split words alone. Three known words are parsed here and looked up
    // again after every file.
    set_a78("keep these words", "x");
    PARSE();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_lines(c.name, c.lines);
        EXPECT_EQ(stopping_files::CHECK_A1A8_SE(c.name), c.result);
        EXPECT_EQ(a78, "keep these words");
        EXPECT_EQ(nparts, 3);
        EXPECT_EQ(parts(2), "these");
    }
    // The stopping computation reaches the same classification.
    EXPECT_TRUE(CHECK_A1A8_SE("A8.dat"));
    // Here the result is used as a truth value: -1 for coefficients converts to true and 0 for a
    // table to false.
    EXPECT_FALSE(CHECK_A1A8_SE("Table.dat"));
}

// A file with neither eight numbers nor a pair, an empty file and a missing file stop with the
// same text; the log tells them apart, with "is not a1-a8 nor S(E)" against "doesnt exist".
TEST_F(Stopping, FilesOfNeitherFormStop) {
    // Names are padded to 20 characters in these messages: "g.geo" has 5, so 15 blanks follow.
    const std::string geo20 = "g.geo" + std::string(15, ' ');
    write_lines("Abc.dat", {"abc"});
    write("Empty.dat", "");
    for (const std::string name : {"Abc.dat", "Empty.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stop_text([&] { stopping_files::CHECK_A1A8_SE(name); }), "Please correct this");
        EXPECT_NE(log_text().find(" Stopping power file " + fixed_width(name, 20) +
                                  " given in geo file " + geo20 + " is not a1-a8 nor S(E)\n"),
                  std::string::npos);
    }
    EXPECT_EQ(stop_text([] { stopping_files::CHECK_A1A8_SE("Gone.dat"); }), "Please correct this");
    EXPECT_NE(log_text().find(" Stopping power parameter file Gone.dat" + std::string(12, ' ') +
                              " given in geo file " + geo20 + " doesnt exist\n"),
              std::string::npos);
}

// ---------------------------------------------------------------- keyword pass

TEST_F(Stopping, FactorLinesOfTheSampleElements) {
    // Beam and detected particle are both 4He, so one line sets the factor for particle 1 and
    // particle 2 of Si. Element 2 keeps 1.0.
    run({"4He Si 1.05"});
    EXPECT_FLOAT_EQ(scalese(1, 1, 1), 1.05f);
    EXPECT_FLOAT_EQ(scalese(1, 1, 2), 1.05f);
    EXPECT_FLOAT_EQ(scalese(1, 2, 1), 1.0f);

    // An ion that is neither particle, or an element not in the sample: nothing.
    run({"1H Si 2", "4He Au 2", "4Hexxx Si 2"});
    // Still 1.05 from the first run. READMS doesn't reset the factors, so a wrongly accepted line
    // would show up as 2.
    EXPECT_FLOAT_EQ(scalese(1, 1, 1), 1.05f);

    // Loading is kept outside stop_text, so that the stop being checked comes from READMS and not
    // from reading the head.
    load({"4He Si x"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(log_text().find(" There is something wrong with a stopping correction in geometry "
                              "file g.geo" +
                              std::string(35, ' ') + "\n"),
              std::string::npos);
}

// fitsc names the measured points first and the starting coefficients second. The test follows
// both into the fit arrays and checks that the line selects molecule 1 as the fitted set.
TEST_F(Stopping, FitscReadsPointsAndCoefficients) {
    Lines data;
    // Point k is energy 100k with stopping k. There are 1200 points so that the limit of 1000 is
    // passed, and the third has an error of zero.
    for (int k = 1; k <= 1200; ++k) {
        data.push_back(std::to_string(100 * k) + " " + std::to_string(k) +
                       (k == 3 ? " 0" : " 0.5"));
    }
    write_lines("D.dat", data);
    run({"fitsc D.dat C.coef"});
    EXPECT_TRUE(driver_state::flagfitsc);
    EXPECT_TRUE(fit_stopping);
    EXPECT_EQ(fit_stop_geom, 1);
    EXPECT_EQ(fit_stop_kind, 1);
    EXPECT_EQ(istopfit_3, mol1);
    // Points past the thousandth are dropped without a stop, so the last energy kept is 100 * 1000
    // = 100000.
    EXPECT_EQ(nfitsc, 1000);
    EXPECT_FLOAT_EQ(e_fitsc(1000), 100000.0f);
    EXPECT_FLOAT_EQ(s_fitsc(2), 2.0f);
    // An error of zero is replaced by 1; the 0.5 of the next point is kept as read.
    EXPECT_FLOAT_EQ(error_fitsc(3), 1.0f);
    EXPECT_FLOAT_EQ(error_fitsc(4), 0.5f);
    EXPECT_EQ(file_stop(1, 1, 1), "D.dat");
    EXPECT_EQ(file_stop(1, 2, 1), "C.coef");
    expect_coefficients(1, mol1);
    // The mean atomic number of SiO2 is (14 + 2 * 8) / 3 = 10.
    EXPECT_EQ(z(mol1), 10);

    // Two words: ignored; the mode is cleared by the section.
    fit_stopping = false;
    run({"fitsc d.dat"});
    EXPECT_FALSE(driver_state::flagfitsc);
    EXPECT_FALSE(fit_stopping);
}

// The second load names a points file that exists, so that reading gets as far as the coefficient
// file, whose seven numbers are one too few.
TEST_F(Stopping, FitscFaults) {
    write_lines("D.dat", {"1 2 3"});
    write_lines("C7.coef", {"1 2 3 4 5 6 7"});
    load({"fitsc Nope.dat C.coef"});
    EXPECT_EQ(stop_text([] { READMS(); }), "Please correct this");
    EXPECT_NE(log_text().find(" File for stopping power parameter Nope.dat given in geo file g.geo "
                              "does not exist\n"),
              std::string::npos);
    load({"fitsc D.dat C7.coef"});
    EXPECT_EQ(stop_text([] { READMS(); }), "Please correct this");
    EXPECT_NE(log_text().find(" Need 8 parameters-for ZBL90 stopping power-in file C7.coef given "
                              "in geo file g.geo\n"),
              std::string::npos);
}

// Numbers of the stopping files that read but that no stopping can have stop the run with the
// message of an unreadable value.
TEST_F(Stopping, NumbersNoStoppingHolds) {
    write_lines("Cinf.coef", {"0.5 1.5 inf 3.5 4.5 5.5 6.5 7.5"});
    write_lines("D.dat", {"1000 20 1"});
    // The same bad file is reached by two routes: fitsc checks it in READMS, elstop only in the
    // stopping pass. That is why the block below runs both passes inside one stop_text.
    for (const char* geo : {"fitsc D.dat Cinf.coef", "elstop 4He Si Cinf.coef"}) {
        SCOPED_TRACE(geo);
        load({geo});
        const std::string text = stop_text([] {
            READMS();
            stopping_pass();
        });
        EXPECT_EQ(text, "Please correct this");
        EXPECT_NE(log_text().find(" Need 8 parameters-for ZBL90 stopping power-in file Cinf.coef"),
                  std::string::npos)
            << log_text();
    }

    // Each point breaks one rule: energy, stopping and error must be finite, and energy and
    // stopping may not be negative.
    for (const char* point : {"1000 nan 1", "-1000 20 1", "1000 -20 1", "inf 20 1", "1000 20 inf"}) {
        SCOPED_TRACE(point);
        write_lines("D.dat", {"500 10 1", point});
        load({"fitsc D.dat C.coef"});
        EXPECT_EQ(stop_text([] { READMS(); }),
                  std::string(" Read error in file D.dat, line 2: ") + point);
    }

    for (const char* factor : {"4He Si nan", "4He Si -1.05", "4He Si inf"}) {
        SCOPED_TRACE(factor);
        load({factor});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
        EXPECT_NE(log_text().find(" There is something wrong with a stopping correction"),
                  std::string::npos);
    }
}

// SiO2 has one Si and two O among three atoms, so a mean weighs them 1/3 and 2/3. The Fermi
// velocity becomes 0.5 + 0.6 = 1.1 and the mass 60.0843 / 3 = 20.0281.
TEST_F(Stopping, MoleculeAverages) {
    vfermi(1) = 1.5f;
    vfermi(2) = 0.9f;
    EXPECT_EQ(ZMVFERMI_AVERAGE(1), 10);
    EXPECT_NEAR(m(mol1), (28.0855 + 2 * 15.9994) / 3.0, 1e-4);
    EXPECT_NEAR(vfermi(mol1), 1.5 / 3 + 0.9 * 2 / 3, 1e-6);
}

// ---------------------------------------------------------------- stopping pass

TEST_F(Stopping, ElstopWithCoefficientsReachesFoilElements) {
    prepare(2);
    run({"foil 100", "Al 1", "elstop 4He Al C.coef"});
    // The factors are zeroed first, so the 1.0 found later can only come from the stopping pass.
    // Taking coefficients for Al resets its factor in both geometries, while Si of geometry 2
    // keeps its zero.
    scalese(1, 3, 1) = 0.0f;
    scalese(2, 3, 2) = 0.0f;
    scalese(2, 1, 1) = 0.0f;
    stopping_pass();
    for (std::int32_t k = 1; k <= 2; ++k) {
        EXPECT_TRUE(f_stop_el(1, k, 3));
        EXPECT_EQ(zblmstar(1, k, 3), 1);
        expect_coefficients(k, 3);
        EXPECT_EQ(file_stop(1, k, 3), "C.coef");
    }
    EXPECT_FLOAT_EQ(scalese(1, 3, 1), 1.0f);
    EXPECT_FLOAT_EQ(scalese(2, 3, 2), 1.0f);
    EXPECT_FLOAT_EQ(scalese(2, 1, 1), 0.0f);  // other elements keep theirs
}

// A table sets code 5 for Si, even when spelled "SI". Al belongs to the foil, is entry 3, and
// keeps the default code 2 with no file flag.
TEST_F(Stopping, ElstopWithATableReachesOnlyTheSampleElements) {
    run({"foil 100", "Al 1", "elstop 4He SI Se.dat", "elstop 4He Al Se.dat"});
    stopping_pass();
    for (std::int32_t k = 1; k <= 2; ++k) {
        EXPECT_EQ(zblmstar(1, k, 1), 5);
        EXPECT_TRUE(f_stop_el(1, k, 1));
        EXPECT_EQ(file_stop(1, k, 1), "Se.dat");
        EXPECT_EQ(zblmstar(1, k, 3), 2);
        EXPECT_FALSE(f_stop_el(1, k, 3));
    }
}

// The later of two tables for the same molecule wins. The message about the dropped file comes
// twice, once for each particle, yet the molecule is counted once in nmols_stop.
TEST_F(Stopping, MolstopTablesAndTheirReplacement) {
    run({"molstop 4He Si1o2 s1.dat", "molstop 4He Si1o2 s2.dat"});
    stopping_pass();
    for (std::int32_t k = 1; k <= 2; ++k) {
        EXPECT_EQ(zblmstar(1, k, mol1), 5);
        EXPECT_TRUE(f_stop_mol_iz1(1, k, 1));
        EXPECT_EQ(file_stop(1, k, mol1), "s2.dat");
    }
    EXPECT_TRUE(stop_mol(1));
    EXPECT_EQ(nmols_stop(1), 1);
    const std::string message =
        " Stopping of molec. Si1o2        in file s1.dat       disregarded\n";
    EXPECT_EQ(count(log_text(), message), 2u);
    EXPECT_EQ(molname(1), "Si 1 o 2");

    // The molecule word is compared as written.
    prepare(1);
    run({"molstop 4He Si1O2 s1.dat"});
    stopping_pass();
    // Code 2 is the default, so the line with a capital O was passed over without a stop.
    EXPECT_EQ(zblmstar(1, 1, mol1), 2);
    EXPECT_FALSE(stop_mol(1));
    EXPECT_EQ(nmols_stop(1), 0);
}

TEST_F(Stopping, MolstopWithCoefficients) {
    run({"molstop 4He Si1o2 C.coef"});
    stopping_pass();
    for (std::int32_t k = 1; k <= 2; ++k) {
        EXPECT_TRUE(f_stop_mol_iz1(1, k, 1));
        expect_coefficients(k, mol1);
    }
    EXPECT_EQ(nmols_stop(1), 1);
    EXPECT_EQ(z(mol1), 10);
    // molstop gives the coefficients but doesn't ask for a fit; molfit, tested below, does both.
    EXPECT_FALSE(fit_stopping);

    // A word that names no molecule leaves the molecule texts as they were.
    run({"molstop 4He Al2o3 C.coef", "molfit 4He Al2O3 C.coef"});
    stopping_pass();
    EXPECT_EQ(molname(1), "Si 1 o 2");
    EXPECT_FALSE(fit_stopping);
}

// molfit accepts "Si1O2" with a capital O and stores the same coefficients molstop would, for both
// particles. It also records what is to be fitted: geometry 1, kind 1 and stopping index 7.
TEST_F(Stopping, MolfitChoosesTheFittedSet) {
    run({"molfit 4He Si1O2 C.coef"});
    stopping_pass();
    EXPECT_TRUE(fit_stopping);
    EXPECT_EQ(istopfit_3, mol1);
    EXPECT_EQ(fit_stop_geom, 1);
    EXPECT_EQ(fit_stop_kind, 1);
    for (std::int32_t k = 1; k <= 2; ++k) {
        EXPECT_TRUE(f_stop_mol_iz1(1, k, 1));
        expect_coefficients(k, mol1);
        EXPECT_EQ(file_stop(1, k, mol1), "C.coef");
    }
    EXPECT_EQ(z(mol1), 10);
    EXPECT_NEAR(m(mol1), 20.0281, 1e-4);
    EXPECT_EQ(nmols_stop(1), 1);
    EXPECT_EQ(log_text().find("Only [S]"), std::string::npos);
    EXPECT_EQ(molname(1), "Si 1 o 2");
}

TEST_F(Stopping, FitRequestsThatAreRefused) {
    // Not a backscattering geometry.
    load({"molfit 4He Si1O2 C.coef"});
    READMS();
    // Changed between the two passes, so that the stopping pass is the one to see a geometry that
    // isn't backscattering.
    rbsflag(1) = false;
    stopping_pass();
    EXPECT_FALSE(fit_stopping);
    EXPECT_EQ(count(log_text(), only_message("GEO file")), 2u);  // once per kind named

    // A second elfit of the sample.
    prepare(1);
    // The Si line comes first and stands, with istopfit_3 at 1. The O line is refused: its file
    // flag stays off and one message is written.
    run({"elfit 4He Si C.coef", "elfit 4He O C.coef"});
    stopping_pass();
    EXPECT_EQ(istopfit_3, 1);
    EXPECT_TRUE(f_stop_el(1, 1, 1));
    EXPECT_TRUE(f_stop_el(1, 2, 1));
    EXPECT_EQ(zblmstar(1, 1, 1), 1);
    EXPECT_FALSE(f_stop_el(1, 1, 2));
    EXPECT_EQ(count(log_text(), only_message("geo file")), 1u);

    // A table file: nothing, silently.
    prepare(1);
    run({"molfit 4He Si1O2 Se.dat"});
    stopping_pass();
    EXPECT_FALSE(fit_stopping);
    EXPECT_EQ(log_text().find("Only [S]"), std::string::npos);
}

// Factor lines are shared between the passes by element: READMS acts on Si of the sample,
// READMS_STOP on Al of the foil.
TEST_F(Stopping, StoppingPassFactorLinesActOnFoilElementsOnly) {
    run({"foil 100", "Al 1", "4He Al 1.3", "4He Si 1.2"});
    EXPECT_FLOAT_EQ(scalese(1, 3, 1), 1.0f);  // the keyword pass leaves foil elements alone
    EXPECT_FLOAT_EQ(scalese(1, 1, 1), 1.2f);
    // 7 is a marker. If the stopping pass acted on sample elements too, the line "4He Si 1.2"
    // would overwrite it.
    scalese(1, 1, 1) = 7.0f;
    stopping_pass();
    EXPECT_FLOAT_EQ(scalese(1, 3, 1), 1.3f);
    EXPECT_FLOAT_EQ(scalese(1, 3, 2), 1.3f);
    EXPECT_FLOAT_EQ(scalese(1, 1, 1), 7.0f);
}

TEST_F(Stopping, StoppingPassFileFaults) {
    write_lines("C7.coef", {"1 2 3 4 5 6 7 8x", "1000 20"});
    load({"elstop 4He Si C7.coef"});
    READMS();
    // An eight-word first line that doesn't read as eight numbers, then a pair: a table, read
    // later by the stopping computation.
    stopping_pass();
    EXPECT_EQ(zblmstar(1, 1, 1), 5);

    // This file exists, but a lone word is neither eight numbers nor a pair, so the stopping pass
    // stops on it.
    write_lines("Gone.coef", {"x"});
    load({"molstop 4He Si1o2 Gone.coef"});
    READMS();
    geo_unit.rewind();
    EXPECT_EQ(stop_text([] { READMS_STOP(); }), "Please correct this");
}

}  // namespace
}  // namespace qvr
