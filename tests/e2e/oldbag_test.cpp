// The local search on the shipped example examples/ni-au-on-si with the calibration and the
// charge fitted too: it starts from a batch charge 10 % high and a geometry with the gain
// 1 % high and the offset 5 keV low, and must come back to the sample and the values that
// made the data (600e15 at/cm2 of Ni 0.7 / Au 0.3 on silicon; gain 2.0 keV per channel,
// offset 50 keV, charge 15.5). Once after the annealing, once from a profile file alone.
//
// A run that stops because a stage of the fit is not in this version yet is skipped, with
// the engine's message, rather than failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

using qvr::e2e::RunOutcome;
using qvr::e2e::Sandbox;

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/ni-au-on-si";
const std::vector<std::string> example_files = {"nias.str", "true.prf", "nias.dat"};
const std::vector<std::string> fit_arguments = {"nias", "6", "0", "1", "0",
                                                "0",    "0", "n", "1", "0"};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

std::string missing_stage(const RunOutcome& r) {
    const std::string tail = " is not available in this version";
    for (const auto& l : lines_of(r.console)) {
        if (l.find(tail) != std::string::npos) return l;
    }
    return {};
}

std::string without_run_line(const std::string& text) {
    const auto nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

// The example's input with line `line` (from 1) of a text replaced.
std::string with_line(const std::string& text, std::size_t line, const std::string& value) {
    auto ls = lines_of(text);
    ls.at(line - 1) = value;
    std::string out;
    for (const auto& l : ls) out += l + "\n";
    return out;
}

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (std::string w; in >> w;) {
        try {
            v.push_back(std::stod(w));
        } catch (const std::exception&) {
        }
    }
    return v;
}

// Film amount (Ni + Au) and gold amount of the profile table by molecules (Ni, Au, Si):
// after the zero row, a top and a bottom row per layer.
void film_of(const std::string& table, double& film, double& gold) {
    std::vector<std::vector<double>> rows;
    bool body = false;
    for (const auto& l : lines_of(table)) {
        if (l.rfind("total_thick(1e15at/cm2)", 0) == 0) {
            body = true;
            continue;
        }
        if (!body) continue;
        auto row = numbers(l);
        if (row.size() >= 4) rows.push_back(row);
    }
    film = gold = 0.0;
    double depth = 0.0;
    for (std::size_t i = 2; i < rows.size(); i += 2) {
        const double t = rows[i][0] - depth;
        film += t * (rows[i][1] + rows[i][2]) / 100.0;
        gold += t * rows[i][2] / 100.0;
        depth = rows[i][0];
    }
}

std::vector<double> x2_lines(const std::vector<std::string>& lines, std::size_t from) {
    std::vector<double> v;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].rfind(" X2 =", 0) == 0) v.push_back(std::stod(lines[i].substr(5)));
    }
    return v;
}

struct Case {
    const char* mode;     // line 1 of qvr.tcn
    const char* profile;  // qvr.prf, or none
};

void fit_and_check(const Case& c) {
    std::string tables[2];
    for (int run = 0; run < 2; ++run) {
        Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        box.copy_fixtures(example_dir, {"qvr.tcn", "nias.spc", "nias.geo"});
        std::string tcn = box.read_file("qvr.tcn");
        tcn = with_line(tcn, 1, c.mode);
        tcn = with_line(tcn, 2, "1 0.05");
        tcn = with_line(tcn, 3, "1 25");
        tcn = with_line(tcn, 5, "1 0.25");
        box.write_file("qvr.tcn", tcn);
        std::string spc = box.read_file("nias.spc");
        const auto at = spc.find("15.5");
        ASSERT_NE(at, std::string::npos) << spc;
        box.write_file("nias.spc", spc.replace(at, 4, "17.05"));
        box.write_file("nias.geo", with_line(box.read_file("nias.geo"), 9, "2.02 45"));
        if (c.profile != nullptr) box.write_file("qvr.prf", c.profile);

        const RunOutcome r = box.run(QVR_PROGRAM, fit_arguments);
        if (const std::string s = missing_stage(r); !s.empty()) GTEST_SKIP() << s;
        ASSERT_EQ(r.status, 0) << r.console;
        ASSERT_TRUE(box.exists("niap01.dat")) << r.console;
        tables[run] = box.read_file("niap01.dat");
        if (run > 0) continue;

        const auto log = lines_of(box.read_file("nia01.log"));
        const auto start = std::find(log.begin(), log.end(), " Start local grid search");
        ASSERT_NE(start, log.end()) << r.console;
        const auto sweeps = x2_lines(log, static_cast<std::size_t>(start - log.begin()));
        ASSERT_FALSE(sweeps.empty());
        if (c.profile == nullptr) {
            double best = -1.0;
            std::size_t last_anneal = 0;
            for (std::size_t i = 0; i < log.size(); ++i) {
                const auto b = log[i].find("Best=");
                if (log[i].rfind(" T=", 0) == 0 && b != std::string::npos) {
                    best = std::stod(log[i].substr(b + 5));
                    last_anneal = i;
                }
            }
            ASSERT_GE(best, 0.0) << r.console;
            EXPECT_GT(static_cast<std::size_t>(start - log.begin()), last_anneal);
            EXPECT_LE(sweeps.back(), 1.01 * best);
        } else {
            EXPECT_LT(sweeps.back(), sweeps.front());
        }

        double film = 0.0, gold = 0.0;
        film_of(tables[0], film, gold);
        EXPECT_NEAR(film, 600.0, 0.03 * 600.0) << tables[0];
        EXPECT_NEAR(gold / film, 0.30, 0.02) << tables[0];

        const auto geo = lines_of(box.read_file("niag0101.geo"));
        ASSERT_GE(geo.size(), 9u);
        const auto cal = numbers(geo[8]);
        ASSERT_EQ(cal.size(), 2u) << geo[8];
        EXPECT_NEAR(cal[0], 2.0, 0.003 * 2.0);
        EXPECT_NEAR(cal[1], 50.0, 3.0);

        const auto batch = lines_of(box.read_file("nias.spx"));
        ASSERT_FALSE(batch.empty());
        const auto fields = numbers(batch[0]);
        ASSERT_FALSE(fields.empty()) << batch[0];
        EXPECT_NEAR(fields[0], 15.5, 0.03 * 15.5) << batch[0];
    }
    EXPECT_EQ(without_run_line(tables[0]), without_run_line(tables[1]));
}

TEST(LocalSearch, AfterTheAnnealingComesBackToTheSampleAndItsCalibration) {
    fit_and_check({"1", nullptr});
}

TEST(LocalSearch, FromAProfileFileAloneComesBackToTheSampleAndItsCalibration) {
    fit_and_check({"2", "2\n550 0.6 0.4 0\n10000 0 0 1\n"});
}

}  // namespace
