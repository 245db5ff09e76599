// The run, technical and seed settings, the sample selection and the editors' side windows
// over a change of batch (the toolbar's Open Batch of another example's batch). A window that
// holds an edit asks about it once; Yes writes it into its own file in the folder of the batch
// it was opened on, No drops it, and the new batch's folder stays as it was. The settings the
// program then runs, saves and exits with are the new folder's own, or the values a folder
// without the file gets.

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004, kTab = 0x01000001, kBackspace = 0x01000003;

const std::string kMlay = "rbs-multilayer/mlay.spc", kNias = "ni-au-on-si/nias.spc",
                  kAusi = "rbs-au-si/ausi.spc", kDemo = "rbs-demo/demo.spc";

std::string folderOf(const std::string& batch) {
    return batch.substr(0, batch.find('/'));
}

// The numbers of a text, in order.
std::vector<double> numbersOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> v;
    for (std::string word; in >> word;) {
        std::istringstream w(word);
        double x = 0;
        if (w >> x) v.push_back(x);
    }
    return v;
}

// The lines of a text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class SettingsChange : public talvo_program::ProgramTest {
  protected:
    SettingsChange() { user.keepWarnings = true; }

  public:
    using ProgramTest::boxesSince;
    using ProgramTest::driver;
    using ProgramTest::press;
    using ProgramTest::click;
    void menu(const std::string& entry) { chooseEntry(forms::the<QVRcontrol>(), entry); }
    // The box cleared from its end and the text typed into it, key by key.
    void retype(forms::TextBox& box, const std::string& text) {
        if (box.widget()->isEnabled()) box.widget()->setFocus(Qt::MouseFocusReason);
        driver.click(box);
        box.setSelStart(static_cast<int>(box.Text().size()));
        const std::size_t old = box.Text().size();
        for (std::size_t i = 0; i < old; ++i) driver.key(box, kBackspace, 0, "\b");
        driver.type(box, text);
        vb::DoEvents();
    }
    void setupWindow() { press("QVRsetup"); }
    void technicalWindow() {
        setupWindow();
        ASSERT_TRUE(forms::isLoaded<qvrsetup>());
        click(forms::the<qvrsetup>().ShowTechSet);
        ASSERT_TRUE(forms::isLoaded<Technical>()) << boxesSince();
    }
    std::string file(const std::string& name) const { return readFile(fs::path(data) / name); }
    bool has(const std::string& name) const { return fs::exists(fs::path(data) / name); }

    // Set by a row's edit: what its own file holds after Yes.
    std::function<void(const std::string&)> expectSaved;
};

// ---------------------------------------------------------------- windows with an edit

struct EditRow {
    const char* name;
    const char* a;  // the batch the window is opened and edited on
    const char* b;  // the batch opened next
    const char* own;  // the window's file, under the data folder
    const char* window;  // the window's form name
    // Opens the window on the first batch and makes the edit, through its controls; it sets
    // expectSaved for the own file's text after Yes.
    std::function<void(SettingsChange&)> edit;
    // The scratch files the window keeps in its folder while it is open and removes as it
    // closes.
    std::vector<std::string> scratch = {};
    // After Yes and our engine's run of the own folder: what the run wrote, against the
    // files the example's run had written there (the snapshot before the change).
    std::function<void(SettingsChange&, const std::map<std::string, std::string>&)> ran = nullptr;
    // The files of the own folder that the window's save writes after its own file (the
    // profiles that follow a structure): checked against the snapshot before the change, then
    // taken out of the comparison of everything else.
    std::function<void(const std::map<std::string, std::string>&, std::map<std::string, std::string>&)>
        follows = nullptr;
};

// A profile's layer rows (its first line's count of rows after it), as numbers.
std::vector<std::vector<double>> layerRows(const std::string& text) {
    const std::vector<std::string> lines = linesOf(text);
    std::vector<std::vector<double>> rows;
    if (lines.empty()) return rows;
    const std::vector<double> head = numbersOf(lines[0]);
    const std::size_t n = head.empty() ? 0 : static_cast<std::size_t>(head[0]);
    for (std::size_t i = 1; i <= n && i < lines.size(); ++i) rows.push_back(numbersOf(lines[i]));
    return rows;
}

// Technical Setup: "allow gain to vary by (factor)" ticked and .05 typed, as after a user's
// tick and keys.
void technicalGain(SettingsChange& t) {
    ASSERT_NO_FATAL_FAILURE(t.technicalWindow());
    Technical& w = forms::the<Technical>();
    ASSERT_EQ(w.Check1(0).Value(), 0) << "nias's qvr.tcn holds the gain fixed";
    t.click(w.Check1(0));
    ASSERT_EQ(w.Check1(0).Value(), 1);
    t.retype(w.Text1(0), ".05");
    ASSERT_TRUE(w.HasUnsavedEdits());
    t.expectSaved = [](const std::string& text) {
        const std::vector<std::string> lines = linesOf(text);
        ASSERT_GE(lines.size(), 22u) << text;
        EXPECT_EQ(numbersOf(lines[1]), (std::vector<double>{1, 0.05})) << text;
    };
}

// Run QVR > Random number seed: Custom, Seed1 11111.
void customSeed(SettingsChange& t) {
    ASSERT_NO_FATAL_FAILURE(t.menu("mnuSeed"));
    ASSERT_TRUE(forms::isLoaded<RanNumSeed>());
    RanNumSeed& w = forms::the<RanNumSeed>();
    t.click(w.Option1(2));
    ASSERT_TRUE(w.Text1(0).Enabled());
    t.retype(w.Text1(0), "11111");
    ASSERT_EQ(w.Text1(0).Text(), "11111");
    t.expectSaved = [](const std::string& text) { EXPECT_EQ(text, "11111,67890\n"); };
}

// Display qvr.ord, the selection of Sample 1 turned over ("Invert Selection": mlay's one
// sample, which a folder without qvr.ord runs, is then not run).
void sampleOneTurnedOver(SettingsChange& t) {
    ASSERT_NO_FATAL_FAILURE(t.press("ord"));
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>()) << t.boxesSince();
    QVRordEditor& w = forms::the<QVRordEditor>();
    ASSERT_EQ(w.List1.ListCount(), 1);
    const bool was = w.List1.Selected(0);
    t.click(w.Command3(0));
    ASSERT_NE(w.List1.Selected(0), was);
    const std::string lines = w.List1.Selected(0) ? "1\n" : "0\n";
    t.expectSaved = [lines](const std::string& text) { EXPECT_EQ(text, lines); };
}

// More+ of the geometry editor: FWHM Variation 0 -> 3, left with Tab.
void morePlusFwhmVariation(SettingsChange& t) {
    ASSERT_NO_FATAL_FAILURE(t.menu("mnuCreateGeom"));
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << t.boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    ASSERT_EQ(g.Command7.Caption(), "More+");
    t.click(g.Command7);
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>()) << t.boxesSince();
    Geometry3Form& w = forms::the<Geometry3Form>();
    t.driver.activate(w);
    forms::TextBox& box = w.Text2(4);
    ASSERT_EQ(vb::Val(box.Text()), 0.0) << box.Text();
    t.retype(box, "3");
    t.driver.key(box, kTab, 0, "\t");
    vb::DoEvents();
    ASSERT_EQ(w.work.FWHMVarA, 3.0f) << "the box left with Tab holds its value";
    const std::vector<std::string> was = linesOf(t.file("rbs-multilayer/mlay170.geo"));
    t.expectSaved = [was](const std::string& text) {
        // The FWHM line (line 5) gets the variations after the FWHM of 15 keV, the FWHM's own
        // variation of 3 among them; every other line stays as it was.
        std::vector<std::string> lines = linesOf(text);
        ASSERT_EQ(lines.size(), was.size()) << text;
        ASSERT_EQ(numbersOf(was[4]), (std::vector<double>{15})) << text;
        const std::vector<double> fwhm = numbersOf(lines[4]);
        ASSERT_GE(fwhm.size(), 2u) << text;
        EXPECT_EQ(fwhm[0], 15) << text;
        EXPECT_EQ(std::count(fwhm.begin() + 1, fwhm.end(), 3.0), 1) << text;
        EXPECT_EQ(std::count(fwhm.begin() + 1, fwhm.end(), 0.0), static_cast<long>(fwhm.size()) - 2) << text;
        lines[4] = was[4];
        EXPECT_EQ(lines, was);
    };
}

// The words of a text's line (0-based), empty past its end.
std::vector<std::string> wordsOfLine(const std::string& text, std::size_t line) {
    const std::vector<std::string> lines = linesOf(text);
    std::vector<std::string> words;
    if (line >= lines.size()) return words;
    std::istringstream in(lines[line]);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The fit column (the third) of an engine spectrum's channel lines.
std::vector<double> fitColumn(const std::string& spectrum) {
    std::vector<double> fit;
    for (const std::string& line : linesOf(spectrum)) {
        const std::vector<double> v = numbersOf(line);
        if (v.size() == 3) fit.push_back(v[2]);
    }
    return fit;
}

// The structure editor (Setup > Edit Structure) on rbs-multilayer's mlay.str: "Maximum
// (1e15atm/cm2)" 100000 -> 90000, left with Tab (the caption then says the change is
// unsaved) or still in the box.
void structureMaximum(SettingsChange& t, bool leftWithTab) {
    ASSERT_NO_FATAL_FAILURE(t.menu("mnuEditStructure"));
    ASSERT_TRUE(forms::isLoaded<Structure4>()) << t.boxesSince();
    Structure4& w = forms::the<Structure4>();
    t.driver.activate(w);
    forms::TextBox& maximum = w.Text1(5);
    ASSERT_TRUE(maximum.Visible());
    ASSERT_EQ(vb::Val(maximum.Text()), 100000.0);
    t.retype(maximum, "90000");
    if (leftWithTab) {
        t.driver.key(maximum, kTab, 0, "\t");
        vb::DoEvents();
        ASSERT_NE(w.Caption().find("(Unsaved)"), std::string::npos) << w.Caption();
    }
    ASSERT_TRUE(w.HasUnsavedEdits());
    const std::vector<std::string> was = linesOf(t.file("rbs-multilayer/mlay.str"));
    t.expectSaved = [was](const std::string& text) {
        // The thickness line holds the new maximum; the LE lines hold the words they held, in
        // the writer's spacing.
        const std::vector<std::string> lines = linesOf(text);
        ASSERT_EQ(lines.size(), was.size()) << text;
        EXPECT_EQ(numbersOf(lines[0]), (std::vector<double>{1, 90000})) << text;
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(wordsOfLine(text, i), wordsOfLine(was[i], 0)) << "line " << i + 1;
    };
}

// The charge dialog (a double click on rbs-multilayer's charge 10), 22 typed, OK not pressed.
void typedCharge(SettingsChange& t) {
    QVRcontrol& main = forms::the<QVRcontrol>();
    ASSERT_EQ(main.List5.ListCount(), 1);
    ASSERT_EQ(vb::Val(main.List5.List(0)), 10.0);
    t.driver.select(main.List5, 0);
    t.driver.doubleClick(main.List5);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<DLG_Charge>()) << t.boxesSince();
    DLG_Charge& w = forms::the<DLG_Charge>();
    ASSERT_EQ(vb::Val(w.Text1.Text()), 10.0);
    t.retype(w.Text1, "22");
    ASSERT_TRUE(w.HasUnsavedEdits());
    t.expectSaved = [](const std::string& text) {
        const std::vector<std::string> words = wordsOfLine(text, 0);
        ASSERT_EQ(words.size(), 4u) << text;
        EXPECT_EQ(words[0], "mlay.dat");
        EXPECT_EQ(vb::Val(words[1]), 22.0) << text;
        EXPECT_EQ(words[2], "mlay170");
        EXPECT_EQ(words[3], "mlay");
        EXPECT_EQ(linesOf(text).size(), 1u) << text;
    };
}

// The profiles written again with the structure: the layers of each hold what they held, with
// the column of an LE dropped (-1: none dropped).
auto profilesFollow(std::vector<std::string> files, int dropped) {
    return [files, dropped](const std::map<std::string, std::string>& before,
                            std::map<std::string, std::string>& after) {
        for (const std::string& f : files) {
            ASSERT_TRUE(before.count(f) && after.count(f)) << f;
            auto layers = layerRows(before.at(f));
            EXPECT_FALSE(layers.empty()) << f;
            if (dropped >= 0)
                for (auto& row : layers) {
                    ASSERT_GT(row.size(), static_cast<std::size_t>(dropped)) << f;
                    row.erase(row.begin() + dropped);
                }
            EXPECT_EQ(layerRows(after[f]), layers) << f << ":\n" << after[f];
            after[f] = before.at(f);
        }
    };
}

// The element selection (Spectra > Add/Replace Structure) on rbs-multilayer: nitrogen, the
// fifth of its six elements, unticked and not saved.
void nitrogenUnticked(SettingsChange& t) {
    ASSERT_NO_FATAL_FAILURE(t.menu("mnuReplStruc"));
    ASSERT_TRUE(forms::isLoaded<Structure1>()) << t.boxesSince();
    Structure1& w = forms::the<Structure1>();
    ASSERT_EQ(w.Check1(6).Caption(), "N");
    ASSERT_EQ(w.Check1(6).Value(), forms::vbChecked);
    t.click(w.Check1(6));
    ASSERT_EQ(w.Check1(6).Value(), forms::vbUnchecked);
    ASSERT_NE(w.Caption().find("Unsaved"), std::string::npos) << w.Caption();
    const std::vector<std::string> was = linesOf(t.file("rbs-multilayer/mlay.str"));
    t.expectSaved = [was](const std::string& text) {
        // Five LEs: the six without the lines of N (the fifth LE's three lines).
        std::vector<std::string> kept;
        for (std::size_t i = 2; i < was.size(); ++i)
            if (i < 2 + 3 * 4 || i >= 2 + 3 * 5) kept.push_back(was[i]);
        const std::vector<std::string> lines = linesOf(text);
        ASSERT_EQ(lines.size(), 2 + kept.size()) << text;
        EXPECT_EQ(numbersOf(lines[0]), numbersOf(was[0])) << text;
        EXPECT_EQ(numbersOf(lines[1]), (std::vector<double>{5})) << text;
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(wordsOfLine(text, i + 2), wordsOfLine(kept[i], 0)) << "line " << i + 3;
    };
}

void maximumRead(SettingsChange& t, const std::map<std::string, std::string>&) {
    const std::vector<std::string> fitted = linesOf(t.file("rbs-multilayer/mlas01.str"));
    ASSERT_FALSE(fitted.empty());
    EXPECT_EQ(numbersOf(fitted[0]), (std::vector<double>{1, 90000}));
}

const EditRow kEditRows[] = {
    {"TechnicalWindow", kNias.c_str(), kMlay.c_str(), "ni-au-on-si/qvr.tcn", "Technical",
     technicalGain},
    {"SeedWindow", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/ISEED", "RanNumSeed", customSeed},
    {"QvrOrdEditor", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/qvr.ord", "QVRordEditor",
     sampleOneTurnedOver},
    {"MorePlus", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/mlay170.geo", "Geometry3",
     morePlusFwhmVariation},
    // The engine takes the saved structure: the fitted structure it writes repeats the new
    // maximum.
    // (Its Save writes the batch's profile and the sample's own again, as the structure's
    // columns go with it.)
    {"StructureEditor", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/mlay.str", "Structure4",
     [](SettingsChange& t) { structureMaximum(t, true); },
     {"rbs-multilayer/temporaryQVR.PRF", "rbs-multilayer/keepQVR.PRF"}, maximumRead,
     profilesFollow({"rbs-multilayer/qvr.prf", "rbs-multilayer/mla01.prf"}, -1)},
    {"StructureEditorValueNotLeft", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/mlay.str",
     "Structure4", [](SettingsChange& t) { structureMaximum(t, false); },
     {"rbs-multilayer/temporaryQVR.PRF", "rbs-multilayer/keepQVR.PRF"}, maximumRead,
     profilesFollow({"rbs-multilayer/qvr.prf", "rbs-multilayer/mla01.prf"}, -1)},
    // Without nitrogen the profiles lose its column (the sixth number of a layer row, after
    // the thickness and four elements) and keep every other amount; the engine reads them
    // (its own "auto" flag file stays as it was).
    {"ElementSelection", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/mlay.str", "Structure1",
     nitrogenUnticked, {}, nullptr,
     profilesFollow({"rbs-multilayer/qvr.prf", "rbs-multilayer/mla01.prf"}, 5)},
    // The simulation at the charge saved: the report says 22 uC, and every channel of the
    // simulated spectrum is 2.2 times the example's run at 10 uC.
    {"ChargeDialog", kMlay.c_str(), kDemo.c_str(), "rbs-multilayer/mlay.spc", "DLG_Charge",
     typedCharge, {},
     [](SettingsChange& t, const std::map<std::string, std::string>& before) {
         const std::string report = t.file("rbs-multilayer/mla01.res");
         EXPECT_NE(report.find("Charge = 0.22000E+02 puC"), std::string::npos) << report.substr(0, 1200);
         const std::vector<double> was = fitColumn(before.at("rbs-multilayer/mlaf0101.dat"));
         const std::vector<double> now = fitColumn(t.file("rbs-multilayer/mlaf0101.dat"));
         ASSERT_EQ(was.size(), 1024u);
         ASSERT_EQ(now.size(), was.size());
         for (std::size_t c = 0; c < was.size(); ++c)
             EXPECT_NEAR(now[c], 2.2 * was[c], 1e-4 * 2.2 * was[c] + 1e-4) << "channel " << c + 1;
     }},
};

class WindowWithAnEdit : public SettingsChange,
                         public ::testing::WithParamInterface<std::tuple<EditRow, int>> {};

TEST_P(WindowWithAnEdit, AsksOnceAndSavesOnlyIntoItsOwnFileOnYes) {
    const auto& [row, answer] = GetParam();
    const std::vector<std::string> folders{folderOf(row.a), folderOf(row.b)};
    copyExamples(folders);
    start();
    openBatch(row.a);
    ASSERT_EQ(Mod::BatchName, fs::path(row.a).stem().string());
    ASSERT_NO_FATAL_FAILURE(row.edit(*this));
    ASSERT_NE(forms::Forms::find(row.window), nullptr) << row.window;
    auto before = snapshot(folders);
    for (const std::string& f : row.scratch) {
        EXPECT_TRUE(before.count(f)) << f;
        before.erase(f);
    }

    user.boxAnswers.push_back(answer);
    const std::size_t from = user.shown.size();
    openBatch(row.b);
    ASSERT_EQ(Mod::BatchName, fs::path(row.b).stem().string());
    forms::Form* left = forms::Forms::find(row.window);
    EXPECT_EQ(left, nullptr) << row.window << " still open: \"" << (left ? left->Caption() : "") << "\"";
    // One question, naming the window's file.
    std::size_t asked = 0;
    const std::string ownName = fs::path(row.own).filename().string();
    for (std::size_t i = from; i < user.shown.size(); ++i)
        if (user.shown[i].kind == "box" && user.shown[i].text.find("unsaved") != std::string::npos) {
            ++asked;
            EXPECT_NE(user.shown[i].text.find(ownName), std::string::npos) << user.shown[i].text;
        }
    EXPECT_EQ(asked, 1u) << boxesSince(from);

    auto after = snapshot(folders);
    if (answer == vb::vbYes) {
        ASSERT_TRUE(after.count(row.own)) << row.own << " was not written\n" << boxesSince(from);
        EXPECT_NE(before.count(row.own) ? before.at(row.own) : std::string(), after[row.own]);
        ASSERT_TRUE(expectSaved);
        expectSaved(after[row.own]);
        if (before.count(row.own))
            after[row.own] = before.at(row.own);
        else
            after.erase(row.own);
        if (row.follows) row.follows(before, after);
        // Our engine reads the saved file: a run of the folder's own command ends well.
        const std::string own = folderOf(row.own);
        if (fs::exists(fs::path(data) / own / "args.txt")) {
            const std::string all = data;
            data = (fs::path(all) / own).string();
            // Sample 1's report and first spectrum, named from the batch's first three letters.
            const std::string b = fs::path(row.a).stem().string().substr(0, 3);
            const EngineRun run = runEngineFor(b + "01.res", b + "f0101.dat");
            data = all;
            EXPECT_EQ(run.status, 0) << run.console;
            EXPECT_FALSE(run.report.empty()) << run.console;
            if (row.ran) row.ran(*this, before);
        }
    }
    // Nothing else changed: the new batch's folder as it was, byte for byte.
    EXPECT_EQ(differences(before, after), "") << boxesSince(from);
}

void PrintTo(const EditRow& row, std::ostream* os) {
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowWithAnEdit,
                         ::testing::Combine(::testing::ValuesIn(kEditRows),
                                            ::testing::Values(vb::vbYes, vb::vbNo)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == vb::vbYes ? "_Yes" : "_No");
                         });

// The simple simulator (Run QVR > Simulate Sample), the first layer's thickness 200 -> 250
// entered with Return, Accept not pressed, and left open over the change: the value entered is
// in the profile it simulates from, in its own folder, and the new batch's folder is as it was.
TEST_F(SettingsChange, TheSimpleSimulatorsEnteredThicknessStaysInItsOwnProfile) {
    copyExamples({"rbs-multilayer", "rbs-demo"});
    start();
    openBatch(kMlay);
    ASSERT_NO_FATAL_FAILURE(menu("mnuSimulate"));
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince();
    SimpleSim& w = forms::the<SimpleSim>();
    driver.activate(w);
    forms::TextBox& thickness = w.Text1(0);
    ASSERT_EQ(thickness.Text(), "200");
    retype(thickness, "250");
    driver.key(thickness, kReturn, 0, "\r");
    vb::DoEvents();
    const auto demo = snapshot({"rbs-demo"});
    openBatch(kDemo);
    ASSERT_EQ(Mod::BatchName, "demo");
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    const std::vector<double> v = numbersOf(file("rbs-multilayer/qvr.prf"));
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[1], 250) << file("rbs-multilayer/qvr.prf");
    EXPECT_EQ(differences(demo, snapshot({"rbs-demo"})), "") << boxesSince();
}

// The charge dialog, a charge typed: the change asks about it, and on No the dialog closes
// (the charge would go into the record of a batch no longer open) and the new batch's
// charges are its own.
TEST_F(SettingsChange, TheChargeDialogClosesAtTheChange) {
    copyExamples({"rbs-multilayer", "rbs-demo"});
    start();
    openBatch(kMlay);
    ASSERT_NO_FATAL_FAILURE(menu("mnuChangeCharge"));
    ASSERT_TRUE(forms::isLoaded<DLG_Charge>());
    retype(forms::the<DLG_Charge>().Text1, "33");
    const auto before = snapshot({"rbs-multilayer", "rbs-demo"});
    openBatch(kDemo);
    ASSERT_EQ(Mod::BatchName, "demo");
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>()) << "the dialog stays on mlay's sample";
    for (std::size_t s = 1; s < Mod::Samples.size(); ++s)
        for (const Mod::SpectrumRec& spectrum : Mod::Samples[s].Spectra)
            EXPECT_NE(spectrum.Charge, 33.0f);
    EXPECT_EQ(differences(before, snapshot({"rbs-multilayer", "rbs-demo"})), "") << boxesSince();
}

// The structure editor and the charge dialog opened and left without an edit: the change asks
// nothing, both close, and neither folder changes (the editor's scratch copies of the profile
// go with it).
TEST_F(SettingsChange, TheStructureEditorAndTheChargeDialogWithoutAnEditAskNothing) {
    const std::vector<std::string> folders{"rbs-multilayer", "rbs-demo"};
    copyExamples(folders);
    start();
    openBatch(kMlay);
    const auto before = snapshot(folders);
    ASSERT_NO_FATAL_FAILURE(menu("mnuEditStructure"));
    ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
    EXPECT_FALSE(forms::the<Structure4>().HasUnsavedEdits());
    QVRcontrol& main = forms::the<QVRcontrol>();
    driver.select(main.List5, 0);
    driver.doubleClick(main.List5);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<DLG_Charge>());
    EXPECT_FALSE(forms::the<DLG_Charge>().HasUnsavedEdits());

    const std::size_t from = user.shown.size();
    openBatch(kDemo);
    ASSERT_EQ(Mod::BatchName, "demo");
    EXPECT_EQ(boxesSince(from).find("unsaved"), std::string::npos) << boxesSince(from);
    EXPECT_FALSE(forms::isLoaded<Structure4>());
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>());
    EXPECT_EQ(differences(before, snapshot(folders)), "") << boxesSince(from);
}

// ---------------------------------------------------------------- the settings that follow

// Technical Setup after a change into a folder without qvr.tcn: the technical file's fallback
// values, not the old batch's, and "Save TCN" writes them; into a folder with one, its values.
TEST_F(SettingsChange, TheTechnicalWindowShowsTheNewFoldersValues) {
    copyExamples({"ni-au-on-si", "rbs-multilayer"});
    start();
    openBatch(kNias);
    ASSERT_NO_FATAL_FAILURE(technicalGain(*this));
    user.boxAnswers.push_back(vb::vbNo);
    openBatch(kMlay);
    ASSERT_EQ(Mod::BatchName, "mlay");
    ASSERT_FALSE(has("rbs-multilayer/qvr.tcn"));

    ASSERT_NO_FATAL_FAILURE(technicalWindow());
    Technical& w = forms::the<Technical>();
    EXPECT_EQ(w.Combo1.Text(), "SimAnn & Local Search") << "the fallback's mode 1";
    EXPECT_EQ(w.Check1(0).Value(), 1) << "the fallback lets the gain vary";
    EXPECT_EQ(w.Text1(0).Text(), ".02") << "not nias's edit";
    EXPECT_EQ(w.Text1(5).Text(), ".005");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "batch-change-technical-fallback.png").empty());
    click(w.Command1);  // Save TCN
    ASSERT_TRUE(has("rbs-multilayer/qvr.tcn"));
    const std::vector<std::string> lines = linesOf(file("rbs-multilayer/qvr.tcn"));
    ASSERT_GE(lines.size(), 22u);
    // The fallback of a folder without the file, line by line as the engine reads it: mode 1,
    // gain .02 and offset 10 free, quadratic factor fixed at .01, charge .1 free, the
    // annealing schedule of the Fast preset with xdmin 50.
    const std::vector<std::vector<double>> expected = {
        {1},     {1, 0.02}, {1, 10},   {0, 0.01}, {1, 0.1}, {0, 0.1}, {0.9},  {0.23, 0.52},
        {40, 100}, {75000}, {0.05, 0.005}, {1},    {0.1},    {1.25},   {50},   {50000}, {15}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(numbersOf(lines[i]), expected[i]) << "line " << i + 1 << ": " << lines[i];
    // nias's file is nias's.
    const std::vector<std::string> nias = linesOf(file("ni-au-on-si/qvr.tcn"));
    ASSERT_GE(nias.size(), 2u);
    EXPECT_EQ(numbersOf(nias[1]), (std::vector<double>{0, 0.05}));

    // Back into nias: its own file's values again.
    openBatch(kNias);
    ASSERT_EQ(Mod::BatchName, "nias");
    Mod::RunSettings read;
    Mod::AssignRunSettings(read, Mod::TCNdummy);
    ASSERT_TRUE(Mod::ReadTCN((fs::path(data) / "ni-au-on-si/qvr.tcn").string(), read));
    EXPECT_EQ(Mod::TechnicalFileLines(Mod::Techen), Mod::TechnicalFileLines(read));
}

// The fit run of nias set up and written, then rbs-au-si, whose qvr.bat holds the simulation
// it was set up for, opened and EXIT pressed: its qvr.bat stays its own.
TEST_F(SettingsChange, ExitAfterAChangeKeepsTheNewFoldersRun) {
    copyExamples({"ni-au-on-si", "rbs-au-si"});
    std::ofstream(fs::path(data) / "rbs-au-si" / "qvr.bat") << "qvr ausi 0 0 1 0 0 0 n 1 0\n";
    start();
    openBatch(kNias);
    useFitExampleRunSettings();
    ASSERT_NO_FATAL_FAILURE(setupWindow());
    forms::the<qvrsetup>().Command1_Click();
    ASSERT_TRUE(has("ni-au-on-si/qvr.bat"));
    ASSERT_NE(file("ni-au-on-si/qvr.bat").find(" 6 "), std::string::npos) << file("ni-au-on-si/qvr.bat");
    openBatch(kAusi);
    ASSERT_EQ(Mod::BatchName, "ausi");
    const auto before = snapshot({"ni-au-on-si", "rbs-au-si"});
    EXPECT_EQ(Mod::Techen.CMDspeed, "0") << "the run of rbs-au-si's qvr.bat";
    user.boxAnswers.push_back(vb::vbNo);  // "EXIT - Do you want to save Talvo.INI?"
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("EXIT"));
    vb::DoEvents();
    auto after = snapshot({"ni-au-on-si", "rbs-au-si"});
    // EXIT writes qvr.bat of the open batch's folder: the same run, in its own quoting.
    const std::string bat = "rbs-au-si/qvr.bat";
    ASSERT_TRUE(after.count(bat));
    const auto words = [](const std::string& text) {
        std::vector<std::string> argv = Mod::CommandOfBAT(linesOf(text));
        if (!argv.empty()) argv.erase(argv.begin());
        return argv;
    };
    EXPECT_EQ(words(after[bat]), (std::vector<std::string>{"ausi", "0", "0", "1", "0", "0", "0", "n", "1", "0"}))
        << after[bat];
    after[bat] = before.at(bat);
    EXPECT_EQ(differences(before, after), "") << boxesSince();
}

// Run QVR in rbs-multilayer, which has neither qvr.bat nor qvr.tcn, after the nias fit: the
// run is the simulation a folder without qvr.bat starts from, and the engine simulates.
TEST_F(SettingsChange, RunQvrAfterAChangeRunsTheNewFoldersSimulation) {
    copyExamples({"ni-au-on-si", "rbs-multilayer"});
    start();
    openBatch(kNias);
    useFitExampleRunSettings();
    ASSERT_NO_FATAL_FAILURE(setupWindow());
    forms::the<qvrsetup>().Command1_Click();
    openBatch(kMlay);
    ASSERT_EQ(Mod::BatchName, "mlay");
    ASSERT_FALSE(has("rbs-multilayer/qvr.bat"));
    ASSERT_FALSE(has("rbs-multilayer/qvr.tcn"));
    fs::remove(fs::path(data) / "rbs-multilayer" / "mla01.res");
    const std::size_t from = user.shown.size();
    press("RunQvr");
    ASSERT_TRUE(has("rbs-multilayer/qvr.bat")) << boxesSince(from);
    std::vector<std::string> argv = Mod::CommandOfBAT(linesOf(file("rbs-multilayer/qvr.bat")));
    ASSERT_GE(argv.size(), 3u) << file("rbs-multilayer/qvr.bat");
    EXPECT_EQ(argv[1], "mlay");
    EXPECT_EQ(argv[2], "0") << "a simulation, not nias's fit";
    EXPECT_TRUE(runUntil([] { return !engineRuns(); }, 120000));
    const std::string console = file("rbs-multilayer/QVRDOS.out");
    EXPECT_EQ(console.find("Problem with file QVR.TCN"), std::string::npos) << console;
    EXPECT_TRUE(has("rbs-multilayer/mla01.res")) << "the engine's report of the simulation\n" << console;
}

// A custom run set up in a folder without qvr.tcn: Run QVR says so in a box and starts no
// engine, which would stop at once on the missing file.
TEST_F(SettingsChange, RunQvrOfACustomRunWithoutTheTechnicalFileSaysSoFirst) {
    copyExamples({"ni-au-on-si", "rbs-multilayer"});
    start();
    openBatch(kNias);
    openBatch(kMlay);
    ASSERT_EQ(Mod::BatchName, "mlay");
    useFitExampleRunSettings();
    ASSERT_FALSE(has("rbs-multilayer/qvr.tcn"));
    const std::size_t from = user.shown.size();
    press("RunQvr");
    ASSERT_TRUE(has("rbs-multilayer/qvr.bat"));
    EXPECT_FALSE(engineRuns());
    bool told = false;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        told = told || (user.shown[i].kind == "box" && user.shown[i].text.find("qvr.tcn") != std::string::npos &&
                        user.shown[i].text.find("not found") != std::string::npos);
    EXPECT_TRUE(told) << boxesSince(from);
    runUntil([] { return false; }, 1500);
    EXPECT_EQ(file("rbs-multilayer/QVRDOS.out").find("Problem with file QVR.TCN"), std::string::npos);
}

}  // namespace
