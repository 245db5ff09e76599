// Structure and profile inputs of the shipped example examples/rbs-au-si that the readers
// take: each one runs to the end with finite results, or stops before the simulation with one
// line naming the profile file, its line and what is wrong. None may end in an index error, a
// read error for a number that reads, or a result file that holds no finite number. Files the
// engine rewrites after finding them under another case keep that name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};
const std::vector<std::string> simulate = {"ausi", "0", "0", "1", "0", "0", "0", "n", "1", "0"};

// Gold on silicon with an inclusion block as the third molecule: `shape` is "Sphere" or
// "Cylinder", `material` the molecule the inclusions are made of (0: voids), `size` the radius
// (and for cylinders the height) and the organisation factor K.
std::string inclusion_structure(const std::string& shape, int material, const std::string& size) {
    return "1 100000\n3\nAu\n0 0\n0 1\nSi\n0 0\n0 1\n" + shape + "\n" + std::to_string(material) +
           "\n" + size + "\n0 0\n0 1\n";
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool console_has_line(const std::string& console, const std::string& line) {
    std::istringstream in(console);
    std::string l;
    while (std::getline(in, l))
        if (l == line || l == line + "\r") return true;
    return false;
}

struct SampleRun {
    qvr::e2e::RunOutcome out;
    std::vector<double> spectrum;  // the simulated spectrum, empty when none was written
    std::string report;
};

// The example with its structure and profile replaced where given, simulated.
SampleRun simulate_example(const std::string& structure, const std::string& profile,
                           qvr::e2e::Sandbox& box) {
    box.copy_fixtures(example_dir, example_files);
    if (!structure.empty()) box.write_file("ausi.str", structure);
    if (!profile.empty()) box.write_file("qvr.prf", profile);
    SampleRun r;
    r.out = box.run(QVR_PROGRAM, simulate);
    if (box.exists("ausf0101.dat"))
        r.spectrum = qvr::e2e::fitted_spectrum(box.read_file("ausf0101.dat"));
    if (box.exists("aus01.res")) r.report = box.read_file("aus01.res");
    return r;
}

SampleRun simulate_example(const std::string& structure, const std::string& profile) {
    qvr::e2e::Sandbox box;
    return simulate_example(structure, profile, box);
}

void expect_finished(const SampleRun& r, const std::string& what) {
    ASSERT_TRUE(r.out.started) << r.out.error;
    EXPECT_FALSE(r.out.signalled) << what;
    ASSERT_EQ(r.out.status, 0) << what << "\n" << r.out.console;
    ASSERT_FALSE(r.spectrum.empty()) << what;
    for (double v : r.spectrum) ASSERT_TRUE(std::isfinite(v)) << what;
    EXPECT_GT(std::accumulate(r.spectrum.begin(), r.spectrum.end(), 0.0), 0.0) << what;
}

double total(const std::vector<double>& s) {
    return std::accumulate(s.begin(), s.end(), 0.0);
}

// --- Inputs that stop before the simulation -----------------------------------------------

struct Stop {
    const char* what;
    std::string structure;  // empty: the example's own
    std::string profile;
    const char* expected;
};

const Stop stops[] = {
    {"a negative molecule amount", "", "2\n10 1 -0.5\n10000 0 1\n",
     " Profile file qvr.prf, line 2, layer 1: negative amount -0.5 of molecule 2"},
    {"a negative thickness", "", "2\n-10 1 0\n10000 0 1\n",
     " Profile file qvr.prf, line 2, layer 1: negative thickness -10"},
    {"a negative substrate", "", "2\n10 1 0\n-1e4 0 1\n",
     " Profile file qvr.prf, line 3, layer 2: negative thickness -10000"},
    // The surface layer is all gold, the inclusions are gold, and its fraction is 0: neither
    // matrix nor inclusions hold any atoms.
    {"a gold layer of 1e30", "", "2\n1e30 1 0\n10000 0 1\n",
     " Profile file qvr.prf, line 2, layer 1: thickness 1e+30 above 1e10 (1e25 atoms/cm2), "
     "deeper than the simulation resolves"},
    {"a substrate of 1e12", "", "2\n10 1 0\n1e12 0 1\n",
     " Profile file qvr.prf, line 3, layer 2: thickness 1e+12 above 1e10 (1e25 atoms/cm2), "
     "deeper than the simulation resolves"},
    {"gold spheres in a pure gold layer", inclusion_structure("Sphere", 1, "5 1"),
     "2\n10 1 0 0 0\n10000 0 1 0 0\n",
     " Profile file qvr.prf, line 2, layer 1: atomic density 0: inclusion fraction 0 and no "
     "atoms outside the inclusion molecule 1"},
    {"gold cylinders in a pure gold layer", inclusion_structure("Cylinder", 1, "5 10 1"),
     "2\n10 1 0 0 0\n10000 0 1 0 0\n",
     " Profile file qvr.prf, line 2, layer 1: atomic density 0: inclusion fraction 0 and no "
     "atoms outside the inclusion molecule 1"},
    // Without a molecule above the inclusion block the layers are made of nothing.
    {"an inclusion block as the only molecule", "1 100000\n1\nSphere\n0\n5 1\n0 0\n0 1\n",
     "2\n10 0.1 0\n10000 0.2 0\n",
     " Structure file ausi.str gives no molecule besides its inclusion block; a sample needs at "
     "least 1"},
    // A fraction above 1 is corrected to 1: voids then fill the whole substrate.
    {"voids filling the substrate", inclusion_structure("Sphere", 0, "5 1"),
     "2\n10 1 0 0 0\n10000 0 1 1.5 0\n",
     " Profile file qvr.prf, line 3, layer 2: atomic density 0: voids of inclusion fraction 1 "
     "leave the layer no atoms"},
};

class ProfileStops : public ::testing::TestWithParam<Stop> {};

TEST_P(ProfileStops, BeforeTheSimulationWithOneLine) {
    const Stop& c = GetParam();
    qvr::e2e::Sandbox box;
    const SampleRun r = simulate_example(c.structure, c.profile, box);
    ASSERT_TRUE(r.out.started) << r.out.error;
    EXPECT_FALSE(r.out.signalled) << c.what;
    EXPECT_EQ(r.out.status, 1) << c.what << "\n" << r.out.console;
    EXPECT_TRUE(console_has_line(r.out.console, c.expected))
        << c.what << ": no line \"" << c.expected << "\" in\n"
        << r.out.console;
    EXPECT_EQ(r.out.console.find("Error while reading"), std::string::npos) << r.out.console;
    EXPECT_EQ(r.out.console.find("Index out of bounds"), std::string::npos) << r.out.console;
    for (const char* f : {"aus01.res", "ausf0101.dat", "ausp01.dat"})
        EXPECT_FALSE(box.exists(f)) << c.what << ": " << f;
}

std::string case_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(RbsAuSi, ProfileStops, ::testing::ValuesIn(stops),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                             return case_name(info.param.what);
                         });

// A value that does not read is still a read error, and the line after the profile reader's
// own message says which line it is and what it holds.
TEST(ProfileReadErrors, NameTheLine) {
    const struct {
        const char* profile;
        const char* line;
    } cases[] = {
        {"2\n10 x 0\n10000 0 1\n", " Read error in file qvr.prf, line 2: 10 x 0"},
        {"2\n10 1 0\nnan 0 1\n", " Read error in file qvr.prf, line 3: nan 0 1"},
    };
    for (const auto& c : cases) {
        qvr::e2e::Sandbox box;
        const SampleRun r = simulate_example("", c.profile, box);
        ASSERT_TRUE(r.out.started) << r.out.error;
        EXPECT_EQ(r.out.status, 1) << r.out.console;
        EXPECT_TRUE(console_has_line(r.out.console, " Error while reading prf file qvr.prf"))
            << r.out.console;
        EXPECT_TRUE(console_has_line(r.out.console, c.line)) << r.out.console;
        EXPECT_FALSE(box.exists("ausf0101.dat"));
    }
}

// --- Thick layers run, and the report shows them --------------------------------------------

struct Thick {
    const char* what;
    const char* layer;  // line 2 of the profile: the gold layer
    const char* shown;  // the thickness as the report's layer table gives it
};

const Thick thick_layers[] = {
    {"a gold layer of 99999999", "99999999 1 0", "0.10000E+09"},
    {"a gold layer of 1e8", "1e8 1 0", "0.10000E+09"},
    {"a gold layer of 1e9", "1e9 1 0", "0.10000E+10"},
    {"a gold layer of 1e10", "1e10 1 0", "0.10000E+11"},
};

class ThickLayers : public ::testing::TestWithParam<Thick> {};

// The beam never leaves a layer this thick: the spectrum is that of a gold layer of 5e7
// (which the report's fixed field still shows), and the report's first layer row holds the
// thickness as read.
TEST_P(ThickLayers, RunAndAreShownAsRead) {
    const Thick& c = GetParam();
    const SampleRun bulk = simulate_example("", "2\n5e7 1 0\n10000 0 1\n");
    ASSERT_NO_FATAL_FAILURE(expect_finished(bulk, "gold of 5e7"));
    const SampleRun r = simulate_example("", std::string("2\n") + c.layer + "\n10000 0 1\n");
    ASSERT_NO_FATAL_FAILURE(expect_finished(r, c.what));
    ASSERT_EQ(r.spectrum.size(), bulk.spectrum.size());
    for (std::size_t ch = 0; ch < r.spectrum.size(); ++ch)
        EXPECT_NEAR(r.spectrum[ch], bulk.spectrum[ch], 1e-3 * std::max(1.0, bulk.spectrum[ch]))
            << c.what << ", channel " << ch;
    const std::string heading = "Layer  t (1e15at/cm2)";
    const std::size_t at = r.report.find(heading);
    ASSERT_NE(at, std::string::npos) << r.report;
    std::istringstream rows(r.report.substr(at));
    std::string line;
    std::getline(rows, line);
    std::getline(rows, line);
    // Layer number in five columns, then the thickness in twelve.
    ASSERT_GE(line.size(), 17u) << line;
    EXPECT_EQ(line.substr(0, 5), "   1 ") << line;
    std::string field = line.substr(5, 12);
    field.erase(0, field.find_first_not_of(' '));
    EXPECT_EQ(field, c.shown) << c.what << "\n" << line;
}

INSTANTIATE_TEST_SUITE_P(RbsAuSi, ThickLayers, ::testing::ValuesIn(thick_layers),
                         [](const ::testing::TestParamInfo<Thick>& info) {
                             return case_name(info.param.what);
                         });

// --- Cylinder inclusions ----------------------------------------------------------------------

// Inclusions that widen nothing leave the spectrum of the example without inclusions: with
// organisation factor 0 every variance they add is 0, voids change no areal density, and at
// fraction 0 there are none.
TEST(CylinderInclusions, WithoutWideningMatchThePlainSample) {
    const struct {
        const char* what;
        std::string structure;
        const char* profile;
    } cases[] = {
        {"cylinders of K 0", inclusion_structure("Cylinder", 0, "5 10 0"),
         "2\n10 1 0 0 0\n10000 0 1 0.2 1\n"},
        {"spheres of K 0", inclusion_structure("Sphere", 0, "5 0"),
         "2\n10 1 0 0 0\n10000 0 1 0.2 1\n"},
        {"cylinders of fraction 0", inclusion_structure("Cylinder", 0, "5 10 1"),
         "2\n10 1 0 0 0\n10000 0 1 0 0\n"},
    };
    const SampleRun plain = simulate_example("", "");
    ASSERT_NO_FATAL_FAILURE(expect_finished(plain, "plain"));
    for (const auto& c : cases) {
        const SampleRun r = simulate_example(c.structure, c.profile);
        ASSERT_NO_FATAL_FAILURE(expect_finished(r, c.what));
        ASSERT_EQ(r.spectrum.size(), plain.spectrum.size());
        for (std::size_t ch = 0; ch < plain.spectrum.size(); ++ch)
            EXPECT_NEAR(r.spectrum[ch], plain.spectrum[ch],
                        1e-5 * std::max(1.0, plain.spectrum[ch]))
                << c.what << ", channel " << ch;
    }
}

// Voids in the substrate widen its signal: the counts move between channels, but their sum
// stays that of the sample without inclusions.
TEST(CylinderInclusions, WideningKeepsTheCounts) {
    const SampleRun plain = simulate_example("", "");
    const SampleRun cylinders = simulate_example(inclusion_structure("Cylinder", 0, "5 10 1"),
                                                 "2\n10 1 0 0 0\n10000 0 1 0.2 1\n");
    ASSERT_NO_FATAL_FAILURE(expect_finished(plain, "plain"));
    ASSERT_NO_FATAL_FAILURE(expect_finished(cylinders, "cylinders"));
    EXPECT_EQ(cylinders.out.console.find("Index out of bounds"), std::string::npos);
    EXPECT_NEAR(total(cylinders.spectrum), total(plain.spectrum), 1e-4 * total(plain.spectrum));
    double widest = 0.0;
    for (std::size_t ch = 0; ch < plain.spectrum.size(); ++ch)
        widest = std::max(widest, std::fabs(cylinders.spectrum[ch] - plain.spectrum[ch]));
    EXPECT_GT(widest, 1.0) << "the cylinders changed no channel";
    EXPECT_NE(cylinders.report.find("Vol.frac"), std::string::npos) << cylinders.report;
}

// --- Files rewritten under the case they were found as -------------------------------------

std::vector<std::string> named_case_blind(const qvr::e2e::Sandbox& box, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& f : box.files())
        if (lower(f) == lower(name)) found.push_back(f);
    return found;
}

// The front end writes QVRPRF.ORD; the engine reads the constraint file case-blind and, when
// it does not match the profile, writes its own flags into that same file: thickness 1, and 1
// for every amount above 0. Without a constraint file it writes one under its own name.
TEST(RewrittenFiles, ConstraintFileIsReplacedUnderTheNameItWasFoundAs) {
    const struct {
        const char* what;
        const char* name;  // the constraint file in the folder before the run; empty: none
        const char* text;
        const char* written;
    } cases[] = {
        {"the front end's file marked auto", "QVRPRF.ORD", "  2 auto\n 0 0 0\n 0 0 0\n",
         "QVRPRF.ORD"},
        {"a file of another layer count", "QVRPRF.ORD", "  3\n 0 0 0\n 0 0 0\n 0 0 0\n",
         "QVRPRF.ORD"},
        {"a file in mixed case", "Qvrprf.Ord", "  2 auto\n 0 0 0\n 0 0 0\n", "Qvrprf.Ord"},
        {"no file", "", "", "qvrprf.ord"},
    };
    for (const auto& c : cases) {
        qvr::e2e::Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        if (*c.name) box.write_file(c.name, c.text);
        const auto out = box.run(QVR_PROGRAM, simulate);
        ASSERT_TRUE(out.started) << out.error;
        ASSERT_EQ(out.status, 0) << c.what << "\n" << out.console;
        EXPECT_EQ(named_case_blind(box, "qvrprf.ord"), std::vector<std::string>{c.written})
            << c.what;
        EXPECT_EQ(box.read_file(c.written), "  2 auto\n 1 1 0\n 1 0 1\n") << c.what;
    }
}

// A result batch left under another case is read and replaced, not joined by a second one.
TEST(RewrittenFiles, ResultBatchUnderAnotherCaseIsReplaced) {
    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    box.copy_in(example_dir + "/ausi.spc", "AUSI.SPX");
    const auto out = box.run(QVR_PROGRAM, simulate);
    ASSERT_EQ(out.status, 0) << out.console;
    EXPECT_EQ(named_case_blind(box, "ausi.spx"), std::vector<std::string>{"AUSI.SPX"});
    EXPECT_EQ(named_case_blind(box, "ausi.spx.part"), std::vector<std::string>{});
    EXPECT_FALSE(box.read_file("AUSI.SPX").empty());
}

// A scratch copy of the result batch left under another case is written over and read back.
TEST(RewrittenFiles, ScratchCopyUnderAnotherCaseIsReused) {
    qvr::e2e::Sandbox box;
    box.copy_fixtures(example_dir, example_files);
    box.write_file("FORTSPC.01", "stale\n");
    const auto out = box.run(QVR_PROGRAM, simulate);
    ASSERT_EQ(out.status, 0) << out.console;
    EXPECT_EQ(named_case_blind(box, "fortspc.01"), std::vector<std::string>{"FORTSPC.01"});
    EXPECT_EQ(box.read_file("FORTSPC.01").find("stale"), std::string::npos);
    EXPECT_NE(box.read_file("FORTSPC.01").find("ausi.dat"), std::string::npos);
}

}  // namespace
