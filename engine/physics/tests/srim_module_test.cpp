// The exchange with the stopping module: sr.in, sr.out, the runs, the cache files in se/ and
// the module's failures, with a recording fake in place of the program.

#include "engine/physics/srim_module.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/allstoppings.hpp"
#include "engine/physics/tests/allstoppings_fixture.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

std::vector<std::string> lines_of(const std::string& text) {
    return split_lines(text);
}

// Each test starts from a one-element silicon sample with 4He as both particles of geometry 1 and
// model 4 selected. The tests then change single settings or files inside `home`, so their
// failures come from that one change. TearDown releases the engine's global state, which would
// otherwise carry over into the next test.
class SrimModule : public ::testing::Test {
  protected:
    void SetUp() override {
        allocate_builder_state(1, {{14, 28.0855f, "Si"}});
        qvr::rho(1) = 2.3212f;
        particle(1, 1, 2, 4.002603f, "4He");
        particle(1, 2, 2, 4.002603f, "4He");
        qvr::zblmstar = 4;
        home.activate();
        // A module file, so that the check for the program passes; the fake does the work.
        std::ofstream(home.path() + "/SRModule.exe") << "";
    }
    void TearDown() override { release_stopping_state(); }
    std::string cache(const std::string& name) const { return home.path() + "/se/" + name; }

    EngineCopy home;
};

// Two energies give 18 lines: 15 fixed ones, one line per energy, and a closing "0". The numbers
// are rounded on the way, so 4.002603 is written as 4.003 and 2.3212 as 2.32.
TEST_F(SrimModule, InputFileOfHeliumInSilicon) {
    const std::string text =
        srim_input_text(2, 4.002603f, 14, "Silicon", 2.3212f, 28.0855f, {100.0f, 2000.0f});
    const std::vector<std::string> l = lines_of(text);
    ASSERT_EQ(l.size(), 18u);
    const char* expected[15] = {
        "---Stopping/Range Input Data (Number-format: Period = Decimal Point)",
        "---Output File Name",
        "\"sr.out\"",
        "---Ion(Z), Ion Mass(u)",
        "2   4.003",
        "---Target Data: (Solid=0,Gas=1), Density(g/cm3), Compound Corr.",
        "0    2.32    0",
        "---Number of Target Elements",
        "1",
        "---Target Elements: (Z), Target name, Stoich, Target Mass(u)",
        "14                   \"Silicon\" 100             28.086",
        "---Output Stopping Units (1-8)",
        "7",
        "---Ion Energy : E-Min(keV), E-Max(keV)",
        "0 0",
    };
    // Heading lines are compared after padding to 69 columns, because the writer gives them that
    // fixed width. Data lines must match exactly, with no trailing blanks added.
    for (int i = 0; i < 15; ++i) {
        const std::string want = expected[i];
        if (want.rfind("---", 0) == 0) {
            EXPECT_EQ(l[i], fixed_width(want, 69)) << "line " << i + 1;
        } else {
            EXPECT_EQ(l[i], want) << "line " << i + 1;
        }
    }
    // The quoted name ends in column 30 whatever its length: "Silicon" with its quotes takes 9
    // columns after 19 blanks, "Si" takes 4 after 24. That keeps the whole line at 53 characters.
    EXPECT_EQ(l[10].size(), 53u);
    EXPECT_FLOAT_EQ(std::stof(l[15]), 100.0f);
    EXPECT_FLOAT_EQ(std::stof(l[16]), 2000.0f);
    EXPECT_EQ(l[17], "0");

    // The ion line by the size of Z; the name is trimmed inside its quotes.
    EXPECT_EQ(lines_of(srim_input_text(14, 27.977f, 14, " Si ", 2.32f, 28.0855f, {}))[4],
              "14  27.977");
    // A one-digit Z is followed by three blanks and a two-digit Z by two, so the mass starts in
    // column 5 in both cases.
    EXPECT_EQ(lines_of(srim_input_text(3, 7.016f, 14, " Si ", 2.32f, 28.0855f, {}))[4],
              "3   7.016");
    EXPECT_EQ(lines_of(srim_input_text(3, 7.016f, 14, " Si ", 2.32f, 28.0855f, {}))[10],
              "14                        \"Si\" 100             28.086");
}

// The stopping is the second field of an output line. A decimal comma is read like a point and
// text after the field is ignored, while an absent, blank or starred field makes the call return
// false.
TEST_F(SrimModule, OutputFields) {
    struct Case {
        const char* line;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {" 2.0000E+03 4.863E+01", true, 48.63f},     {" 2.0000E+03 4,863E+01", true, 48.63f},
        {" 2.0000E+03 1.000E-02 more", true, 0.01f}, {" 2.0000E+03", false, 0.0f},
        {" 2.0000E+03 *********", false, 0.0f},      {" 2.0000E+03          ", false, 0.0f},
    };
    for (const Case& c : cases) {
        float v = -1.0f;
        EXPECT_EQ(srim_output_value(c.line, v), c.ok) << c.line;
        if (c.ok) {
            // The tolerance is relative, 1e-5 of the expected value, so it is as strict for 0.01
            // as for 48.63.
            EXPECT_NEAR(v, c.value, 1e-5f * c.value) << c.line;
        }
    }
}

// The cached curve has 5000 equal steps up to the top of its range, asked for in five runs of 1000
// energies. With a top of 102.4 keV the step is 102.4 / 5000 = 0.02048 keV, which is the first
// energy of the first run; the last energy of the last run is 102.4 itself.
TEST_F(SrimModule, CacheCurveOfRangeK) {
    RecordingModule module;
    // Grid to 1000 x 0.1 = 100 keV: ln(1000)/ln 2 = 9.97, so k = 10 (letter k, 102.4 keV).
    qvr::xnnstop(1) = 0.1f;
    ALLSTOPPINGS(1);
    ASSERT_EQ(module.runs.size(), 5u);
    for (const auto& r : module.runs) EXPECT_EQ(r.size(), 1000u);
    EXPECT_NEAR(module.runs.front().front(), 0.02048f, 1e-7f);
    EXPECT_NEAR(module.runs.back().back(), 102.4f, 1e-4f);
    for (const auto& f : module.folders) EXPECT_EQ(f, home.path());

    std::vector<std::string> l;
    ASSERT_TRUE(read_all_lines(cache("4HeSik.se"), l));
    // One version line, one count line and 5000 values make 5002 lines, so the value of curve
    // point n stands at l[n + 1]. The fake answers 10 + E/100, which gives about 11.02 at 102.4
    // keV.
    ASSERT_EQ(l.size(), 5002u);
    EXPECT_EQ(l[0], "QvrSR ZBL001");
    EXPECT_EQ(std::stoi(l[1]), 5000);
    EXPECT_NEAR(std::stof(l[2]), 10.0f + 0.02048f / 100.0f, 6e-3f);
    EXPECT_NEAR(std::stof(l[5001]), 10.0f + 102.4f / 100.0f, 6e-3f);

    // The table is the curve interpolated, plus the nuclear part.
    for (int j : {1, 500, 1000}) {
        float sn = 0.0f;
        ZBL_SN(sn, 1, j * 0.1f, 1);
        EXPECT_NEAR(qvr::nnstop(1, j, 1, 1), 10.0f + j * 0.1f / 100.0f + sn, 6e-3f) << j;
    }

    // A second build reads the cache.
    ALLSTOPPINGS(1);
    EXPECT_EQ(module.runs.size(), 5u);
}

// A cache file is used only if its version line, its count line and the number of its values all
// fit. Each case breaks one of these and must cost five new runs, after which the file is whole
// again.
TEST_F(SrimModule, StaleCacheIsRegenerated) {
    RecordingModule module;
    qvr::xnnstop(1) = 0.1f;
    // An ofstream does not create folders, so se/ has to exist before the stale file can be
    // written.
    std::filesystem::create_directories(home.path() + "/se");
    struct Case {
        const char* what;
        std::string version;
        int count;
        int values;
    };
    const Case cases[] = {
        {"other version", "OtherModule1", 5000, 5000},
        {"4999 values", "QvrSR ZBL001", 5000, 4999},
        {"other count", "QvrSR ZBL001", 4999, 4999},
    };
    for (const Case& c : cases) {
        {
            // The inner scope closes the stream, and so flushes the file, before ALLSTOPPINGS
            // reads it. Opening it also truncates the good cache left by the previous case.
            std::ofstream f(cache("4HeSik.se"));
            f << c.version << "\n" << c.count << "\n";
            for (int j = 0; j < c.values; ++j) f << "1.0\n";
        }
        const std::size_t before = module.runs.size();
        ALLSTOPPINGS(1);
        EXPECT_EQ(module.runs.size(), before + 5) << c.what;
        std::vector<std::string> l;
        ASSERT_TRUE(read_all_lines(cache("4HeSik.se"), l));
        EXPECT_EQ(l[0], "QvrSR ZBL001") << c.what;
        EXPECT_EQ(l.size(), 5002u) << c.what;
    }
}

// When the path gets too long, the module is run directly on the table's own energies and no cache
// is written. The 1500 steps of 2 keV are split into runs of 1000 and 500, ending at 3000 keV.
TEST_F(SrimModule, DirectRunsWithoutCache) {
    RecordingModule module;
    // An engine directory long enough that directory, ion and element pass 126 characters.
    EngineCopy longhome(std::string(130, 'x'));
    std::ofstream(longhome.path() + "/SRModule.exe") << "";
    allocate_builder_state(1, {{14, 28.0855f, "Si"}}, 0, 1500, 4);
    longhome.activate();
    // The particles are set again because the state has just been allocated anew for 1500 steps.
    particle(1, 1, 2, 4.002603f, "4He");
    particle(1, 2, 2, 4.002603f, "4He");
    scalese(1, 1, 1) = 2.0f;
    ALLSTOPPINGS(1);
    ASSERT_EQ(module.runs.size(), 2u);
    EXPECT_EQ(module.runs[0].size(), 1000u);
    EXPECT_EQ(module.runs[1].size(), 500u);
    EXPECT_NEAR(module.runs[1].back(), 3000.0f, 1e-3f);
    EXPECT_FALSE(std::filesystem::exists(longhome.path() + "/se/4HeSip.se"));
    float sn = 0.0f;
    ZBL_SN(sn, 1, 1000.0f, 1);
    // Step 500 is 1000 keV, where the fake gives 10 + 1000/100 = 20. The scale factor 2 multiplies
    // the sum of this and the nuclear part, not the module's value alone.
    EXPECT_NEAR(qvr::nnstop(1, 500, 1, 1), 2.0f * (10.0f + 10.0f + sn), 1e-3f);
}

TEST_F(SrimModule, NeutronHasNoStopping) {
    RecordingModule module;
    particle(1, 1, 0, 1.008665f, "n");
    // The table is filled with 5 beforehand, so the zeros found below must have been written by
    // the build, including the one at index 0.
    qvr::nnstop = 5.0f;
    ALLSTOPPINGS(1);
    EXPECT_TRUE(module.runs.empty());
    for (int j = 0; j <= qvr::innstop; ++j) EXPECT_EQ(qvr::nnstop(1, j, 1, 1), 0.0f);
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/se/nSik.se"));
}

// Every block has its own recorder with one fault set. The blocks share the engine directory, so
// their order and the clean-up between them matter.
TEST_F(SrimModule, ModuleFailuresStop) {
    const std::string dir = home.path();
    {
        RecordingModule module;
        module.exit_status = 3;
        EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }), " SRModule.exe failed with exit status 3");
    }
    {
        RecordingModule module;
        module.drop_values = 1;
        EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }),
                  " SRModule.exe wrote 999 values to sr.out, 1000 expected");
    }
    {
        RecordingModule module;
        module.decimal_comma = true;
        ALLSTOPPINGS(1);
        // Five runs also show that the two failed builds above left no usable cache; with one, the
        // module would not have been called.
        EXPECT_EQ(module.runs.size(), 5u);
    }
    {
        // A module that writes nothing: the sr.out of an earlier run is never read as this
        // run's result.
        RecordingModule module;
        module.write_output = false;
        // The block before has just written a good cache, which would be read instead of running
        // the module.
        std::filesystem::remove_all(dir + "/se");
        std::ofstream old(dir + "/sr.out");
        // Four heading lines and 1000 values have exactly the shape of a complete run, so reading
        // this file by mistake would pass the count check. It is closed before the build so that
        // its contents are on disk.
        old << "h1\nh2\nh3\nh4\n";
        for (int i = 0; i < 1000; ++i) old << " 1.0000E+00 1.000E+00\n";
        old.close();
        EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }),
                  " SRModule.exe wrote 0 values to sr.out, 1000 expected");
    }
    std::filesystem::remove_all(dir + "/se");
    std::filesystem::remove(dir + "/version");
    {
        RecordingModule module;
        EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }), " Can't read the file version in " + dir);
    }
    // The version file is put back first, so that the program is the one thing absent in the last
    // block.
    std::ofstream(dir + "/version") << "QvrSR ZBL001\n";
    std::filesystem::remove(dir + "/SRModule.exe");
    {
        RecordingModule module;
        EXPECT_EQ(stop_text([] { ALLSTOPPINGS(1); }), " SRModule.exe not found in " + dir);
        EXPECT_TRUE(module.runs.empty());
    }
}

TEST_F(SrimModule, BlankEngineDirectoryIsTheWorkingDirectory) {
    RecordingModule module;
    struct Cd {
        // The member initializer runs before the constructor body, so `before` holds the old
        // directory. The destructor goes back to it when the block ends, before `home` is
        // destroyed.
        std::filesystem::path before = std::filesystem::current_path();
        explicit Cd(const std::string& to) { std::filesystem::current_path(to); }
        ~Cd() { std::filesystem::current_path(before); }
    };
    {
        Cd cd(home.path());
        enginedir = "";
        qvr::xnnstop(1) = 0.1f;
        ALLSTOPPINGS(1);
    }
    ASSERT_EQ(module.runs.size(), 5u);
    // The blank name is passed on as it is, not turned into a full path; the cache and sr.in still
    // land in `home` because it is the working directory.
    for (const auto& f : module.folders) EXPECT_EQ(f, "");
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/se/4HeSik.se"));
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/sr.in"));
}

// The ion name becomes part of the cache file name, so "../x" would lead out of se/. The build
// stops before the module is run, and the message names the offending text.
TEST_F(SrimModule, UnsafeNamesAreRefused) {
    RecordingModule module;
    particle(1, 1, 2, 4.002603f, "../x");
    const std::string text = stop_text([] { ALLSTOPPINGS(1); });
    EXPECT_NE(text.find("../x"), std::string::npos) << text;
    EXPECT_TRUE(module.runs.empty());
}

}  // namespace
}  // namespace qvr
