// The pile-up frame's "Switch version syntax" box carries the low-energy yield correction
// into the syntax switched to: the list shows the choice our engine runs (any "low_e" line
// switches it on, no line leaves it off), no error box appears, and the saved file runs as
// the same lines written by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The rbs-multilayer example: its geometry's head is nine lines, then its keyword lines.
const char* const kFolder = "rbs-multilayer";
const char* const kBatch = "mlay.spc";
const char* const kGeometry = "mlay170.geo";
const char* const kReport = "mla01.res";
const char* const kSpectrum = "mlaf0101.dat";

struct Switch {
    const char* name;
    const char* keywords;          // the file's keyword lines
    std::vector<const char*> frames;  // the pile-up frame's caption after each click of the switch
    const char* entry;             // the low-energy entry then shown
    const char* means;             // the lines written by hand that the engine runs alike
};
void PrintTo(const Switch& s, std::ostream* os) {
    *os << s.name;
}

class LowEnergySyntaxSwitch : public talvo_program::ProgramTest,
                              public ::testing::WithParamInterface<Switch> {
  protected:
    using Run = EngineRun;
    fs::path geo() const { return fs::path(data) / kGeometry; }
    void writeKeywords(const std::string& keywords) {
        const auto lines = linesOf(readFile(geo()));
        std::string text;
        for (std::size_t i = 0; i < lines.size() && i < 9; ++i) text += lines[i] + "\n";
        std::ofstream(geo(), std::ios::binary) << text << keywords;
    }
    Run runEngine() { return runEngineFor(kReport, kSpectrum); }
    Run runWith(const std::string& keywords) {
        writeKeywords(keywords);
        return runEngine();
    }
};

TEST_P(LowEnergySyntaxSwitch, TheNewSyntaxShowsTheChoiceTheEngineRunsAndSavesIt) {
    const Switch& s = GetParam();
    copyExampleRun(kFolder);
    const Run expected = runWith(s.means);
    ASSERT_EQ(expected.status, 0) << expected.console;
    const Run original = runWith(s.keywords);
    ASSERT_EQ(original.status, 0) << original.console;
    // The file's own line and the hand-written one run alike.
    EXPECT_EQ(original.report, expected.report);
    EXPECT_EQ(original.spectrum, expected.spectrum);

    start();
    openBatch(kBatch);
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    edit->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    driver.click(forms::the<Geometry1Form>().Command1);  // "More"
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
    Geometry2Form& a = forms::the<Geometry2Form>();
    a.Topics.setTab(1);
    const std::size_t from = user.shown.size();
    for (const char* frame : s.frames) {
        ASSERT_EQ(a.Check6(10).Caption(), "Switch version syntax");
        driver.click(a.Check6(10));
        vb::DoEvents();
        EXPECT_EQ(a.Frame3.Caption(), frame);
    }
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_EQ(a.Combo8(1).Text(), s.entry);
    a.Topics.setTab(0);
    if (Mod::Geometry.Syntax == 2) {
        EXPECT_TRUE(a.Combo8(1).Visible()) << "the low-energy list of the syntax switched to";
        EXPECT_TRUE(a.Combo8(0).Visible());
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("low-energy-switch-") + s.name + ".png").empty());

    driver.click(a.Command1);  // "Done"
    vb::DoEvents();
    forms::Menu* save = forms::the<Geometry1Form>().findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const std::string saved = readFile(geo());
    const Run after = runEngine();
    ASSERT_EQ(after.status, 0) << after.console << "\nsaved:\n" << saved;
    EXPECT_TRUE(after.report == expected.report) << "saved:\n" << saved;
    EXPECT_TRUE(after.spectrum == expected.spectrum) << "saved:\n" << saved;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedExample, LowEnergySyntaxSwitch,
    ::testing::Values(
        Switch{"DefaultThroughQvr8ToQvr9", "zbl90\nbohr 1\n",
               {"Pile-up:  QVR7 and below", "Pile-up:  QVR8a,b", "Pile-up:  QVR9"}, "Off", "zbl90\nbohr 1\n"},
        Switch{"AllLayersToQvr9", "zbl90\nbohr 1\nlow_e all\n",
               {"Pile-up:  QVR7 and below", "Pile-up:  QVR8a,b", "Pile-up:  QVR9"}, "On", "zbl90\nbohr 1\nlow_e\n"},
        Switch{"OnBackToQvr8", "zbl90\nbohr 1\nlow_e\n",
               {"Pile-up:  QVR7 and below", "Pile-up:  QVR8a,b", "Pile-up:  QVR9",
                "Pile-up:  QVR7 and below", "Pile-up:  QVR8a,b"},
               "low_e all", "zbl90\nbohr 1\nlow_e all\n"}),
    [](const ::testing::TestParamInfo<Switch>& i) { return std::string(i.param.name); });

}  // namespace
