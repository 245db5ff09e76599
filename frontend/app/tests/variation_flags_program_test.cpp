// The variation flags after a layer is added to the profile the run reads, on the multilayer
// example our engine has run (its own flag file qvrprf.ord, marked auto, with three rows): the
// top layer added in the profile editor or in the layer editor, then Setup > QVRPRF.ORD and its
// flag editor. The flag file the engine reads holds a row for each layer of that profile, the
// editor shows what the file holds, and the engine, run after the editor's save, simulates the
// layers as entered and keeps (or derives again) the flags that were shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class VariationFlags;

struct Case {
    const char* name;
    // The engine's own flag file taken away before the program starts (a folder where the
    // engine has never written one).
    bool noFlagFile;
    // Adds a top layer of the given thickness to qvr.prf through an editor of the program.
    void (*addTopLayer)(VariationFlags&);
    // The thickness of the new layer 1 and the layer below it, as the editor leaves them.
    float top, second;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The rows of 0/1 flags of a flag file (its first line, the count, left out).
std::vector<std::vector<int>> flagRows(const std::string& text) {
    std::vector<std::vector<int>> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<int> row;
        for (std::string w; words >> w;) row.push_back(w == "0" ? 0 : 1);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

class VariationFlags : public ProgramTest, public ::testing::WithParamInterface<Case> {
  public:
    VariationFlags() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(platform::resolveCase((fs::path(data) / name).string()), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    forms::testkit::Driver& drv() { return driver; }
    bool choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        if (!entry || !entry->choose()) return false;
        vb::DoEvents();
        return true;
    }
    // The first number of the first line of a file.
    int count(const std::string& name) const {
        std::istringstream in(read(name));
        int n = -1;
        in >> n;
        return n;
    }
};

// The profile editor of the run set-up: layer 1 chosen, "AddLayer", the thickness typed into
// the change box, "Save and  Exit".
void profileEditor(VariationFlags& t) {
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    qvrsetup& setup = forms::the<qvrsetup>();
    t.drv().click(setup.Command5);
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    PRFroughness& p = forms::the<PRFroughness>();
    t.drv().select(p.List1, 0);
    t.drv().click(p.Command6(0));
    ASSERT_EQ(p.List1.ListCount(), 4);
    t.drv().select(p.List1, 0);
    t.drv().type(p.Text1(0), "50\r");
    EXPECT_EQ(p.List1.List(0).substr(0, 5), "1 50 ") << p.List1.List(0);
    t.drv().click(p.Command2(2));
    vb::DoEvents();
    t.drv().click(setup.Command2);
    vb::DoEvents();
}

// Setup > QVR.ORD, "Layer editor": layer 1 shown in the details window, "split layer", Save.
void layerEditor(VariationFlags& t) {
    ASSERT_TRUE(t.choose("mnuORD"));
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    t.drv().click(forms::the<QVRordEditor>().Command4);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Edit_layer>());
    Edit_layer& e = forms::the<Edit_layer>();
    t.drv().doubleClick(e.Label1(0));
    Layer_Details& d = forms::the<Layer_Details>();
    t.drv().click(d.Command1);
    ASSERT_EQ(Mod::EditLayerCount, 4);
    t.drv().click(e.Command3);
    vb::DoEvents();
    forms::Unload<Edit_layer>();
    if (forms::isLoaded<QVRordEditor>()) forms::Unload<QVRordEditor>();
}

TEST_P(VariationFlags, TheFlagFileAndItsEditorFollowTheProfileTheRunReads) {
    const Case& c = GetParam();
    copyExampleRun("rbs-multilayer");
    ASSERT_EQ(count("qvrprf.ord"), 3) << "the engine's own flag file";
    if (c.noFlagFile) fs::remove(platform::resolveCase((fs::path(data) / "qvrprf.ord").string()));
    start();
    openBatch("mlay.spc");
    const std::size_t from = user.shown.size();

    ASSERT_NO_FATAL_FAILURE(c.addTopLayer(*this));
    ASSERT_EQ(count("qvr.prf"), 4) << read("qvr.prf");

    // Setup > QVRPRF.ORD: the flag file the engine reads has a row for each layer of qvr.prf,
    // and the window lists it.
    ASSERT_TRUE(choose("mnuQVRPRF_ORD"));
    ASSERT_TRUE(forms::isLoaded<setupQVRprfOrd>());
    setupQVRprfOrd& s = forms::the<setupQVRprfOrd>();
    const std::string flags = read("qvrprf.ord");
    ASSERT_EQ(count("qvrprf.ord"), 4) << flags;
    const std::vector<std::vector<int>> rows = flagRows(flags);
    ASSERT_EQ(rows.size(), 4u) << flags;
    // Nothing of the run's profile makes the engine derive its flags otherwise than from it:
    // the thickness of every layer varies, and the amounts of the old top layer (Au, Ag).
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 7u) << flags;
        EXPECT_EQ(row[0], 1) << flags;
    }
    EXPECT_EQ(rows[1], (std::vector<int>{1, 1, 1, 0, 0, 0, 0})) << flags;
    std::istringstream lines(flags);
    int shown = 0;
    for (std::string line; std::getline(lines, line); ++shown) {
        ASSERT_LT(shown, s.List1.ListCount()) << flags;
        EXPECT_EQ(s.List1.List(shown), line);
    }
    EXPECT_EQ(s.List1.ListCount(), shown);
    // The sample's own copy is the same file.
    EXPECT_EQ(read("mlaPRF01.ORD"), flags);

    // "Open QVRPRF.ORD editor": every cell shows the flag of its row and column in the file.
    driver.click(s.Command3);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<VariationMatrix>());
    VariationMatrix& m = forms::the<VariationMatrix>();
    for (int layer = 0; layer < 4; ++layer)
        for (int column = 0; column < 7; ++column) {
            const forms::CommandButton& cell = m.Command1(10 * layer + column);
            ASSERT_TRUE(cell.Visible()) << layer << " " << column;
            EXPECT_EQ(cell.Caption(), rows[static_cast<std::size_t>(layer)][static_cast<std::size_t>(column)] ? "T" : "F")
                << "layer " << layer + 1 << ", column " << column << "\n" << flags;
        }
    EXPECT_FALSE(m.Command1(40).Visible()) << "four layers";
    EXPECT_FALSE(forms::testkit::saveScreenshot(m, std::string("variation-flags-") + c.name + ".png").empty());
    // "Save and Exit" with no edit writes what was shown.
    driver.click(m.Command12(2));
    vb::DoEvents();
    EXPECT_EQ(flagRows(read("qvrprf.ord")), rows) << read("qvrprf.ord");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // Our engine on the folder: its report gives the four layers as entered; the flag file it
    // leaves (its own when it derives them, the shown one when it takes them) holds the flags
    // that were shown.
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << read("../engine-output.txt");
    const std::string report = read("mla01.res");
    const std::string head = "Simulation of a spectrum from QVR.PRF with  4 layers:";
    const std::size_t at = report.find(head);
    ASSERT_NE(at, std::string::npos) << report;
    std::istringstream table(report.substr(at));
    std::vector<float> thickness(5, -1);
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        int layer = 0;
        float t = 0;
        if (words >> layer >> t && layer >= 1 && layer <= 4 && thickness[static_cast<std::size_t>(layer)] < 0)
            thickness[static_cast<std::size_t>(layer)] = t;
    }
    EXPECT_FLOAT_EQ(thickness[1], c.top) << report;
    EXPECT_FLOAT_EQ(thickness[2], c.second) << report;
    EXPECT_FLOAT_EQ(thickness[3], 1500) << report;
    EXPECT_FLOAT_EQ(thickness[4], 20000) << report;
    EXPECT_EQ(flagRows(read("qvrprf.ord")), rows) << read("qvrprf.ord");
    // Setup > QVRPRF.ORD once more lists the flag file as the engine left it (when it derives
    // the flags it writes its own spelling, qvrprf.ord, beside a QVRPRF.ORD it read).
    const fs::path own = fs::path(data) / "qvrprf.ord";
    std::ifstream engineFile(fs::exists(own) ? own.string() : platform::resolveCase(own.string()),
                             std::ios::binary);
    ASSERT_TRUE(engineFile.good());
    std::vector<std::string> engineLines;
    for (std::string line; std::getline(engineFile, line);) engineLines.push_back(line);
    ASSERT_TRUE(choose("mnuQVRPRF_ORD"));
    ASSERT_TRUE(forms::isLoaded<setupQVRprfOrd>());
    setupQVRprfOrd& again = forms::the<setupQVRprfOrd>();
    ASSERT_EQ(again.List1.ListCount(), static_cast<int>(engineLines.size()));
    for (std::size_t i = 0; i < engineLines.size(); ++i)
        EXPECT_EQ(again.List1.List(static_cast<int>(i)), engineLines[i]);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, VariationFlags,
    ::testing::Values(Case{"profile_editor", false, profileEditor, 50, 200},
                      Case{"profile_editor_without_flag_file", true, profileEditor, 50, 200},
                      Case{"layer_editor", false, layerEditor, 100, 100},
                      Case{"layer_editor_without_flag_file", true, layerEditor, 100, 100}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
