// The shipped example examples/rbs-au-si with one input made bad: a number no detector,
// beam, layer or table can have, or a count or factor that is not a number at all. Each run
// must end with exit status 1 and a stop that says what is wrong, never a crash, a hang, an
// index outside an array or a normal end with nonsense in the report.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_support.hpp"

namespace {

const std::string example_dir = QVR_E2E_FIXTURES "/../../../examples/rbs-au-si";
// The technical file of the shipped example that fits with it; read only by the run type 6.
const std::string tcn_file = QVR_E2E_FIXTURES "/../../../examples/ni-au-on-si/qvr.tcn";
const std::string r33_file = QVR_E2E_FIXTURES "/../../../engine/input/tests/data/sigma_r33/"
                                              "16O-alpha-alpha-160deg.r33";
const std::vector<std::string> example_files = {"ausi.spc", "ausi170.geo", "ausi.str",
                                                "qvr.prf",  "ausi.dat",    "args.txt"};

// One line of one file replaced (line 0: the text is added as a new last line, to a new file
// when there is none; a negative line -n keeps only the first n lines).
struct Edit {
    std::string file;
    int line;
    std::string text;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

void apply(qvr::e2e::Sandbox& box, const Edit& e) {
    std::vector<std::string> lines;
    if (box.exists(e.file)) lines = lines_of(box.read_file(e.file));
    if (e.line == 0) {
        lines.push_back(e.text);
    } else if (e.line < 0) {
        lines.resize(static_cast<std::size_t>(-e.line));
    } else {
        ASSERT_LE(static_cast<std::size_t>(e.line), lines.size()) << e.file;
        lines[static_cast<std::size_t>(e.line - 1)] = e.text;
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    box.write_file(e.file, out);
}

// The shipped examples the cases start from: rbs-au-si simulated, nrp-al simulated, and a
// local search of ni-au-on-si from the profile its data were made with.
enum class Example { rbs_au_si, nrp_al, ni_au_on_si };

struct Case {
    const char* what;
    std::vector<Edit> edits;
    const char* expected;  // a line of the console's stop text
    Example example = Example::rbs_au_si;
};

// The R33 table of the tests' data, with its energies and factors replaced, as the oxygen
// table of a geometry that asks for one. The silicon of the example stands in: the file is
// read and prepared before any energy of it is used.
std::vector<Edit> with_r33(std::vector<Edit> r33_edits) {
    std::vector<Edit> e = {{"ausi170.geo", 0, "Si si.r33"}};
    for (Edit& r : r33_edits) e.push_back(r);
    return e;
}

// The sample's result files: a run that stopped leaves none of them behind.
const std::vector<std::string> result_files = {"aus01.res",    "aus01.prf",    "ausg0101.geo",
                                               "auss01.str",   "ausp01.dat",   "auspeak01.pe",
                                               "ausf0101.dat", "ausx0101.dat"};

const std::string examples_dir = QVR_E2E_FIXTURES "/../../../examples/";

struct ExampleRun {
    std::string dir;
    std::vector<std::string> files;
    std::vector<std::string> results;
};

ExampleRun example_run(Example e) {
    switch (e) {
        case Example::nrp_al:
            return {examples_dir + "nrp-al",
                    {"alm.spc", "alm.geo", "alm.str", "qvr.prf", "alm.dat", "alres.dat", "args.txt"},
                    {"alm01.res", "almf0101.dat", "almp01.dat"}};
        case Example::ni_au_on_si:
            return {examples_dir + "ni-au-on-si",
                    {"nias.spc", "nias.geo", "nias.str", "nias.dat", "qvr.tcn", "true.prf"},
                    {"nia01.res", "niaf0101.dat", "niap01.dat", "niax0101.dat"}};
        case Example::rbs_au_si:
            break;
    }
    return {example_dir, example_files, result_files};
}

const Case cases[] = {
    {"a geometry head that ends after the resolution",
     {{"ausi170.geo", -5, ""}},
     " Problem in geo file ausi170.geo number  1 of sample  1"},
    {"a blank second line in the structure",
     {{"ausi.str", 2, ""}},
     " Problem with structure file ausi.str             in sample alloc  1"},
    {"a falling energy calibration",
     {{"ausi170.geo", 9, "-1 0"}},
     " Geometry ausi170.geo: Something wrong with energy calibration"},
    {"a calibration of gain 0",
     {{"ausi170.geo", 9, "0 0"}},
     " Geometry ausi170.geo: Something wrong with energy calibration"},
    {"a resolution of 1e38 keV",
     {{"ausi170.geo", 5, "1e38"}},
     " Read error in file ausi170.geo, line 5: 1e38"},
    {"an infinite resolution",
     {{"ausi170.geo", 5, "inf"}},
     " Read error in file ausi170.geo, line 5: inf"},
    {"a resolution of 1e9 keV",
     {{"ausi170.geo", 5, "1e9"}},
     " Read error in file ausi170.geo, line 5: 1e9"},
    {"a beam energy of 1e38 keV",
     {{"ausi170.geo", 4, "1e38"}},
     " Read error in file ausi170.geo, line 4: 1e38"},
    {"a beam energy that is not a number",
     {{"ausi170.geo", 4, "nan"}},
     " Read error in file ausi170.geo, line 4: nan"},
    {"a scattering angle of 65536 degrees",
     {{"ausi170.geo", 7, "0 65536"}},
     " Read error in file ausi170.geo, line 7: 0 65536"},
    {"a negative solid angle",
     {{"ausi170.geo", 8, "-1"}},
     " Read error in file ausi170.geo, line 8: -1"},
    {"a layer thickness that is not a number",
     {{"qvr.prf", 2, "nan 1 0"}},
     " Error while reading prf file qvr.prf"},
    {"a layer thickness of minus infinity",
     {{"qvr.prf", 3, "-inf 0 1"}},
     " Error while reading prf file qvr.prf"},
    {"a profile without layers",
     {{"qvr.prf", 1, "0"}},
     " Profile file qvr.prf has     0 layers, at least 1 is needed"},
    {"a depth bound in the structure that is not a number",
     {{"ausi.str", 5, "nan 0"}},
     " Read error in file ausi.str, line 5: nan 0"},
    {"an infinite charge",
     {{"ausi.spc", 1, "ausi.dat inf ausi170 ausi"}},
     "Something wrong with a charge in batch file"},
    {"a charge that is not a number",
     {{"ausi.spc", 1, "ausi.dat nan ausi170 ausi"}},
     "Something wrong with a charge in batch file"},
    {"a measured count that is not a number",
     {{"ausi.dat", 40, "nan"}},
     " Read error in file ausi.dat, line 40: nan"},
    {"an R33 table with infinite energy factors",
     with_r33({{"si.r33", 21, "Enfactors: inf, inf, inf, inf"}}),
     " Read error in file si.r33, line 21: Enfactors: inf, inf, inf, inf"},
    {"an R33 table with an infinite energy",
     with_r33({{"si.r33", 24, "inf 0.0 1.006 0.0"}}),
     " Cross section file si.r33 holds a point that is not a finite number"},
    {"a gold table whose only point stands at energy 0",
     {{"ausi170.geo", 0, "Au au.txt"}, {"au.txt", 0, "mb"}, {"au.txt", 0, "0. 00 0"}},
     " Cross section file au.txt holds no point above energy 0"},
    {"a technical file whose moves are all accepted at the first temperature",
     {{"args.txt", 2, "6"}, {"qvr.tcn", 7, "1"}},
     " Technical file qvr.tcn, line 7: 1 - the fraction of moves accepted at the first "
     "temperature must lie between 0 and 1"},
    {"a technical file with a negative allowed change of the MS polynomial",
     {{"args.txt", 2, "6"}, {"qvr.tcn", 6, "1 -0.5"}},
     " Technical file qvr.tcn, line 6: 1 -0.5 - the allowed change factor of the MS polynomial "
     "must not be negative"},
    {"a technical file whose depth step is not a number",
     {{"args.txt", 2, "6"}, {"qvr.tcn", 15, "nan"}},
     " Read error in file qvr.tcn, line 15: nan"},
    {"a stopping coefficient file with an infinite coefficient",
     {{"ausi170.geo", 0, "elstop 4He Si si.coef"}, {"si.coef", 0, "1 2 3 inf 5 6 7 8"}},
     " Need 8 parameters-for ZBL90 stopping power-in file si.coef              given in geo "
     "file ausi170.geo         "},
    {"a stopping table with a value that is not a number",
     {{"ausi170.geo", 0, "elstop 4He Si si.se"}, {"si.se", 0, "1000 20"}, {"si.se", 0, "2000 nan"}},
     " Read error in file si.se, line 2: 2000 nan"},
    {"a negative stopping factor",
     {{"ausi170.geo", 0, "4He Si -1.05"}},
     " There is something wrong with a stopping correction in geometry file ausi170.geo"
     "                             "},
    // A detector that sees nothing, and one whose solid angle single precision holds only as 0.
    {"a solid angle of 0", {{"ausi170.geo", 8, "0"}}, " Read error in file ausi170.geo, line 8: 0"},
    {"a solid angle of minus 0",
     {{"ausi170.geo", 8, "-0"}},
     " Read error in file ausi170.geo, line 8: -0"},
    {"a solid angle of 1e-308",
     {{"ausi170.geo", 8, "1e-308"}},
     " Read error in file ausi170.geo, line 8: 1e-308"},
    {"a charge of 1e38",
     {{"ausi.spc", 1, "ausi.dat 1e38 ausi170 ausi"}},
     "Something wrong with a charge in batch file"},
    // Layers far thicker than the depth grid of the simulation resolves.
    {"a layer thickness of 1e20",
     {{"qvr.prf", 2, "1e20 1 0"}},
     " Profile file qvr.prf, line 2, layer 1: thickness 1e+20 above 1e10 (1e25 atoms/cm2), "
     "deeper than the simulation resolves"},
    {"a layer thickness of 1e38",
     {{"qvr.prf", 3, "1e38 0 1"}},
     " Profile file qvr.prf, line 3, layer 2: thickness 1e+38 above 1e10 (1e25 atoms/cm2), "
     "deeper than the simulation resolves"},
    {"a negative molecule amount",
     {{"qvr.prf", 2, "10 1 -1"}},
     " Profile file qvr.prf, line 2, layer 1: negative amount -1 of molecule 2"},
    {"a stoichiometry that is not a number",
     {{"ausi.str", 3, "Au 1 Si nan"}},
     "Molecule composition wrong in a structure file"},
    {"a stoichiometry of minus infinity",
     {{"ausi.str", 3, "Au -inf Si 1"}},
     "Molecule composition wrong in a structure file"},
    {"a structure without molecules",
     {{"ausi.str", 2, "0"}},
     " Structure file ausi.str, line 2: 0 - the structure gives 0 molecules; a sample needs at "
     "least 1"},
    {"a structure of minus 0 molecules",
     {{"ausi.str", 2, "-0"}},
     " Structure file ausi.str, line 2: -0 - the structure gives 0 molecules; a sample needs at "
     "least 1"},
    {"an efficiency that is not finite",
     {{"ausi170.geo", 0, "eff eff.txt"}, {"eff.txt", 0, "0 1"}, {"eff.txt", 0, "3000 inf"}},
     " Read error in file eff.txt, line 2: 3000 inf"},
    // A solid angle far beyond any detector: each number reads, but the yield they give is
    // beyond single precision, and the figure of merit says where.
    {"a yield factor beyond single precision",
     {{"ausi170.geo", 8, "1e30"}},
     " The figure of merit of data file ausi.dat is not finite: channel 50 holds 0.00000E+00, "
     "simulated Infinity"},
    {"an infinite count in a resonance scan",
     {{"alm.dat", 10, "991.8 inf"}},
     " Read error in file alm.dat, line 10: 991.8 inf",
     Example::nrp_al},
    {"a count that is not a number in a resonance scan",
     {{"alm.dat", 10, "991.8 nan"}},
     " Read error in file alm.dat, line 10: 991.8 nan",
     Example::nrp_al},
    {"an infinite efficiency of a resonance scan",
     {{"alm.geo", 0, "eff inf"}},
     " Read error in file alm.geo, line 12: eff inf",
     Example::nrp_al},
    {"a count of 1e38 in a fit",
     {{"nias.dat", 500, "1e38"}},
     " Read error in file nias.dat, line 500: 1e38",
     Example::ni_au_on_si},
    {"a charge of 1e38 in a fit",
     {{"nias.spc", 1, "nias.dat 1e38 nias nias"}},
     "Something wrong with a charge in batch file",
     Example::ni_au_on_si},
};

class BadInput : public ::testing::TestWithParam<Case> {};

bool console_has_line(const std::string& console, const std::string& line) {
    for (const std::string& l : lines_of(console))
        if (l == line || l == line + "\r") return true;
    return false;
}

TEST_P(BadInput, StopsWithItsMessage) {
    const Case& c = GetParam();
    const ExampleRun run = example_run(c.example);
    qvr::e2e::Sandbox box;
    box.copy_fixtures(run.dir, run.files);
    std::vector<std::string> args;
    if (c.example == Example::ni_au_on_si) {
        box.copy_in(run.dir + "/true.prf", "qvr.prf");
        args = {"nias", "x", "0", "1", "0", "0", "0", "n", "1", "0"};
    } else {
        box.copy_in(r33_file, "si.r33");
        box.copy_in(tcn_file, "qvr.tcn");
    }
    for (const Edit& e : c.edits) apply(box, e);
    if (args.empty()) args = lines_of(box.read_file("args.txt"));
    const auto out = box.run(QVR_PROGRAM, args);
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_FALSE(out.signalled) << c.what << "\n" << out.console;
    EXPECT_EQ(out.status, 1) << c.what << "\n" << out.console;
    for (const std::string& f : run.results) EXPECT_FALSE(box.exists(f)) << c.what << ": " << f;
    EXPECT_TRUE(console_has_line(out.console, c.expected))
        << c.what << ": no line \"" << c.expected << "\" in\n"
        << out.console;
}

INSTANTIATE_TEST_SUITE_P(RbsAuSi, BadInput, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Inputs that look odd but hold real values still end normally: the checks refuse only what
// no real input holds.
TEST(BadInputLimits, RealValuesStillRun) {
    const struct {
        const char* what;
        std::vector<Edit> edits;
    } runs[] = {
        {"the example itself", {}},
        {"a negative calibration offset", {{"ausi170.geo", 9, "2.0 -30"}}},
        {"a zero resolution", {{"ausi170.geo", 5, "0"}}},
        {"a zero layer thickness", {{"qvr.prf", 2, "0 1 0"}}},
        {"a substrate of 1e7", {{"qvr.prf", 3, "10000000 0 1"}}},
        // Layers a centimetre and more thick: the report's layer table shows them in
        // exponent form.
        {"a layer thickness of 2147483647", {{"qvr.prf", 2, "2147483647 1 0"}}},
        {"a layer thickness of 1e9", {{"qvr.prf", 2, "1e9 1 0"}}},
        // A layer of 5e7 at a density of 1e21 atoms/cm3 is 5e8 nm thick.
        {"a layer thickness in nm too wide for the fixed field",
         {{"qvr.prf", 2, "50000000 1 0"}, {"ausi.str", 3, "Au 0.1"}}},
        {"a count of 1e15", {{"ausi.dat", 40, "1e15"}}},
        // Fit switches are read in any table; only a SIMS response is fitted by them.
        {"a gold table with fit switches",
         {{"ausi170.geo", 0, "Au au.txt"}, {"au.txt", 0, "1000 1 0"}, {"au.txt", 0, "3000 1 1"}}},
        {"an R33 point far above the beam", with_r33({{"si.r33", 24, "1e20 0.0 1.006 0.0"}})},
        // A resolution that grows with energy from a negative first term: the fit window
        // keeps its first channel.
        {"a resolution below 0 at low energies", {{"ausi170.geo", 5, "-3 0.5"}}},
        {"a stopping factor below 1", {{"ausi170.geo", 0, "4He Si 0.95"}}},
        {"a stopping table of the silicon",
         {{"ausi170.geo", 0, "elstop 4He Si si.se"}, {"si.se", 0, "100 40"},
          {"si.se", 0, "3000 30"}}},
    };
    for (const auto& r : runs) {
        qvr::e2e::Sandbox box;
        box.copy_fixtures(example_dir, example_files);
        box.copy_in(r33_file, "si.r33");
        for (const Edit& e : r.edits) apply(box, e);
        const auto out = box.run(QVR_PROGRAM, lines_of(box.read_file("args.txt")));
        ASSERT_TRUE(out.started) << out.error;
        EXPECT_EQ(out.status, 0) << r.what << "\n" << out.console;
        EXPECT_TRUE(box.exists("ausf0101.dat")) << r.what;
    }
}

}  // namespace
