// What the start-up and the sample display leave behind for the windows that follow: warnings
// shown, whatever the folder and whether a session came before; the common profile's values
// in the profile record when the run starts from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/run_settings.hpp"

namespace {

namespace fs = std::filesystem;

struct StartCase {
    const char* name;
    const char* example;  // empty: an empty data folder
    bool stored;          // the data folder stored as the last session's
};

class StartUp : public talvo_program::ProgramTest, public ::testing::WithParamInterface<StartCase> {
  protected:
    StartUp() { user.keepWarnings = true; }
};

TEST_P(StartUp, LeavesWarningsShown) {
    const StartCase& c = GetParam();
    if (*c.example) copyExampleRun(c.example);
    start(c.stored);
    ASSERT_TRUE(forms::isLoaded<QVRcontrol>());
    EXPECT_TRUE(Mod::WarningsShown);
    EXPECT_EQ(forms::the<QVRcontrol>().Label19.Caption(), "Warnings shown");
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

INSTANTIATE_TEST_SUITE_P(Folders, StartUp,
                         ::testing::Values(StartCase{"FirstStartInAnEmptyFolder", "", false},
                                           StartCase{"LaterStartInAnEmptyFolder", "", true},
                                           StartCase{"FirstStartInAnExampleRun", "rbs-au-si", false},
                                           StartCase{"LaterStartInAnExampleRun", "rbs-au-si", true}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::vector<double>> numbersOf(const fs::path& file) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream items(line);
        for (double v; items >> v;) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// rbs-demo's folder holds no common profile: opening the structure editor writes the default
// one with its flag file (no "auto" line), and the run starts from it. Showing the sample then
// reads that flag file against the profile's own values, so the flags agree with the values
// they were made from and no box comes.
class CommonProfile : public talvo_program::ProgramTest {
  protected:
    CommonProfile() { user.keepWarnings = true; }
};

TEST_F(CommonProfile, TheSampleDisplayHoldsTheCommonProfileTheRunStartsFrom) {
    copyExampleRun("rbs-demo");
    ASSERT_FALSE(fs::exists(fs::path(data) / "qvr.prf"));
    start();
    // The compound name of the demo's structure is noted at each read: read and passed.
    user.boxAnswers.assign(10, vb::vbOK);
    openBatch("demo.spc");
    user.boxAnswers.clear();
    ASSERT_EQ(Mod::BatchName, "demo");
    ASSERT_NE(Mod::Techen.FromQVRprf, 0) << "the start values run from the common profile";

    QVRcontrol& main = forms::the<QVRcontrol>();
    forms::Menu* edit = main.findMenu("mnuEditStructure");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    const fs::path common = fs::path(data) / "qvr.prf";
    ASSERT_TRUE(fs::exists(common)) << "the structure editor writes the common profile";
    ASSERT_TRUE(fs::exists(fs::path(data) / "QVRPRF.ORD"));
    const std::vector<std::vector<double>> rows = numbersOf(common);
    ASSERT_GE(rows.size(), 2u);

    // "Display SPC" shows the sample again.
    const std::size_t from = user.shown.size();
    driver.click(main.Command7);
    vb::DoEvents();
    for (std::size_t i = from; i < user.shown.size(); ++i) {
        if (user.shown[i].kind != "box") continue;
        EXPECT_NE(user.shown[i].title, "SetTechnical ORD") << user.shown[i].text;
    }
    ASSERT_EQ(Mod::PRFfile.PRFname, "qvr.prf");
    const int layers = static_cast<int>(rows[0][0]);
    ASSERT_EQ(Mod::PRFfile.numLayers, layers);
    for (int r = 1; r <= layers; ++r) {
        const std::vector<double>& row = rows[static_cast<std::size_t>(r)];
        for (std::size_t j = 0; j < row.size(); ++j)
            EXPECT_FLOAT_EQ(Mod::PRFfile.Values(r, static_cast<int>(j)), static_cast<float>(row[j]))
                << "layer " << r << ", column " << j;
    }
    // The flags of the file that goes with it, and the mode they show: a flag where a value is.
    EXPECT_EQ(Mod::PRFfile.QVRPRFordFL, 0);
}

// The molecule data base of the engine directory as the start-up reads it: each compound's
// formula in element symbols, its components as identified, and the mass number marking only
// an isotope.
TEST_F(CommonProfile, TheStartUpReadsCompoundFormulasInElementSymbols) {
    const fs::path compounds = fs::path(engine) / "compound.dat";
    fs::remove(compounds);
    std::ofstream(compounds) << "\"Labelled\",3,\"si\",1,\"13C\",2,\"o\",1,3.5\n"
                                "\"Silica\",2,\"Si\",1,\"O\",2,6.6\n";
    start();
    ASSERT_EQ(Mod::CompoundListLast, 1);
    const Mod::SMolRec& l = Mod::CompoundList(0);
    EXPECT_EQ(l.Name, "Labelled");
    EXPECT_EQ(l.EltName(0), "Si 1 C 2 O 1");
    EXPECT_EQ(l.EltName(1), "Si");
    EXPECT_EQ(l.EltName(2), "13C ");
    EXPECT_EQ(l.EltName(3), "O ");
    EXPECT_EQ(l.A(1), -1);
    EXPECT_EQ(l.A(2), 13);
    EXPECT_EQ(l.A(3), -1);
    EXPECT_EQ(Mod::CompoundList(1).EltName(0), "Si 1 O 2");
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// A run of qvr.bat that starts each selected sample from its own profile, with a selected
// sample that has none: the check takes the common profile for it and the run starts from that
// very profile, as the engine's console says; qvr.bat then says so too.
TEST_F(CommonProfile, ASampleWithoutItsOwnProfileStartsFromTheCommonProfileItWasCheckedAgainst) {
    copyExampleRun("rbs-demo");
    const fs::path dir = data;
    std::ofstream(dir / "qvr.ord") << "1\n";
    std::ofstream(dir / "qvr.prf") << "2\n100 1 0\n10000 0 1\n";
    std::ofstream(dir / "qvr.bat")
        << "cd '" << data << "'\n'" << engine << "/qvr' 'demo' 0 4 1 0 0 0 p 1 0 \n";
    ASSERT_FALSE(fs::exists(dir / "dem01.prf"));
    start();
    user.boxAnswers.assign(10, vb::vbOK);
    openBatch("demo.spc");
    user.boxAnswers.clear();
    ASSERT_EQ(Mod::BatchName, "demo");
    ASSERT_EQ(Mod::Techen.FromQVRprf, 0) << "qvr.bat starts each sample from its own profile";

    const std::size_t from = user.shown.size();
    forms::Menu* run = forms::the<QVRcontrol>().findMenu("mnuExecuteQVR");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->choose());
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 180000)) << "the engine did not end";
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    std::ifstream in(dir / "QVRDOS.out");
    std::stringstream console;
    console << in.rdbuf();
    EXPECT_NE(console.str().find("Reading initial/simulated depth profile from qvr.prf"),
              std::string::npos)
        << console.str();
    EXPECT_EQ(console.str().find("did not exist"), std::string::npos) << console.str();
    EXPECT_NE(Mod::Techen.FromQVRprf, 0) << "later runs start from the common profile too";
    std::ifstream bat(dir / "qvr.bat");
    std::string cd, command;
    std::getline(bat, cd);
    std::getline(bat, command);
    EXPECT_EQ(cd, "cd '" + data + "'");
    EXPECT_NE(command.find("'demo' 0 4 1 0 0 0 x 1 0"), std::string::npos) << command;
}

}  // namespace
