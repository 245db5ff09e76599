// Values typed into number boxes as a user types them: each key goes to the box that holds
// the keyboard, and the value typed is the value written to the file the engine reads (the
// geometry editor's head boxes, the advanced window's range foil and its other number
// boxes, the More+ window's boxes, the foil dialog's thickness boxes, the simple
// simulator's layer boxes, the profile editor's row box and thickness box), whether the box is left
// by Tab, by a click on another box, or by the window's own Save, Done or Accept. The keys are sent
// one by one to the box that has the keyboard after the key before, as a keyboard sends them, so
// that a box that gives the keyboard away is seen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/structure/windows/structure4.hpp"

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
// Every row of a table, each left the three ways; named "<row>_<way>".
template <class Row, std::size_t N>
auto leftEachWay(const Row (&rows)[N]) {
    return ::testing::Combine(::testing::ValuesIn(rows),
                              ::testing::Values(Leave::Tab, Leave::ClickOther, Leave::Button));
}
struct RowAndWayName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return std::string(std::get<0>(info.param).name) + "_" + leaveName(std::get<1>(info.param));
    }
};

class TypedKeys : public talvo_program::ProgramTest {
  protected:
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
    // The geometry editor on the batch's geometry (rbs-multilayer's), opened as a user
    // opens it.
    Geometry1Form* openEditor(const std::string& spc = "mlay.spc") {
        start();
        openBatch(spc);
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        if (!edit || !edit->choose()) return nullptr;
        vb::DoEvents();
        if (!forms::isLoaded<Geometry1Form>()) return nullptr;
        Geometry1Form& g = forms::the<Geometry1Form>();
        driver.activate(g);
        return &g;
    }
    // rbs-multilayer's geometry: its head, then the keyword lines.
    fs::path withKeywords(const std::string& keywords) {
        const fs::path geo = fs::path(data) / "mlay170.geo";
        std::ifstream in(geo);
        std::string text, line;
        for (int i = 0; i < 9 && std::getline(in, line); ++i) text += line + "\n";
        std::ofstream(geo, std::ios::binary) << text << keywords;
        return geo;
    }
    // rbs-multilayer's geometry with a range foil of 100 TFU of gold, spread 0.05.
    fs::path withRangeFoil() { return withKeywords("zbl90\nbohr 1\nfoil 100 0.05\nAu 1\n"); }
    // The words of the geometry's first line after its head that starts with the words of
    // the keyword (any case).
    static std::vector<std::string> directive(const fs::path& geo, const std::string& keyword) {
        const auto key = wordsOf(keyword);
        std::ifstream in(geo);
        int at = 0;
        for (std::string line; std::getline(in, line); ++at) {
            auto w = wordsOf(line);
            if (at < 9 || w.size() < key.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < key.size(); ++i)
                same = same && Mod::UpperText(w[i]) == Mod::UpperText(key[i]);
            if (same) return w;
        }
        return {};
    }
    // The words of the geometry's line (0-based).
    static std::vector<std::string> lineWords(const fs::path& geo, std::size_t at) {
        std::ifstream in(geo);
        std::string line;
        for (std::size_t i = 0; i <= at; ++i)
            if (!std::getline(in, line)) return {};
        return wordsOf(line);
    }
};

// ---- the structure file editor's number boxes ----

// rbs-multilayer's structure: "1 100000", six LEs (Au, Ag, Ti, O, N, Si), each "0 0" / "0 1".
struct StructureEdit {
    const char* name;
    bool density;       // a density box (Text2), else a range or thickness box (Text1)
    int box;            // its index
    int le;             // the LE shown
    const char* typed;  // the keys, typed over the box's text
    int line;           // the structure file's line (0-based) the edit goes to
    const char* saved;  // that line's words as saved: a name word, then numbers
};

class TypedStructureBox : public TypedKeys,
                          public ::testing::WithParamInterface<std::tuple<StructureEdit, Leave>> {};

TEST_P(TypedStructureBox, TheTypedValueIsTheStructureSaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuEditStructure");
    ASSERT_TRUE(entry && entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
    Structure4& s = forms::the<Structure4>();
    driver.activate(s);
    driver.select(s.List1, 3 * e.le - 1);
    vb::DoEvents();
    ASSERT_EQ(s.LElt, e.le);
    forms::TextBox& box = e.density ? s.Text2(e.box) : s.Text1(e.box);
    forms::TextBox& other = e.density ? s.Text2(1 - e.box) : s.Text1(e.box % 2 == 0 ? e.box + 1 : e.box - 1);
    ASSERT_TRUE(box.Visible() && box.Enabled() && other.Visible());
    // The keys typed over the box's whole text, as after a double click in it.
    clickInto(box);
    ASSERT_TRUE(driver.hasKeyboard(box));
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
    for (char c : std::string(e.typed)) {
        ASSERT_TRUE(driver.hasKeyboard(box)) << "before '" << c << "', the box shows " << box.Text();
        driver.type(box, std::string(1, c));
        vb::DoEvents();
    }
    EXPECT_EQ(box.Text(), e.typed);
    leave(how, box, other);
    if (how != Leave::Button) {
        EXPECT_FALSE(driver.hasKeyboard(box)) << "the box was left";
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(s, std::string("typed-structure-") + e.name + "-" +
                                                       leaveName(how) + ".png")
                     .empty());
    driver.click(s.Command1(2));  // Save
    vb::DoEvents();

    const auto want = wordsOf(e.saved);
    const auto got = lineWords(fs::path(data) / "mlay.str", static_cast<std::size_t>(e.line));
    ASSERT_EQ(got.size(), want.size()) << "line " << e.line;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(want[i][0]))) {
            EXPECT_EQ(got[i], want[i]);
            continue;
        }
        const double w = std::stod(want[i]);
        EXPECT_NEAR(vb::Val(got[i]), w, 1e-3 * std::max(1.0, std::fabs(w))) << "line " << e.line;
    }
}

const StructureEdit kStructureEdits[] = {
    {"thickness_minimum", false, 4, 1, "2", 0, "2 100000"},
    {"thickness_maximum", false, 5, 1, "50000", 0, "1 50000"},
    {"depth_minimum", false, 0, 2, "10", 6, "10 0"},
    {"depth_maximum", false, 1, 2, "5000", 6, "0 5000"},
    {"concentration_minimum", false, 2, 2, "0.2", 7, "0.2 1"},
    {"concentration_maximum", false, 3, 2, "0.8", 7, "0 0.8"},
    {"atomic_density", true, 0, 1, "5.9", 2, "Au 5.9"},
    // 19 g/cc of gold: 19 / 196.967 g/mol x 6.02214e23 /mol = 5.8090e22 atoms/cc.
    {"mass_density", true, 1, 1, "19", 2, "Au 5.8090"},
};

INSTANTIATE_TEST_SUITE_P(Structure, TypedStructureBox, leftEachWay(kStructureEdits), RowAndWayName());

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
    const fs::path geo = withRangeFoil();
    Geometry1Form* editor = openEditor();
    ASSERT_NE(editor, nullptr) << boxesSince();
    Geometry1Form& g = *editor;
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

INSTANTIATE_TEST_SUITE_P(Foil, TypedFoilBox, leftEachWay(kFoilEdits), RowAndWayName());

// ---- the geometry editor's number boxes ----

struct HeadEdit {
    const char* name;
    forms::TextBox& (*box)(Geometry1Form&);
    forms::TextBox& (*other)(Geometry1Form&);  // the box clicked to leave it
    const char* typed;
    std::size_t line, word;                      // where the head holds the value (0-based)
};

class TypedHeadBox : public TypedKeys,
                     public ::testing::WithParamInterface<std::tuple<HeadEdit, Leave>> {};

TEST_P(TypedHeadBox, TheTypedValueIsInTheHeadSaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-multilayer");
    Geometry1Form* editor = openEditor();
    ASSERT_NE(editor, nullptr) << boxesSince();
    Geometry1Form& g = *editor;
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
    // As the engine reads the head, in single precision.
    EXPECT_EQ(std::strtof(w[e.word].c_str(), nullptr), std::strtof(e.typed, nullptr)) << lines[e.line];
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
forms::TextBox& quadBox(Geometry1Form& g) {
    return g.Text11;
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
    // The calibration with every digit a single carries: the quadratic term goes first on
    // the line, small, in either form.
    {"quad", quadBox, gainBox, "0.000123456", 8, 0},
    {"quad_exponent", quadBox, offsetBox, "1.23456e-6", 8, 0},
    {"gain_eight_digits", gainBox, offsetBox, "2.0123456", 8, 0},
    {"offset_nine_digits", offsetBox, gainBox, "-1.50123456", 8, 1},
};

INSTANTIATE_TEST_SUITE_P(Head, TypedHeadBox, leftEachWay(kHeadEdits), RowAndWayName());

// ---- the advanced window's other number boxes ----

struct AdvancedEdit {
    const char* name;
    const char* keywords;  // the geometry's keyword lines
    const char* element;   // the element chosen in the selector first, if any
    int page;              // the page of the topic frames the box lies on (-1: none)
    forms::TextBox& (*box)(Geometry2Form&);
    forms::Control& (*other)(Geometry2Form&);  // the control clicked to leave it
    const char* typed;                           // three keys
    const char* line;        // the first words of the keyword line that holds the value
    std::size_t word;        // the value's word in that line
    double unit = 1;         // the file's value of 1 in the box (the pile-up times are us)
    std::size_t below = 0;   // the value's line is this many below the keyword line, which
                             // holds the keyword alone (the MS polynomial under its element)
    int rightClicked = -1;   // the yield box right-clicked first to show its numbers, if any
};
void PrintTo(const AdvancedEdit& e, std::ostream* os) {
    *os << e.name;
}

class TypedAdvancedBox : public TypedKeys,
                         public ::testing::WithParamInterface<std::tuple<AdvancedEdit, Leave>> {
  protected:
    // The words of the line `below` lines under the geometry's first line after its head that
    // holds the words of the keyword and nothing else (any case).
    static std::vector<std::string> lineBelow(const fs::path& geo, const std::string& keyword,
                                              std::size_t below) {
        const auto key = wordsOf(keyword);
        std::ifstream in(geo);
        std::vector<std::vector<std::string>> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(wordsOf(line));
        for (std::size_t at = 9; at + below < lines.size(); ++at) {
            const auto& w = lines[at];
            bool same = w.size() == key.size();
            for (std::size_t i = 0; same && i < key.size(); ++i)
                same = Mod::UpperText(w[i]) == Mod::UpperText(key[i]);
            if (same) return lines[at + below];
        }
        return {};
    }
};

// The value typed into a number box of the advanced window is in the geometry saved after
// Done and the editor's Save.
TEST_P(TypedAdvancedBox, TheTypedValueIsInTheGeometrySaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-multilayer");
    const fs::path geo = withKeywords(e.keywords);
    Geometry1Form* g = openEditor();
    ASSERT_NE(g, nullptr) << boxesSince();
    driver.click(g->Command1);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
    Geometry2Form& a = forms::the<Geometry2Form>();
    driver.activate(a);
    if (e.element) {
        int at = -1;
        for (int i = 0; i < a.Combo1.ListCount(); ++i)
            if (a.Combo1.List(i) == e.element) at = i;
        ASSERT_GT(at, 0);
        driver.select(a.Combo1, at);
    }
    if (e.rightClicked >= 0) driver.rightClick(a.Check3(e.rightClicked));
    if (e.page >= 0) a.Topics.setTab(e.page);
    vb::DoEvents();
    forms::TextBox& box = e.box(a);
    forms::Control& other = e.other(a);
    ASSERT_TRUE(box.Visible() && box.Enabled() && other.Visible() && other.Enabled());
    retype(box, e.typed);
    leave(how, box, other);
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("typed-advanced-") + e.name +
                                                       "-" + leaveName(how) + ".png")
                     .empty());
    driver.click(a.Command1);  // Done
    vb::DoEvents();
    forms::Menu* save = g->findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const auto words = e.below ? lineBelow(geo, e.line, e.below) : directive(geo, e.line);
    ASSERT_GT(words.size(), e.word) << readFile(geo);
    const double want = std::stod(e.typed) * e.unit;
    EXPECT_NEAR(std::stod(words[e.word]), want, 1e-6 * want) << readFile(geo);
}

forms::TextBox& deadLayer(Geometry2Form& a) {
    return a.Text19;
}
forms::TextBox& beamFoil(Geometry2Form& a) {
    return a.Text20;
}
forms::TextBox& stragglingFactor(Geometry2Form& a) {
    return a.Text7;
}
forms::TextBox& incidentStopping(Geometry2Form& a) {
    return a.Text2;
}
forms::TextBox& dsFactor(Geometry2Form& a) {
    return a.Text16;
}
forms::TextBox& depthMultiplier(Geometry2Form& a) {
    return a.Text8;
}
forms::TextBox& depthOffset(Geometry2Form& a) {
    return a.Text9;
}
forms::TextBox& angularFactor(Geometry2Form& a) {
    return a.Text17;
}
forms::TextBox& pathlengthFactor(Geometry2Form& a) {
    return a.Text18;
}
forms::TextBox& depthError(Geometry2Form& a) {
    return a.Text22;
}
forms::TextBox& pileUpTw(Geometry2Form& a) {
    return a.Text13;
}
forms::TextBox& pileUpTpur(Geometry2Form& a) {
    return a.Text6;
}
forms::TextBox& pileUpF(Geometry2Form& a) {
    return a.Text15;
}
forms::TextBox& pileUpGamma(Geometry2Form& a) {
    return a.Text10;
}
forms::TextBox& pileUpR(Geometry2Form& a) {
    return a.Text23;
}
forms::TextBox& lldChannel(Geometry2Form& a) {
    return a.Text14;
}
// The yield-correction boxes: the MS polynomial's cut-off channel and coefficients, or the
// thin-film correction's c, Xmin and Xmax.
template <int I>
forms::TextBox& yieldBox(Geometry2Form& a) {
    return a.Text1(I);
}
template <int I>
forms::Control& yieldControl(Geometry2Form& a) {
    return a.Text1(I);
}
forms::Control& twControl(Geometry2Form& a) {
    return a.Text13;
}
forms::Control& tpurControl(Geometry2Form& a) {
    return a.Text6;
}
forms::Control& factorControl(Geometry2Form& a) {
    return a.Text7;
}
forms::Control& deadLayerControl(Geometry2Form& a) {
    return a.Text19;
}
forms::Control& beamFoilControl(Geometry2Form& a) {
    return a.Text20;
}
forms::Control& lowEnergyList(Geometry2Form& a) {
    return a.Combo3;
}
forms::Control& elementSelector(Geometry2Form& a) {
    return a.Combo1;
}
forms::Control& dsModeList(Geometry2Form& a) {
    return a.Combo7;
}

const char* const kBothFoils = "zbl90\nbohr 1\ndead 500\nSi 1\nbeamfoil 100\nC 1\n";
const char* const kDepthProgram =
    "zbl90\nbohr 1\nMDEPTH mdepth.par 1.2 0.5\nx_as 1.5\ns_as 1.5\ndperror 0.5\n";
const char* const kMSPolynomial = "zbl90\nbohr 1\nAu\n300 0.95 0.0001 0 0\n";
const char* const kMSShortForm = "zbl90\nbohr 1\nAu\n300 0.95 1\n";
const char* const kThinFilm = "zbl90\nbohr 1\nSi 0.5 100 200\n";
const AdvancedEdit kAdvancedEdits[] = {
    {"dead_layer", kBothFoils, nullptr, 3, deadLayer, beamFoilControl, "250", "dead", 1},
    {"beam_foil", kBothFoils, nullptr, 3, beamFoil, deadLayerControl, "150", "beamfoil", 1},
    {"straggling_factor", "zbl90\nbohr 1\n", nullptr, 0, stragglingFactor, lowEnergyList, "1.2",
     "bohr", 1},
    {"incident_stopping", "zbl90\nbohr 1\n4He Au 1.05\n", "Au", -1, incidentStopping,
     elementSelector, "1.5", "4He Au", 2},
    // The DEPTH program's boxes (MDEPTH with a multiplier and an offset; x_as the angular
    // spread, s_as the path length).
    {"depth_multiplier", kDepthProgram, nullptr, 0, depthMultiplier, factorControl, "2.5",
     "mdepth", 2},
    {"depth_offset", kDepthProgram, nullptr, 0, depthOffset, factorControl, "1.5", "mdepth", 3},
    {"angular_factor", kDepthProgram, nullptr, 0, angularFactor, factorControl, "2.5", "x_as", 1},
    {"pathlength_factor", kDepthProgram, nullptr, 0, pathlengthFactor, factorControl, "2.5",
     "s_as", 1},
    {"depth_error", kDepthProgram, nullptr, 0, depthError, factorControl, "1.5", "dperror", 1},
    // Pile-up: the times in us, written in seconds.
    {"pileup_tw", "zbl90\nbohr 1\npile wg 1e-6 1e-6 1.9\n", nullptr, 1, pileUpTw, tpurControl,
     "2.5", "pile", 2, 1e-6},
    {"pileup_tpur", "zbl90\nbohr 1\npile wg 1e-6 1e-6 1.9\n", nullptr, 1, pileUpTpur,
     twControl, "1.5", "pile", 3, 1e-6},
    {"pileup_f", "zbl90\nbohr 1\npile wg 1e-6 1e-6 1.9\n", nullptr, 1, pileUpF, twControl,
     "1.5", "pile", 4},
    {"pileup_gamma", "zbl90\nbohr 1\npile ga 1e-6 1e-6 0.5\n", nullptr, 1, pileUpGamma,
     twControl, "1.5", "pile", 4},
    {"pileup_r", "zbl90\nbohr 1\npile mg 1e-6 1e-6 1 0.5 0 2\n", nullptr, 1, pileUpR, twControl,
     "2.5", "pile", 5},
    {"lld_channel", "zbl90\nbohr 1\npile wg 1e-6 1e-6 1.9\nLLD 50\n", nullptr, 1, lldChannel,
     twControl, "120", "lld", 1},
    {"ds_factor", "zbl90\nbohr 1\nds fast 1.5\n", nullptr, 2, dsFactor, dsModeList, "2.5", "ds",
     2},
    // The MS polynomial of gold: its element alone on a line, the cut-off channel and four
    // coefficients on the next; the shorter form, cut-off and the multiplier at channel zero
    // and at the cut-off.
    {"ms_cutoff", kMSPolynomial, "Au", -1, yieldBox<0>, yieldControl<1>, "450", "Au", 0, 1, 1},
    {"ms_constant", kMSPolynomial, "Au", -1, yieldBox<1>, yieldControl<0>, "1.5", "Au", 1, 1, 1},
    {"ms_x1", kMSPolynomial, "Au", -1, yieldBox<2>, yieldControl<0>, "2.5", "Au", 2, 1, 1},
    {"ms_x2", kMSPolynomial, "Au", -1, yieldBox<3>, yieldControl<0>, "0.3", "Au", 3, 1, 1},
    {"ms_x3", kMSPolynomial, "Au", -1, yieldBox<4>, yieldControl<0>, ".02", "Au", 4, 1, 1},
    {"ms_at_zero", kMSShortForm, "Au", -1, yieldBox<1>, yieldControl<0>, "1.5", "Au", 1, 1, 1},
    {"ms_at_cutoff", kMSShortForm, "Au", -1, yieldBox<2>, yieldControl<0>, "0.8", "Au", 2, 1, 1},
    // The thin-film correction of silicon, one line; its numbers are shown by a right click on
    // its checked box.
    {"thin_film_c", kThinFilm, "Si", -1, yieldBox<0>, yieldControl<1>, ".02", "Si", 1, 1, 0, 1},
    {"thin_film_xmin", kThinFilm, "Si", -1, yieldBox<1>, yieldControl<0>, "150", "Si", 2, 1, 0,
     1},
    {"thin_film_xmax", kThinFilm, "Si", -1, yieldBox<2>, yieldControl<0>, "250", "Si", 3, 1, 0,
     1},
};

INSTANTIATE_TEST_SUITE_P(Advanced, TypedAdvancedBox, leftEachWay(kAdvancedEdits), RowAndWayName());

// ---- the More+ window's number boxes ----

// What a row needs shown before its box can be typed into.
enum class Show { Nothing, Depletion, NDP, Efficiency, Rectangle };

struct MoreEdit {
    const char* name;
    Show show;
    forms::TextBox& (*box)(Geometry3Form&);
    forms::TextBox& (*other)(Geometry3Form&);  // the box clicked to leave it
    const char* typed;                           // three keys
    const char* keyword;     // the directive that holds the value; none: the head's line
    std::size_t line, word;  // the head's line (0-based), the word of the line or directive
    double want;             // the value the file must hold; 0: the value typed
    // The example, its batch and the geometry; a general geometry's angles replace the
    // head's type and angle lines.
    const char* example = "rbs-multilayer";
    const char* spc = "mlay.spc";
    const char* geo = "mlay170.geo";
    const char* generalAngles = nullptr;
    // A box of the solid-angle calculator: the aperture's area (mm2) the typed value gives;
    // the solid angle saved is then 1000 A / d2 msr at the distance d the window keeps.
    double (*area)(Geometry3Form&, double typed) = nullptr;
    // A tilt: the incidence angle the geometry must then hold (and a general type line).
    double wantIncidence = 0;
};
void PrintTo(const MoreEdit& e, std::ostream* os) {
    *os << e.name;
}

class TypedMoreBox : public TypedKeys,
                     public ::testing::WithParamInterface<std::tuple<MoreEdit, Leave>> {};

// The value typed into a box of More+ is in the geometry that "Save and Exit" writes.
TEST_P(TypedMoreBox, TheTypedValueIsInTheGeometrySaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun(e.example);
    const fs::path geo = fs::path(data) / e.geo;
    if (e.generalAngles) {
        std::ifstream in(geo);
        std::string text, line;
        for (int i = 0; std::getline(in, line); ++i)
            text += (i == 5 ? std::string("g") : i == 6 ? std::string(e.generalAngles) : line) + "\n";
        in.close();
        std::ofstream(geo, std::ios::binary) << text;
    }
    Geometry1Form* g = openEditor(e.spc);
    ASSERT_NE(g, nullptr) << boxesSince();
    ASSERT_EQ(g->Command7.Caption(), "More+");
    driver.click(g->Command7);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>()) << boxesSince();
    Geometry3Form& w = forms::the<Geometry3Form>();
    driver.activate(w);
    if (e.show == Show::Depletion) driver.click(w.Check3);
    if (e.show == Show::NDP) driver.click(w.FrameNDP);
    if (e.show == Show::Efficiency && w.Check4.Value() == 0) driver.click(w.Check4);
    if (e.show == Show::Rectangle) {
        driver.click(w.Label7);
        vb::DoEvents();
        ASSERT_EQ(w.Label7.Caption(), "Rectangular Detector");
    }
    vb::DoEvents();
    const double distance = vb::Val(w.Text1(3).Text());
    forms::TextBox& box = e.box(w);
    ASSERT_TRUE(box.Visible() && box.Enabled());
    retype(box, e.typed);
    leave(how, box, e.other(w));
    double want = e.want != 0 ? e.want : std::stod(e.typed);
    if (e.area) {
        EXPECT_EQ(vb::Val(w.Text1(3).Text()), distance) << "the distance moved";
        ASSERT_GT(distance, 0);
        want = 1000 * e.area(w, std::stod(e.typed)) / (distance * distance);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, std::string("typed-more-") + e.name + "-" +
                                                       leaveName(how) + ".png")
                     .empty());
    driver.click(w.Command1(1));  // Save and Exit
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<Geometry3Form>()) << boxesSince();

    const auto words = *e.keyword ? directive(geo, e.keyword) : lineWords(geo, e.line);
    ASSERT_GT(words.size(), e.word) << readFile(geo);
    EXPECT_NEAR(std::stod(words[e.word]), want, 5e-4 * std::fabs(want)) << readFile(geo);
    if (e.wantIncidence != 0) {
        const auto type = lineWords(geo, 5);
        ASSERT_FALSE(type.empty()) << readFile(geo);
        EXPECT_EQ(std::toupper(static_cast<unsigned char>(type[0][0])), 'G') << readFile(geo);
        const auto angles = lineWords(geo, 6);
        ASSERT_GE(angles.size(), 3u) << readFile(geo);
        EXPECT_NEAR(std::stod(angles[0]), e.wantIncidence, 5e-4 * e.wantIncidence)
            << readFile(geo);
    }
}

forms::TextBox& energyVariation(Geometry3Form& w) {
    return w.Text2(0);
}
forms::TextBox& scatteringVariation(Geometry3Form& w) {
    return w.Text2(1);
}
forms::TextBox& incidenceVariation(Geometry3Form& w) {
    return w.Text2(2);
}
forms::TextBox& fwhmVariation(Geometry3Form& w) {
    return w.Text2(4);
}
forms::TextBox& linearVariation(Geometry3Form& w) {
    return w.Text2(5);
}
forms::TextBox& linearTerm(Geometry3Form& w) {
    return w.Text2(6);
}
forms::TextBox& exitVariation(Geometry3Form& w) {
    return w.Text2(3);
}
forms::TextBox& efficiency(Geometry3Form& w) {
    return w.Text3;
}
forms::TextBox& apertureRadius(Geometry3Form& w) {
    return w.Text1(0);
}
forms::TextBox& depletion(Geometry3Form& w) {
    return w.Text4;
}
forms::TextBox& ndpPreExponent(Geometry3Form& w) {
    return w.Text5(0);
}
forms::TextBox& ndpExponent(Geometry3Form& w) {
    return w.Text5(1);
}
forms::TextBox& thTilt(Geometry3Form& w) {
    return w.Text5(3);
}
forms::TextBox& detectorDistance(Geometry3Form& w) {
    return w.Text1(3);
}
forms::TextBox& solidAngleOfCalculator(Geometry3Form& w) {
    return w.Text1(4);
}
forms::TextBox& phiTilt(Geometry3Form& w) {
    return w.Text5(2);
}
forms::TextBox& apertureWidth(Geometry3Form& w) {
    return w.Text1(0);
}
forms::TextBox& apertureHeight(Geometry3Form& w) {
    return w.Text1(1);
}
forms::TextBox& apertureArea(Geometry3Form& w) {
    return w.Text1(2);
}
// The rectangle's area with the width typed and the height shown, and the other way round.
double widthTimesHeight(Geometry3Form& w, double width) {
    return width * vb::Val(w.Text1(1).Text());
}
double heightTimesWidth(Geometry3Form& w, double height) {
    return vb::Val(w.Text1(0).Text()) * height;
}
double areaTyped(Geometry3Form&, double area) {
    return area;
}
// The sample's normal, from the beam's reverse z, tilted by th about the axis across the
// scattering plane (towards the IBM detector) carrying a tilt by phi about the axis in the
// plane (towards a Cornell detector): n = (cos phi sin th, -sin phi, cos phi cos th). The
// detector at the scattering angle theta lies along (sin theta, 0, -cos theta), so
// cos(exit) = cos phi cos(180 - theta - th) and cos(incidence) = cos phi cos th.
double tiltAngle(double phi, double th, double theta) {
    const double r = 3.14159265358979 / 180;
    const double n[3] = {std::cos(phi * r) * std::sin(th * r), -std::sin(phi * r),
                         std::cos(phi * r) * std::cos(th * r)};
    const double d[3] = {std::sin(theta * r), 0, -std::cos(theta * r)};
    return std::acos(n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / r;
}
double incidenceOfTilt(double phi, double th) {
    return tiltAngle(phi, th, 180);
}

// The head of rbs-multilayer's geometry: line 3 the energy and its variation, 4 the
// resolution, its linear term and their variations, 6 the angles and their variations (an
// IBM geometry: incidence, scattering), 7 the solid angle.
const MoreEdit kMoreEdits[] = {
    {"energy_variation", Show::Nothing, energyVariation, fwhmVariation, "2.5", "", 3, 1, 0},
    {"scattering_variation", Show::Nothing, scatteringVariation, energyVariation, "1.5", "", 6, 3,
     0},
    {"incidence_variation", Show::Nothing, incidenceVariation, energyVariation, "2.5", "", 6, 2,
     0},
    {"fwhm_variation", Show::Nothing, fwhmVariation, energyVariation, "1.5", "", 4, 2, 0},
    {"linear_term", Show::Nothing, linearTerm, energyVariation, ".02", "", 4, 1, 0},
    {"linear_term_variation", Show::Nothing, linearVariation, energyVariation, ".01", "", 4, 3,
     0},
    {"depletion", Show::Depletion, depletion, energyVariation, "300", "active", 0, 1, 0},
    {"ndp_pre_exponent", Show::NDP, ndpPreExponent, ndpExponent, "2.5", "ndpback", 0, 1, 0},
    {"ndp_exponent", Show::NDP, ndpExponent, ndpPreExponent, ".05", "ndpback", 0, 2, 0},
    // The tilt towards the detector is the incidence angle of the editor.
    {"th_tilt", Show::Nothing, thTilt, energyVariation, "7.5", "", 6, 0, 0},
    // The solid angle of a 50 mm2 aperture (radius 3.9894 mm) at the distance typed.
    {"detector_distance", Show::Nothing, detectorDistance, energyVariation, "150", "", 7, 0,
     1000 * 3.14159265358979 * 3.9894 * 3.9894 / (150.0 * 150.0)},
    {"solid_angle", Show::Nothing, solidAngleOfCalculator, energyVariation, "2.5", "", 7, 0, 0},
    // The aperture's radius typed: the solid angle at the distance the calculator shows
    // (223.6 mm for 1 msr and 50 mm2).
    {"aperture_radius", Show::Nothing, apertureRadius, energyVariation, "2.5", "", 7, 0,
     1000 * 3.14159265358979 * 2.5 * 2.5 / (223.6 * 223.6)},
    // A general geometry: incidence, scattering and exit angles, then their variations.
    {"exit_variation", Show::Nothing, exitVariation, energyVariation, "2.5", "", 6, 5, 0,
     "rbs-multilayer", "mlay.spc", "mlay170.geo", "0 170 10"},
    // The detector efficiency of a resonance (NRP) geometry is a number, in %.
    {"efficiency", Show::Efficiency, efficiency, energyVariation, "50", "effi", 0, 1, 0, "nrp-al",
     "alm.spc", "alm.geo"},
    // The PHI tilt makes the geometry general: the exit angle and the incidence angle of the
    // sample tilted by both, on the IBM geometry (TH 0) and on a general one tilted by 4.
    {"phi_tilt", Show::Nothing, phiTilt, energyVariation, "30.", "", 6, 2, tiltAngle(30, 0, 170),
     "rbs-multilayer", "mlay.spc", "mlay170.geo", nullptr, nullptr, incidenceOfTilt(30, 0)},
    {"phi_tilt_with_th", Show::Nothing, phiTilt, energyVariation, "30.", "", 6, 2,
     tiltAngle(30, 4, 170), "rbs-multilayer", "mlay.spc", "mlay170.geo", "4 170 6", nullptr,
     incidenceOfTilt(30, 4)},
    // The rectangular aperture (Label7 switches to it) and the aperture's area: the solid
    // angle saved is that of the area at the distance kept.
    {"rectangle_width", Show::Rectangle, apertureWidth, energyVariation, "2.5", "", 7, 0, 0,
     "rbs-multilayer", "mlay.spc", "mlay170.geo", nullptr, widthTimesHeight},
    {"rectangle_height", Show::Rectangle, apertureHeight, energyVariation, "2.5", "", 7, 0, 0,
     "rbs-multilayer", "mlay.spc", "mlay170.geo", nullptr, heightTimesWidth},
    {"aperture_area", Show::Nothing, apertureArea, energyVariation, "2.5", "", 7, 0, 0,
     "rbs-multilayer", "mlay.spc", "mlay170.geo", nullptr, areaTyped},
};

INSTANTIATE_TEST_SUITE_P(More, TypedMoreBox, leftEachWay(kMoreEdits), RowAndWayName());

// ---- the foil dialog's thickness boxes ----

struct FoilDialogEdit {
    const char* name;
    int box, other;     // boxes of the dialog's calculator (0 density, 1 atom density, 2 nm,
                        // 3 TFU, 4 ug/cm2)
    const char* typed;  // three keys
    double tfu;         // the range foil's thickness the value means
};
void PrintTo(const FoilDialogEdit& e, std::ostream* os) {
    *os << e.name;
}

class TypedFoilDialogBox
    : public TypedKeys,
      public ::testing::WithParamInterface<std::tuple<FoilDialogEdit, Leave>> {};

// The foil dialog as a user reaches it (More, the range foil's "Set composition"): a
// thickness typed in any unit is the range foil's thickness in the geometry saved after
// Accept, Done and Save.
TEST_P(TypedFoilDialogBox, TheTypedThicknessIsTheFoilSaved) {
    const auto& [e, how] = GetParam();
    copyExampleRun("rbs-multilayer");
    const fs::path geo = withRangeFoil();
    Geometry1Form* g = openEditor();
    ASSERT_NE(g, nullptr) << boxesSince();
    driver.click(g->Command1);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
    Geometry2Form& a = forms::the<Geometry2Form>();
    driver.activate(a);
    a.Topics.setTab(3);
    vb::DoEvents();
    ASSERT_TRUE(a.Command2.Visible());
    driver.click(a.Command2);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<AddFoilForm>()) << boxesSince();
    AddFoilForm& d = forms::the<AddFoilForm>();
    driver.activate(d);
    ASSERT_DOUBLE_EQ(vb::Val(d.Text3(3).Text()), 100.0);
    forms::TextBox& box = d.Text3(e.box);
    retype(box, e.typed);
    leave(how, box, d.Text3(e.other));
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, std::string("typed-foil-dialog-") + e.name +
                                                       "-" + leaveName(how) + ".png")
                     .empty());
    driver.click(d.Donebutt);  // Accept
    vb::DoEvents();
    ASSERT_FALSE(forms::isLoaded<AddFoilForm>()) << boxesSince();
    driver.click(a.Command1);  // Done
    vb::DoEvents();
    forms::Menu* save = g->findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const auto foil = directive(geo, "foil");
    ASSERT_EQ(foil.size(), 3u) << readFile(geo);
    EXPECT_NEAR(std::stod(foil[1]), e.tfu, 1e-3 * e.tfu) << readFile(geo);
    EXPECT_DOUBLE_EQ(std::stod(foil[2]), 0.05) << readFile(geo);
}

// Gold: 19.32 g/cm3, 196.967 g/mol: 5.907e22 atoms/cm3, so 1 nm is 5.907 TFU and 1 ug/cm2 is
// 10 / 19.32 nm.
constexpr double kGoldAtomsPerNm = 19.32 / (1.66053886e-24 * 196.967) * 1e-7 / 1e15;
const FoilDialogEdit kFoilDialogEdits[] = {
    {"tfu", 3, 2, "150", 150},
    {"tfu_again", 3, 2, "100", 100},
    {"nm", 2, 3, "150", 150 * kGoldAtomsPerNm},
    {"ug_cm2", 4, 3, "250", 250 * 10 / 19.32 * kGoldAtomsPerNm},
};

INSTANTIATE_TEST_SUITE_P(FoilDialog, TypedFoilDialogBox, leftEachWay(kFoilDialogEdits), RowAndWayName());

// ---- the simple simulator's layer boxes ----

struct SimEdit {
    const char* name;
    bool leListPending;  // the LE list's text edited (and left unentered) after the box
    int box;             // 0 the thickness box, 2 the composition box
    const char* typed;
    const char* layer1;  // the words of layer 1 in the profile written
    // Enter pressed after the typing: a text not in its canonical form is shown in that
    // form by the first Enter and taken by the second; 0 leaves it to Accept.
    int enters = 0;
};

class TypedSimBox : public TypedKeys,
                    public ::testing::WithParamInterface<std::tuple<SimEdit, Leave>> {};

// What is typed into a layer box is layer 1 of the profile written at Accept, with the digits
// typed, whatever else is pending, and our engine runs that profile.
TEST_P(TypedSimBox, TheTypedValuesAreInTheProfileWrittenAsTyped) {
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
    forms::TextBox& box = w.Text1(e.box);
    forms::TextBox& other = w.Text1(e.box == 0 ? 2 : 0);
    retype(box, e.typed);
    for (int i = 0; i < e.enters; ++i) {
        driver.type(box, "\r");
        vb::DoEvents();
    }
    leave(how, box, other);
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
    in.close();
    EXPECT_EQ(wordsOf(layer1), wordsOf(e.layer1)) << Mod::PRFfile.PRFname << ": " << layer1;
    driver.click(w.Command4(0));  // Exit
    vb::DoEvents();
    const EngineRun run = runEngineFor("aus01.res", "ausf0101.dat");
    ASSERT_EQ(run.status, 0) << run.console;
}

const SimEdit kSimEdits[] = {
    {"thickness", false, 0, "150", "150 1 0"},
    {"thickness_with_le_list", true, 0, "150", "150 1 0"},
    {"thickness_fine", false, 0, "123456.789", "123456.789 1 0", 2},
    {"composition_fine", false, 2, "1 1.23456e-6", "10 1 1.23456e-6", 2},
    // Already canonical: one Enter takes it.
    {"composition_canonical", false, 2, "1 2.5E-07", "10 1 2.5E-07", 1},
};

INSTANTIATE_TEST_SUITE_P(Simulator, TypedSimBox, leftEachWay(kSimEdits), RowAndWayName());

// ---- the profile editor's row box and thickness box ----

// rbs-au-si's profile with values a single cannot carry in its seven shown digits.
constexpr const char* kFineProfile = "2\n10.123456 1 1.23456e-6\n123456.789 0 1\n";

struct ProfileRowEdit {
    const char* name;
    int row;             // the list row (layer row + 1) clicked
    bool thicknessBox;   // the value goes into "Change selected layer to (TFU)", else the row box
    const char* typed;   // the keys typed over the box's text; nullptr: Enter with nothing typed
    const char* layer1;  // the words of the layer lines saved
    const char* layer2;
};
void PrintTo(const ProfileRowEdit& e, std::ostream* os) {
    *os << e.name;
}

class TypedProfileRow : public TypedKeys, public ::testing::WithParamInterface<ProfileRowEdit> {};

// View QVR > Profile file Editor, a layer's row clicked, the box clicked, the keys and Enter,
// then Save: every value is saved with the digits the file held or the keys gave, and with
// nothing typed our engine's report and spectrum stay as they were.
TEST_P(TypedProfileRow, TheProfileSavedHoldsTheDigitsOfTheFileOrOfTheKeys) {
    const ProfileRowEdit& e = GetParam();
    copyExampleRun("rbs-au-si");
    const fs::path prf = fs::path(data) / "qvr.prf";
    std::ofstream(prf, std::ios::binary) << kFineProfile;
    const EngineRun before = runEngineFor("aus01.res", "ausf0101.dat");
    ASSERT_EQ(before.status, 0) << before.console;
    user.keepWarnings = true;
    start();
    openBatch("ausi.spc");
    const std::size_t from = user.shown.size();
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuPRFeditor");
    ASSERT_TRUE(entry && entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<PRFroughness>()) << boxesSince(from);
    PRFroughness& w = forms::the<PRFroughness>();
    driver.activate(w);
    ASSERT_EQ(w.List1.ListCount(), 2);
    driver.select(w.List1, e.row - 1);
    vb::DoEvents();
    ASSERT_EQ(w.List1.ListIndex(), e.row - 1);
    forms::TextBox& box = e.thicknessBox ? w.Text1(0) : w.Text2;
    ASSERT_TRUE(box.Visible() && box.Enabled());
    clickInto(box);
    ASSERT_TRUE(driver.hasKeyboard(box));
    if (e.typed) retype(box, e.typed);
    driver.type(box, "\r");
    vb::DoEvents();
    EXPECT_FALSE(
        forms::testkit::saveScreenshot(w, std::string("typed-profile-") + e.name + ".png").empty());
    driver.click(w.Command2(0));  // Save
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    EXPECT_EQ(lineWords(prf, 1), wordsOf(e.layer1)) << readFile(prf);
    EXPECT_EQ(lineWords(prf, 2), wordsOf(e.layer2)) << readFile(prf);
    if (e.typed) return;
    const EngineRun after = runEngineFor("aus01.res", "ausf0101.dat");
    ASSERT_EQ(after.status, 0) << after.console;
    EXPECT_EQ(after.report, before.report);
    EXPECT_EQ(after.spectrum, before.spectrum);
}

const ProfileRowEdit kProfileRowEdits[] = {
    {"gold_row_enter", 1, false, nullptr, "10.123456 1 1.23456e-6", "123456.789 0 1"},
    {"silicon_row_enter", 2, false, nullptr, "10.123456 1 1.23456e-6", "123456.789 0 1"},
    {"gold_row_typed", 1, false, "20.123456 1 2.5e-7", "20.123456 1 2.5e-7", "123456.789 0 1"},
    {"silicon_row_typed", 2, false, "123456.789 0.25 1", "10.123456 1 1.23456e-6",
     "123456.789 0.25 1"},
    {"silicon_thickness_typed", 2, true, "234567.891", "10.123456 1 1.23456e-6", "234567.891 0 1"},
};

INSTANTIATE_TEST_SUITE_P(Profile, TypedProfileRow, ::testing::ValuesIn(kProfileRowEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
