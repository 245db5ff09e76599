// The structure model as the running program meets it: the structure file editor, reached from
// the main window's toolbar on a folder our engine wrote, shows each logical element as the
// file names it, and a save with no edit leaves the engine's run as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

namespace fs = std::filesystem;

class StructureModelProgram : public talvo_program::ProgramTest {
  protected:
    using Run = EngineRun;
    Run runEngine() { return runEngineFor("mla01.res", "mlaf0101.dat"); }
    // The logical elements the report names, in order.
    static std::vector<std::string> elements(const std::string& report) {
        std::istringstream in(report);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const std::size_t colon = line.find(": ");
            if (line.find("  Element ") != 0 || colon == std::string::npos) continue;
            std::istringstream words(line.substr(colon + 2));
            std::string w;
            words >> w;
            out.push_back(w);
        }
        return out;
    }
};

// rbs-multilayer's LEs Au Ag Ti O N Si, stepped through with the "next" button: each shows its
// symbol and its length as typed (O and N one character, no trailing blank). Saving without an
// edit writes a file that the engine runs to the same report and spectrum.
TEST_F(StructureModelProgram, EachLEShowsItsSymbolAndASaveWithNoEditKeepsTheRun) {
    copyExampleRun("rbs-multilayer");
    const Run before = runEngine();
    ASSERT_EQ(before.status, 0);
    ASSERT_EQ(elements(before.report), (std::vector<std::string>{"Au", "Ag", "Ti", "O", "N", "Si"}))
        << before.report;
    start();
    openBatch("mlay.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("Samp"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
    Structure4& editor = forms::the<Structure4>();

    const char* const shown[] = {"Au", "Ag", "Ti", "O", "N", "Si"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(shown[k]);
        ASSERT_EQ(editor.LElt, k + 1);
        EXPECT_EQ(editor.Text3.Text(), shown[k]);
        EXPECT_EQ(editor.Label1.Caption(), std::to_string(std::string(shown[k]).size()));
        if (k == 3) {
            EXPECT_FALSE(forms::testkit::saveScreenshot(editor, "structure-model-le-o.png").empty());
        }
        if (k < 5) driver.click(editor.Command4(1));
    }
    EXPECT_EQ(editor.Caption().find("(Unsaved)"), std::string::npos) << editor.Caption();

    const std::size_t from = user.shown.size();
    driver.click(editor.Command1(2));
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    driver.click(editor.Command1(1));

    const Run after = runEngine();
    ASSERT_EQ(after.status, 0);
    EXPECT_EQ(after.report, before.report);
    EXPECT_EQ(after.spectrum, before.spectrum);
}

}  // namespace
