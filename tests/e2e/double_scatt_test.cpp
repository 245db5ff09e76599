// The shipped example examples/rbs-au-si with double scattering asked for in its geometry file
// (100 directions, cut-off 20 degrees, path ratio 2, coarseness 5): the engine program runs
// the calculation, writes the cache file, and the simulated spectrum carries the contribution
// on top of the single-scattering one. In fast mode a second run reads the file back.
//
// A thick gold target (2 MeV 4He, 165 degrees) on grids of 1000, 2000 and 4000 directions:
// the contribution far below the surface edge, where it is largest beside the plain
// spectrum, settles as the grid is refined.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};

// The cache file: one "channel value" line per channel.
std::vector<double> cache_values(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    int ch = 0;
    double x = 0.0;
    while (in >> ch >> x) {
        EXPECT_EQ(ch, static_cast<int>(v.size()) + 1);
        v.push_back(x);
    }
    return v;
}

struct ExampleRun {
    qvr::e2e::RunOutcome out;
    std::vector<double> spectrum;
    std::string cache;
};

ExampleRun run_example(qvr::e2e::Sandbox& box, const std::string& ds_line) {
    if (!ds_line.empty()) {
        box.write_file("ausi170.geo", box.read_file("ausi170.geo") + ds_line + "\n");
    }
    std::vector<std::string> args;
    std::istringstream in(box.read_file("args.txt"));
    std::string a;
    while (std::getline(in, a)) args.push_back(a);
    ExampleRun r;
    r.out = box.run(QVR_PROGRAM, args);
    EXPECT_TRUE(r.out.started) << r.out.error;
    EXPECT_EQ(r.out.status, 0) << r.out.console;
    if (box.exists("ausf0101.dat"))
        r.spectrum = qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
    if (box.exists("ausds0101.dat")) r.cache = box.read_file("ausds0101.dat");
    return r;
}

TEST(DoubleScattProgram, ContributionAddedToTheSimulatedSpectrumAndCached) {
    qvr::e2e::Sandbox plain_box;
    plain_box.copy_fixtures(example_dir, example_files);
    const ExampleRun plain = run_example(plain_box, "");
    ASSERT_EQ(plain.spectrum.size(), 1025u);
    EXPECT_TRUE(plain.cache.empty());

    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    const ExampleRun ds = run_example(box, "ds 100 20 2 5");
    ASSERT_EQ(ds.spectrum.size(), 1025u);
    EXPECT_NE(ds.out.console.find(" Calculating double scattering. Approximately:"),
              std::string::npos);
    EXPECT_NE(ds.out.console.find(" writing double scattering file ausds0101.dat"),
              std::string::npos);
    ASSERT_FALSE(ds.cache.empty()) << ds.out.console;
    const std::vector<double> contribution = cache_values(ds.cache);
    ASSERT_EQ(contribution.size(), 1024u);
    double total = 0.0;
    for (const double v : contribution) {
        EXPECT_GE(v, 0.0);
        total += v;
    }
    EXPECT_GT(total, 0.0);
    // The simulated spectrum is the single-scattering one plus the contribution.
    for (int ch = 1; ch <= 1024; ++ch) {
        const double expected = plain.spectrum[ch] + contribution[ch - 1];
        EXPECT_NEAR(ds.spectrum[ch], expected, 1e-3 * expected + 1e-3) << "channel " << ch;
    }

    // Fast mode reads the file back instead of calculating.
    box.write_file(
        "ausi170.geo",
        box.read_file("ausi170.geo").substr(0, box.read_file("ausi170.geo").rfind("ds ")));
    const ExampleRun fast = run_example(box, "ds fast");
    EXPECT_NE(fast.out.console.find(" Reading DS for geo ausi170.geo from file ausds0101.dat"),
              std::string::npos)
        << fast.out.console;
    EXPECT_EQ(fast.out.console.find(" Calculating double scattering."), std::string::npos);
}

// Counts of the cache file between lo and hi keV (2 keV channels from 0).
double window_sum(const std::vector<double>& contribution, double lo, double hi) {
    double sum = 0.0;
    for (std::size_t ch = static_cast<std::size_t>(lo / 2.0) + 1;
         ch <= static_cast<std::size_t>(hi / 2.0) && ch <= contribution.size(); ++ch)
        sum += contribution[ch - 1];
    return sum;
}

TEST(DoubleScattProgram, LowEnergyContributionSettlesAsTheGridIsRefined) {
    const std::vector<int> grids = {1000, 2000, 4000};
    // The three runs side by side, each in a folder of its own.
    std::vector<std::unique_ptr<qvr::e2e::Sandbox>> boxes;
    std::vector<qvr::e2e::Started> runs;
    for (const int n : grids) {
        auto box = std::make_unique<qvr::e2e::Sandbox>();
        box->copy_fixtures(example_dir, {"ausi.dat", "ausi.spc"});
        box->write_file("ausi170.geo", "8\n1 1024\n4He 4He\n2000\n15\nIBM\n0 165\n1\n2.0 0\nds " +
                                           std::to_string(n) + " 20 2 1.318\n");
        box->write_file("ausi.str", "1 100000\n1\nAu\n0 0\n0 1\n");
        box->write_file("qvr.prf", "1\n30000 1\n");
        runs.push_back(
            box->start(QVR_PROGRAM, {"ausi", "0", "0", "1", "0", "0", "0", "n", "1", "0"}));
        ASSERT_TRUE(runs.back().started()) << runs.back().error();
        boxes.push_back(std::move(box));
    }
    // A run that has not ended after 15 minutes hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(15);
    for (qvr::e2e::Started& r : runs) {
        while (r.running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_FALSE(r.kill()) << "a run did not end within 15 minutes";
    }
    std::vector<double> low;
    for (std::size_t i = 0; i < grids.size(); ++i) {
        SCOPED_TRACE("grid of " + std::to_string(grids[i]) + " directions");
        ASSERT_TRUE(boxes[i]->exists("ausds0101.dat"));
        const std::vector<double> contribution = cache_values(boxes[i]->read_file("ausds0101.dat"));
        ASSERT_EQ(contribution.size(), 1024u);
        low.push_back(window_sum(contribution, 200.0, 1000.0));
        ASSERT_GT(low.back(), 0.0);
    }
    // (When the cells along the cut-off lines were followed along directions that fell on one
    // side of the lines or the other from one grid to the next, each refinement moved this
    // window by more than a percent, up or down.)
    const auto [lo, hi] = std::minmax_element(low.begin(), low.end());
    EXPECT_LT(*hi / *lo - 1.0, 5e-3)
        << "200-1000 keV: " << low[0] << " " << low[1] << " " << low[2];
}

}  // namespace
