// The editor's analysis-type list on the geometries our engine read and wrote: what each type
// shows, the data-format switch, the particle picker hand-over, the struck nucleus, the
// derivative frame with its default file and "Browse", and the PIXE calibration file.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"

namespace {

using namespace Mod;

class Geometry1AnalysisTest : public geometry_test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        DataFormatCode = {1, 28};
        write("PIXE.dcl", "detector calibration\n");
    }
    struct Pick {
        int index;
        std::string name;
    };
    // The program's particle picker, when the last step opened it: what it was opened on,
    // then closed by its close box.
    void notePicker() {
        if (!forms::isLoaded<PeriodicTableForm>()) return;
        picked.push_back({PickParticleIndex, PickParticleName});
        driver.closeBox(forms::the<PeriodicTableForm>());
    }
    std::vector<Pick> picked;
};

TEST_F(Geometry1AnalysisTest, EachTypeShowsItsParticlesAndLabels) {
    Geometry1Form& g = open("ausi170");
    ASSERT_TRUE(g.Combo5.Enabled());
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(g.Command6(i).Enabled()) << "the picker is there";
    const struct {
        int type;
        int buttons;    // Command6(0..) shown
        int lastLabel;  // Label5(0..) shown
        bool q;         // the Q value box
        const char* tip;
    } cases[] = {
        {1, 2, 2, false, "ERD (ERDA, FRS):"},
        {2, 5, 7, true, "NRA (nuclear reaction analysis):  see QVR9 Manual 5.4.3 "},
        {3, 5, 7, true, "NDP (neutron depth profiling):  see QVR9 Manual 5.4.6 "},
        {6, 2, 2, false, "SIMS or lateral microbeam PIXE :  see QVR9 Manual 5.4.6 "},
        {5, 3, 3, false, "PIGE or NRP"},
        {0, 1, 1, false, "RBS and EBS:  detected particle = incident ion "},
    };
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string incident = Geometry.IncidentIon, detected = Geometry.DetectedIon;
        driver.select(g.Combo5, c.type);
        EXPECT_EQ(Geometry.AnalysisType, c.type);
        EXPECT_EQ(g.Label22.Caption(), "Analysis type is " + g.Combo5.List(before) + ": (" +
                                           incident + "," + detected + ")");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Command6(i).Visible(), i < c.buttons) << i;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(g.Label5(i).Visible(), i <= c.lastLabel) << i;
        EXPECT_EQ(g.Text10.Visible(), c.q);
        EXPECT_EQ(g.Combo5.ToolTipText().rfind(c.tip, 0), 0u) << g.Combo5.ToolTipText();
        EXPECT_EQ(g.Label8.Caption(), c.type == 3 ? "NDP Xsection (mb)" : "Ion Energy (keV):");
        EXPECT_EQ(GeoUnsaved, "(Unsaved)");
        before = c.type;
    }
    // PIGE showed the struck-nucleus list of the structure; a choice names the nucleus.
    driver.select(g.Combo5, 5);
    EXPECT_EQ(g.Command6(1).Caption(), "G");
    EXPECT_EQ(g.Label5(2).Caption(), "Detected photon: ");
    ASSERT_TRUE(g.Combo2.Visible());
    ASSERT_EQ(g.Combo2.ListCount(), 3);
    ASSERT_TRUE(g.Combo2.Enabled());
    // Chosen as code chooses (the driver cannot open a list shown from within another list's
    // choice); the same click handler runs.
    g.Combo2.setListIndex(2);
    EXPECT_FALSE(g.Combo2.Visible());
    EXPECT_EQ(g.Command6(2).Caption(), "Si");
    EXPECT_EQ(Geometry.StruckIon, "Si");
    EXPECT_EQ(Geometry.IonZ(3), 14);
    EXPECT_FLOAT_EQ(Geometry.IonMass(3), ElementData[13].AMass);
    driver.click(g.Command6(2));
    EXPECT_TRUE(g.Combo2.Visible());
}

// The program's own picker: a button opens the periodic table on it, OK hands the reaction
// back into the buttons, the type list and the record; Cancel hands nothing back.
TEST_F(Geometry1AnalysisTest, TheParticleButtonsOpenThePeriodicTableAndTakeItsReaction) {
    Geometry1Form& g = open("ausi170");
    ASSERT_EQ(Geometry.AnalysisType, 0);
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(g.Command6(i).Enabled()) << i;

    driver.click(g.Command6(0));
    ASSERT_TRUE(forms::isLoaded<PeriodicTableForm>());
    PeriodicTableForm& t = forms::the<PeriodicTableForm>();
    EXPECT_EQ(t.Command6(0).Caption(), "4He");
    EXPECT_EQ(t.Caption(), "Incident nucleus: 4He;  RBS");
    driver.click(t.Check1(13));  // silicon: its most abundant isotope
    EXPECT_EQ(t.Command6(0).Caption(), "28Si");
    EXPECT_FALSE(forms::testkit::saveScreenshot(t, "periodic_table_from_geometry1.png").empty());
    driver.click(t.Command1);
    EXPECT_FALSE(forms::isLoaded<PeriodicTableForm>());

    EXPECT_EQ(g.Command6(0).Caption(), "28Si");
    EXPECT_EQ(Geometry.IncidentIon, "28Si");
    EXPECT_EQ(Geometry.IonZ(1), 14);
    EXPECT_EQ(Geometry.IonA(1), 28);
    EXPECT_NEAR(Geometry.IonMass(1), 27.977, 0.01);  // 28Si, 27.9769 u
    // A detected 4He that is no longer the incident ion makes it recoil detection.
    EXPECT_EQ(Geometry.AnalysisType, 1);
    EXPECT_EQ(g.Combo5.ListIndex(), 1);
    EXPECT_EQ(Geometry.DetectedIon, "4He");
    EXPECT_EQ(Geometry.IonZ(2), 2);
    EXPECT_NE(g.Caption().find("(Unsaved)"), std::string::npos);

    driver.click(g.Command6(1));
    ASSERT_TRUE(forms::isLoaded<PeriodicTableForm>());
    PeriodicTableForm& again = forms::the<PeriodicTableForm>();
    EXPECT_EQ(again.Caption(), "Detected nucleus: 4He;  ERDA");
    driver.click(again.Check1(0));  // hydrogen
    driver.click(again.Command2);
    EXPECT_FALSE(forms::isLoaded<PeriodicTableForm>());
    EXPECT_EQ(g.Command6(1).Caption(), "4He");
    EXPECT_EQ(Geometry.DetectedIon, "4He");

}

TEST_F(Geometry1AnalysisTest, ParticleTypesLeaveThePixeFormatWithTheirOwnDefault) {
    Geometry1Form& g = open("ausi170");
    driver.select(g.Combo1, 1);
    driver.boxes.answerBox(vb::vbOK, "Changing fileformat to defaultPIXE (=28).");
    driver.select(g.Combo5, 4);
    EXPECT_EQ(Geometry.FileFormat, 28);
    EXPECT_EQ(g.Command6(1).Caption(), "X");
    EXPECT_EQ(g.Label18.Caption(), "Default PIXE fileformat = 28");
    driver.boxes.answerBox(vb::vbOK, "Changing fileformat to default (=1).  Doubleclick to set default.");
    driver.select(g.Combo5, 0);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry1.Combo5");
    EXPECT_EQ(Geometry.FileFormat, 1);
    EXPECT_EQ(g.Combo1.ListIndex(), 1);
    EXPECT_EQ(g.Label22.Caption(), "Analysis type is PIXE: (4He,X)");
    EXPECT_EQ(g.Label18.Caption(), "Default file format = 1");

    // With warnings off the switch happens without a box.
    SetWarningsShown(false);
    driver.select(g.Combo5, 4);
    driver.select(g.Combo5, 2);
    EXPECT_EQ(Geometry.FileFormat, 1);
    EXPECT_EQ(g.Combo1.ListIndex(), 1);
}

TEST_F(Geometry1AnalysisTest, AReactionAfterPhotonsAsksForTheDetectedParticle) {
    Geometry1Form& g = open("ausi170");
    SetWarningsShown(false);
    driver.select(g.Combo5, 4);  // PIXE: "X"
    notePicker();
    EXPECT_TRUE(picked.empty());
    driver.select(g.Combo5, 1);
    notePicker();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].index, 1);
    EXPECT_EQ(picked[0].name, "");
    EXPECT_EQ(g.Command6(1).Caption(), Mod::Pickers::kNoParticle);
    EXPECT_EQ(PickAnalysisType, 1);

    driver.select(g.Combo5, 5);  // PIGE: "G"
    notePicker();
    driver.select(g.Combo5, 2);
    notePicker();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(g.Command6(1).Caption(), Mod::Pickers::kNoParticle);

    // The picker setting the type: the handler stops before marking and asking.
    GeoUnsaved.clear();
    SkipTypeUpdate = true;
    driver.select(g.Combo5, 4);
    notePicker();
    driver.select(g.Combo5, 1);
    notePicker();
    SkipTypeUpdate = false;
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_EQ(GeoUnsaved, "");

    // A particle button opens the picker on its particle.
    driver.click(g.Command6(0));
    notePicker();
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[2].index, 0);
    EXPECT_EQ(picked[2].name, "4He");
}

TEST_F(Geometry1AnalysisTest, IndirectionWithAndWithoutADefaultFile) {
    Geometry1Form& g = open("ausi170");
    // No default file yet: indirection goes on and the frame to pick one is shown.
    driver.select(g.Combo5, 7);
    EXPECT_TRUE(g.Frame7.Visible());
    EXPECT_FALSE(g.Frame4.Visible());
    EXPECT_EQ(g.Combo3.ListIndex(), 7);
    EXPECT_EQ(Geometry.Indirection, -1);
    EXPECT_FALSE(g.Combo1.Enabled()) << "what a derivative takes from its default is locked";
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(g.Command6(i).Visible()) << i;
    // Another type in the frame's list goes back to the particle frame.
    driver.select(g.Combo3, 0);
    EXPECT_FALSE(g.Frame7.Visible());
    EXPECT_TRUE(g.Frame4.Visible());
    EXPECT_EQ(g.Combo5.ListIndex(), 0);
    EXPECT_EQ(Geometry.Indirection, 0);
    EXPECT_TRUE(g.Combo1.Enabled());

    // An existing default with the geometry unsaved: Cancel leaves the type as it was.
    Geometry.ReadgeoFile = "ausg0101.geo";
    ASSERT_EQ(GeoUnsaved, "(Unsaved)");
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    driver.select(g.Combo5, 7);
    EXPECT_EQ(Geometry.AnalysisType, 0);
    EXPECT_EQ(g.Combo5.ListIndex(), 0);
    EXPECT_EQ(Geometry.Indirection, 0);
    EXPECT_TRUE(g.Frame4.Visible());

    // Saved first: the editor becomes a new derivative of that file under its own name.
    ASSERT_TRUE(g.mnuSaveFile_Click());
    Geometry.ReadgeoFile = "ausg0101.geo";
    g.mnuOpenDerivativeFile_Click();
    EXPECT_EQ(Geometry.Indirection, -1);
    EXPECT_EQ(Geometry.ReadgeoFile, "ausg0101.geo");
    EXPECT_EQ(GeoName, "ausi170");
    EXPECT_EQ(GeoUnsaved, "Unsaved");
    EXPECT_TRUE(g.Frame7.Visible());
    EXPECT_EQ(g.Text14.Text(), "ausg0101.geo");
}

TEST_F(Geometry1AnalysisTest, TheDefaultFileOpensOnADoubleClickAndBrowseWaitsForTheChooser) {
    write("d.geo", "READGEO ausi170.geo\n" + read("ausi170.geo"));
    Geometry1Form& g = open("d");
    EXPECT_TRUE(g.Frame7.Visible());
    EXPECT_EQ(g.Text14.Text(), "ausi170.geo");
    // A right press shows the default file in the text viewer.
    vb::RecordingViewer viewer;
    vb::setViewer(&viewer);
    driver.rightClick(g.Text14);
    vb::setViewer(nullptr);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(std::filesystem::path(viewer.shown[0]).filename(), "ausi170.geo");
    driver.doubleClick(g.Text14);
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    Geometry1Form& e = forms::the<Geometry1Form>();
    EXPECT_EQ(GeoName, "ausi170");
    EXPECT_EQ(Geometry.Indirection, 0);
    EXPECT_TRUE(e.Frame4.Visible());
    EXPECT_EQ(e.Caption(), "Geometry ausi170.geo");

    // "Browse": the chooser in its default-file mode; the derivative follows its closing.
    driver.select(e.Combo5, 7);
    driver.click(e.Command6(8));
    ASSERT_TRUE(forms::isLoaded<::ChngeDir>());
    EXPECT_EQ(forms::the<::ChngeDir>().Tag(), "2");
    driver.advance(300);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)") << "nothing happens while the chooser is open";
    Mod::ChngeDir::OK("2", data, "ausg0101.geo");
    forms::Unload<::ChngeDir>();
    driver.boxes.answerBox(vb::vbOK, "Geometry unsaved. Continuing will lose changes");
    driver.advance(100);
    EXPECT_EQ(Geometry.Indirection, -1);
    EXPECT_EQ(std::filesystem::path(Geometry.ReadgeoFile).filename(), "ausg0101.geo");
    EXPECT_EQ(GeoName, "ausi170");
    EXPECT_EQ(GeoUnsaved, "Unsaved");
    driver.advance(1000);
    EXPECT_TRUE(driver.boxes.done());
}

TEST_F(Geometry1AnalysisTest, ThePixeCalibrationFileIsChosenByItsName) {
    Geometry1Form& g = open("ausi170");
    SetWarningsShown(false);
    driver.select(g.Combo5, 4);
    ASSERT_TRUE(g.Command6(6).Visible());
    driver.boxes.answerFile(std::nullopt);
    driver.click(g.Command6(6));
    EXPECT_EQ(Geometry.PIXECalFile, "PIXE.dcl");
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "PIXE Calibration File");
    driver.boxes.answerFile(vb::FileDialogAnswer{(std::filesystem::path(data) / "si-li.dcl").string()});
    driver.click(g.Command6(6));
    EXPECT_EQ(g.Text12.Text(), "si-li.dcl");
    EXPECT_EQ(Geometry.PIXECalFile, "si-li.dcl");
    EXPECT_FALSE(forms::testkit::saveScreenshot(g, "geometry1_pixe_calibration.png").empty());
}

TEST_F(Geometry1AnalysisTest, TheScatteringGeometrySetsTheExitAngle) {
    Geometry1Form& g = open("ausi170");
    // cornell: arccos(cos(180 - theta) cos(alpha)); ibm: 180 - theta + alpha.
    const struct {
        int geometry;
        const char* theta;
        const char* alpha;
        const char* exit;
    } cases[] = {{1, "170", "0", "10.00"},  {0, "160", "10", "30.00"},
                 {1, "150", "60", "64.34"}, {0, "170", "-5", "5.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theta) + " " + c.alpha);
        driver.select(g.Combo4, 2);
        retype(g.Text5, c.theta);
        retype(g.Text6, c.alpha);
        driver.select(g.Combo4, c.geometry);
        EXPECT_EQ(g.Text13.Text(), c.exit);
        EXPECT_FALSE(g.Text13.Enabled());
        EXPECT_EQ(Geometry.GeoType, c.geometry == 0 ? "ibm" : "cornell");
    }
    driver.select(g.Combo4, 2);
    EXPECT_TRUE(g.Text13.Enabled()) << "a general geometry takes its exit angle as typed";
    EXPECT_TRUE(g.Label6.Enabled());
}

}  // namespace

namespace {

using namespace Mod;

// A file opens with what its analysis type's own choice sets up: an NDP geometry the editor
// saved shows the cross-section caption, and an RBS file holding the PIXE default format is
// switched to the particle default with the box that says so.
TEST_F(Geometry1AnalysisTest, AFileOpensWithWhatItsTypeSetsUp) {
    // 10B(n,4He)7Li, saved once by the editor's Save so that the file is the editor's own;
    // its particle line, unchanged, stays as written.
    write("ndp.geo", "8\n1 1024\n10B NN 4He 7Li 2792 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    driver.click(open("ndp").Command3);
    closeWindows();
    ASSERT_EQ(lines("ndp.geo").at(2), "10B NN 4He 7Li 2792 4He");
    Geometry1Form& ndp = open("ndp");
    EXPECT_EQ(Geometry.AnalysisType, 3);
    EXPECT_EQ(ndp.Combo5.ListIndex(), 3);
    EXPECT_EQ(ndp.Label8.Caption(), "NDP Xsection (mb)");
    EXPECT_TRUE(ndp.Text10.Visible()) << "the Q value of a reaction";
    EXPECT_EQ(ndp.Caption(), "Geometry ndp.geo");
    EXPECT_EQ(GeoUnsaved, "");
    closeWindows();

    write("pixefmt.geo", "28\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    driver.boxes.answerBox(vb::vbOK, "Changing fileformat to default (=1).  Doubleclick to set default.");
    const std::size_t before = driver.boxes.boxes.size();
    Geometry1Form& rbs = open("pixefmt");
    ASSERT_EQ(driver.boxes.boxes.size(), before + 1) << "the format switch says so";
    EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry1.Combo5");
    EXPECT_EQ(Geometry.FileFormat, 1);
    EXPECT_EQ(rbs.Combo1.ListIndex(), 1);
    EXPECT_EQ(rbs.Label8.Caption(), "Ion Energy (keV):");
}

using Geometry1AnalysisOnNrp = geometry_test::OnNrp<Geometry1AnalysisTest>;

TEST_F(Geometry1AnalysisOnNrp, APigeGeometryOpensWithItsPhotonAndStruckNucleusList) {
    Geometry1Form& g = open("alm");
    ASSERT_EQ(Geometry.AnalysisType, 5);
    EXPECT_EQ(g.Combo5.ListIndex(), 5);
    EXPECT_EQ(g.Label5(2).Caption(), "Detected photon: ");
    EXPECT_EQ(g.Command6(1).Caption(), "G");
    EXPECT_TRUE(g.Combo2.Visible());
    EXPECT_GT(g.Combo2.ListCount(), 1);
    EXPECT_EQ(GeoUnsaved, "");
    shot(g, "geometry1_pige.png");
}

}  // namespace
