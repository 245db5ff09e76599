// The save and open dialogs driven as a user would in a data directory of the test's own: the
// names OK hands over and the writers it starts, what Cancel leaves, the geometry dialog
// driven unseen, and the technical file copied onto qvr.tcn and shown in the set-up windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"

namespace {

// The geometry editor's hidden box under the editor's name, counting the writes it starts.
struct GeometryEditorStandIn : forms::Form {
    forms::CheckBox Check2{*this, "Check2"};
    std::vector<std::string> written;
    std::vector<std::string>* order = nullptr;
    GeometryEditorStandIn() : Form("Geometry1", true) {
        Check2.Click = [this] {
            written.push_back(Mod::dlg_FileName);
            if (order) order->push_back("write " + Mod::dlg_FileName);
        };
    }
};

std::string linesText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

class SaveDialogWindows : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
    }
    void ok(SaveDialog& d, const std::string& name) {
        d.Text1.setText(name);
        driver.click(d.Command1);
    }
    void writeTechnical(const std::string& name, float ak, std::int16_t mode) {
        Mod::RunSettings r = Mod::TCNdummy;
        r.ak = ak;
        r.Flagoldb = mode;
        write(name, linesText(Mod::TechnicalFileLines(r)));
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
};

TEST_F(SaveDialogWindows, BatchDialogHandsOverTheNameAndTheWriterWritesIt) {
    for (const char* f : {"run1.dat", "geo1.geo", "sam1.str", "old.spc"}) write(f, "x\n");
    Mod::Samples.assign(2, Mod::SampleRec{});
    Mod::SpectrumRec s;
    s.DataFile = "run1.dat";
    s.Charge = 10;
    s.GeoFile = "geo1";
    Mod::Samples[1].Spectra = {s};
    Mod::Samples[1].NumSpectra = 1;
    Mod::Samples[1].StructFile = "sam1";
    Mod::NumSamples = 1;
    Mod::CurSample = 1;

    ToolWindows::ShowSaveBatch();
    DLG_Save_batch& d = forms::the<DLG_Save_batch>();
    EXPECT_EQ(d.Caption(), "Batch File:");
    EXPECT_EQ(d.Label2.Caption(), "Name");
    EXPECT_EQ(d.Text1.Text(), "") << "the name box starts empty";
    EXPECT_EQ(d.File1.ListCount(), 1) << "the batch files of the current directory";
    shot(d, "tools_dlg_save_batch.png");
    driver.select(d.File1, 0);
    EXPECT_EQ(d.Text1.Text(), "old.spc");
    d.Text1.setText("run");
    driver.type(d.Text1, "\r");  // Enter is OK
    EXPECT_FALSE(forms::isLoaded<DLG_Save_batch>());
    EXPECT_EQ(Mod::dlg_FileName, "run.spc");
    ASSERT_TRUE(exists("run.spc")) << "the batch writer ran";
    EXPECT_EQ(read("run.spc").rfind("run1.dat", 0), 0u);
    EXPECT_EQ(Mod::BatchName, "run");

    // A name holding another extension gets ".spc" too, which the writer refuses.
    Mod::GeometrySyntax = [] { return std::int16_t{2}; };
    ToolWindows::ShowSaveBatch();
    driver.boxes.answerBox(vb::vbOK, "run.spx.spc is not a batch file");
    ok(forms::the<DLG_Save_batch>(), "run.spx");
    EXPECT_EQ(Mod::dlg_FileName, "run.spx.spc");
    EXPECT_FALSE(exists("run.spx.spc"));
}

TEST_F(SaveDialogWindows, CancelLeavesItsOwnNameInEachDialog) {
    Mod::dlg_FileName = "before";
    ToolWindows::ShowSaveTCN();
    driver.click(forms::the<DLG_Save_TCN>().Command2);
    EXPECT_EQ(Mod::dlg_FileName, "qvr.tcn");
    Mod::dlg_FileName = "before";
    ToolWindows::ShowOpenTCN();
    driver.click(forms::the<DLG_Open_TCN>().Command2);
    EXPECT_EQ(Mod::dlg_FileName, "before");
    ToolWindows::ShowSaveBatch();
    driver.click(forms::the<DLG_Save_batch>().Command2);
    EXPECT_EQ(Mod::dlg_FileName, "");
    Mod::dlg_FileName = "before";
    ToolWindows::ShowSaveGeom();
    driver.type(forms::the<DLG_Save_Geom>().Text1, "\x1b");  // Esc is Cancel
    EXPECT_FALSE(forms::isLoaded<DLG_Save_Geom>());
    EXPECT_EQ(Mod::dlg_FileName, "");
    Mod::dlg_FileName = "before";
    ToolWindows::ShowSaveStruc();
    ASSERT_TRUE(forms::isLoaded<DLG_Save_Struc>());
    driver.click(forms::the<DLG_Save_Struc>().Command2);
    EXPECT_EQ(Mod::dlg_FileName, "");
    // None has a close box.
    ToolWindows::ShowSaveTCN();
    driver.closeBox(forms::the<DLG_Save_TCN>());
    EXPECT_TRUE(forms::isLoaded<DLG_Save_TCN>());
}

TEST_F(SaveDialogWindows, TechnicalFileUnderAnEmptyNameIsTheWorkingFile) {
    ToolWindows::ShowSaveTCN();
    DLG_Save_TCN& d = forms::the<DLG_Save_TCN>();
    EXPECT_EQ(d.Caption(), "Technical File:");
    ok(d, "");
    EXPECT_EQ(Mod::dlg_FileName, ".tcn");
    EXPECT_TRUE(exists("qvr.tcn")) << "the writer fills in its own name part";
    EXPECT_EQ(read("qvr.tcn"), linesText(Mod::TechnicalFileLines(Mod::Techen)));
    ToolWindows::ShowSaveTCN();
    ok(forms::the<DLG_Save_TCN>(), "Mine");
    EXPECT_EQ(read("Mine.tcn"), linesText(Mod::TechnicalFileLines(Mod::Techen)));
}

TEST_F(SaveDialogWindows, GeometryDialogShowsTheFileAndIsDrivenUnseen) {
    write("det1.geo", "geometry\n");
    write("other.geo", "geometry\n");
    write("notes.txt", "x\n");
    Mod::Geometry.FileName = "DET1.geo";
    Mod::StoreGeomPattern = "*.geo";
    GeometryEditorStandIn& editor = forms::the<GeometryEditorStandIn>();
    ToolWindows::ShowSaveGeom();
    DLG_Save_Geom& d = forms::the<DLG_Save_Geom>();
    EXPECT_EQ(d.Caption(), "Geometry File:");
    EXPECT_EQ(d.Text1.Text(), "det1.geo") << "the current geometry's file, found without case";
    EXPECT_EQ(d.Text2.Text(), "*.geo");
    EXPECT_EQ(d.File1.ListCount(), 2);
    EXPECT_EQ(d.Text1.ToolTipText(), "Editable box: any filename can be entered here");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::DLG_Save_Geom).Open);
    shot(d, "tools_dlg_save_geom.png");
    d.Text2.setText("*.*");
    EXPECT_EQ(Mod::StoreGeomPattern, "*.*");
    EXPECT_EQ(d.File1.ListCount(), 4) << "with the start-up's mcmc.nbi";
    d.setLeft(720);
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Save_Geom>());
    EXPECT_EQ(editor.written, std::vector<std::string>{"det1.geo"});
    EXPECT_EQ(Mod::WindowRect(Mod::Win::DLG_Save_Geom).Left, 720);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::DLG_Save_Geom).Open);

    // The new-geometry procedure: the advanced window's Done first, then the writer.
    std::vector<std::string> order;
    editor.order = &order;
    bool advancedOpen = true;
    auto& c = GeometryWindows::companions();
    c.geometry2Open = [&] { return advancedOpen; };
    c.geometry2Done = [&] {
        order.push_back("done");
        advancedOpen = false;
    };
    ToolWindows::SaveGeometryUnseen("made");
    EXPECT_EQ(order, (std::vector<std::string>{"done", "write made.geo"}));
    EXPECT_FALSE(forms::isLoaded<DLG_Save_Geom>());
    ToolWindows::SaveGeometryUnseen("plain.GEO");
    EXPECT_EQ(order.back(), "write plain.GEO") << "Done runs only while the window is open";
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(SaveDialogWindows, StructureDialogAsksForANameAndWritesNullStr) {
    write("sam1.str", "100\n1\nSi\n0 25000\n0 1\n");
    Mod::Samples.assign(2, Mod::SampleRec{});
    Mod::Samples[1].StructFile = "SAM1";
    Mod::CurSample = 1;
    Mod::NumSamples = 1;
    ToolWindows::ShowSaveStruc();
    DLG_Save_Struc& d = forms::the<DLG_Save_Struc>();
    EXPECT_EQ(d.Caption(), "Save Structure File:");
    EXPECT_EQ(d.Text1.Text(), "sam1.str");
    EXPECT_EQ(Mod::dlg_FileName, "sam1.str") << "the preselected name is handed over at once";
    EXPECT_EQ(d.Text2.Text(), "*.str");
    for (const char* none : {"", ".str"}) {
        d.Text1.setText(none);
        driver.boxes.answerBox(vb::vbNo, "No file selected, continuing defaults to NULL.STR");
        driver.click(d.Command1);
        EXPECT_TRUE(forms::isLoaded<DLG_Save_Struc>()) << "No keeps the dialog";
        EXPECT_EQ(driver.boxes.boxes.back().title, "SaveStructure warning");
        EXPECT_EQ(driver.boxes.boxes.back().style, vb::vbYesNo);
    }
    EXPECT_FALSE(exists("null.str"));
    driver.boxes.answerBox(vb::vbYes, "No file selected");
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Save_Struc>());
    EXPECT_EQ(Mod::dlg_FileName, "null.str");
    EXPECT_TRUE(exists("null.str")) << "the structure writer ran on the default name";
}

TEST_F(SaveDialogWindows, OpenTechnicalFileCopiesReadsAndShowsTheSpeed) {
    Mod::WarningsAutoOn = false;
    Mod::Techen.Flagoldb = 1;
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    Mod::BatchName = "b";
    write("b.spc", "batch\n");
    writeTechnical("qvr.tcn", 0.28f, 1);
    writeTechnical("fast.tcn", 0.23f, 1);
    writeTechnical("odd.tcn", 0.25f, 1);
    writeTechnical("local.tcn", 0.23f, 2);
    driver.boxes.answerBox(vb::vbOK, "qvr.bat does not exist");
    RunWindows::ShowQVRsetup();
    RunWindows::ShowTechnical();
    qvrsetup& setup = forms::the<qvrsetup>();
    Technical& tech = forms::the<Technical>();
    ASSERT_TRUE(tech.Command6.Enabled()) << "COPY file>>QVR.TCN opens the dialog";
    driver.click(tech.Command6);
    ASSERT_TRUE(forms::isLoaded<DLG_Open_TCN>());
    DLG_Open_TCN& d = forms::the<DLG_Open_TCN>();
    EXPECT_EQ(d.Caption(), "Open Technical File:");
    EXPECT_EQ(d.Command1.ToolTipText(), "Exit if the selected *.tcn file is valid");
    shot(d, "tools_dlg_open_tcn.png");

    driver.boxes.answerBox(vb::vbOK, "Please select a file");
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_Open_TCN>());
    EXPECT_EQ(Mod::dlg_FileName, "");

    const std::string working = read("qvr.tcn");
    for (const char* refused : {"qvr.tcn", "gone.tcn"}) {
        driver.boxes.answerBox(vb::vbOK, refused);
        ok(d, refused);
        EXPECT_TRUE(forms::isLoaded<DLG_Open_TCN>()) << refused;
        EXPECT_EQ(read("qvr.tcn"), working) << "qvr.tcn unchanged byte for byte";
    }

    const struct {
        const char* file;
        int option;
    } cases[] = {{"fast.tcn", 2}, {"odd.tcn", 6}, {"local.tcn", 7}};
    const auto presetBefore = Mod::TCNpreset;
    for (const auto& c : cases) {
        if (!forms::isLoaded<DLG_Open_TCN>()) ToolWindows::ShowOpenTCN();
        DLG_Open_TCN& dlg = forms::the<DLG_Open_TCN>();
        ok(dlg, c.file);
        EXPECT_FALSE(forms::isLoaded<DLG_Open_TCN>()) << c.file;
        EXPECT_EQ(read("qvr.tcn"), read(c.file)) << "copied onto the working file";
        EXPECT_TRUE(setup.Option1(c.option).Value()) << c.file;
        EXPECT_EQ(Mod::TCNpreset, presetBefore) << "the option is shown, its preset not applied";
    }
    EXPECT_FLOAT_EQ(Mod::TCNdummy.ak, 0.23f);
    EXPECT_EQ(Mod::TCNdummy.Flagoldb, 2);
    // "SaveAs" and the File menu's entries open the other two dialogs.
    ASSERT_TRUE(forms::isLoaded<Technical>());
    driver.click(tech.Command4);
    EXPECT_TRUE(forms::isLoaded<DLG_Save_TCN>());
    forms::Unload<DLG_Save_TCN>();
    EXPECT_TRUE(tech.findMenu("mnuFile")->find("mnuSaveAs")->choose());
    EXPECT_TRUE(forms::isLoaded<DLG_Save_TCN>());
    EXPECT_TRUE(tech.findMenu("mnuFile")->find("mnuOpen")->choose());
    EXPECT_TRUE(forms::isLoaded<DLG_Open_TCN>());
}

TEST_F(SaveDialogWindows, OpenTechnicalFileMouseButtons) {
    write("a.tcn", "x\n");
    write("b.tcn", "y\n");
    ToolWindows::ShowOpenTCN();
    DLG_Open_TCN& d = forms::the<DLG_Open_TCN>();
    d.File1.setListIndex(1);
    EXPECT_EQ(d.Text1.Text(), "") << "a plain change of the selection leaves the name box";
    driver.select(d.File1, 0);
    EXPECT_EQ(d.Text1.Text(), "a.tcn");
    d.Text1.setText("");
    driver.click(d.File1, 2);
    EXPECT_EQ(d.Text1.Text(), "") << "the right button does not take the name";
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_NE(viewer.shown[0].find("a.tcn"), std::string::npos);
}

}  // namespace
