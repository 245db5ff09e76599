// Our DEPTH programs as programs: the engine writes their input files, the test runs the built
// wdepth.exe or mdepth.exe and checks what they write against closed forms computed here
// (kinematics, Bohr straggling, the aperture term, the first energy step) and their answers
// to bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/mw_depth.hpp"
#include "engine/physics/tests/depth_fixture.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/platform/process.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {
namespace {

using testing::DepthFixture;
using testing::file_lines;
using testing::kFwhm;
using testing::kPiD;
using testing::ScratchDir;

namespace fs = std::filesystem;
namespace dp = depth_program;

// Both the ZBL coefficient files and the two program folders are looked up below this one
// directory of the build tree.
std::string home() {
    return std::string(QVR_BUILD_DIR) + "/qvr-home";
}

// Kinematic factor with mass numbers 4 on 28.
double K(double theta) {
    // The angle is in radians. At 170 degrees r cos(theta) is -0.1407 and the root 0.9997, so k =
    // 0.859 / 1.1429 = 0.7516 and K = 0.565: an ion of 2000 keV leaves the collision with about
    // 1130 keV.
    const double r = 4.0 / 28.0;
    const double s = std::sin(theta);
    const double k = (r * std::cos(theta) + std::sqrt(1.0 - r * r * s * s)) / (1.0 + r);
    return k * k;
}

// The ZBL2000 coefficient table from the engine directory.
ZblTable coefficients() {
    ZblTable t;
    // One row for each of 93 elements and 54 columns, counted from 1. The first file fills columns
    // 1 to 16 and the second 17 to 54, so first + width - 1 must not pass 54.
    t.allocate(93, 54);
    auto fill = [&t](const std::string& name, int first, int width) {
        TextFile f;
        EXPECT_TRUE(f.open(home() + "/" + name)) << name;
        ListReader r(f);
        // Two records precede the numbers in both files; without these skips the rows would not
        // line up with the elements.
        r.try_skip();
        r.try_skip();
        std::vector<float> row(static_cast<std::size_t>(width));
        for (int i = 1; i <= 93; ++i) {
            r.try_read_n(row.data(), row.size());
            for (int c = 0; c < width; ++c) t(i, first + c) = row[static_cast<std::size_t>(c)];
        }
    };
    fill("scoef.95a", 1, 16);
    fill("scoef.95b", 17, 38);
    return t;
}

// Bohr variance (keV^2) of He in Si over a path of L micrometres at 5e22 at/cm3.
double bohr(double L_um) {
    // The factor 4 is the squared charge of He and 14 the charge of Si. The bracket is the areal
    // density in 1e15 at/cm2, and the last division turns it into 1e18 at/cm2. For 1 micrometre it
    // is 5000, giving 14.56 * 5 = 72.8 keV^2.
    return 0.26 * 4.0 * 14.0 * (5e22 * L_um * 1e-4 / 1e15) / 1000.0;
}

// Sets up one 2000 keV He beam on a thin Si layer in the shared arrays. A test changes the few
// values it is about, calls run() to write the inputs and start a program, and then reads the
// result table with rows().
class DepthProgram : public DepthFixture {
  protected:
    void SetUp() override {
        // A build without the two programs skips these tests instead of failing them. The skip
        // also leaves SetUp, so no shared array is touched.
        if (!fs::exists(home() + "/wdepth/wdepth.exe") ||
            !fs::exists(home() + "/mdepth/mdepth.exe")) {
            GTEST_SKIP() << "the DEPTH programs are not in the engine directory of this build";
        }
        make(1, 1);
        md_z1(1) = 2.0f;
        md_m1(1) = 4;
        md_z2(1) = 2.0f;
        md_m2(1) = 4;
        md_e0(1) = 2000.0f;
        md_alpha(1) = 90.0f;
        md_theta(1) = 170.0f;
        md_bshape(1) = "X";
        md_slshape(1) = "X";
        md_d_s(1) = 150.0f;
        md_geo(1) = "I";
        md_strag(1) = "B";
        md_abundance(1) = 1.0f;
        md_thr(1) = 20.0f;
        md_depthmax(1) = 10000.0f;
        md_bes(1) = 10.0f;
        exp_par(1, 1) = 2.0f;
        exp_par(10, 1) = 15.0f;
        thick(1) = 1000.0f;  // 0.2 micrometres
        amnt(1, 1) = 1.0f;
        nsub = 102;
        totthis(1) = 1000.0f;
        md_title = dir.str();
        // The input writers and the programs put their files into these folders, so they are
        // created before the first run().
        for (const char* f : {"wdepth", "mdepth/par", "mdepth/res"}) {
            fs::create_directories(dir.str() + "/" + f);
        }
    }

    // Writes the inputs, runs the program; false when it failed.
    bool run(bool wdepth, std::string* error = nullptr) {
        platform::RunRequest req;
        if (wdepth) {
            // step_um is shared state that outlives the call, so it is set anew for the chosen
            // program before its inputs are written.
            dp::step_um = dp::iteration_step(true);
            dp::write_wdepth_inputs(dir.str(), 1);
            req.program = home() + "/wdepth/wdepth.exe";
            req.arguments = {"qvr.inp"};
            req.folder = dir.str() + "/wdepth";
        } else {
            dp::step_um = dp::iteration_step(false);
            dp::write_mdepth_inputs(dir.str(), 1);
            req.program = home() + "/mdepth/mdepth.exe";
            // wdepth gets a bare file name and finds it through its working folder, while mdepth
            // gets the full path.
            req.arguments = {dir.str() + "/mdepth/qvr.inp"};
            req.folder = dir.str() + "/mdepth";
        }
        req.output_file = dir.file("program.log");
        const platform::RunResult r = platform::run_program(req);
        // Only the first line of the captured output is handed back, since that is where the tests
        // look for the message; an empty log gives an empty string.
        if (error != nullptr) {
            std::vector<std::string> log = file_lines(dir.file("program.log"));
            *error = log.empty() ? "" : log.front();
        }
        return r.succeeded();
    }

    // Rows of a result file after its header lines.
    std::vector<std::vector<double>> rows(const std::string& name, int headers, int width) {
        TextFile f;
        // A missing file gives no rows, just like a file with headers only, so callers check the
        // row count before they index.
        if (!f.open(name)) return {};
        for (int k = 0; k < headers; ++k) {
            std::string s;
            f.read_line(s);
        }
        ListReader r(f);
        std::vector<std::vector<double>> out;
        std::vector<float> v(static_cast<std::size_t>(width));
        // Reading ends at the first row that doesn't deliver all its numbers, so an incomplete
        // last row is dropped. The buffer is reused, and each row is a widened copy of it.
        while (r.try_read_n(v.data(), v.size()) == ReadStatus::Ok) {
            out.emplace_back(v.begin(), v.end());
        }
        return out;
    }
    std::vector<std::vector<double>> wdepth_rows() {
        // Columns used by the tests, from 0: depth in nm, depth in 1e15 at/cm2, detected width,
        // beam energy, detected energy at 5 and straggling width at 7. Energies and widths are in
        // keV.
        return rows(dir.str() + "/wdepth/qvr_1.dat", 7, 15);
    }

    ScratchDir dir;
};

TEST_F(DepthProgram, SurfaceWidthFromBeamDetectorAndAperture) {
    const double theta = 170.0 * kPiD / 180.0;
    const double k = K(theta);
    // Central difference over 2e-5 rad for the slope of K. It is negative here, about -0.028 per
    // radian, but only its square is used.
    const double dk = (K(theta + 1e-5) - K(theta - 1e-5)) / 2e-5;
    struct Case {
        const char* what;
        const char* slit;
        float width;
        double aperture2;
    };
    // A uniformly lit circle has a standard deviation of a quarter of its diameter along one axis:
    // 0.5 mm at 150 mm is 1/300 rad. The term comes to about 0.19 keV^2.
    const std::vector<Case> cases = {
        {"point diaphragm", "X", 0.0f, 0.0},
        {"circle of 2 mm at 150 mm", "C", 2.0f, std::pow(kFwhm * 2000.0 * dk / 300.0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        md_slshape(1) = c.slit;
        md_slwidth(1) = c.width;
        ASSERT_TRUE(run(true));
        const auto r = wdepth_rows();
        ASSERT_GT(r.size(), 10u);
        // At the surface there is no straggling yet. The beam width shrinks by K and adds in
        // squares to the detector width: 31.9 + 225 = 256.9 keV^2. The tolerance of 0.026 is small
        // enough to notice the aperture term.
        const double expected = k * k * 10.0 * 10.0 + 15.0 * 15.0 + c.aperture2;
        EXPECT_NEAR(r[0][2] * r[0][2], expected, 1e-4 * expected);
        EXPECT_NEAR(r[0][5], k * 2000.0, 1e-4 * 2000.0);  // detected energy
        EXPECT_EQ(r[0][3], 2000.0);
        EXPECT_EQ(r[0][0], 0.0);
    }
}

TEST_F(DepthProgram, FirstStepLosesStoppingTimesPath) {
    const ZblTable t = coefficients();
    const double s = zbl00_se(2, 4.0f, 14, 2000.0f, t) +
                     zbl_nuclear(2, 4.0f, 14, 28.0855f, 2000.0f);
    for (float alpha : {90.0f, 60.0f}) {
        SCOPED_TRACE(alpha);
        md_alpha(1) = alpha;
        md_theta(1) = 150.0f;
        ASSERT_TRUE(run(true));
        const auto r = wdepth_rows();
        ASSERT_GT(r.size(), 2u);
        // alpha is measured from the surface, so 90 is normal incidence. At 60 the path through a
        // step is 1 / cos(30) = 1.155 times its depth.
        const double cos_a = std::cos((90.0 - alpha) * kPiD / 180.0);
        // 1000e15 at/cm2 at 5e22 at/cm3 is 0.2 micrometres; 200 steps make each one 0.001
        // micrometres, or 5e15 at/cm2.
        const double step_um = 1000.0 / 5.0 / 1000.0 / 200.0;
        const double loss = s * 5e22 * step_um * 1e-4 / 1e15 / 1000.0 / cos_a;
        EXPECT_NEAR(2000.0 - r[1][3], loss, 0.002 * loss);
        EXPECT_NEAR(r[1][0], step_um * 1000.0, 1e-4);
        EXPECT_NEAR(r[1][1], 5e22 * step_um * 1e-4 / 1e15, 1e-3);
    }
}

TEST_F(DepthProgram, BohrStragglingAlongBothPaths) {
    // Without beam and detector widths only the straggling in the target is left.
    md_bes(1) = 0.0f;
    exp_par(10, 1) = 0.0f;
    const double theta = 170.0 * kPiD / 180.0;
    const double k = K(theta);
    const double cos_psi = std::fabs(std::cos(theta));
    ASSERT_TRUE(run(true));
    const auto r = wdepth_rows();
    int checked = 0;
    // The closed form knows no change of stopping with energy, so the comparison ends once the
    // beam has lost 2 percent, at 1960 keV. Row 0 has no path and is left out.
    for (std::size_t j = 1; j < r.size() && r[j][3] >= 0.98 * 2000.0; ++j) {
        const double x = r[j][0] / 1000.0;
        // The spread gained on the way in is scaled by K at the collision, its variance by K
        // squared; the spread from the longer way out adds unscaled.
        const double expected = k * k * bohr(x) + bohr(x / cos_psi);
        const double got = std::pow(r[j][7] / kFwhm, 2);
        EXPECT_NEAR(got, expected, 0.02 * expected) << j;
        ++checked;
    }
    // Keeps the test from passing on an empty or very short table.
    EXPECT_GT(checked, 20);
}

TEST_F(DepthProgram, ExitPathOfBothDetectorPositions) {
    md_alpha(1) = 60.0f;
    md_theta(1) = 150.0f;
    const ZblTable t = coefficients();
    // Energy loss on the way out of the second point over its nominal value without a path
    // factor: the exit path factor.
    auto factor = [&](const char* geo) {
        md_geo(1) = geo;
        EXPECT_TRUE(run(true));
        const auto r = wdepth_rows();
        // A lambda that returns a value can't use ASSERT, so a short table gives 0, which fails
        // both comparisons below.
        if (r.size() < 3) return 0.0;
        const double e_event = K(150.0 * kPiD / 180.0) * r[1][3];
        const double s = zbl00_se(2, 4.0f, 14, static_cast<float>(e_event), t) +
                         zbl_nuclear(2, 4.0f, 14, 28.0855f, static_cast<float>(e_event));
        const double nominal = s * r[1][1] / 1000.0;
        return (e_event - r[1][5]) / nominal;
    };
    EXPECT_NEAR(factor("I"), 1.0, 0.005);
    // Here the tilt of 30 degrees and the scattering angle lie in different planes, so the exit
    // cosine is cos(30) * cos(30) = 0.75. In the "I" case the detector looks along the surface
    // normal.
    EXPECT_NEAR(factor("C"), 1.0 / 0.75, 0.005 / 0.75);
}

TEST_F(DepthProgram, MdepthAgreesWithWdepth) {
    nsub = 100;  // the same step for both programs
    ASSERT_TRUE(run(true));
    const auto w = wdepth_rows();
    ASSERT_TRUE(run(false));
    const auto m = rows(dir.str() + "/mdepth/res/qvr1.dat", 6, 15);
    const auto m2 = rows(dir.str() + "/mdepth/res/qvr2.dat", 7, 9);
    // The loop indexes both tables with one counter, so their lengths have to match first.
    ASSERT_EQ(m.size(), w.size());
    ASSERT_EQ(m2.size(), m.size());
    for (std::size_t j = 0; j < m.size(); ++j) {
        EXPECT_NEAR(m[j][3], w[j][3], 2e-4 * w[j][3]) << j;   // beam energy
        EXPECT_NEAR(m[j][2], w[j][2], 0.01 * w[j][2]) << j;   // detected width
    }
    EXPECT_GT(m2.back()[4], 0.0);  // the beam direction spreads with depth
}

TEST_F(DepthProgram, BadInputWritesNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unknown symbol", [] { nname(1) = "Xq"; }, "unknown element symbol"},
        {"empty sample", [] { amnt(1, 1) = 0.0f; }, "no layers"},
        {"exit through the back", [] { md_theta(1) = 60.0f; }, "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambdas capture nothing: they change shared arrays, which keep the bad value until
        // it is put back at the end of the loop body.
        c.arrange();
        // A planted old result shows that a failed run doesn't leave earlier output behind to be
        // taken for its own.
        dir.write("wdepth/qvr_1.dat", "stale");
        std::string error;
        EXPECT_FALSE(run(true, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(dir.str() + "/wdepth/qvr_1.dat"));
        EXPECT_FALSE(fs::exists(dir.str() + "/wdepth/qvr_2.dat"));
        // All three inputs are restored whichever one the case changed, so that the next case has
        // a single error.
        nname(1) = "Si";
        amnt(1, 1) = 1.0f;
        md_theta(1) = 170.0f;
    }
    // An input file that isn't there.
    platform::RunRequest req;
    // Started directly, because run() would write a valid input file first.
    req.program = home() + "/wdepth/wdepth.exe";
    req.arguments = {"none.inp"};
    req.folder = dir.str();
    req.output_file = dir.file("program.log");
    const platform::RunResult r = platform::run_program(req);
    // The program has to end by itself with status 1; being killed or not starting would give
    // another outcome.
    EXPECT_EQ(r.outcome, platform::RunResult::Outcome::exited);
    EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace qvr
