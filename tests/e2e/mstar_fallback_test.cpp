// A geometry of the shipped example examples/rbs-au-si that asks for MSTAR stopping, run by the
// engine program with the shipped engine directory, whose MSTAR data base holds no tables:
// every point of every stopping table says so on the console and takes ZBL00 instead. The run
// is compared with the same geometry asking for ZBL00 stopping: apart from the line that
// names the stopping model and the console lines of the fallback, every file the two runs
// write is the same.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::RunOutcome;
using qvr::e2e::Sandbox;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};
const std::string fallback = "MSTAR stopping failed for some energy value. Used ZBL00.";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The run's own times (the header stamp and the start and end lines) blanked out.
std::string without_times(const std::string& text) {
    static const std::regex stamp(R"( run \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    static const std::regex clock(R"((Starting|Ending) +time: .*)");
    return std::regex_replace(std::regex_replace(text, stamp, " run <time>"), clock, "$1 time");
}

RunOutcome run_with(const std::string& model_line) {
    Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    box.write_file("ausi170.geo", box.read_file("ausi170.geo") + model_line + "\n");
    std::vector<std::string> args = lines_of(box.read_file("args.txt"));
    RunOutcome out = box.run(QVR_PROGRAM, args);
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0) << out.console;
    return out;
}

TEST(MstarWithoutDataBase, RunsAsZbl00WithAConsoleLineForEveryPoint) {
    const RunOutcome mstar = run_with("mstar");
    const RunOutcome zbl00 = run_with("zbl00");
    ASSERT_EQ(mstar.status, 0);
    ASSERT_EQ(zbl00.status, 0);
    ASSERT_TRUE(zbl00.written.count("ausf0101.dat")) << zbl00.console;

    // Two elements (gold and silicon), two particles, 1000 grid points each; nothing else
    // of the console differs but the line that names the model.
    std::string console;
    int fallbacks = 0;
    for (const std::string& l : lines_of(mstar.console)) {
        if (l == fallback) {
            ++fallbacks;
        } else {
            console += l + "\n";
        }
    }
    EXPECT_EQ(fallbacks, 2 * 2 * 1000);
    const std::string mstar_override = " MSTAR stopping override for all elements";
    const std::string zbl00_override = " ZBL2000 stopping override for all elements";
    auto as_zbl00 = [&](std::string text) {
        for (auto at = text.find(mstar_override); at != std::string::npos;
             at = text.find(mstar_override, at + 1)) {
            text.replace(at, mstar_override.size(), zbl00_override);
        }
        return text;
    };
    EXPECT_NE(console.find(mstar_override), std::string::npos) << console;
    EXPECT_EQ(without_times(as_zbl00(console)), without_times(zbl00.console));

    // The same files, with the same contents: the report, the simulated and element spectra,
    // the profile and the result batch; the sample log differs by the model line and the
    // geometry copy by the model keyword.
    std::vector<std::string> names;
    for (const auto& [name, text] : zbl00.written) names.push_back(name);
    std::vector<std::string> mstar_names;
    for (const auto& [name, text] : mstar.written) mstar_names.push_back(name);
    EXPECT_EQ(mstar_names, names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        if (!mstar.written.count(name)) continue;
        std::string text = as_zbl00(mstar.written.at(name));
        if (name == "ausg0101.geo") {
            const auto at = text.rfind("mstar\n");
            ASSERT_NE(at, std::string::npos) << text;
            text.replace(at, 5, "zbl00");
        }
        EXPECT_EQ(without_times(text), without_times(zbl00.written.at(name)));
    }
    for (const char* name : {"aus01.res", "ausf0101.dat", "ausx0101.dat", "aus01.log"}) {
        EXPECT_TRUE(zbl00.written.count(name)) << name;
    }
    // The simulated spectrum is the silicon edge and the gold peak, not empty.
    const std::vector<double> spectrum =
        qvr::e2e::fitted_spectrum(mstar.written.at("ausf0101.dat"));
    double total = 0.0;
    for (double v : spectrum) total += v;
    EXPECT_GT(total, 1e5);
}

}  // namespace
