// Values typed into number boxes as a user types them: each key goes to the box that holds
// the keyboard, and the value typed is the value written to the file the engine reads (the
// geometry editor's head boxes, the advanced window's range foil, the simple simulator's
// layer boxes), whether the box is left by Tab, by a click on another box, or by the
// window's own Save or Accept. The keys are sent one by one to the box that has the keyboard after
// the key before, as a keyboard sends them, so that a box that gives the keyboard away is
// seen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kTab = 0x01000001, kBackspace = 0x01000003, kEnd = 0x01000011;

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// How a box is left before the window's own button is pressed.
enum class Leave { Tab, ClickOther, Button };
const char* leaveName(Leave l) {
    return l == Leave::Tab ? "tab" : l == Leave::ClickOther ? "click" : "button";
}

class TypedKeys : public talvo_program::ProgramTest {
  protected:
    // A click as a user's: the press gives the control the keyboard first (the driver's
    // events are not the window system's, which Qt gives the keyboard for).
    void clickInto(forms::Control& c) {
        if (c.widget()->isEnabled() && (c.widget()->focusPolicy() & Qt::ClickFocus))
            c.widget()->setFocus(Qt::MouseFocusReason);
        driver.click(c);
        vb::DoEvents();
    }
    // Clears the box from its end and types the text; every key must reach the box, and the
    // box must still hold the keyboard after it.
    void retype(forms::TextBox& box, const std::string& text) {
        clickInto(box);
        ASSERT_TRUE(driver.hasKeyboard(box)) << "the click gave the box no keyboard";
        driver.key(box, kEnd);
        const std::size_t old = box.Text().size();
        for (std::size_t i = 0; i < old; ++i) driver.key(box, kBackspace, 0, "\b");
        for (char c : text) {
            ASSERT_TRUE(driver.hasKeyboard(box)) << "before '" << c << "' of " << text
                                                 << ", the box shows " << box.Text();
            driver.type(box, std::string(1, c));
            vb::DoEvents();
        }
        EXPECT_TRUE(driver.hasKeyboard(box)) << "after " << text;
        EXPECT_EQ(box.Text(), text);
    }
    void leave(Leave how, forms::TextBox& box, forms::Control& other) {
        if (how == Leave::Tab) driver.key(box, kTab, 0, "\t");
        if (how == Leave::ClickOther) clickInto(other);
        vb::DoEvents();
    }
};

// ---- the advanced window's range foil ----

struct FoilEdit {
    const char* name;
    bool spread;        // the box typed into: the foil's spread (SD), else its thickness
    const char* typed;  // three keys
    const char* line;   // the foil line the edit means
};

class TypedFoilBox : public TypedKeys,
                     public ::testing::WithParamInterface<std::tuple<FoilEdit, Leave>> {};

TEST_P(TypedFoilBox, EachKeyStaysInTheBoxAndTheTypedValueIsSaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-multilayer");
    const fs::path geo = fs::path(data) / "mlay170.geo";
    {
        std::ifstream in(geo);
        std::string text, line;
        for (int i = 0; i < 9 && std::getline(in, line); ++i) text += line + "\n";
        std::ofstream(geo, std::ios::binary) << text << "zbl90\nbohr 1\nfoil 100 0.05\nAu 1\n";
    }
    start();
    openBatch("mlay.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    driver.click(g.Command1);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
    Geometry2Form& a = forms::the<Geometry2Form>();
    driver.activate(a);
    a.Topics.setTab(3);
    vb::DoEvents();
    forms::TextBox& box = a.Text3(e.spread ? 1 : 0);
    forms::TextBox& other = a.Text3(e.spread ? 0 : 1);
    ASSERT_TRUE(box.Visible() && other.Visible());
    retype(box, e.typed);
    leave(how, box, other);
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("typed-foil-") + e.name + "-" +
                                                       leaveName(how) + ".png")
                     .empty());
    driver.click(a.Command1);  // Done
    vb::DoEvents();
    forms::Menu* save = g.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();

    std::ifstream in(geo);
    std::string saved;
    for (std::string line; std::getline(in, line);) {
        const auto w = wordsOf(line);
        if (!w.empty() && w[0] == "foil") saved = line;
    }
    const auto want = wordsOf(e.line);
    const auto got = wordsOf(saved);
    ASSERT_EQ(got.size(), want.size()) << saved;
    for (std::size_t i = 1; i < want.size(); ++i)
        EXPECT_DOUBLE_EQ(std::stod(got[i]), std::stod(want[i])) << saved;
}

const FoilEdit kFoilEdits[] = {
    {"thickness", false, "150", "foil 150 0.05"},
    // The value the box held, typed again.
    {"thickness_again", false, "100", "foil 100 0.05"},
    {"spread", true, ".07", "foil 100 0.07"},
};

INSTANTIATE_TEST_SUITE_P(Foil, TypedFoilBox,
                         ::testing::Combine(::testing::ValuesIn(kFoilEdits),
                                            ::testing::Values(Leave::Tab, Leave::ClickOther,
                                                              Leave::Button)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    leaveName(std::get<1>(info.param));
                         });

// ---- the geometry editor's number boxes ----

struct HeadEdit {
    const char* name;
    forms::TextBox& (*box)(Geometry1Form&);
    forms::TextBox& (*other)(Geometry1Form&);  // the box clicked to leave it
    const char* typed;                           // three keys
    std::size_t line, word;                      // where the head holds the value (0-based)
};

class TypedHeadBox : public TypedKeys,
                     public ::testing::WithParamInterface<std::tuple<HeadEdit, Leave>> {};

TEST_P(TypedHeadBox, TheTypedValueIsInTheHeadSaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    driver.activate(g);
    forms::TextBox& box = e.box(g);
    retype(box, e.typed);
    leave(how, box, e.other(g));
    forms::Menu* save = g.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    std::ifstream in(fs::path(data) / "mlay170.geo");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), e.line);
    const auto w = wordsOf(lines[e.line]);
    ASSERT_GT(w.size(), e.word) << lines[e.line];
    EXPECT_DOUBLE_EQ(std::stod(w[e.word]), std::stod(e.typed)) << lines[e.line];
}

forms::TextBox& energyBox(Geometry1Form& g) {
    return g.Text3;
}
forms::TextBox& fwhmBox(Geometry1Form& g) {
    return g.Text4;
}
forms::TextBox& solidAngleBox(Geometry1Form& g) {
    return g.Text7;
}
forms::TextBox& incidenceBox(Geometry1Form& g) {
    return g.Text6;
}
forms::TextBox& scatteringBox(Geometry1Form& g) {
    return g.Text5;
}
forms::TextBox& gainBox(Geometry1Form& g) {
    return g.Text8;
}
forms::TextBox& offsetBox(Geometry1Form& g) {
    return g.Text9;
}

// rbs-multilayer's head: line 3 the energy, 4 the resolution, 6 the angles, 7 the solid
// angle, 8 the calibration.
const HeadEdit kHeadEdits[] = {
    {"energy", energyBox, fwhmBox, "150", 3, 0},
    {"resolution", fwhmBox, solidAngleBox, "125", 4, 0},
    {"solid_angle", solidAngleBox, fwhmBox, ".75", 7, 0},
    {"incidence", incidenceBox, scatteringBox, "5.5", 6, 0},
    {"scattering", scatteringBox, incidenceBox, "165", 6, 1},
    {"gain", gainBox, offsetBox, "2.5", 8, 0},
    {"offset", offsetBox, gainBox, "1.5", 8, 1},
};

INSTANTIATE_TEST_SUITE_P(Head, TypedHeadBox,
                         ::testing::Combine(::testing::ValuesIn(kHeadEdits),
                                            ::testing::Values(Leave::Tab, Leave::ClickOther,
                                                              Leave::Button)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    leaveName(std::get<1>(info.param));
                         });

// ---- the simple simulator's layer boxes ----

struct SimEdit {
    const char* name;
    bool leListPending;  // the LE list's text edited (and left unentered) after the box
};

class TypedSimBox : public TypedKeys,
                    public ::testing::WithParamInterface<std::tuple<SimEdit, Leave>> {};

// Layer 1's thickness typed as 150 is the thickness of layer 1 in the profile written at
// Accept, whatever else is pending.
TEST_P(TypedSimBox, TheTypedThicknessIsInTheProfileWritten) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-au-si");
    user.keepWarnings = true;
    start();
    openBatch("ausi.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuSimulate");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince();
    SimpleSim& w = forms::the<SimpleSim>();
    driver.activate(w);
    ASSERT_EQ(w.Combo1->ListIndex(), 0);
    forms::TextBox& thickness = w.Text1(0);
    forms::TextBox& composition = w.Text1(2);
    retype(thickness, "150");
    leave(how, thickness, composition);
    if (e.leListPending) {
        // The LE's formula edited and put back as it was: a pending edit of the list.
        forms::ComboBox& list = *w.Combo2;
        const std::string formula = list.Text();
        ASSERT_FALSE(formula.empty());
        clickInto(list);
        driver.key(list, kEnd);
        driver.key(list, kBackspace, 0, "\b");
        driver.type(list, formula.substr(formula.size() - 1));
        vb::DoEvents();
        ASSERT_EQ(list.Text(), formula);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, std::string("typed-sim-") + e.name + "-" +
                                                       leaveName(how) + ".png")
                     .empty());
    driver.click(w.Command4(3));  // Accept
    vb::DoEvents();

    ASSERT_FALSE(Mod::PRFfile.PRFname.empty());
    std::ifstream in(fs::path(data) / Mod::PRFfile.PRFname);
    std::string head, layer1;
    std::getline(in, head);
    std::getline(in, layer1);
    const auto w1 = wordsOf(layer1);
    ASSERT_FALSE(w1.empty()) << Mod::PRFfile.PRFname;
    EXPECT_DOUBLE_EQ(std::stod(w1[0]), 150.0) << Mod::PRFfile.PRFname << ": " << layer1;
    driver.click(w.Command4(0));  // Exit
    vb::DoEvents();
}

const SimEdit kSimEdits[] = {{"thickness", false}, {"thickness_with_le_list", true}};

INSTANTIATE_TEST_SUITE_P(Simulator, TypedSimBox,
                         ::testing::Combine(::testing::ValuesIn(kSimEdits),
                                            ::testing::Values(Leave::Tab, Leave::ClickOther,
                                                              Leave::Button)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    leaveName(std::get<1>(info.param));
                         });

}  // namespace
