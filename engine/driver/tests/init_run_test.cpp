// The per-sample set-up inside a real run: the one-sample batch of tests/data/init-demo (a
// silicon oxide sample measured twice with 2 MeV helium at 160 degrees, the second spectrum
// summed with the first) goes through the batch loop with every routine of the engine up to
// the set-up; the spectrum reader that follows it is replaced by a probe that keeps what the
// set-up left and ends the run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/init.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/sizing_scans.hpp"

namespace qvr {
namespace {

namespace fs = std::filesystem;

struct AfterSetUp {
    float live_real = 0, charge = 0, charge2 = 0;
    float gain_lo = 0, gain_hi = 0, gain_start = 0;
    float offset_lo = 0, offset_hi = 0;
    std::int32_t half_width = 0;
    std::int32_t xini1 = 0, xfin1 = 0, xini2 = 0, xfin2 = 0;
    float independent = 0, beam_max = 0;
    float emin1 = 0, exit_angle = 0;
    float amount_min = 0, amount_max = 0;
    std::int32_t iong_after = 0;
    std::string log_path;
};

class InitRun : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qvr_init_run_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const auto& f : fs::directory_iterator(fs::path(QVR_TEST_DATA_DIR) / "init-demo")) {
            fs::copy_file(f.path(), dir_ / f.path().filename());
        }
        fs::current_path(dir_);
        const fs::path data = fs::path(QVR_TEST_DATA_DIR) / ".." / ".." / ".." / ".." / "data";
        setenv("PATHQVR", fs::canonical(data).string().c_str(), 1);
        set_console(&out_);
        restore_entry_points();
        restore_init_seam();
        // what earlier tests of the program left allocated
        release_vars_2();
        release_vars_1();
        nmols_stop.deallocate();
        DEALLOC_VARS_SPEC();
        saved_batch_ = namebatch;
    }

    void TearDown() override {
        set_console(nullptr);
        samplelog::close();
        restore_entry_points();
        release_vars_2();
        release_vars_1();
        DEALLOC_VARS_SPEC();
        fortspc_unit.close();
        spx_unit.close();
        spx_unit.clear();
        driver_state::flagfitsc = driver_state::flagbi = false;
        nmols_stop.deallocate();
        unsetenv("PATHQVR");
        enginedir = "";
        namebatch = saved_batch_;
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static std::string log_text(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    fs::path previous_;
    std::ostringstream out_;
    FText<132> saved_batch_;
};

TEST_F(InitRun, SetUpOfTwoSummedSpectra) {
    AfterSetUp seen;
    entry_points().READDATA = [&seen] {
        seen.live_real = live_real(1);
        seen.charge = exp_par(4, 1);
        seen.charge2 = exp_par(4, 2);
        seen.gain_lo = xparx(1, 1, 1);
        seen.gain_hi = xparx(1, 1, 2);
        seen.gain_start = xparx(1, 1, 3);
        seen.offset_lo = xparx(1, 2, 1);
        seen.offset_hi = xparx(1, 2, 2);
        seen.half_width = ifwhmx2ini(1);
        seen.xini1 = xini(1, 1);
        seen.xfin1 = xfin(1, 1);
        seen.xini2 = xini(2, 1);
        seen.xfin2 = xfin(2, 1);
        seen.independent = nspec_indep;
        seen.beam_max = e0max;
        seen.emin1 = emin(1);
        seen.exit_angle = exp_par(9, 1);
        seen.amount_min = molamnt_min;
        seen.amount_max = molamnt_max;
        seen.iong_after = iong;
        samplelog::flush();
        seen.log_path = samplelog::path();
        stop(" probe");
    };
    std::istringstream in;
    try {
        MAIN__({"demo", "2", "4", "1", "0", "0", "0", "x", "1", "0"}, in);
        FAIL() << "the probe did not run";
    } catch (const StopRun& s) {
        ASSERT_EQ(s.text(), " probe") << out_.str();
    }

    // charge 10 on a solid angle of 1, no live or real time
    EXPECT_FLOAT_EQ(seen.live_real, 1.0f);
    EXPECT_FLOAT_EQ(seen.charge, 10.0f);
    EXPECT_FLOAT_EQ(seen.charge2, 10.0f);
    // gain 2 keV per channel with the standard 5 %, offset 50 keV moved by 25 channels
    EXPECT_FLOAT_EQ(seen.gain_lo, 1.9f);
    EXPECT_FLOAT_EQ(seen.gain_hi, 2.1f);
    EXPECT_FLOAT_EQ(seen.gain_start, 2.0f);
    EXPECT_FLOAT_EQ(seen.offset_lo, 0.0f);
    EXPECT_FLOAT_EQ(seen.offset_hi, 100.0f);
    // 15 keV FWHM: the Gaussian falls to 1/100 at sqrt(2 ln 100) sigma, 9.67 channels of 2 keV
    const double sigma = 15.0 / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    EXPECT_EQ(seen.half_width,
              static_cast<std::int32_t>(std::sqrt(2.0 * std::log(100.0)) * sigma / 2.0 + 0.5));
    // the summed pair shares one window and counts once
    EXPECT_EQ(seen.xini1, seen.xini2);
    EXPECT_EQ(seen.xfin1, seen.xfin2);
    EXPECT_FLOAT_EQ(seen.independent, 1.0f);
    EXPECT_FLOAT_EQ(seen.beam_max, 2000.0f);
    // lowest energy: one channel below the first window channel
    EXPECT_FLOAT_EQ(seen.emin1, 2.0f * static_cast<float>(seen.xini1) + 50.0f - 2.0f);
    // normal incidence, scattering at 160 degrees: the detector sits 20 degrees off the normal
    EXPECT_NEAR(seen.exit_angle, 20.0 * M_PI / 180.0, 1e-6);
    // the amount limits are 100 and 10000 times the same positive minimum thickness
    EXPECT_GT(seen.amount_min, 0.0f);
    EXPECT_NEAR(seen.amount_max / seen.amount_min, 100.0f, 1e-3);
    EXPECT_EQ(seen.iong_after, 3);

    const std::string log = log_text(seen.log_path);
    EXPECT_NE(log.find(" Geometry   1 rbs160.geo           has Gaussian straggling"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Geometry   2 rbs160.geo           has Gaussian straggling"),
              std::string::npos);
}

}  // namespace
}  // namespace qvr
