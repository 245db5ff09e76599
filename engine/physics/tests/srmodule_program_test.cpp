// Our stopping module as a program: what it answers for good and bad input files, and the
// engine's model-4 tables built through it against the ZBL2000 formulas of the engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/allstoppings.hpp"
#include "engine/physics/srim_module.hpp"
#include "engine/physics/tests/allstoppings_fixture.hpp"
#include "engine/platform/process.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

// The program is taken from the engine directory but runs in a temporary folder, so the
// coefficient files it finds are the ones a test has copied there.
std::string module_program() {
    return engine_home() + "/SRModule.exe";
}

// Runs the module in `dir` on an sr.in of the given text.
platform::RunResult run_module(const TempDir& dir, const std::string& input) {
    dir.write("sr.in", input);
    platform::RunRequest req;
    req.program = module_program();
    req.folder = dir.str();
    // What the program prints goes to module.log, where the refusal test looks for a message.
    req.output_file = dir.file("module.log");
    return platform::run_program(req);
}

std::string helium_in_silicon(const std::vector<float>& energies) {
    return srim_input_text(2, 4.003f, 14, "Silicon", 2.3212f, 28.0855f, energies);
}

TEST(SrModuleProgram, HeliumInSiliconAtTwoMeV) {
    TempDir dir;
    dir.copy_from_home("scoef.95a");
    dir.copy_from_home("scoef.95b");
    const platform::RunResult r = run_module(dir, helium_in_silicon({10.0f, 2000.0f}));
    ASSERT_TRUE(r.succeeded()) << r.error << r.status;
    std::vector<std::string> l;
    ASSERT_TRUE(read_all_lines(dir.file("sr.out"), l));
    // Four heading lines come before the values, so two energies give six lines and l[5] belongs
    // to 2000 keV. The energy takes the first 11 characters and the stopping the 9 that start at
    // index 12.
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[5].substr(0, 11), " 2.0000E+03");
    EXPECT_EQ(l[5].substr(12, 9), "4.863E+01");
}

// Any refused input must end with exit status 1, a message in the log and no sr.out.
TEST(SrModuleProgram, RefusedInputLeavesNoOutput) {
    std::vector<float> many(1001);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = 1.0f + i;
    std::string unit6 = helium_in_silicon({100.0f});
    // The newlines on both sides make the search match a whole line, so a 7 inside another number
    // is not touched. The element count below is changed in the same way.
    unit6.replace(unit6.find("\n7\n"), 3, "\n6\n");
    std::string two = helium_in_silicon({100.0f});
    two.replace(two.find("\n1\n"), 3, "\n2\n");
    std::string open_end = helium_in_silicon({100.0f});
    // This finds the last "0\n", the line that closes the energy list, and erases from there to
    // the end of the text.
    open_end.erase(open_end.rfind("0\n"));
    struct Case {
        const char* what;
        std::string input;
        bool coefficients;
    };
    const Case cases[] = {
        {"unit 6", unit6, true},
        {"two target elements", two, true},
        {"no final 0", open_end, true},
        {"1001 energies", helium_in_silicon(many), true},
        {"no coefficient files", helium_in_silicon({100.0f}), false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.coefficients) {
            dir.copy_from_home("scoef.95a");
            dir.copy_from_home("scoef.95b");
        }
        // An older result is planted so that the check below proves the program removes it, not
        // merely that it writes nothing new.
        dir.write("sr.out", "old\n");
        const platform::RunResult r = run_module(dir, c.input);
        // The outcome is checked apart from the status, so a program that could not be started or
        // was ended in another way does not count as a refusal.
        EXPECT_EQ(r.outcome, platform::RunResult::Outcome::exited) << c.what;
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.file("sr.out"))) << c.what;
        std::vector<std::string> log;
        read_all_lines(dir.file("module.log"), log);
        EXPECT_FALSE(log.empty()) << c.what;
    }
    // 1000 energies are served.
    TempDir dir;
    dir.copy_from_home("scoef.95a");
    dir.copy_from_home("scoef.95b");
    // Dropping one of the 1001 energies gives exactly the largest number accepted, so both sides
    // of the limit are covered.
    many.pop_back();
    EXPECT_TRUE(run_module(dir, helium_in_silicon(many)).succeeded());
}

// The same table is built twice, first from the engine's own formulas and then through the real
// program and its cache. No fixture is used here, so the test releases the global state itself.
TEST(SrModuleProgram, ModelFourMatchesModelTwo) {
    allocate_builder_state(1, {{14, 28.0855f, "Si"}});
    EngineCopy home;
    particle(1, 1, 2, 4.002603f, "4He");
    particle(1, 2, 2, 4.002603f, "4He");
    qvr::xnnstop(1) = 2.1f;  // 1000 steps to 2100 keV: range letter p, 3276.8 keV
    ALLSTOPPINGS(1);
    // The values are copied because the second build writes over the same table.
    std::vector<float> zbl00(1001);
    for (int j = 0; j <= 1000; ++j) zbl00[j] = qvr::nnstop(1, j, 1, 1);

    qvr::zblmstar = 4;
    ALLSTOPPINGS(1);
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/se/4HeSip.se"));
    for (int j = 0; j <= 1000; ++j) {
        // Points below 10 keV are left out: step 4 is 8.4 keV and is skipped, step 5 is 10.5 keV
        // and is the first one compared. From there on the two tables must agree within 0.1
        // percent.
        if (j * 2.1f < 10.0f) continue;
        EXPECT_NEAR(qvr::nnstop(1, j, 1, 1), zbl00[j], 1e-3f * zbl00[j]) << j;
    }
    release_stopping_state();
}

}  // namespace
}  // namespace qvr
