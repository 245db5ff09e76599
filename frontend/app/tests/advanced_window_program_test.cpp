// The advanced geometry window ("More" in the geometry editor) as a user drives it on a
// shipped example: what its boxes show when Done or Save is pressed is what the saved file
// makes our engine run, the DEPTH file typed into its dialog is the file checked and run, the
// pile-up choices under the older syntaxes say that the engine does not run them, the yield
// boxes answer a right click, and the pile-up boxes carry their tool tips from the start.
// Each saved file is run by our engine and compared with a run of the same example whose
// geometry was written by hand with the lines the edit means.

#include <gtest/gtest.h>

#include <QWidget>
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

std::string firstDifference(const std::string& a, const std::string& b) {
    const auto la = linesOf(a), lb = linesOf(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<none>";
        const std::string y = i < lb.size() ? lb[i] : "<none>";
        if (x != y) return "line " + std::to_string(i + 2) + ":\n  expected: " + x + "\n  saved:    " + y;
    }
    return "";
}

// The rbs-multilayer example: its geometry's head is nine lines, then "zbl90" and "bohr 1".
const char* const kFolder = "rbs-multilayer";
const char* const kBatch = "mlay.spc";
const char* const kGeometry = "mlay170.geo";
const char* const kReport = "mla01.res";
const char* const kSpectrum = "mlaf0101.dat";

class AdvancedWindow : public talvo_program::ProgramTest {
  protected:
    using Run = EngineRun;

    fs::path geo() const { return fs::path(data) / kGeometry; }

    // The example's geometry with its keyword lines replaced (head kept) by `keywords`.
    void writeKeywords(const std::string& keywords) {
        const auto lines = linesOf(readFile(geo()));
        std::string text;
        for (std::size_t i = 0; i < lines.size() && i < 9; ++i) text += lines[i] + "\n";
        std::ofstream(geo(), std::ios::binary) << text << keywords;
    }

    Run runEngine() { return runEngineFor(kReport, kSpectrum); }

    // The engine's run of a geometry whose keyword lines are these, written by hand.
    Run runWith(const std::string& keywords) {
        writeKeywords(keywords);
        return runEngine();
    }

    // The program started on the example, the batch opened, the geometry editor and "More".
    Geometry2Form& openAdvanced() {
        start();
        openBatch(kBatch);
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_NE(edit, nullptr);
        if (edit) edit->choose();
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        Geometry1Form& g = forms::the<Geometry1Form>();
        EXPECT_EQ(g.Command1.Caption(), "More");
        driver.click(g.Command1);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
        return forms::the<Geometry2Form>();
    }

    // "Done", then the editor's Save (Ctrl+S).
    void doneAndSave(Geometry2Form& a) {
        driver.click(a.Command1);
        vb::DoEvents();
        EXPECT_FALSE(forms::isLoaded<Geometry2Form>());
        forms::Menu* save = forms::the<Geometry1Form>().findMenu("mnuSaveFile");
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->choose());
        vb::DoEvents();
    }

    // The saved file's run is the run of the hand-written lines: report and spectrum.
    void expectRunsAs(const Run& expected, const std::string& what) {
        const std::string saved = readFile(geo());
        const Run after = runEngine();
        ASSERT_EQ(after.status, 0) << after.console << "\nsaved:\n" << saved;
        EXPECT_TRUE(expected.report == after.report)
            << what << "\n" << firstDifference(expected.report, after.report) << "\nsaved:\n" << saved;
        EXPECT_TRUE(expected.spectrum == after.spectrum)
            << what << "\n" << firstDifference(expected.spectrum, after.spectrum) << "\nsaved:\n"
            << saved;
    }
};

// ---- every number box shown is the value saved, whichever key left it ----

constexpr int kTab = 0x01000001, kBackspace = 0x01000003, kDelete = 0x01000007,
              kHome = 0x01000010, kEnd = 0x01000011, kLeft = 0x01000012,
              kRight = 0x01000014;

// One step of a user's edit: a key (with its text) or a text typed.
struct Step {
    int key = 0;
    std::string text;
};
Step press(int key) {
    switch (key) {
        case kBackspace: return {key, "\b"};
        case kDelete: return {key, "\x7f"};
        case kTab: return {key, "\t"};
        default: return {key, ""};
    }
}
Step typed(const std::string& text) {
    return {0, text};
}

struct BoxEdit {
    const char* name;
    const char* keywords;  // the file's keyword lines
    const char* element;   // the element chosen in the selector first, if any
    forms::TextBox& (*box)(Geometry2Form&);
    int page;                 // the page of the topic frames it lies on (-1: none)
    std::vector<Step> steps;  // the edit, left by Tab
    const char* shown;        // what the box then shows
    const char* means;        // the keyword lines the edit means, as the engine reads them
};
void PrintTo(const BoxEdit& e, std::ostream* os) {
    *os << e.name;
}

class AdvancedWindowBoxes : public AdvancedWindow, public ::testing::WithParamInterface<BoxEdit> {};

TEST_P(AdvancedWindowBoxes, TheValueShownAtDoneIsTheValueSaved) {
    const BoxEdit& e = GetParam();
    copyExampleRun(kFolder);
    const Run expected = runWith(e.means);
    ASSERT_EQ(expected.status, 0) << expected.console;
    const Run unedited = runWith(e.keywords);
    ASSERT_EQ(unedited.status, 0) << unedited.console;
    // The edit changes what the engine runs.
    ASSERT_NE(expected.spectrum, unedited.spectrum);

    Geometry2Form& a = openAdvanced();
    if (e.element) {
        int at = -1;
        for (int i = 0; i < a.Combo1.ListCount(); ++i)
            if (a.Combo1.List(i) == e.element) at = i;
        ASSERT_GT(at, 0);
        driver.select(a.Combo1, at);
    }
    forms::TextBox& box = e.box(a);
    ASSERT_TRUE(box.Visible());
    ASSERT_TRUE(box.Enabled());
    // The page the box lies on is shown, then the box takes the keys.
    if (e.page >= 0) a.Topics.setTab(e.page);
    driver.click(box);
    for (const Step& s : e.steps) {
        if (s.key != 0)
            driver.key(box, s.key, 0, s.text);
        else
            driver.type(box, s.text);
    }
    driver.key(box, kTab, 0, "\t");
    vb::DoEvents();
    EXPECT_EQ(box.Text(), e.shown);
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("advanced-box-") + e.name + ".png").empty());
    doneAndSave(a);
    expectRunsAs(expected, e.name);
}

forms::TextBox& factorBox(Geometry2Form& a) {
    return a.Text7;
}
forms::TextBox& peakingBox(Geometry2Form& a) {
    return a.Text15;
}
forms::TextBox& beamFoilBox(Geometry2Form& a) {
    return a.Text20;
}
forms::TextBox& deadLayerBox(Geometry2Form& a) {
    return a.Text19;
}
forms::TextBox& incidentFactorBox(Geometry2Form& a) {
    return a.Text2;
}

const BoxEdit kBoxEdits[] = {
    // The straggling factor, taken by its box on Return only.
    {"straggling_factor", "zbl90\nbohr 1\n", nullptr, factorBox, 0,
     {press(kEnd), press(kBackspace), typed("1.2")}, "1.2", "zbl90\nbohr 1.2\n"},
    // Boxes that take an accepted key: a key their filter refuses (Delete) made the edit.
    {"wg_peaking_factor", "zbl90\nbohr 1\npile wg 1e-6 0 1.9 1.2\n", nullptr, peakingBox, 1,
     {press(kHome), press(kDelete)}, ".9", "zbl90\nbohr 1\npile wg 1e-6 0 0.9 1.2\n"},
    {"beam_foil_thickness", "zbl90\nbohr 1\nbeamfoil 100\nC 1\n", nullptr, beamFoilBox, 3,
     {press(kEnd), press(kLeft), press(kLeft), press(kDelete)}, "10",
     "zbl90\nbohr 1\nbeamfoil 10\nC 1\n"},
    {"dead_layer_thickness", "zbl90\nbohr 1\ndead 500\nSi 1\n", nullptr, deadLayerBox, 3,
     {press(kEnd), press(kLeft), press(kLeft), press(kDelete)}, "50",
     "zbl90\nbohr 1\ndead 50\nSi 1\n"},
    {"stopping_factor", "zbl90\nbohr 1\n4He Au 1.05\n", "Au", incidentFactorBox, -1,
     {press(kHome), press(kRight), press(kRight), press(kDelete)}, "1.5",
     "zbl90\nbohr 1\n4He Au 1.5\n"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, AdvancedWindowBoxes, ::testing::ValuesIn(kBoxEdits),
                         [](const ::testing::TestParamInfo<BoxEdit>& info) {
                             return std::string(info.param.name);
                         });

// ---- the DEPTH program's file is the file typed into its dialog ----

// A DEPTH correction file as the engine reads it: six lines it skips, then entries of four
// numbers (the third the energy, the second the value, the fourth a width).
const char* const kDepthFile =
    "DEPTH results\n\n\n\n\n\n"
    "1 10 1600 14\n2 11 1700 15\n3 12 1800 16\n4 13 1900 17\n5 14 2000 18\n";

struct DepthChoice {
    const char* name;
    const char* typed;  // the name typed into the parameter-file dialog
    bool exists;        // whether the data folder holds it
    bool allElements = false;  // chosen with the selector on the row of all elements
};
void PrintTo(const DepthChoice& c, std::ostream* os) {
    *os << c.name;
}
class AdvancedWindowDepth : public AdvancedWindow, public ::testing::WithParamInterface<DepthChoice> {};

TEST_P(AdvancedWindowDepth, TheTypedNameIsTheNameCheckedAndRun) {
    const DepthChoice& c = GetParam();
    copyExampleRun(kFolder);
    if (c.exists) std::ofstream(fs::path(data) / c.typed, std::ios::binary) << kDepthFile;
    const Run expected = runWith(std::string("zbl90\nbohr 1\ndept au ") + c.typed + " 1 0\n");
    writeKeywords("zbl90\nbohr 1\n");
    user.keepWarnings = true;
    Geometry2Form& a = openAdvanced();
    int au = -1;
    for (int i = 0; i < a.Combo1.ListCount(); ++i)
        if (a.Combo1.List(i) == "Au") au = i;
    ASSERT_GT(au, 0);
    if (!c.allElements) driver.select(a.Combo1, au);
    int depth = -1;
    for (int i = 0; i < a.Combo9.ListCount(); ++i)
        if (a.Combo9.List(i) == "depth") depth = i;
    ASSERT_GE(depth, 0);
    const std::size_t from = user.shown.size();
    user.files.push_back(vb::FileDialogAnswer{(fs::path(data) / c.typed).string(), 1});
    a.Topics.setTab(0);
    driver.select(a.Combo9, depth);
    vb::DoEvents();
    EXPECT_EQ(a.Text11.Text(), c.typed);
    EXPECT_EQ(a.Combo9.Text(), "depth");
    // Every check names the typed file, once for each element that takes it (the engine
    // opens it for each); none looks for a file with no name.
    std::size_t named = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i) {
        if (user.shown[i].kind != "box") continue;
        EXPECT_EQ(user.shown[i].text.find("File  does not exist"), std::string::npos) << boxesSince(from);
        EXPECT_EQ(user.shown[i].text.find(std::string("/cannot be found")), std::string::npos)
            << boxesSince(from);
        named += user.shown[i].text.find(c.typed) != std::string::npos;
    }
    if (c.exists) {
        EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    } else {
        // The look-up's own note and the DEPTH check's, for Au or for each of the six
        // elements.
        const std::size_t elements = c.allElements ? 6 : 1;
        EXPECT_EQ(named, 2 * elements) << boxesSince(from);
        EXPECT_EQ(boxCount(from), 2 * elements) << boxesSince(from);
    }
    doneAndSave(a);
    const std::string saved = readFile(geo());
    EXPECT_NE(saved.find(std::string("DEPTH Au ") + c.typed), std::string::npos) << saved;
    if (c.allElements) {
        // Every element of the sample takes the file.
        for (const char* e : {"Ag", "Ti", "O", "N", "Si"})
            EXPECT_NE(saved.find(std::string("DEPTH ") + e + " " + c.typed), std::string::npos)
                << e << "\n" << saved;
    }
    if (c.exists) {
        ASSERT_EQ(expected.status, 0) << expected.console;
        expectRunsAs(expected, c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AdvancedWindowDepth,
                         ::testing::Values(DepthChoice{"present", "au.dep", true},
                                           DepthChoice{"missing", "nofile.dep", false},
                                           // One missing file for every element is told once.
                                           DepthChoice{"missing_for_all", "nofile.dep", false, true}),
                         [](const ::testing::TestParamInfo<DepthChoice>& info) {
                             return std::string(info.param.name);
                         });

// ---- pile-up under the older syntaxes ----

// A model chosen under the QVR7 or QVR8 syntax is written as a line the engine runs as no
// pile-up: the window says so; switched on to the newest syntax, the choice is what runs.
TEST_F(AdvancedWindow, APileUpModelTheEngineDoesNotRunUnderAnOlderSyntaxIsToldSo) {
    copyExampleRun(kFolder);
    const Run expected = runWith("zbl90\nbohr 1\npile qh 1e-6 5e-7\n");
    ASSERT_EQ(expected.status, 0) << expected.console;
    EXPECT_EQ(expected.report.find("no pileup correction"), std::string::npos);
    writeKeywords("zbl90\nbohr 1\n");
    Geometry2Form& a = openAdvanced();
    a.Topics.setTab(1);
    ASSERT_EQ(boxCount(), 0u) << boxesSince();
    struct Click {
        int box;
        const char* caption;  // the frame's caption after it
        const char* told;     // the syntax the window names, or nothing
    };
    const Click clicks[] = {
        {10, "Pile-up:  QVR7 and below", nullptr},  // no model yet: nothing to tell
        {0, "Pile-up:  QVR7 and below", "QVR7"},
        {10, "Pile-up:  QVR8a,b", "QVR8a,b"},
        {10, "Pile-up:  QVR9", nullptr},
    };
    for (const Click& k : clicks) {
        const std::size_t from = user.shown.size();
        driver.click(a.Check6(k.box));
        vb::DoEvents();
        EXPECT_EQ(a.Frame3.Caption(), k.caption) << "after box " << k.box;
        if (k.told) {
            ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
            EXPECT_NE(user.shown.back().text.find(std::string("Under the ") + k.told + " syntax"),
                      std::string::npos)
                << boxesSince(from);
            EXPECT_EQ(user.shown.back().title, "Geometry2.Check6");
        } else {
            for (std::size_t i = from; i < user.shown.size(); ++i)
                EXPECT_EQ(user.shown[i].text.find("Under the "), std::string::npos) << boxesSince(from);
        }
    }
    EXPECT_EQ(a.Check6(0).Value(), 1);
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, "advanced-pileup-qvr9.png").empty());
    // Tw 1 microsecond; the PUR time stays 0.5.
    driver.click(a.Text13);
    driver.type(a.Text13, "1");
    ASSERT_EQ(a.Text6.Text(), ".5");
    doneAndSave(a);
    expectRunsAs(expected, "pile qh");
}

// ---- a "nores" line with element words ----

struct NoresChoice {
    const char* name;
    const char* entry;  // the entry chosen after the window showed the file's line
    const char* means;  // the keyword lines that choice means
};
void PrintTo(const NoresChoice& c, std::ostream* os) {
    *os << c.name;
}
class AdvancedWindowNores : public AdvancedWindow, public ::testing::WithParamInterface<NoresChoice> {};

TEST_P(AdvancedWindowNores, TheWindowShowsTheFilesLineAndAChoiceReplacesIt) {
    const NoresChoice& c = GetParam();
    copyExampleRun(kFolder);
    const std::string keywords = "zbl90\nbohr 1\nnores au\n";
    const Run expected = runWith(c.means);
    ASSERT_EQ(expected.status, 0) << expected.console;
    writeKeywords(keywords);
    Geometry2Form& a = openAdvanced();
    a.Topics.setTab(0);
    ASSERT_TRUE(a.Combo8(0).Visible());
    EXPECT_EQ(a.Combo8(0).Text(), "nores au");
    EXPECT_EQ(a.Label6(0).Caption(), "EBS sharp res off");
    EXPECT_EQ(Mod::AdvGeomEnergySpread, 0);
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("advanced-nores-") + c.name + ".png").empty());
    if (c.entry) {
        int at = -1;
        for (int i = 0; i < a.Combo8(0).ListCount(); ++i)
            if (a.Combo8(0).List(i) == c.entry) at = i;
        ASSERT_GE(at, 0);
        driver.select(a.Combo8(0), at);
        EXPECT_EQ(a.Combo8(0).Text(), c.entry);
    }
    doneAndSave(a);
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
    expectRunsAs(expected, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, AdvancedWindowNores,
    ::testing::Values(NoresChoice{"kept", nullptr, "zbl90\nbohr 1\nnores au\n"},
                      NoresChoice{"default", "default", "zbl90\nbohr 1\n"},
                      NoresChoice{"nores_all", "nores", "zbl90\nbohr 1\nnores\n"},
                      NoresChoice{"allres_all", "allres all", "zbl90\nbohr 1\nallres\n"}),
    [](const ::testing::TestParamInfo<NoresChoice>& info) { return std::string(info.param.name); });

// ---- a right click on a checked yield box ----

struct RightClick {
    const char* name;
    const char* keywords;
    const char* element;
    int box;                        // the checked box clicked
    std::vector<std::string> texts;  // the number boxes shown after it, in order
};
void PrintTo(const RightClick& r, std::ostream* os) {
    *os << r.name;
}
class AdvancedWindowYield : public AdvancedWindow, public ::testing::WithParamInterface<RightClick> {};

TEST_P(AdvancedWindowYield, ARightClickOnTheOneCheckedBoxShowsItsNumbersInBold) {
    const RightClick& r = GetParam();
    copyExampleRun(kFolder);
    const Run before = runWith(r.keywords);
    ASSERT_EQ(before.status, 0) << before.console;
    Geometry2Form& a = openAdvanced();
    int at = -1;
    for (int i = 0; i < a.Combo1.ListCount(); ++i)
        if (a.Combo1.List(i) == r.element) at = i;
    ASSERT_GT(at, 0);
    driver.select(a.Combo1, at);
    ASSERT_EQ(a.Check3(r.box).Value(), 1);
    ASSERT_EQ(a.Check3(1 - r.box).Value(), 0);
    driver.rightClick(a.Check3(r.box));
    vb::DoEvents();
    EXPECT_EQ(a.Check3(r.box).Value(), 1);
    EXPECT_TRUE(a.Check3(r.box).Font().Bold);
    EXPECT_FALSE(a.Check3(1 - r.box).Font().Bold);
    for (std::size_t i = 0; i < 5; ++i) {
        const bool shown = i < r.texts.size();
        EXPECT_EQ(a.Text1(static_cast<int>(i)).Visible(), shown) << "box " << i;
        if (shown) {
            EXPECT_EQ(a.Text1(static_cast<int>(i)).Text(), r.texts[i]) << "box " << i;
        }
    }
    const int form = r.box == 1 ? 2 : 0;
    EXPECT_TRUE(a.Option1(form).Value());
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("advanced-yield-") + r.name + ".png").empty());
    // The numbers are stored back as they were: the engine runs as before.
    doneAndSave(a);
    expectRunsAs(before, r.name);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AdvancedWindowYield,
    ::testing::Values(RightClick{"ms_only", "zbl90\nbohr 1\nAu\n300 0.95 0.0001 0 0\n", "Au", 0,
                                 {"300", "0.95", "0.0001", "0", "0"}},
                      RightClick{"thin_film_only", "zbl90\nbohr 1\nSi 0.5 100 200\n", "Si", 1,
                                 {"0.5", "100", "200"}}),
    [](const ::testing::TestParamInfo<RightClick>& info) { return std::string(info.param.name); });

// ---- the pile-up boxes' tool tips from the start ----

struct PileTips {
    const char* name;
    const char* keywords;
    const char* filterCaption;
    const char* filterTip;
    const char* gammaTip;  // Check6(7)
    bool filterShown;      // the filter box and the R label are in view
};
void PrintTo(const PileTips& t, std::ostream* os) {
    *os << t.name;
}
class AdvancedWindowTips : public AdvancedWindow, public ::testing::WithParamInterface<PileTips> {};

TEST_P(AdvancedWindowTips, TheFilterBoxCarriesItsTipAtLoad) {
    const PileTips& t = GetParam();
    copyExampleRun(kFolder);
    writeKeywords(t.keywords);
    Geometry2Form& a = openAdvanced();
    a.Topics.setTab(1);
    EXPECT_EQ(a.Check6(9).Caption(), t.filterCaption);
    EXPECT_EQ(a.Check6(9).ToolTipText(), t.filterTip);
    EXPECT_EQ(a.Check6(7).ToolTipText(), t.gammaTip);
    EXPECT_EQ(a.Check6(9).Visible(), t.filterShown);
    EXPECT_EQ(a.Label22.Visible(), t.filterShown);
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, std::string("advanced-tips-") + t.name + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdvancedWindowTips,
    ::testing::Values(
        PileTips{"no_pileup", "zbl90\nbohr 1\n", "MG filter:  CR-2RC",
                 "Filter of shaping amplifier given by CR-2RC circuit",
                 "Only the Amsel algorithm uses this parameter. QVR9 Manual section 11.5.2", false},
        PileTips{"mg_cr_rc", "zbl90\nbohr 1\npile mg 1e-6 5e-7 1 500 10 2\n", "MG filter:  CR-RC",
                 "Filter of shaping amplifier given by CR-RC circuit",
                 "Base line resoration flag, checked (default) is on", true},
        PileTips{"mg_cr_2rc", "zbl90\nbohr 1\npile mg 1e-6 5e-7 2 500 10 2\n", "MG filter:  CR-2RC",
                 "Filter of shaping amplifier given by CR-2RC circuit",
                 "Base line resoration flag, checked (default) is on", true}),
    [](const ::testing::TestParamInfo<PileTips>& info) { return std::string(info.param.name); });

// ---- the straggle corrections the file gives ----

// "f_as" makes both corrections together: the load locks the two boxes ticked and hides the
// path-length factor, as ticking "both of above" does; a save with no edit runs as before.
TEST_F(AdvancedWindow, BothStraggleCorrectionsShowTheirBoxesLocked) {
    copyExampleRun(kFolder);
    const Run before = runWith("zbl90\nbohr 1\nf_as 1.2\n");
    ASSERT_EQ(before.status, 0) << before.console;
    Geometry2Form& a = openAdvanced();
    EXPECT_EQ(a.Check16.Value(), 1);
    for (forms::CheckBox* box : {&a.Check14, &a.Check15}) {
        EXPECT_EQ(box->Value(), 1) << box->Caption();
        EXPECT_FALSE(box->Enabled()) << box->Caption();
    }
    EXPECT_FALSE(a.Text18.Visible());
    EXPECT_EQ(a.Text17.Text(), "1.2");
    doneAndSave(a);
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
    expectRunsAs(before, "f_as 1.2");
}

// A DEPTH file name typed into the parameter-file box, after one was chosen, is the file the
// Return checks and the elements' file saved.
TEST_F(AdvancedWindow, ADepthFileTypedIntoTheBoxIsTheFileCheckedAndRun) {
    copyExampleRun(kFolder);
    std::ofstream(fs::path(data) / "au.dep", std::ios::binary) << kDepthFile;
    std::ofstream(fs::path(data) / "au2.dep", std::ios::binary) << kDepthFile;
    const Run expected = runWith("zbl90\nbohr 1\ndept au au2.dep 1 0\n");
    ASSERT_EQ(expected.status, 0) << expected.console;
    writeKeywords("zbl90\nbohr 1\n");
    user.keepWarnings = true;
    Geometry2Form& a = openAdvanced();
    int au = -1, depth = -1;
    for (int i = 0; i < a.Combo1.ListCount(); ++i)
        if (a.Combo1.List(i) == "Au") au = i;
    for (int i = 0; i < a.Combo9.ListCount(); ++i)
        if (a.Combo9.List(i) == "depth") depth = i;
    ASSERT_GT(au, 0);
    ASSERT_GE(depth, 0);
    driver.select(a.Combo1, au);
    user.files.push_back(vb::FileDialogAnswer{(fs::path(data) / "au.dep").string(), 1});
    a.Topics.setTab(0);
    driver.select(a.Combo9, depth);
    vb::DoEvents();
    ASSERT_EQ(a.Text11.Text(), "au.dep");
    // The box retyped "au2.dep", then Return: that file is checked, and it is present.
    driver.click(a.Text11);
    driver.key(a.Text11, kEnd);
    for (int i = 0; i < 4; ++i) driver.key(a.Text11, kBackspace, 0, "\b");
    driver.type(a.Text11, "2.dep");
    const std::size_t from = user.shown.size();
    driver.key(a.Text11, 0x01000004, 0, "\r");
    vb::DoEvents();
    EXPECT_EQ(a.Text11.Text(), "au2.dep");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    doneAndSave(a);
    const std::string saved = readFile(geo());
    EXPECT_NE(saved.find("DEPTH Au au2.dep"), std::string::npos) << saved;
    expectRunsAs(expected, "typed DEPTH file");
}

}  // namespace
