/*
 * Checks how EFFICIENCY turns a detector efficiency file into a table of evenly spaced energies
 * for a geometry. The fixture sets a tiny spectrum and a private folder; a test writes a curve
 * there, runs the routine and compares effi with values interpolated by hand. Other tests cover
 * the wider energy range of fit runs, the single value of a resonance geometry, and the stop
 * messages for files that are missing, empty or broken.
 */
#include "engine/driver/efficiency.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/driver/tests/angles_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

namespace fs = std::filesystem;

class Efficiency : public testing::GeometrySetupTest {
  protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("qvr_efficiency_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        make_sample(1, 1);
        saved_runtype_ = runtype;
        runtype = 0;
        rbsflag(1) = true;
        // Sets the size of the table: with 4 channels, gain 250 and offset 500 the energies run
        // from 500 to 500 + 5 * 250 = 1750 keV. With one extra entry at either end the indices go
        // from 0 to 9.
        nchcompr(1) = 4;
        exp_par(1, 1) = 250;  // gain
        exp_par(2, 1) = 500;  // offset
        effi_flag(1) = true;
    }
    void TearDown() override {
        runtype = saved_runtype_;
        fs::remove_all(dir_);
        GeometrySetupTest::TearDown();
    }
    void file(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // EFFICIENCY opens it. Opening also truncates, which lets a test reuse a name.
        std::ofstream(dir_ / name) << text;
        effi_file(1) = (dir_ / name).string();
    }
    static std::vector<float> table() {
        std::vector<float> v;
        // effi_npts is the last index, not the count, so 9 yields ten values.
        for (int i = 0; i <= effi_npts(1); ++i) v.push_back(effi(i, 1));
        return v;
    }
    fs::path dir_;

  private:
    std::int32_t saved_runtype_ = 0;
};

void expect_table(const std::vector<float>& got, const std::vector<double>& want) {
    // A size mismatch leaves this helper at once, which keeps the loop from indexing past the end
    // of got.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << i;
}

TEST_F(Efficiency, TwoPointsOverTheSimulatedRange) {
    file("det.eff", "500 0.5\n1500 1.0\n");
    EFFICIENCY();
    // 500 .. 1750 keV in 7 half-channel steps, one more at each end.
    EXPECT_NEAR(effi_step(1), 1250.0 / 7, 1e-3);
    EXPECT_NEAR(effi_emin(1), 500 - 1250.0 / 7, 1e-3);
    EXPECT_EQ(effi_npts(1), 9);
    std::vector<double> want;
    for (int i = 0; i <= 9; ++i) {
        const double e = 500 - 1250.0 / 7 + i * 1250.0 / 7;
        want.push_back(e <= 500 ? 0.5 : e >= 1500 ? 1.0 : 0.5 + 0.5 * (e - 500) / 1000);
    }
    expect_table(table(), want);
    // The same table as plain numbers guards against a mistake in the formula above. Entry 2 lies
    // at 678.57 keV: 0.5 + 0.5 * 178.57 / 1000 = 0.58929.
    expect_table(table(), {0.5, 0.5, 0.58929, 0.67857, 0.76786, 0.85714, 0.94643, 1, 1, 1});
}

TEST_F(Efficiency, SinglePointEverywhere) {
    file("one.eff", "1000 0.8\n");
    EFFICIENCY();
    EXPECT_EQ(table(), std::vector<float>(10, 0.8f));
}

TEST_F(Efficiency, ManyPointsCommasAndAnUnreadableTail) {
    // Points every 250 keV along a parabola; reading ends at a bad record with no point after.
    file("curve.eff", "250, 0.1\n750 0.3\n1000 0.45\n1250, 0.6\nbad line\nnotes 2\n");
    EFFICIENCY();
    const std::vector<std::pair<double, double>> pts = {
        {250, 0.1}, {750, 0.3}, {1000, 0.45}, {1250, 0.6}};
    std::vector<double> want;
    for (int i = 0; i <= 9; ++i) {
        const double e = 500 - 1250.0 / 7 + i * 1250.0 / 7;
        // Energies beyond the last point keep its value, 0.6. The lowest entry, 321.43 keV, still
        // lies above the first point at 250, so the search needs no case for energies below the
        // curve.
        double y = 0.6;
        for (std::size_t k = 1; k < pts.size(); ++k) {
            if (e <= pts[k].first) {
                const auto [x0, y0] = pts[k - 1];
                const auto [x1, y1] = pts[k];
                y = y0 + (y1 - y0) * (e - x0) / (x1 - x0);
                break;
            }
        }
        want.push_back(y);
    }
    expect_table(table(), want);
}

TEST_F(Efficiency, FitRunsCoverTheWidestCalibration) {
    runtype = 3;
    xparx(1, 1, 1) = 240;  // gain limits
    xparx(1, 1, 2) = 260;
    xparx(1, 2, 1) = 480;  // offset limits
    xparx(1, 2, 2) = 520;
    xparx(1, 5, 2) = 1;  // quadratic term, upper limit
    file("det.eff", "500 0.5\n1500 1.0\n");
    EFFICIENCY();
    // The lowest energy pairs the smallest offset with the largest gain, 480 - 260 = 220 keV. The
    // highest takes the upper limits of all three terms, 520 + 1300 + 16 = 1836 keV, where the
    // quadratic limit of 1 adds the 16.
    const double low = 480 - 260, high = 520 + 260 * 5 + 16;
    EXPECT_NEAR(effi_step(1), (high - low) / 7, 1e-3);
    EXPECT_NEAR(effi_emin(1) + effi_step(1), low, 1e-3);
    EXPECT_NEAR(effi_emin(1) + 8 * effi_step(1), high, 1e-3);
}

TEST_F(Efficiency, ResonanceGeometryHasOneValue) {
    rbsflag(1) = false;
    nrpflag(1) = true;
    // No such file exists, so the test would stop here if a resonance geometry tried to read its
    // curve. An efficiency of 0 counts as not given and becomes 1, while 0.7 is kept.
    effi_file(1) = (dir_ / "none.eff").string();
    effi(1, 1) = 0;
    EFFICIENCY();
    EXPECT_EQ(effi(1, 1), 1.0f);
    effi(1, 1) = 0.7f;
    EFFICIENCY();
    EXPECT_EQ(effi(1, 1), 0.7f);
}

TEST_F(Efficiency, MissingOrUnreadableFileStops) {
    geoname.deallocate();
    geoname.allocate(1, 1);
    // The stop text prints this name padded with blanks, hence the wide gap in the expected
    // strings.
    geoname(1, 1) = "detector.geo";
    effi_file(1) = (dir_ / "missing.eff").string();
    EXPECT_EQ(stop_text([] { EFFICIENCY(); }),
              " Efficiency file " + (dir_ / "missing.eff").string() +
                  " of geometry detector.geo         cannot be read");
    file("empty.eff", "\n\n");
    EXPECT_EQ(stop_text([] { EFFICIENCY(); }),
              " Efficiency file " + (dir_ / "empty.eff").string() +
                  " of geometry detector.geo         holds no point: it has no line of numbers");
    geoname.deallocate();
}

// A record that does not read ends the curve only when no later line reads as a point: a
// typo inside the curve, also one beyond the energies the spectrum covers, stops the run
// with its line; a file left without a point says which line ended it.
TEST_F(Efficiency, AnUnreadableLineFollowedByPointsStops) {
    // The third case has its typo at 3000 keV, far above the 1750 keV the spectrum reaches, and
    // still stops. The last has no point after the bad line or before it, so its message ends
    // differently.
    const struct {
        const char* text;
        const char* stop;  // after the file name
    } cases[] = {
        {"energy efficiency\n500 0.5\n",
         ", line 1: energy efficiency - energy does not read as a number, and more points follow "
         "from line 2 on"},
        {"500 0.5\n1000 0.6\n1200 O.7\n1500 1.0\n",
         ", line 3: 1200 O.7 - O.7 does not read as a number, and more points follow from line 4 "
         "on"},
        {"500 0.5\n1500 1.0\n2000 1.0\n3000 l.0\n4000 1.0\n",
         ", line 4: 3000 l.0 - l.0 does not read as a number, and more points follow from line 5 "
         "on"},
        {"abc 0.5\n", ", line 1: abc 0.5 - abc does not read as a number; the file holds no point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        file("bad.eff", c.text);
        EXPECT_EQ(stop_text([] { EFFICIENCY(); }),
                  " Efficiency file " + (dir_ / "bad.eff").string() + c.stop);
    }
}

TEST_F(Efficiency, NameInAnotherCase) {
    // Written directly because file() would also store the exact spelling in effi_file, and the
    // two names must differ in case.
    std::ofstream(dir_ / "Det.EFF") << "500 0.25\n";
    effi_file(1) = (dir_ / "det.eff").string();
    EFFICIENCY();
    // A single point gives the same value at all energies, so one entry is enough to show that the
    // file was found.
    EXPECT_EQ(effi(5, 1), 0.25f);
}

}  // namespace
}  // namespace qvr
