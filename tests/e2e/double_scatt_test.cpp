// The shipped example examples/rbs-au-si with double scattering asked for in its geometry file
// (100 directions, cut-off 20 degrees, path ratio 2, coarseness 5): the engine program runs
// the calculation, writes the cache file, and the simulated spectrum carries the contribution
// on top of the single-scattering one. In fast mode a second run reads the file back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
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
    if (box.exists("ausf0101.dat")) r.spectrum = qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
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

}  // namespace
