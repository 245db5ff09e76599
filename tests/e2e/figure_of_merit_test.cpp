// The figure-of-merit line of the report says what the run computed: a fit of the shipped
// example examples/rbs-au-si (ultra fast cooling) with the command line's last two arguments,
// the normalisation switch and the logarithmic cut-off ("0" for the plain figure of merit).
// The console's line of the same settings is the reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat"};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(line);
    }
    return out;
}

TEST(FigureOfMerit, ReportLineFollowsTheCommandLine) {
    struct Case {
        const char* normalised;
        const char* cutoff;
        std::string console;
        std::vector<std::string> report;  // from the figure-of-merit line to the blank line
    };
    const Case cases[] = {
        {"1", "20", " x2 is normalised: T and standard: T log_cutoff0= 0.200E+02",
         {"  x2 is normalised and standard", " with log_cutoff0= 0.200E+02", ""}},
        {"1", "0", " x2 is normalised: T and standard: F",
         {"  x2 is normalised and not standard", ""}},
        {"0", "0", " x2 is normalised: F and standard: F",
         {"  x2 is not normalised and not standard", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.normalised) + " " + c.cutoff);
        qvr::e2e::Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        const auto out =
            box.run(QVR_PROGRAM, {"ausi", "1", "0", "1", "0", "0", "0", "n", c.normalised, c.cutoff});
        ASSERT_TRUE(out.started) << out.error;
        ASSERT_EQ(out.status, 0) << out.console;

        const std::vector<std::string> console = lines_of(out.console);
        EXPECT_NE(std::find(console.begin(), console.end(), c.console), console.end())
            << out.console;

        ASSERT_TRUE(box.exists("aus01.res"));
        const std::vector<std::string> report = lines_of(box.read_file("aus01.res"));
        std::size_t at = 0;
        while (at < report.size() && report[at].rfind("  x2 is ", 0) != 0) ++at;
        ASSERT_LT(at, report.size()) << box.read_file("aus01.res");
        ASSERT_LE(at + c.report.size(), report.size());
        EXPECT_EQ(std::vector<std::string>(report.begin() + static_cast<std::ptrdiff_t>(at),
                                           report.begin() + static_cast<std::ptrdiff_t>(
                                                                at + c.report.size())),
                  c.report);
    }
}

}  // namespace
