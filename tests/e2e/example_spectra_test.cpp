// The simulated spectra of the shipped examples stay what the engine computed when its
// physics was last changed on purpose. The files in fixtures/unchanged/ were written by the
// engine (the same runs as below) before its simulation and fitting paths were made faster,
// and written again only when a correction of the physics changed the spectra (the
// straggling's energy per mass unit, and the nickel-gold example's data made anew with it);
// they are kept as they were written. A run of today's engine must give the same numbers,
// channel by channel, to 1e-6 relative beyond the rounding of the digits the file prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string examples = QVR_E2E_FIXTURES "/../../../examples/";
const std::string unchanged = QVR_E2E_FIXTURES "/unchanged/";

struct ExampleRun {
    const char* example;
    std::vector<std::string> arguments;  // empty: the example's args.txt
    const char* profile;                 // copied over qvr.prf when not empty
    std::vector<std::string> outputs;
};

void PrintTo(const ExampleRun& r, std::ostream* os) {
    *os << r.example;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Half a unit of the last digit of a number printed as d.dddE+xx or as a plain decimal; zero
// for an integer, which must match exactly.
double half_last_digit(const std::string& word) {
    const auto dot = word.find('.');
    if (dot == std::string::npos) return 0.0;
    const auto e = word.find_first_of("Ee", dot);
    const auto digits = static_cast<int>((e == std::string::npos ? word.size() : e) - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(word.c_str() + e + 1);
    return 0.5 * std::pow(10.0, exponent - digits);
}

// Compares the numeric table after the header line (the first line whose first word is not a
// number, after the five head lines that name the run and its files).
void expect_same_table(const std::string& name, const std::string& now, const std::string& then) {
    const auto a = lines_of(now);
    const auto b = lines_of(then);
    ASSERT_EQ(a.size(), b.size()) << name;
    int compared = 0;
    // Line 1 holds the run's date and time; the rest must agree.
    for (std::size_t i = 1; i < a.size(); ++i) {
        const auto wa = words_of(a[i]);
        const auto wb = words_of(b[i]);
        ASSERT_EQ(wa.size(), wb.size()) << name << " line " << i + 1;
        for (std::size_t k = 0; k < wa.size(); ++k) {
            char* end_a = nullptr;
            char* end_b = nullptr;
            const double x = std::strtod(wa[k].c_str(), &end_a);
            const double y = std::strtod(wb[k].c_str(), &end_b);
            if (*end_a != '\0' || *end_b != '\0') {
                EXPECT_EQ(wa[k], wb[k]) << name << " line " << i + 1;
                continue;
            }
            // Each printed number lies within half a unit of its last digit of the value it
            // prints, so two values 1e-6 apart may print up to a whole unit further apart.
            const double tol = 1e-6 * std::max(std::fabs(x), std::fabs(y)) +
                               half_last_digit(wa[k]) + half_last_digit(wb[k]);
            EXPECT_LE(std::fabs(x - y), tol * (1.0 + 1e-9))
                << name << " line " << i + 1 << ": " << wa[k] << " was " << wb[k];
            ++compared;
        }
    }
    EXPECT_GT(compared, 100) << name;
}

class ExampleSpectra : public ::testing::TestWithParam<ExampleRun> {};

TEST_P(ExampleSpectra, SameAsBeforeTheSpeedWork) {
    const ExampleRun& r = GetParam();
    qvr::e2e::Sandbox box;
    for (const auto& f : std::filesystem::directory_iterator(examples + r.example))
        box.copy_in(f.path().string(), f.path().filename().string());
    if (*r.profile != '\0') box.write_file("qvr.prf", box.read_file(r.profile));
    std::vector<std::string> args = r.arguments;
    if (args.empty()) {
        for (const auto& line : lines_of(box.read_file("args.txt")))
            if (!line.empty() && line[0] != '#') args.push_back(line);
    }
    const auto out = box.run(QVR_PROGRAM, args);
    ASSERT_TRUE(out.started) << out.error;
    ASSERT_EQ(out.status, 0) << out.console;
    for (const auto& f : r.outputs) {
        ASSERT_TRUE(box.exists(f)) << f << "\n" << out.console;
        std::ifstream in(unchanged + r.example + "/" + f);
        ASSERT_TRUE(in) << f;
        std::ostringstream then;
        then << in.rdbuf();
        expect_same_table(f, box.read_file(f), then.str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ExampleSpectra,
    ::testing::Values(
        ExampleRun{"rbs-au-si", {}, "", {"ausf0101.dat", "ausx0101.dat"}},
        ExampleRun{"rbs-multilayer", {}, "", {"mlaf0101.dat", "mlax0101.dat"}},
        ExampleRun{"nrp-al", {}, "", {"almf0101.dat"}},
        // The fit example's true sample, simulated only.
        ExampleRun{"ni-au-on-si",
                   {"nias", "0", "0", "1", "0", "0", "0", "n", "1", "0"},
                   "true.prf",
                   {"niaf0101.dat", "niax0101.dat"}}),
    [](const ::testing::TestParamInfo<ExampleRun>& info) {
        std::string n = info.param.example;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

}  // namespace
