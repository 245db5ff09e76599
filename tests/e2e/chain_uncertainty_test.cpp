// The uncertainty estimate of the shipped example examples/ni-au-on-si: the fit as the user runs
// it, with an mcmc.bi that asks for a short Markov chain. The chain must leave the fitted
// profile as it found it, write its chain files, and report per-molecule totals that agree with
// the fitted profile within the statistics of a 600e15 at/cm2 film.
//
// A run that stops because a stage of the fit is not in this version yet is skipped, with the
// engine's message, rather than failed.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::RunOutcome;
using qvr::e2e::Sandbox;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/ni-au-on-si";
const std::vector<std::string> example_files = {"nias.spc", "nias.geo", "nias.str",
                                                "true.prf", "qvr.tcn",  "nias.dat"};
const std::vector<std::string> fit_arguments = {"nias", "6", "0", "1", "0",
                                                "0",    "0", "n", "1", "0"};

std::string missing_stage(const RunOutcome& r) {
    const std::string tail = " is not available in this version";
    const auto at = r.console.find(tail);
    if (at == std::string::npos) return {};
    const auto start = r.console.rfind('\n', at);
    const auto from = start == std::string::npos ? 0 : start + 1;
    return r.console.substr(from, at + tail.size() - from);
}

std::string without_run_line(const std::string& text) {
    const auto nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

// Ni and Au totals (1e15 at/cm2) of the profile table by molecules: a zero row, then a top and
// a bottom row per layer, fractions in percent.
std::vector<double> totals_of_table(const std::string& table) {
    std::istringstream in(table);
    std::string line;
    bool body = false;
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        if (line.rfind("total_thick(1e15at/cm2)", 0) == 0) {
            body = true;
            continue;
        }
        if (!body) continue;
        std::istringstream l(line);
        std::vector<double> row;
        for (double v; l >> v;) row.push_back(v);
        if (row.size() >= 4) rows.push_back(row);
    }
    double ni = 0.0, au = 0.0, depth = 0.0;
    for (std::size_t i = 2; i < rows.size(); i += 2) {
        const double t = rows[i][0] - depth;
        ni += t * rows[i][1] / 100.0;
        au += t * rows[i][2] / 100.0;
        depth = rows[i][0];
    }
    return {ni, au};
}

struct Total {
    double mean = 0.0;
    double deviation = 0.0;
};

// The "total" line of the chain's layer table: value(deviation) per molecule.
std::vector<Total> totals_of_chain(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<Total> out;
    while (std::getline(in, line)) {
        if (line.rfind("total", 0) != 0) continue;
        const auto colon = line.find(':');
        std::string rest = line.substr(colon + 1);
        for (char& c : rest) {
            if (c == '(' || c == ')') c = ' ';
        }
        std::istringstream v(rest);
        for (Total t; v >> t.mean >> t.deviation;) out.push_back(t);
    }
    return out;
}

std::size_t lines_of(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n' ? 1 : 0;
    return n;
}

TEST(ChainUncertainty, LayerSearchGivesTotalsOfTheFittedProfile) {
    Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    box.write_file("mcmc.bi", "300 2 0 1\n");
    const RunOutcome r = box.run(QVR_PROGRAM, fit_arguments);
    if (const std::string s = missing_stage(r); !s.empty()) GTEST_SKIP() << s;
    ASSERT_EQ(r.status, 0) << r.console;

    const std::string log = box.read_file("nia01.log");
    EXPECT_NE(log.find("Start MCMC error calculation"), std::string::npos);
    // N = 300: B = N div 3 = 100, P = 2, S = min(int(300 / 2 + 1), B div 2) = 50.
    EXPECT_NE(log.find(" Minimum number of burn-in LM =   100 Minimum number of burn-in cycles "
                       "=  2 Proposed per cycle =   50"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Burn-in "), std::string::npos);
    for (const char* f :
         {"burnc01.dat", "burne01.dat", "mainc0100.dat", "maine0100.dat", "mcmc01.dat"}) {
        EXPECT_TRUE(box.exists(f)) << f;
    }
    EXPECT_FALSE(box.exists("burnh01.dat"));
    // Every main-chain state is one line of its block file.
    EXPECT_EQ(lines_of(box.read_file("mainc0100.dat")), 300U);

    const std::vector<double> fitted = totals_of_table(box.read_file("niap01.dat"));
    const std::vector<Total> chain = totals_of_chain(box.read_file("mcmc01.dat"));
    ASSERT_GE(chain.size(), 2U) << box.read_file("mcmc01.dat");
    for (std::size_t m = 0; m < 2; ++m) {
        EXPECT_NEAR(chain[m].mean, fitted[m], 0.05 * fitted[m]) << m;
        EXPECT_GT(chain[m].deviation, 0.0) << m;
        EXPECT_LT(chain[m].deviation, 0.1 * chain[m].mean) << m;
    }
}

// The layer search of mcmc.bi fixes the layer count of the fit itself, so the unchanged fit to
// compare with is that of a depth-profile search, which keeps the fit's own switches under the
// example's technical file; its chain also splits the layers and must join them back.
TEST(ChainUncertainty, ProfileTableIsThatOfTheRunWithoutChain) {
    std::string tables[2];
    for (int run = 0; run < 2; ++run) {
        Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        if (run == 1) box.write_file("mcmc.bi", "300 1 0 1\n");
        const RunOutcome r = box.run(QVR_PROGRAM, fit_arguments);
        if (const std::string s = missing_stage(r); !s.empty()) GTEST_SKIP() << s;
        ASSERT_EQ(r.status, 0) << r.console;
        tables[run] = box.read_file("niap01.dat");
        if (run == 1) {
            EXPECT_TRUE(box.exists("burnc01.dat"));
            EXPECT_TRUE(box.exists("mainc0100.dat"));
        }
    }
    EXPECT_EQ(without_run_line(tables[0]), without_run_line(tables[1]));
}

}  // namespace
