// Our wdepth.exe against the engine's own energy-spread tables: the same silicon sample, the
// same ZBL2000 stopping in both, Bohr straggling with the stopping-ratio propagation on, a
// glancing incidence and a normal exit so that particles from the depth where the beam has
// lost half its energy still leave the sample. The straggling variance the program reports
// follows the engine's table within 3 % down to half the beam energy.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/platform/process.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

namespace fs = std::filesystem;

// Full width at half maximum of a Gaussian in units of its standard deviation.
constexpr double kFwhm = 2.35482;
constexpr double kPi = 3.14159265358979;
constexpr double kAlpha = 80.0 * kPi / 180.0;  // incidence from the normal
// The beam enters 80 degrees from the inward normal, so turning by 180 - 80 = 100 degrees sends
// the particle straight out.
constexpr double kTheta = 100.0 * kPi / 180.0;  // exit along the normal
constexpr float kThick = 4000.0f;                // 1e15 at/cm2 of silicon, 0.8 micrometre

std::string home() {
    return std::string(QVR_BUILD_DIR) + "/qvr-home";
}

// Joins two coefficient files into one table of 93 elements by 54 columns: the first fills columns
// 1 to 16, the second 17 to 54. Two records are skipped at the top of each file before the rows.
ZblTable coefficients() {
    ZblTable t;
    t.allocate(93, 54);
    auto fill = [&t](const std::string& name, int first, int width) {
        TextFile f;
        EXPECT_TRUE(f.open(home() + "/" + name)) << name;
        ListReader r(f);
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

// Share of its energy that a mass 4 particle keeps after elastic scattering from mass 28. At 100
// degrees it is about 0.713, so 2000 keV at the surface leaves as about 1427 keV.
double kinematic(double theta) {
    const double r = 4.0 / 28.0;
    const double s = std::sin(theta);
    const double k = (r * std::cos(theta) + std::sqrt(1.0 - r * r * s * s)) / (1.0 + r);
    return k * k;
}

class DepthProgramBohr : public SlabFixture {
  protected:
    void SetUp() override {
        // Without the program there is nothing to compare with, so the test is skipped rather than
        // failed.
        if (!fs::exists(home() + "/wdepth/wdepth.exe")) {
            GTEST_SKIP() << "wdepth.exe is not in the engine directory of this build";
        }
        make_sample(1, 1, 2000, 4000, 1.0f);
        const std::int32_t g = G;
        // One more point than internal layers, since the tables hold values at layer boundaries.
        const FBounds pts{1, inlays + 1};
        alloc(depth, g, 1, 4, pts);
        alloc(de_depth, g, 1, 2, pts);
        alloc(depth_third, g, 1, pts);
        alloc(idepth, g, 1);
        alloc(eout_stragg, pts, 1 + NM);
        alloc(fwhmconv, g, 1);
        for (auto* a : {&bes, &f_strag, &md_bes}) alloc(*a, g);
        for (auto* a : {&tschalar, &flag_third_moment, &fbeamfoil, &autolayer, &simsflag}) {
            alloc(*a, g);
        }
        for (auto* a : {&flagbohr, &loop_deltfoil_n, &pointer_nrp_iong, &nchcompr}) alloc(*a, g);
        alloc(stragg2_foil, FBounds{0, nfoilstep_max}, g);
        alloc(tschalar_foil, FBounds{0, nfoilstep_max}, g);
        alloc(step_zeta_stragg, g, 2);
        layer(1, kThick, 1);
        molnsub(1) = 1;
        molnats(1, 1) = 1;
        molflag(1, 1, 1) = 1;
        molcomp(1, 1, 1) = 1.0f;
        molsubcomp(1, 1) = 1.0f;
        molamnt(1, 1) = 1.0f;
        z(1) = 14;
        m(1) = 28.0f;
        fwhmconv(1, 1) = 2;
        recoi(1, 1) = static_cast<float>(kinematic(kTheta));
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = 4.0f;
        exp_par(6, 1) = 2000.0f;
        // Detector resolution as a full width in keV. The engine's table includes it, so the test
        // subtracts its variance before comparing.
        exp_par(10, 1) = 15.0f;
        eminedou(1) = 10.0f;
        flagbohr(1) = 1;
        f_strag(1) = 1.0f;
        tschalar(1) = true;
        loop_deltfoil_n(1) = 1;
        // Path length per depth: at 80 degrees the way in is about 5.76 times the depth, while the
        // way out along the normal equals it.
        factg1(1) = static_cast<float>(0.001 / std::cos(kAlpha));
        factg2(1) = 0.001f;
        // The stopping of both particles: ZBL2000 electronic plus nuclear, as the program's.
        const ZblTable t = coefficients();
        // MASS counts from 0, so silicon with atomic number 14 is at 13.
        const float mass = MASS[13];
        for (std::int32_t k = 0; k <= innstop; ++k) {
            // Entry k is the stopping at k keV; entry 0 takes the value at 1 keV so that the
            // formulas are not evaluated at zero energy.
            const float e = static_cast<float>(std::max(k, 1));
            const float s = zbl00_se(2, 4.0f, 14, e, t) + zbl_nuclear(2, 4.0f, 14, mass, e);
            nnstop(1, k, 1, 1) = s;
            nnstop(1, k, 1, 2) = s;
        }
        // Puts the real routines behind STRAGGLING, whatever an earlier test in the same process
        // installed; TearDown does the same for later ones.
        restore_spread_entry_points();
    }

    void TearDown() override {
        restore_spread_entry_points();
        SlabFixture::TearDown();
    }

    // The program's input files for the same experiment, written as the engine writes them.
    void write_inputs(const std::string& folder, double step_um) {
        // Areal density over atomic density gives cm, then micrometres: 4000e15 / 5e22 * 1e4 =
        // 0.8. The layer file takes angstroms, hence the further 1e4 and the value 8000.
        const double thick_um = kThick * 1e15 / 5e22 * 1e4;
        std::ofstream(folder + "/qvr_layer.lay")
            << fmt("(A,E14.7)", "A=", static_cast<float>(thick_um * 1e4)) << "\n"
            << fmt("(A,E14.7)", "N=", 5e22f) << "\nSi#, 1.000000\n \n";
        std::ofstream(folder + "/qvr_foil.lay") << " \n";
        // Names the parameter, layer and foil files, then a title and the output file. The foil
        // file holds just a blank line, as this experiment has no foil.
        std::ofstream(folder + "/qvr.inp") << folder << "/qvr.par\n"
                                           << folder << "/qvr_layer.lay\n"
                                           << folder << "/qvr_foil.lay\n"
                                           << "depth and energy resolution\n"
                                           << folder << "/qvr.dat\n";
        // Written as a label line followed by a value line. The incident angle counts from the
        // surface, so 80 degrees from the normal becomes 10. Beam and angular spreads are zero,
        // which leaves straggling as the quantity to compare.
        const std::vector<std::pair<std::string, std::string>> par = {
            {"atomic number of the incident ion", " 2"},
            {"mass number of the incident ion", "  4"},
            {"energy of the incident beam", "   2000.00"},
            {"incident angle (angle between the incident beam and surface of the sample)",
             "10.000"},
            {"beam energy spread [keV]", "  0.000"},
            {"angular spread of the incident beam [deg]", "  0.0000"},
            {"atomic number of the emitted ion", " 2"},
            {"mass number of the emitted ion", "  4"},
            {"scattering angle (angle between the incident beam and thedirection of the "
             "detector)",
             " 100.000"},
            {"detector - target distance", " 150.000"},
            {"position of the detector", "IBM"},
            {"Inhomogeneity [micron]", "   0.00000"},
            {"a0", "   0.00"},
            {"Symbol of the target element", "Si"},
            {"Its mass number", " 28"},
            {"Q-value for ground state", "    0.0000"},
            {"Iteration step [micron]", fmt("(F10.6)", static_cast<float>(step_um))},
            {"Max. depth [micron]", "10000.0"},
            {"Threshold energy [keV]", "  20.0"},
            {"Chu`s correction for Bohr straggling", "false"},
        };
        std::ofstream f(folder + "/qvr.par");
        for (const auto& [label, value] : par) f << label << "\n" << value << "\n";
    }
};

// Fills the engine's table with STRAGGLING, runs the program on the same experiment, then compares
// variances at equal beam energies, because the two depth grids need not coincide.
TEST_F(DepthProgramBohr, StragglingFollowsTheEnginesTable) {
    iong = 1;
    STRAGGLING();
    const std::int32_t n = idepth(1, 1);
    ASSERT_GT(n, 300);

    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("qvr_depth_bohr_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // 10e15 / 5e22 * 1e4 = 0.002 micrometres, or 400 steps through the sample.
    const double step_um = 10e15 / 5e22 * 1e4;  // one internal layer of the engine
    write_inputs(dir.string(), step_um);
    platform::RunRequest req;
    req.program = home() + "/wdepth/wdepth.exe";
    req.arguments = {"qvr.inp"};
    req.folder = dir.string();
    req.output_file = (dir / "log").string();
    ASSERT_TRUE(platform::run_program(req).succeeded());
    TextFile f;
    ASSERT_TRUE(f.open((dir / "qvr_1.dat").string()));
    // Seven heading lines come before the numbers.
    for (int k = 0; k < 7; ++k) {
        std::string s;
        f.read_line(s);
    }
    ListReader r(f);
    std::vector<double> beam, strag;
    float v[15] = {};
    while (r.try_read_n(v, 15) == ReadStatus::Ok) {
        beam.push_back(v[3]);
        // Of the 15 columns the fourth is the beam energy and the eighth the straggling as a full
        // width; dividing by kFwhm and squaring gives a variance.
        strag.push_back(std::pow(v[7] / kFwhm, 2));
    }
    std::error_code ec;
    // The error code overload keeps a failed clean-up from throwing. If the run or the opening of
    // its output fails, the test returns earlier and the folder with the log stays for inspection.
    fs::remove_all(dir, ec);
    ASSERT_GT(beam.size(), 100u);

    // The engine's table at each of its points, less the detector; the program's straggling
    // variance interpolated at the same beam energy.
    const double detector = std::pow(15.0 / kFwhm, 2);
    // Counts real comparisons, since the loop below may skip points or end early.
    int checked = 0;
    // Column 1 of the table is the beam energy at the point and column 3 the variance; 1000 keV is
    // half the beam energy.
    for (std::int32_t k = 2; k <= n && depth(1, 1, 1, k) >= 1000.0f; ++k) {
        const double e = depth(1, 1, 1, k);
        // Starts at 1 so that row j - 1 exists. The search relies on the beam energy falling from
        // row to row.
        std::size_t j = 1;
        while (j < beam.size() && beam[j] > e) ++j;
        // The program's rows end above this energy, so there is no second row to interpolate with.
        if (j >= beam.size()) break;
        // Between rows at 1510 and 1500 keV, an energy of 1504 gives t = 0.6, a weight of 0.6 on
        // the lower row.
        const double t = (beam[j - 1] - e) / (beam[j - 1] - beam[j]);
        const double program = strag[j - 1] + t * (strag[j] - strag[j - 1]);
        const double engine = depth(1, 1, 3, k) - detector;
        if (engine < 1.0) continue;  // the first points carry rounding more than straggling
        EXPECT_NEAR(program, engine, 0.03 * engine) << k << " at " << e << " keV";
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace qvr::slabtest
