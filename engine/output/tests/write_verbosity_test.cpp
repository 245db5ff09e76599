// The calculation table of the highest verbosity, read back and compared with the quantities
// it is built from.

#include "engine/output/write_verbosity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace {

using namespace qvr;

std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<double> numbers_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// One spectrum, one element (Si, isotope mass 28), one molecule of density 5 at/(1e15 at/cm2)
// per nm equivalent. Internal layers 2..5: 2 and 3 in layer 1, 4 in no layer, 5 in layer 2.
// Beam energies fall by 10 keV per internal layer from 2000 keV, detected energies by 20 keV
// from 1100 keV; the spread table has two points.
class Verbosity : public qvr::testing::StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        allocate(1, 1, 1);
        namebatch = "ab.spc";
        inlays = 8;
        icross = 10;
        innstop = 10;
        nchcompr_max = 16;
        nch_original_max = 16;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        iong = 1;
        molname(1) = "Si";
        molnsub(1) = 1;
        molnats(1, 1) = 1;
        molatrho(1, 1) = 5.0f;
        molsubcomp(1, 1) = 1.0f;
        molamnt(1, 1) = 1.0f;
        molamnt(1, 2) = 1.0f;
        namefull(1) = "Si";
        MIST(1, 1) = 28.0f;
        ABUN(1, 1) = 0.5f;
        recoi(1, 1) = 0.5f;
        deltak(1, 1, 1) = 0.06f;
        thick(1) = 200.0f;
        thick(2) = 300.0f;
        amnt(1, 1) = 0.25f;
        amnt(1, 2) = 0.75f;
        f_screen(1) = "n";
        f_nonruth(1, 1) = false;
        rbsflag(1) = true;
        layzero(1, 1) = 5;
        const std::int32_t layer_of[] = {0, 0, 1, 1, 0, 2, 0};
        for (std::int32_t t = 1; t <= 6; ++t) {
            reallayer(t) = layer_of[t];
            ntot(1, t) = 100.0f;
            scater(t) = t == 3 ? 0.0f : 10.0f;
            EIN(1, t) = 2000.0f - 10.0f * static_cast<float>(t - 1);
            evals(t) = 1100.0f - 20.0f * static_cast<float>(t - 1);
        }
        evals(6) = evals(5);  // the last internal layer loses nothing on the way out
        idepth(1, 1) = 2;
        depth(1, 1, 1, 1) = 1990.0f;
        depth(1, 1, 2, 1) = 10.0f;
        de_depth(1, 1, 1, 1) = 1.0f;
        depth(1, 1, 1, 2) = 1970.0f;
        depth(1, 1, 2, 2) = 14.0f;
        de_depth(1, 1, 1, 2) = 3.0f;
    }
    void TearDown() override {
        release_vars_2();
        namebatch = "";
        StructureTest::TearDown();
    }
};

TEST_F(Verbosity, HeaderAndOneRowPerSublayerOfALayer) {
    const std::string name = WRITE_VERBOSITY3(1.0e4f, 1, 1);
    EXPECT_EQ(name, "abc01010101.dat");
    const auto lines = lines_of(name);
    ASSERT_EQ(lines.size(), 4u + 3u);  // time line, element line, empty, columns, three rows
    EXPECT_NE(lines[0].find("abc01010101.dat"), std::string::npos);
    EXPECT_EQ(lines[1],
              "Element: Si    isotope mass:  0.28000E+02 isotope abundance:  "
              "0.50000E+00 K:  0.56000");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].substr(0, 27), "layer  thickness concentra.");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 7), "ms_corr");

    // Rows for internal layers 2, 3 (layer 1) and 5 (layer 2); 4 belongs to no layer but
    // still adds its thickness to the depth.
    struct Row {
        int layer, t;
        double depth, e_in, e_out, thick, conc, scater;
    };
    const Row rows[] = {{1, 2, 50, 1990, 1080, 200, 0.25, 10},
                        {1, 3, 150, 1980, 1060, 200, 0.25, 0},
                        {2, 5, 350, 1960, 1020, 300, 0.75, 10}};
    for (std::size_t k = 0; k < 3; ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.t);
        const std::string& line = lines[4 + k];
        EXPECT_EQ(line.back(), ' ');
        const auto v = numbers_of(line);
        ASSERT_EQ(v.size(), 20u);
        EXPECT_EQ(v[0], r.layer);
        EXPECT_NEAR(v[1], r.thick, 1e-3);
        EXPECT_NEAR(v[2], r.conc, 1e-6);
        EXPECT_EQ(v[3], r.t);
        EXPECT_NEAR(v[4], 100.0, 1e-4);
        EXPECT_NEAR(v[5], r.depth, 1e-4);
        EXPECT_NEAR(v[6], r.scater, 1e-6);
        EXPECT_NEAR(v[7], r.e_in, 1e-3);
        EXPECT_NEAR(v[8], r.e_out, 1e-3);
        const double e = r.e_in - 5.0;
        EXPECT_NEAR(v[9], e, 1e-3);
        const double e_det = r.t == 5 ? r.e_out : r.e_out - 10.0;
        EXPECT_NEAR(v[10], e_det, 1e-3);
        EXPECT_NEAR(v[11], 1.0, 1e-6);  // Rutherford, no screening
        const double yield = 1.0e4 / (e * e) * r.scater;
        EXPECT_NEAR(v[12], yield, 2e-6 * yield + 1e-12);  // six digits written
        // Spread: first point's values above 1990 keV, linear in energy down to 1970, the
        // last point's below.
        const double fwhm = e >= 1990 ? 10.0 : (e <= 1970 ? 14.0 : 10.0 + 4.0 * (1990 - e) / 20);
        const double dfwhm = e >= 1990 ? 1.0 : (e <= 1970 ? 3.0 : 1.0 + 2.0 * (1990 - e) / 20);
        EXPECT_NEAR(v[13], fwhm, 1e-4);
        EXPECT_NEAR(v[14], dfwhm, 1e-4);
        // Depth resolution in nm: FWHM over the detected energy lost per unit thickness over
        // the layer density; no loss on the way out gives 0.
        const double resol = r.t == 5 ? 0.0 : fwhm * 100.0 / 20.0 / 5.0;
        EXPECT_NEAR(v[15], resol, 1e-4);
        EXPECT_NEAR(v[16], r.scater > 0 ? 1.0e4 / (e * e) : 0.0, 1e-8);
        EXPECT_EQ(v[17], 1.0);
        EXPECT_EQ(v[18], 1.0);
        EXPECT_EQ(v[19], 1.0);
    }
}

TEST_F(Verbosity, SingleSublayerWritesTheHeaderOnly) {
    layzero(1, 1) = 1;
    EXPECT_EQ(lines_of(WRITE_VERBOSITY3(1.0f, 1, 1)).size(), 4u);
}

TEST_F(Verbosity, ReactionSpectrumHasNoEnergySquareAndUnitCorrections) {
    rbsflag(1) = false;
    nraflag(1) = true;
    const auto lines = lines_of(WRITE_VERBOSITY3(2.0f, 1, 1));
    ASSERT_EQ(lines.size(), 7u);
    const auto v = numbers_of(lines[4]);
    EXPECT_NEAR(v[12], 2.0 * 10.0, 1e-5);
    EXPECT_EQ(v[17], 1.0);
}

TEST_F(Verbosity, ResonanceAndAngularCorrectionsEnterTheYield) {
    f_resonance(1, 1) = true;
    res_nonrutcs(1, 2, 1) = 0.5f;
    f_d_ascatt(1, 1, 1) = true;
    scross(1) = 200.0f;  // 1985 keV falls in bin 10
    x_as(1, 1, 10, 1) = 1.5f;
    const auto v = numbers_of(lines_of(WRITE_VERBOSITY3(1.0e4f, 1, 1))[4]);
    const double e = 1985.0;
    EXPECT_NEAR(v[12], 1.0e4 / (e * e) * 10.0 * 0.5 * 1.5, 1e-7);
    EXPECT_NEAR(v[18], 0.5, 1e-7);
    EXPECT_NEAR(v[19], 1.5, 1e-7);
}

}  // namespace
