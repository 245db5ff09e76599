// The shipped gold-on-silicon example with its energy spread from our wdepth.exe (beam spot,
// diaphragm and divergence of no size) against the same example with the engine's own Bohr
// straggling: the gold peak keeps its area, centroid and second moment.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

namespace fs = std::filesystem;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi.str", "qvr.prf", "ausi.dat",
                                                "args.txt"};

constexpr double pi = 3.14159265358979323846;
constexpr double gain = 2.0;

std::string engine_home() {
    const char* env = std::getenv("PATHQVR");
    if (env != nullptr && *env != '\0') return env;
    return (fs::path(QVR_PROGRAM).parent_path().parent_path().parent_path() / "qvr-home")
        .string();
}

struct Peak {
    double area = 0.0, centroid = 0.0, second_moment = 0.0;  // counts, channel, channels^2
};

// The gold peak: channels whose centres lie within 60 keV of gold's surface energy.
Peak gold(const std::vector<double>& s) {
    const double m1 = 4.002602, m2 = 196.96657, t = 170.0 * pi / 180.0;
    const double k = std::pow((std::sqrt(m2 * m2 - std::pow(m1 * std::sin(t), 2)) +
                               m1 * std::cos(t)) / (m1 + m2), 2);
    const double top = k * 2000.0;
    auto in = [&](int ch) { return std::fabs(gain * (ch - 0.5) - top) <= 60.0; };
    Peak p;
    double s1 = 0.0;
    for (int ch = 1; ch <= 1024; ++ch) {
        if (!in(ch)) continue;
        p.area += s[ch];
        s1 += s[ch] * ch;
    }
    p.centroid = s1 / p.area;
    for (int ch = 1; ch <= 1024; ++ch) {
        if (in(ch)) p.second_moment += s[ch] * std::pow(ch - p.centroid, 2);
    }
    p.second_moment /= p.area;
    return p;
}

// Runs the example with `keyword` added to its geometry file; `depth_files` copies the wdepth
// folder of the engine directory into the run's folder and names it in the DEPTH file.
std::vector<double> run_with(const std::string& keyword, bool depth_files) {
    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    std::ifstream geo_file(example_dir + "/ausi170.geo", std::ios::binary);
    std::ostringstream geo;
    geo << geo_file.rdbuf();
    box.write_file("ausi170.geo", geo.str() + keyword + "\n");
    if (depth_files) {
        box.copy_in(engine_home() + "/wdepth", "wdepth");
        // Folder, temperature, inhomogeneity, Q, level, beam and diaphragm of no size at
        // 150 mm, no beam spread or divergence, Bohr straggling.
        box.write_file("ausi.wdp", box.dir() + "\n293\n0\n0\n0\nC\n0\nC\n0\n150\n0\n0\nB\n");
    }
    std::vector<std::string> args;
    std::istringstream in(box.read_file("args.txt"));
    for (std::string a; std::getline(in, a);) args.push_back(a);
    const auto out = box.run(QVR_PROGRAM, args);
    EXPECT_EQ(out.status, 0) << out.console;
    if (depth_files) {
        EXPECT_TRUE(box.exists("wdepth/qvr_1.dat")) << out.console;
    }
    if (!box.exists("ausf0101.dat")) return {};
    return qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
}

TEST(DepthProgramRun, GoldPeakMatchesTheEnginesBohrRun) {
    if (!fs::exists(engine_home() + "/wdepth/wdepth.exe")) {
        GTEST_SKIP() << "wdepth.exe is not in the engine directory of this build";
    }
    const std::vector<double> depth = run_with("wdep ausi.wdp", true);
    const std::vector<double> bohr = run_with("bohr 1", false);
    ASSERT_EQ(depth.size(), 1025u);
    ASSERT_EQ(bohr.size(), 1025u);
    const Peak d = gold(depth);
    const Peak b = gold(bohr);
    EXPECT_NEAR(d.area / b.area, 1.0, 0.01);
    EXPECT_NEAR(d.centroid, b.centroid, 0.25);
    EXPECT_NEAR(d.second_moment / b.second_moment, 1.0, 0.05);
}

}  // namespace
