// Cross-section sources of a geometry: energy grids, the order of the sources, evaluated
// tables at the geometry angle, and the built-in reaction and recoil tables.

#include "engine/driver/inonrut.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/inonrerd.hpp"
#include "engine/driver/nratheta.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/sigmacalc.hpp"
#include "engine/input/sigma_files.hpp"
#include "engine/input/tests/sigma_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

constexpr double deg = std::numbers::pi / 180.0;

// One backscattering geometry g1.geo, 4He at 2000 keV (allowed change 50), gain 2, FWHM 15,
// scattering angle 170 degrees, L'Ecuyer screening; elements Si, O, C, N; grids of 1000
// steps; an engine directory "engine" in the working folder.
class Sources : public testing::SigmaTest {
  protected:
    void SetUp() override {
        SigmaTest::SetUp();
        allocate(1, 4);
        old_ncross_ = ncross_max;
        ncross_max = 5000;
        release_vars_1();
        ALLOC_VARS_1();  // again, with the table length of the default limit
        geoname(1, 1) = "g1.geo";
        for (std::int32_t k = 1; k <= 4; ++k) nisotop(k) = 1;
        inlays = 20;
        icross = 1000;
        innstop = 1000;
        nchcompr_max = 16;
        nch_original_max = 16;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 0;
        ALLOC_VARS_2();
        iong = 1;
        technique(1, true, false, false);
        const char* names[] = {"Si", "O", "C", "N"};
        const std::int32_t zs[] = {14, 8, 6, 7};
        const float ms[] = {28.0855f, 15.999f, 12.011f, 14.007f};
        for (std::int32_t k = 1; k <= 4; ++k) {
            namefull(k) = names[k - 1];
            z(k) = zs[k - 1];
            m(k) = ms[k - 1];
            filenrut(k, 1, 1) = "";
        }
        z1(1, 1) = 2;
        m1(1, 1) = 4.0026f;
        ionfull(1, 1) = "4He";
        ionfull(1, 2) = "4He";
        exp_par(1, 1) = 2.0f;
        exp_par(6, 1) = 2000.0f;
        exp_par(7, 1) = static_cast<float>(170.0 * deg);
        exp_par(10, 1) = 15.0f;
        chpar(6, 1) = 50.0f;
        f_screen(1) = "e";
        talkflag = ' ';
        std::filesystem::create_directories(dir_ / "engine" / "sigmacalc");
        enginedir = (dir_ / "engine").string();
    }
    void TearDown() override {
        release_vars_2();
        verbosity.deallocate();
        enginedir = "";
        talkflag = ' ';
        ncross_max = old_ncross_;
        SigmaTest::TearDown();
    }
    void engine_file(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "engine" / "sigmacalc" / name, std::ios::binary) << text;
    }
    std::string engine_dir() const { return (dir_ / "engine").string(); }

    // An evaluated table with the given angles and rows (energy, then one value per angle).
    static std::string evaluated(float lo, float hi, const std::vector<float>& angles,
                                 const std::vector<std::vector<float>>& rows) {
        std::ostringstream s;
        s << "header line\n<EnergyRange> " << lo << " " << hi << " </EnergyRange>\n";
        s << "<AnglesNumber>" << angles.size() << "</AnglesNumber>\n";
        s << "<EnergiesNumber>" << rows.size() << "</EnergiesNumber>\n<Data>\n0";
        for (float a : angles) s << " " << a;
        s << "\n";
        for (const auto& r : rows) {
            for (float v : r) s << v << " ";
            s << "\n";
        }
        return s.str();
    }
    std::int32_t old_ncross_ = 0;
};

TEST_F(Sources, GridsCoverTheHighestEnergyOfTheFitAndTheBeamIsPutBack) {
    f_screen(1) = "n";
    INONRUT();
    EXPECT_FLOAT_EQ(scross(1), 2.132f);  // (2000 + 50 + 50 + 2 + 30) / 1000
    EXPECT_FLOAT_EQ(xnnstop(1), 2.132f);
    EXPECT_EQ(exp_par(6, 1), 2000.0f);
    EXPECT_TRUE(edoutflag);

    talkflag = 'r';  // repeat mode: the beam is not raised
    INONRUT();
    EXPECT_FLOAT_EQ(scross(1), 2.082f);
    EXPECT_EQ(exp_par(6, 1), 2000.0f);
}

TEST_F(Sources, ReactionAndResonanceGrids) {
    technique(1, false, false, true);
    nraelem(1) = 1;
    anra(1) = 0.1f;
    bnra(1) = 1.0f;
    cnra(1) = 0.0f;
    qnra(1) = 100.0f;
    exp_par(2, 1) = 100000.0f;  // channel 1 far above the product window
    EXPECT_EQ(stop_text([] { INONRUT(); }), "Bug in NRA routine - inonrut");
    EXPECT_EQ(exp_par(6, 1), 2000.0f);

    exp_par(2, 1) = 0.0f;
    ndpflag(1) = true;
    sigmandp(1) = 7.5f;
    INONRUT();
    EXPECT_FLOAT_EQ(scross(1), 0.05f / 1000.0f);  // the reaction element has no file
    for (std::int32_t k = 1; k <= 4; ++k) {
        EXPECT_TRUE(f_nonruth(k, 1));
        EXPECT_EQ(nonrutcs(k, 0, 1), 7.5f);
        EXPECT_EQ(nonrutcs(k, 1000, 1), 7.5f);
    }

    technique(1, false, false, false);
    ndpflag(1) = false;
    nrpflag(1) = true;
    emaxnrp(1) = 3000.0f;
    INONRUT();
    EXPECT_FLOAT_EQ(emax_inout(1, 1), 30.0f + 2.0f + 3000.0f + 50.0f);
    EXPECT_FLOAT_EQ(scross(1), emax_inout(1, 1) / 1000.0f);
    EXPECT_EQ(nonrutcs(2, 500, 1), 1.0f);
}

TEST_F(Sources, EachElementTakesTheFirstSourceThatApplies) {
    // Si: its own file under the geometry's cross-section folder, joined with no separator.
    std::filesystem::create_directories(dir_ / "xs");
    write("xs/si.r33", "1000 1.1\n3000 1.2\n");
    filenrut(1, 1, 1) = "si.r33";
    path_sigma(1) = "xs/";
    // O from the list (the second line for O and the line for Si are not used).
    f_ebsfiles(1) = true;
    file_ebsfiles(1) = "list.txt";
    engine_file("list.txt",
                "4He Si other.r33 0 9000\nshort line\n4He O O_a.r33 1000 3000\n"
                "4He O O_b.r33 1000 3000\n");
    engine_file("O_a.r33", "1000 0.9\n3000 0.8\n");
    // C from an evaluated table whose angle column 170 matches the geometry.
    engine_file(
        "SigmaCalc_4HeCR.dat",
        evaluated(1000, 3000, {160, 170, 175},
                  {{1500, 1.1f, 1.2f, 1.3f}, {2000, 1.2f, 1.4f, 1.6f}, {2500, 1.3f, 1.5f, 1.7f}}));
    INONRUT();

    EXPECT_EQ(filenrut(1, 1, 1).trimmed(), "xs/si.r33");
    EXPECT_TRUE(f_nonruth(1, 1));
    const std::string o_file = engine_dir() + "/sigmacalc/O_a.r33";
    EXPECT_EQ(filenrut(2, 1, 1).trimmed(), o_file);
    EXPECT_TRUE(f_nonruth(2, 1));
    EXPECT_NE(console_text().find(" Cross section of 4he in o in file " + o_file +
                                  " from file list.txt\n"),
              std::string::npos);
    EXPECT_EQ(console_text().find("O_b.r33"), std::string::npos);

    EXPECT_TRUE(sigmacalc(3, 1, 1));
    EXPECT_EQ(nnr(3, 1), 3);
    EXPECT_FLOAT_EQ(ynr(1, 3, 1), 1.2f);
    EXPECT_FLOAT_EQ(ynr(3, 3, 1), 1.5f);
    EXPECT_EQ(screenin(3, 500, 1), 1.0f);

    // N: Rutherford with L'Ecuyer screening, 1 - 0.049 Z1 Z2^(4/3) / Ecm (keV).
    EXPECT_FALSE(f_nonruth(4, 1));
    EXPECT_EQ(nonrutcs(4, 700, 1), 1.0f);
    for (std::int32_t j : {100, 500, 1000}) {
        const double ecm = j * 2.132 / (1.0 + 4.0026 / 14.007);
        EXPECT_NEAR(screenin(4, j, 1), 1.0 - 0.049 * 2.0 * std::pow(7.0, 4.0 / 3.0) / ecm, 1e-5);
    }
    // The tables read for Si and O were prepared; C's evaluated table too.
    EXPECT_EQ(prepared.size(), 3u);
}

TEST_F(Sources, UnitScreeningLetterAndErdaElementsWithFiles) {
    f_screen(1) = "n";
    INONRUT();
    for (std::int32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(screenin(k, 300, 1), 1.0f);
        EXPECT_EQ(nonrutcs(k, 300, 1), 1.0f);
    }

    technique(1, false, true, false);
    erdaelem(1) = 4;
    erda_1h(1) = true;
    erda_2h(1) = true;
    write("si.txt", "1000 1\n3000 1\n");
    filenrut(1, 1, 1) = "si.txt";
    INONRUT();
    EXPECT_FALSE(erda_1h(1));
    EXPECT_FALSE(erda_2h(1));
}

TEST_F(Sources, MissingListIsReportedAndLongNamesStop) {
    f_screen(1) = "n";
    f_ebsfiles(1) = true;
    file_ebsfiles(1) = "none.txt";
    INONRUT();
    EXPECT_NE(console_text().find(" Cross section list file none.txt not found, it will not be "
                                  "used"),
              std::string::npos);

    f_ebsfiles(1) = false;
    path_sigma(1) = std::string(100, 'p');
    filenrut(1, 1, 1) = std::string(33, 'f');
    clear_console();
    EXPECT_EQ(stop_text([] { INONRUT(); }), " ");
    const auto lines = console_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              " The following path and non-Rutherford cross section file have together "
              "more than 132 chars, the max.");
    EXPECT_EQ(lines[1], std::string(78, 'p'));
    EXPECT_EQ(lines[2], std::string(33, 'f'));
    EXPECT_EQ(exp_par(6, 1), 2000.0f);  // put back on the way out as well

    filenrut(1, 1, 1) = std::string(32, 'f');  // 132 together: allowed (the file is missing)
    clear_console();
    stop_text([] { INONRUT(); });
    EXPECT_EQ(console_text().find("more than 132 chars"), std::string::npos);
}

TEST_F(Sources, ResonanceRequestIsAnnounced) {
    f_screen(1) = "n";
    allres_el(1, 1) = true;
    INONRUT();
    EXPECT_TRUE(f_resonance(1, 1));
    EXPECT_TRUE(autolayer(1));
    EXPECT_NE(console_text().find(" Resonance calculation for Si    from geometry g1.geo"),
              std::string::npos);
    autolayer(1) = false;
    noautolayer(1) = true;
    INONRUT();
    EXPECT_FALSE(autolayer(1));
}

// ---- evaluated tables ----

class Evaluated : public Sources {
  protected:
    // The table of Si for a geometry angle (degrees), beam energy 2000 keV.
    void take(float angle, const std::string& text) {
        engine_file("SigmaCalc_4HeSiR.dat", text);
        exp_par(7, 1) = static_cast<float>(angle * deg);
        clear_console();
        CHECK_SIGMACALC(1, 1, 'R');
    }
    // A row of values (its energy first) at 1500 keV and again at 2500 keV.
    static std::vector<std::vector<float>> rows(std::vector<float> row) {
        std::vector<float> second = row;
        row[0] = 1500;
        second[0] = 2500;
        return {row, second};
    }
};

TEST_F(Evaluated, InterpolationOverTheAngle) {
    // Three angles: a straight line between the neighbours.
    take(165, evaluated(1000, 3000, {150, 160, 170}, {{1500, 1, 2, 4}, {2500, 1, 2, 6}}));
    ASSERT_TRUE(sigmacalc(1, 1, 1));
    EXPECT_FLOAT_EQ(ynr(1, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(ynr(2, 1, 1), 4.0f);
    EXPECT_EQ(xnr(0, 1, 1), 0.0f);
    EXPECT_EQ(ynr(0, 1, 1), 1.0f);
    EXPECT_TRUE(f_nonruth(1, 1));
    EXPECT_TRUE(f_resonance(1, 1));

    // Five angles of a straight line: the spline is exact.
    std::vector<float> row{0};
    for (float a : {130.f, 140.f, 150.f, 160.f, 170.f}) row.push_back(1.0f + 0.01f * a);
    take(155, evaluated(1000, 3000, {130, 140, 150, 160, 170}, rows(row)));
    EXPECT_NEAR(ynr(1, 1, 1), 2.55, 1e-5);

    // Five angles of a curved row: the natural cubic spline, solved here independently.
    const std::vector<double> xs{130, 140, 150, 160, 170};
    const std::vector<double> ys{1.0, 1.3, 1.2, 1.6, 2.1};
    std::vector<float> curved{0};
    for (double y : ys) curved.push_back(static_cast<float>(y));
    take(163, evaluated(1000, 3000, {130, 140, 150, 160, 170}, rows(curved)));
    // Second derivatives M1..M3 (natural ends): h = 10, 4 M_i + M_{i-1} + M_{i+1} = 6 d_i / h.
    const double h = 10;
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = 6 * (ys[i + 2] - 2 * ys[i + 1] + ys[i]) / (h * h);
    // Tridiagonal 4,1 / 1,4,1 / 1,4 solved by elimination.
    const double a11 = 4, a22 = 4 - 1 / a11, a33 = 4 - 1 / a22;
    const double r2 = d[1] - d[0] / a11, r3 = d[2] - r2 / a22;
    const double M3 = r3 / a33, M2 = (r2 - M3) / a22, M1 = (d[0] - M2) / a11;
    const double Ma = M3, Mb = 0;  // interval 160..170
    (void)M1;
    const double t = 163 - 160;
    const double s = ys[3] + ((ys[4] - ys[3]) / h - h * (2 * Ma + Mb) / 6) * t + Ma / 2 * t * t +
                     (Mb - Ma) / (6 * h) * t * t * t;
    EXPECT_NEAR(ynr(1, 1, 1), s, 1e-5);

    // A tabulated angle: that column exactly.
    take(160, evaluated(1000, 3000, {130, 140, 150, 160, 170}, rows(curved)));
    EXPECT_FLOAT_EQ(ynr(1, 1, 1), 1.6f);
    take(130, evaluated(1000, 3000, {130, 140, 150, 160, 170}, rows(curved)));
    EXPECT_FLOAT_EQ(ynr(1, 1, 1), 1.0f);
}

TEST_F(Evaluated, TablesThatDoNotFitAreNotUsed) {
    std::vector<float> many;
    for (int k = 0; k < 51; ++k) many.push_back(120.0f + static_cast<float>(k));
    std::vector<float> row51{0}, row50{0};
    for (int k = 0; k < 51; ++k) row51.push_back(1.0f);
    for (int k = 0; k < 50; ++k) row50.push_back(1.0f);
    const std::vector<float> fifty(many.begin(), many.begin() + 50);
    take(160, evaluated(1000, 3000, fifty, rows(row50)));
    EXPECT_TRUE(sigmacalc(1, 1, 1));
    EXPECT_EQ(console_text(), "");

    take(160, evaluated(1000, 3000, many, rows(row51)));
    EXPECT_FALSE(sigmacalc(1, 1, 1));
    EXPECT_EQ(console_text(),
              " SigmaCalc file SigmaCalc_4HeSiR.dat      from geo file g1.geo     "
              "          has more than 50 angles\n It will not be used\n");

    struct Case {
        const char* what;
        std::string text;
        float angle;
        const char* message;
    };
    const Case cases[] = {
        {"range excludes the beam", evaluated(2500, 3000, {150, 170}, {{1500, 1, 1}, {2500, 1, 1}}),
         160, ""},
        {"angle outside", evaluated(1000, 3000, {150, 160}, {{1500, 1, 1}, {2500, 1, 1}}), 165, ""},
        {"first row above three widths", evaluated(1000, 3000, {150, 170}, {{2100, 1, 1}}), 160,
         ""},
        {"rows end below the beam", evaluated(1000, 3000, {150, 170}, {{1500, 1, 1}, {1900, 1, 1}}),
         160, ""},
        {"missing tag", "<EnergyRange> 1000 3000 </EnergyRange>\n<AnglesNumber>2\n", 160,
         " SigmaCalc file SigmaCalc_4HeSiR.dat from geo file g1.geo has some problem\n It will "
         "not be used\n"},
        {"one angle", evaluated(1000, 3000, {160}, {{1500, 1}, {2500, 1}}), 160,
         " SigmaCalc file SigmaCalc_4HeSiR.dat from geo file g1.geo doesnt have required angle\n "
         "It will not be used\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        take(c.angle, c.text);
        EXPECT_FALSE(sigmacalc(1, 1, 1));
        EXPECT_EQ(console_text(), c.message);
    }

    // A declared row count above the rows given: a problem.
    std::string cut = evaluated(1000, 3000, {150, 170}, {{1500, 1, 1}, {2000, 1, 1}});
    cut.replace(cut.find("<EnergiesNumber>2"), 17, "<EnergiesNumber>5");
    take(160, cut);
    EXPECT_FALSE(sigmacalc(1, 1, 1));
    EXPECT_NE(console_text().find("has some problem"), std::string::npos);

    // A missing closing tag: the number is read from the rest of the record.
    std::string open_tag = evaluated(1000, 3000, {150, 170}, {{1500, 1, 1}, {2500, 1, 1}});
    open_tag.replace(open_tag.find("</AnglesNumber>"), 15, "");
    take(160, open_tag);
    EXPECT_TRUE(sigmacalc(1, 1, 1));
}

TEST_F(Evaluated, DoubleScatteringKindKeepsTheRawTable) {
    engine_file("SigmaCalc_4HeSiR.dat",
                evaluated(1000, 3000, {150, 170}, {{1500, 1, 2}, {2500, 3, 4}}));
    exp_par(7, 1) = static_cast<float>(160 * deg);
    CHECK_SIGMACALC(1, 2, 'R');
    EXPECT_TRUE(sigmacalc(1, 1, 2));
    EXPECT_FALSE(f_resonance(1, 1));
    EXPECT_EQ(nnr(1, 1), 0);
    EXPECT_EQ(sigmacalc_nenergies(1, 1, 2), 2);
    EXPECT_EQ(y_sc(2, 2, 1, 1, 2), 4.0f);
    EXPECT_EQ(sigmacalcfile(1, 1, 2).trimmed(), "SigmaCalc_4HeSiR.dat");
}

// ---- the built-in reaction D(3He,p)4He ----

class Reaction : public Sources {
  protected:
    void SetUp() override {
        Sources::SetUp();
        technique(1, false, false, true);
        nraelem(1) = 1;
        namefull(1) = "2H";
        z(1) = 1;
        m(1) = 2.014102f;
        z1(1, 1) = 2;
        m1(1, 1) = 3.016029f;
        masses = {3.016029, 2.014102, 4.002603, 1.007825};
        for (int k = 0; k < 4; ++k) mnra(1, k + 1) = static_cast<float>(masses[k]);
        zjnra(1, 1) = 2;
        zjnra(1, 2) = 1;
        zjnra(1, 3) = 2;
        zjnra(1, 4) = 1;
        qnra(1) = 18353.0f;
        chpar(6, 1) = 0.0f;
        exp_par(1, 1) = 0.0f;
        exp_par(10, 1) = 0.0f;
        exp_par(6, 1) = 2000.0f;
        emaxnrp(1) = 0.0f;
        scross(1) = 2.0f;
        angle(150);
    }
    // Two-body kinematics of the detected product (slot 3) at the lab angle theta.
    void angle(double theta) {
        const double c = std::cos(theta * deg), s = std::sin(theta * deg);
        coth(1) = static_cast<float>(c);
        sithsq(1) = static_cast<float>(s * s);
        const double m3 = masses[2], m4 = masses[3];
        anra(1) = static_cast<float>(std::sqrt(masses[0] * m3) * c / (m3 + m4));
        bnra(1) = static_cast<float>(m4 * 18.353 / (m3 + m4));
        cnra(1) = static_cast<float>((m4 - masses[0]) / (m3 + m4));
    }
    void detect_proton() {
        std::swap(masses[2], masses[3]);
        mnra(1, 3) = static_cast<float>(masses[2]);
        mnra(1, 4) = static_cast<float>(masses[3]);
        zjnra(1, 3) = 1;
        zjnra(1, 4) = 2;
    }
    std::vector<double> masses;
};

TEST_F(Reaction, LabCrossSectionConservesTheTotal) {
    // At 700 keV the distribution is isotropic in the centre of mass; its lab values summed
    // over the lab sphere give back 4 pi times the centre-of-mass value.
    const double t = 0.7;
    const double gg = 0.2921 * std::exp(-2.411 * t) + 0.00793;
    const double hh = std::pow(t, 3.53);
    const double cm = 15770 * gg * hh / ((gg + hh) * 4 * std::numbers::pi);
    EXPECT_NEAR(cm, 63.82, 0.01);
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        if (kind == 2) detect_proton();
        const int steps = 720;
        double total = 0;
        for (int k = 0; k < steps; ++k) {
            const double theta = (k + 0.5) * 180.0 / steps;
            angle(theta);
            NRATHETA(kind, 1);
            ASSERT_EQ(nnr(1, 1), 2000);
            ASSERT_FLOAT_EQ(xnr(700, 1, 1), 700.0f);
            total += ynr(700, 1, 1) * 2 * std::numbers::pi * std::sin(theta * deg) *
                     (std::numbers::pi / steps);
        }
        EXPECT_NEAR(total, 4 * std::numbers::pi * cm, 0.002 * 4 * std::numbers::pi * cm);
    }
}

TEST_F(Reaction, OddLegendreTermsChangeSignWithTheDetectedParticle) {
    // At 90 degrees P1 and P3 vanish: both kinds share the angular factor; the frame
    // conversion is the same when the product masses are the same, so compare in the centre
    // of mass through a unit conversion (equal masses of product and residual).
    angle(60);
    NRATHETA(1, 1);
    const float alpha = ynr(1800, 1, 1);  // 1.8 MeV: third band, factor from A
    NRATHETA(2, 1);
    EXPECT_NE(ynr(1800, 1, 1), alpha);
    angle(90);
    NRATHETA(1, 1);
    const float a90 = ynr(1800, 1, 1);
    NRATHETA(2, 1);
    EXPECT_EQ(ynr(1800, 1, 1), a90);
}

TEST_F(Reaction, WhichGeometriesGetTheTableAndItsFile) {
    INONRUTNRATHETA();
    EXPECT_TRUE(f_nonruth(1, 1));
    EXPECT_TRUE(f_resonance(1, 1));
    EXPECT_EQ(nnr(1, 1), 2000);
    EXPECT_EQ(filenrut(1, 1, 1).str().substr(0, 12), " xn0101.dat ");
    std::ifstream in(dir_ / "xn0101.dat");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines[0].substr(0, 20), "     0  0.00000E+00 ");

    // Protium: only the flag. A 3He product: no table. A geometry with a file: nothing.
    struct Case {
        const char* what;
        float mass;
        std::int32_t zp;
        float mp;
    };
    for (const Case& c :
         {Case{"protium", 1.008f, 2, 4.0026f}, Case{"3He detected", 2.014f, 2, 3.016f}}) {
        SCOPED_TRACE(c.what);
        filenrut(1, 1, 1) = "";
        f_nonruth(1, 1) = false;
        nnr(1, 1) = 0;
        m(1) = c.mass;
        zjnra(1, 3) = c.zp;
        mnra(1, 3) = c.mp;
        INONRUTNRATHETA();
        EXPECT_TRUE(f_nonruth(1, 1));
        EXPECT_EQ(nnr(1, 1), 0);
        EXPECT_EQ(filenrut(1, 1, 1).trimmed(), "");
    }
    filenrut(1, 1, 1) = "own.r33";
    f_nonruth(1, 1) = false;
    INONRUTNRATHETA();
    EXPECT_FALSE(f_nonruth(1, 1));
}

// ---- built-in recoil tables ----

class Recoil : public Sources {
  protected:
    void SetUp() override {
        Sources::SetUp();
        technique(1, false, true, false);
        erdaelem(1) = 2;
        chpar(6, 1) = 0.0f;
        exp_par(1, 1) = 0.0f;
        exp_par(10, 1) = 0.0f;
        exp_par(6, 1) = 2000.0f;
        exp_par(7, 1) = static_cast<float>(30 * deg);
        scross(1) = 2.0f;
    }
    static std::vector<std::string> lines_of(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::vector<std::string> v;
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

TEST_F(Recoil, HydrogenRatio) {
    erda_1h(1) = true;
    INONRERD();
    ASSERT_EQ(nnr(2, 1), 2000);
    EXPECT_NEAR(ynr(500, 2, 1), 1.0, 1e-4);
    EXPECT_NEAR(ynr(1000, 2, 1), 1.06248, 1e-4);
    EXPECT_NEAR(ynr(2000, 2, 1), 1.73958, 1e-4);
    for (std::int32_t i = 1; i <= 2000; ++i) ASSERT_GE(ynr(i, 2, 1), 1.0f);
    EXPECT_TRUE(f_nonruth(2, 1));
    EXPECT_EQ(prepared.size(), 1u);

    exp_par(7, 1) = static_cast<float>(60 * deg);
    INONRERD();
    for (std::int32_t i = 1; i <= 2000; ++i) ASSERT_EQ(ynr(i, 2, 1), 1.0f);
}

TEST_F(Recoil, DeuteriumPeakAndBothSwitches) {
    erda_2h(1) = true;
    exp_par(6, 1) = 2500.0f;  // points every 1.25 keV: point 1704 at 2130 keV
    INONRERD();
    // Peak at S = (0.8534065 - 0.02161108 a) a + 2124.069 for a = 30: 2130.22 keV.
    const double a = 30;
    const double area = ((11.90719 - 0.001877516 * a) * a - 951.1077) * a + 19112.33;
    EXPECT_NEAR(area, 1244.88, 0.01);
    const double height = area / (2.5066283 * 38.24354);
    EXPECT_NEAR(height, 12.986, 0.001);
    auto base = [&](double e) {
        return (7.781018e-5 * a - 0.002767805 + (4.48049e-6 - 9.709609e-8 * a) * e) * e + 1;
    };
    const double peak = (0.8534065 - 0.02161108 * a) * a + 2124.069;
    EXPECT_NEAR(peak, 2130.22, 0.01);
    for (std::int32_t i : {1704, 1734}) {  // at the peak and 37.5 keV above it
        const double e = xnr(i, 2, 1);
        EXPECT_NEAR(ynr(i, 2, 1), base(e) + height * std::exp(-(e - peak) * (e - peak) / 2925.137),
                    2e-3);
    }
    const float deuterium = ynr(1500, 2, 1);
    erda_1h(1) = true;
    INONRERD();
    EXPECT_EQ(ynr(1500, 2, 1), deuterium);  // the deuterium table replaces hydrogen's
}

TEST_F(Recoil, TableFiles) {
    erda_1h(1) = true;
    INONRERD();
    INONRERD_WRITEX(2, 1);
    EXPECT_EQ(filenrut(2, 1, 1).trimmed(), " xh0101.dat");
    const auto lines = lines_of(dir_ / "xh0101.dat");
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines[1].substr(0, 12), " 0.50000E+01");  // points 1, 5, 9, ...
    EXPECT_EQ(lines[1].size(), 25u);

    filenrut(2, 1, 1) = "";
    nnr(2, 1) = 999;
    INONRERD_WRITEX(2, 1);
    EXPECT_EQ(lines_of(dir_ / "xh0101.dat").size(), 999u);

    // An element with its own file is left alone by both.
    filenrut(2, 1, 1) = "own.txt";
    ynr(7, 2, 1) = 42.0f;
    INONRERD();
    INONRERD_WRITEX(2, 1);
    EXPECT_EQ(ynr(7, 2, 1), 42.0f);
    EXPECT_EQ(filenrut(2, 1, 1).trimmed(), "own.txt");

    // An evaluated table of element 2, slot 1.
    filenrut(2, 1, 1) = "";
    sigmacalc(2, 1, 1) = true;
    INONRERD();
    EXPECT_EQ(ynr(7, 2, 1), 42.0f);
    INONRERD_WRITEX(2, 1);
    EXPECT_EQ(filenrut(2, 1, 1).trimmed(), " xs01010201.dat");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "xs01010201.dat"));
}

}  // namespace
}  // namespace qvr
