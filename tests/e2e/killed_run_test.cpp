// A fit of a batch of samples killed while it runs, as the front end's stop button kills the
// engine: the samples finished before the kill keep their lines in the result batch, and
// their logs are whole.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};
constexpr int samples = 20;
const std::string sample_line = "ausi.dat 10.0 ausi170 ausi";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// The result batch's line of fitted sample n names its best-fit geometry and structure.
bool is_fitted_line(const std::string& line, int n) {
    const std::string ss = two_digits(n);
    return line.rfind("ausi.dat ", 0) == 0 &&
           line.find(" ausg" + ss + "01 auss" + ss) != std::string::npos;
}

TEST(KilledRun, FinishedSamplesKeepTheirLinesAndLogs) {
    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    std::string batch;
    for (int k = 0; k < samples; ++k) batch += sample_line + "\n";
    box.write_file("ausi.spc", batch);
    // The fastest annealing: every sample is a fit of its own, so that the kill lands in one.
    std::vector<std::string> args = lines_of(box.read_file("args.txt"));
    ASSERT_GE(args.size(), 2u);
    args[1] = "1";

    qvr::e2e::Started engine = box.start(QVR_PROGRAM, args);
    ASSERT_TRUE(engine.started()) << engine.error();

    // Until the first sample's fitted line is in the result batch, however long that takes on
    // this machine; a generous bound only keeps a broken run from hanging the suite.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    auto first_done = [&] {
        if (!box.exists("ausi.spx")) return false;
        const std::vector<std::string> lines = lines_of(box.read_file("ausi.spx"));
        return !lines.empty() && is_fitted_line(lines[0], 1);
    };
    while (!first_done()) {
        ASSERT_TRUE(engine.running()) << "the engine ended before its first sample was done";
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "no sample done in 10 minutes";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool killed = engine.kill();

    // The result batch holds a line for every sample: the fitted ones first, then the lines of
    // the batch for the samples the kill left undone.
    const std::vector<std::string> lines = lines_of(box.read_file("ausi.spx"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(samples));
    int fitted = 0;
    while (fitted < samples && is_fitted_line(lines[static_cast<std::size_t>(fitted)], fitted + 1))
        ++fitted;
    EXPECT_GE(fitted, 1);
    if (killed) {
        EXPECT_LT(fitted, samples);
    }
    for (int k = fitted; k < samples; ++k)
        EXPECT_EQ(lines[static_cast<std::size_t>(k)], sample_line) << "line " << k + 1;

    // A fitted sample's log was closed before its line was written: it ends with the ending
    // time, and its report is there.
    for (int n = 1; n <= fitted; ++n) {
        const std::string ss = two_digits(n);
        SCOPED_TRACE("sample " + ss);
        ASSERT_TRUE(box.exists("aus" + ss + ".log"));
        const std::vector<std::string> log = lines_of(box.read_file("aus" + ss + ".log"));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().rfind(" Ending   date and time: ", 0), 0u) << log.back();
        EXPECT_TRUE(box.exists("aus" + ss + ".res"));
    }
}

}  // namespace
