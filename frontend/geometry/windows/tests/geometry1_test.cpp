// The main geometry editor driven as a user would: loading files our engine wrote, the null
// geometry and derivatives; typing into the number boxes; the region buttons; the variation
// labels; saving, cancelling and closing. Screenshots go to build/test-artifacts/.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"

namespace {

using namespace Mod;

class Geometry1Test : public geometry_test::EditorWindowTest {
  protected:
    // The nine head lines of the example's geometry.
    std::string head() const { return read("ausi170.geo"); }
    // The same geometry at another beam energy: the head of a derivative that overrides it.
    std::string headAt2100() const {
        std::string h = head();
        const std::size_t at = h.find("\n2000\n");
        if (at != std::string::npos) h.replace(at, 6, "\n2100\n");
        return h;
    }
};

TEST_F(Geometry1Test, LoadsTheGeometriesOurEngineReadAndWrote) {
    // The sample's geometry through the toolbar key, the one the engine wrote from the list.
    for (const char* name : {"ausi170", "ausg0101"}) {
        SCOPED_TRACE(name);
        Geometry1Form& g = std::string(name) == "ausi170" ? geoKey() : open(name);
        EXPECT_EQ(g.Caption(), std::string("Geometry ") + name + ".geo");
        EXPECT_EQ(GeoUnsaved, "") << "although the load's own clicks marked it";
        EXPECT_EQ(g.Combo1.ListIndex(), 8);
        EXPECT_EQ(g.Combo4.ListIndex(), 0);
        EXPECT_EQ(g.Combo5.ListIndex(), 0);
        EXPECT_EQ(g.Text1(0).Text(), "1");
        EXPECT_EQ(g.Text2(0).Text(), "1024");
        EXPECT_FALSE(g.Text1(1).Visible());
        EXPECT_EQ(g.Text3.Text(), "2000");
        EXPECT_EQ(g.Text4.Text(), "15");
        EXPECT_EQ(g.Text5.Text(), "170.00");
        EXPECT_EQ(g.Text6.Text(), "0.00");
        // IBM: exit = 180 - 170 + 0.
        EXPECT_EQ(g.Text13.Text(), "10.00");
        EXPECT_FALSE(g.Text13.Enabled());
        EXPECT_EQ(g.Text7.Text(), "1.000");
        EXPECT_EQ(g.Text8.Text(), "2");
        EXPECT_EQ(g.Text9.Text(), "0");
        EXPECT_EQ(g.Command6(0).Caption(), "4He");
        EXPECT_TRUE(g.Command6(0).Visible());
        EXPECT_FALSE(g.Command6(1).Visible());
        EXPECT_TRUE(g.Frame4.Visible());
        EXPECT_FALSE(g.Frame7.Visible());
        EXPECT_FALSE(g.Label19.Visible());
        EXPECT_EQ(g.Label18.Caption(), "Default fileformat = 1");
        EXPECT_TRUE(WindowRect(Win::Geometry1).Open);
        if (std::string(name) == "ausg0101") shot(g, "geometry1_rbs.png");
        driver.click(g.Command2);
        EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    }
}

using Geometry1WithoutBatch = geometry_test::WithoutBatch<Geometry1Test>;

TEST_F(Geometry1WithoutBatch, TheNullGeometrySavesWithoutAName) {
    Geometry1Form& g = geoKeyWithoutStructure();
    EXPECT_EQ(GeoName, "null");
    EXPECT_EQ(g.Caption(), "Geometry null.geo");
    EXPECT_EQ(g.Combo4.ListIndex(), 0) << "the new geometry's type \"ibm\" shows in the list";
    EXPECT_EQ(g.Text13.Text(), "20.00") << "the exit angle of scattering 160 at incidence 0";
    EXPECT_EQ(g.Text3.Text(), "1500");
    EXPECT_EQ(g.Combo1.ListIndex(), 1);
    driver.click(g.Command3);
    ASSERT_TRUE(exists("null.geo"));
    EXPECT_EQ(readGeo("null"), 0);
    EXPECT_EQ(Geometry.FileFormat, 1) << "the format the list showed";
    EXPECT_FLOAT_EQ(Geometry.Energy, 1500);
    EXPECT_EQ(Geometry.RoIMin(1), 50);
    EXPECT_EQ(Geometry.RoIMax(1), 400);
    EXPECT_EQ(listed(ListId::List2), std::vector<std::string>{"null"}) << "the saved file joins the list";
    // "SaveAs ...": the name typed into the save dialog, then OK.
    driver.click(g.Command4);
    ASSERT_TRUE(forms::isLoaded<DLG_Save_Geom>());
    DLG_Save_Geom& d = forms::the<DLG_Save_Geom>();
    overtype(d.Text1, "copy");
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_Save_Geom>());
    EXPECT_TRUE(exists("copy.geo"));
    EXPECT_EQ(readGeo("copy"), 0);
    EXPECT_FLOAT_EQ(Geometry.Energy, 1500);
}

TEST_F(Geometry1Test, ADerivativeShowsItsReadgeoFrameAndLocksTheDefaults) {
    write("d.geo", "READGEO ausi170.geo\n" + headAt2100());
    Geometry1Form& g = open("d");
    EXPECT_EQ(g.Caption(), "Geometry d.geo");
    EXPECT_EQ(g.Combo5.ListIndex(), 7);
    EXPECT_TRUE(g.Frame7.Visible());
    EXPECT_FALSE(g.Frame4.Visible());
    EXPECT_EQ(g.Combo3.ListIndex(), 7);
    EXPECT_EQ(g.Text14.Text(), "ausi170.geo");
    EXPECT_EQ(g.Text3.Text(), "2100");
    EXPECT_TRUE(g.Label8.Enabled()) << "the energy is overridden";
    EXPECT_FALSE(g.Label12.Enabled()) << "the solid angle comes from the default";
    EXPECT_FALSE(g.Label14.Enabled());
    EXPECT_FALSE(g.Label6.Enabled());
    EXPECT_FALSE(g.Combo4.Enabled());
    shot(g, "geometry1_derivative.png");
}

TEST_F(Geometry1Test, AFailedReadUnloadsTheEditorAndAnOddFormatIsListed) {
    write("bad.geo", "8\n1 1024\n4He 4He 1H 1H\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    driver.boxes.answerBox(vb::vbOK, "(ReadGeom1) Error in Geometry bad.geo");
    doubleClickGeometry("bad");
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    EXPECT_FALSE(WindowRect(Win::Geometry1).Open);

    write("f40.geo", "40\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    driver.boxes.answerBox(vb::vbOK, "Filetype 40 not recognised");
    Geometry1Form& g = open("f40");
    EXPECT_EQ(g.Combo1.ListCount(), 38);
    EXPECT_EQ(g.Combo1.ListIndex(), 37);
    EXPECT_EQ(g.Combo1.List(37), "Unrecognised format 40");
}

// The test's dialogs with one box that fails as it comes up, standing for a run-time error
// in the load after the file was read; installed for the object's lifetime.
class FailingBox : public vb::Dialogs {
  public:
    FailingBox(vb::Dialogs& rest, std::string part) : rest_(rest), part_(std::move(part)) {
        previous_ = vb::setDialogs(this);
    }
    ~FailingBox() override { vb::setDialogs(previous_); }
    int msgBox(const std::string& prompt, int style, const std::string& title) override {
        if (prompt.find(part_) != std::string::npos) throw std::runtime_error("no box");
        return rest_.msgBox(prompt, style, title);
    }
    std::optional<vb::FileDialogAnswer> fileDialog(const vb::FileDialogSpec& spec) override {
        return rest_.fileDialog(spec);
    }
    std::optional<std::uint32_t> colorDialog(std::uint32_t initial) override {
        return rest_.colorDialog(initial);
    }
    std::optional<vb::FontSpec> fontDialog(const vb::FontSpec& initial) override {
        return rest_.fontDialog(initial);
    }
    std::optional<std::string> printerDialog() override { return rest_.printerDialog(); }

  private:
    vb::Dialogs& rest_;
    std::string part_;
    vb::Dialogs* previous_ = nullptr;
};

TEST_F(Geometry1Test, AnErrorAfterTheReadNamesTheFileOnce) {
    // The reader's syntax box fails: the load's own error box names the file it read.
    write("pile.geo", head() + "PUP 2e-6 wg 0.5e-6\n");
    driver.boxes.answerBox(vb::vbOK, "Error reading Geometry File");
    {
        FailingBox failing(strict, "Do you want to AVOID further details?");
        open("pile");
    }
    ASSERT_FALSE(driver.boxes.boxes.empty());
    EXPECT_EQ(driver.boxes.boxes.back().prompt, "Error reading Geometry File pile.geo Please Check");
    EXPECT_EQ(driver.boxes.boxes.back().title, "File Error");
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << "the window stays with what was filled";
}

TEST_F(Geometry1Test, TypedValuesReachTheRecordThroughTheFilters) {
    Geometry1Form& g = open("ausi170");
    // IBM: the exit angle follows each change.
    retype(g.Text5, "170");
    retype(g.Text6, "10");
    EXPECT_FLOAT_EQ(Geometry.ScatAngle, 170);
    EXPECT_FLOAT_EQ(Geometry.IncAngle, 10);
    EXPECT_FLOAT_EQ(Geometry.ExitAngle, 20);
    EXPECT_EQ(Mod::Trim(g.Text13.Text()), "20");
    retype(g.Text6, "-5");
    EXPECT_FLOAT_EQ(Geometry.ExitAngle, 5);
    EXPECT_EQ(g.Caption(), "Geometry ausi170.geo (Unsaved)");
    // GENERAL: the exit angle stays as typed.
    driver.select(g.Combo4, 2);
    EXPECT_EQ(Geometry.GeoType, "general");
    EXPECT_TRUE(g.Text13.Enabled());
    retype(g.Text13, "33");
    retype(g.Text5, "150");
    retype(g.Text6, "7");
    EXPECT_FLOAT_EQ(Geometry.ExitAngle, 33);
    EXPECT_EQ(g.Text13.Text(), "33");

    // Deleting the whole text stores 0.
    retype(g.Text3, "");
    EXPECT_FLOAT_EQ(Geometry.Energy, 0);
    // "15" then ".": the same number, nothing stored, the marker as it was.
    retype(g.Text3, "15");
    GeoUnsaved.clear();
    driver.type(g.Text3, ".");
    EXPECT_EQ(g.Text3.Text(), "15.");
    EXPECT_FLOAT_EQ(Geometry.Energy, 15);
    EXPECT_EQ(GeoUnsaved, "");
    // Refused keys leave the text as it was.
    driver.type(g.Text3, "5.");
    EXPECT_EQ(g.Text3.Text(), "15.5");
    driver.type(g.Text3, "a");
    EXPECT_EQ(g.Text3.Text(), "15.5");
    driver.type(g.Text6, "-");
    EXPECT_EQ(g.Text6.Text(), "7");
    EXPECT_FLOAT_EQ(Geometry.Energy, 15.5f);
    g.Text6.setSelStart(0);
    driver.type(g.Text6, "-");
    EXPECT_EQ(g.Text6.Text(), "-7");
    EXPECT_FLOAT_EQ(Geometry.IncAngle, -7);
    driver.type(g.Text1(0), ".");
    EXPECT_EQ(g.Text1(0).Text(), "1");
    retype(g.Text2(0), "12");
    driver.type(g.Text2(0), ".");
    EXPECT_EQ(g.Text2(0).Text(), "12");
    EXPECT_EQ(Geometry.RoIMax(1), 12);
    // A tenth significant digit is taken; the key after it cuts the text back to the single
    // stored, with the digits that single needs, and leaves the value as it was.
    retype(g.Text8, "1.23456789");
    EXPECT_FLOAT_EQ(Geometry.Gain, 1.23456789f);
    driver.type(g.Text8, "1");
    EXPECT_EQ(g.Text8.Text(), "1.234567891");
    driver.type(g.Text8, "2");
    EXPECT_EQ(g.Text8.Text(), "1.2345679");
    EXPECT_FLOAT_EQ(Geometry.Gain, 1.23456789f);
    // Return writes the number the text holds.
    retype(g.Text9, "-.5");
    driver.type(g.Text9, "\r");
    EXPECT_EQ(g.Text9.Text(), "-0.5");
    EXPECT_FLOAT_EQ(Geometry.Offset, -0.5f);
    // valbox with a number that is no box.
    driver.boxes.answerBox(vb::vbOK, "valbox called with invalid boxnum,  please exit program");
    g.valbox(g.Text3, 12);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Fatal Code Error");
}

TEST_F(Geometry1Test, RegionButtonsAddDropAndCheck) {
    write("r.geo", "0\n100 200 300 400\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    Geometry1Form& g = open("r");
    ASSERT_EQ(Geometry.NRoI, 2);
    EXPECT_TRUE(g.Command5(1).Visible());
    driver.click(g.Command5(0));
    ASSERT_EQ(Geometry.NRoI, 3);
    EXPECT_EQ(g.Text1(2).Text(), "300");
    EXPECT_EQ(g.Text2(2).Text(), "400");
    EXPECT_TRUE(g.Text1(2).Visible());
    EXPECT_EQ(Geometry.RoIMin(3), 300);
    retype(g.Text1(2), "0");
    retype(g.Text2(2), "0");
    driver.click(g.Command5(2));
    EXPECT_EQ(Geometry.NRoI, 2);
    EXPECT_FALSE(g.Text1(2).Visible());
    // A swapped pair is put right by "C".
    retype(g.Text1(1), "500");
    driver.click(g.Command5(2));
    EXPECT_EQ(Geometry.RoIMin(2), 400);
    EXPECT_EQ(Geometry.RoIMax(2), 500);
    for (int i = 0; i < 3; ++i) driver.click(g.Command5(0));
    EXPECT_EQ(Geometry.NRoI, 5);
    EXPECT_FALSE(g.Command5(0).Visible());
    for (int i = 0; i < 4; ++i) driver.click(g.Command5(1));
    EXPECT_EQ(Geometry.NRoI, 1);
    EXPECT_FALSE(g.Command5(1).Visible());
    EXPECT_TRUE(g.Command5(0).Visible());
    EXPECT_EQ(g.Caption(), "Geometry r.geo (Unsaved)");
}

TEST_F(Geometry1Test, VariationLabelsSwitchAndRestore) {
    write("v.geo", "0\n1 1024\n4He 4He\n2000 10\n15 0.01 2 0.003\nIBM\n0 170\n1\n2.0 0\n");
    Geometry1Form& g = open("v");
    EXPECT_FLOAT_EQ(Geometry.EnergyVar, 10);
    EXPECT_TRUE(g.Label19.Visible());
    EXPECT_TRUE(g.Label19.Font().Italic);
    EXPECT_TRUE(g.Label8.Font().Italic);
    EXPECT_TRUE(g.Label9.Font().Italic);
    const float linear = Geometry.FWHMb;
    driver.click(g.Label19);
    EXPECT_FLOAT_EQ(Geometry.EnergyVar, 0);
    EXPECT_FLOAT_EQ(Geometry.FWHMVarA, 0);
    EXPECT_FLOAT_EQ(Geometry.FWHMVarB, 0);
    EXPECT_FLOAT_EQ(Geometry.FWHMb, linear);
    EXPECT_FALSE(g.Label19.Font().Italic);
    EXPECT_FALSE(g.Label8.Font().Italic);
    driver.click(g.Label19);
    EXPECT_FLOAT_EQ(Geometry.EnergyVar, 10);
    EXPECT_FLOAT_EQ(Geometry.FWHMVarA, 2);
    EXPECT_FLOAT_EQ(Geometry.FWHMVarB, 0.003f);
    EXPECT_FLOAT_EQ(Geometry.FWHMb, linear);
    EXPECT_TRUE(g.Label19.Font().Italic);
    EXPECT_EQ(GeoUnsaved, "") << "the switch does not mark the file";

    open("ausi170");
    Geometry1Form& h = forms::the<Geometry1Form>();
    EXPECT_FALSE(h.Label8.Font().Italic);
    driver.click(h.Label8);
    EXPECT_FLOAT_EQ(Geometry.EnergyVar, 10);
    EXPECT_TRUE(h.Label8.Font().Italic);
    EXPECT_TRUE(h.Label19.Font().Italic);
    driver.click(h.Label9);
    EXPECT_FLOAT_EQ(Geometry.FWHMVarA, 2);
    advgeompileup.syntax = 2;
    Geometry.StragGiven = 0;
    h.Label1_MouseMove();
    EXPECT_EQ(h.Label1.ToolTipText(), "Pileup syntax QVR9.  Straggle syntax pre-QVR9.");
}

TEST_F(Geometry1Test, PIXEGeometriesShowTheFilterControlsAndTheFunnyFilterHelp) {
    write("PIXE.dcl", "calibration\n");
    write("p.geo", "26\n1 1024\n1H X\n2000\n15\nIBM\n0 170\n1\nPIXE.dcl\n");
    Geometry1Form& g = open("p");
    EXPECT_EQ(Geometry.DetectedIon, "X");
    EXPECT_EQ(g.Command6(1).Caption(), "X");
    EXPECT_TRUE(g.Command6(1).Visible());
    EXPECT_EQ(g.Label5(3).Caption(), "Detector foil: ");
    EXPECT_TRUE(g.List1.Visible());
    EXPECT_TRUE(g.Text16.Visible());
    EXPECT_FALSE(g.Text4.Visible());
    EXPECT_EQ(g.Text12.Text(), "PIXE.dcl");
    EXPECT_EQ(g.Label9.Caption(), "Funny Filter Help");
    EXPECT_EQ(g.Label18.Caption(), "Default PIXE fileformat = 28");
    shot(g, "geometry1_pixe.png");
    driver.boxes.answerBox(vb::vbOK, "A funny filter is a filter with a hole.");
    driver.click(g.Label9);
    const auto& box = driver.boxes.boxes.back();
    EXPECT_EQ(box.title, "Geometry1.Label9:  Funny Filter Help");
    std::vector<std::string> lines;
    std::string line;
    for (char c : box.prompt + "\r") {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[11], "       foil  1");
    EXPECT_EQ(lines[2], "");
    EXPECT_FLOAT_EQ(Geometry.FWHMVarA, 0) << "the help link sets no variation";
}

TEST_F(Geometry1Test, CancelOpenAndSaveAskWhenUnsaved) {
    Geometry1Form& g = geoKey();
    ASSERT_TRUE(g.findMenu("mnuFile")->find("mnuOpenFile")->Enabled());
    EXPECT_TRUE(g.Command1.Enabled()) << "\"More\" opens the advanced window";
    EXPECT_TRUE(g.Command4.Enabled()) << "\"SaveAs ...\" opens the save dialog";
    retype(g.Text3, "2100");
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    g.findMenu("mnuFile")->find("mnuOpenFile")->choose();
    EXPECT_EQ(driver.boxes.boxes.back().title, "Are you Sure?");
    EXPECT_FALSE(forms::isLoaded<DLG_GeomFiles>());
    driver.boxes.answerBox(vb::vbOK, "Geometry unsaved. Continuing will lose changes");
    g.findMenu("mnuFile")->find("mnuOpenFile")->choose();
    ASSERT_TRUE(forms::isLoaded<DLG_GeomFiles>()) << "the geometry picker opens";
    EXPECT_FLOAT_EQ(Geometry.Energy, 2100) << "the picker leaves the record alone";
    driver.click(forms::the<DLG_GeomFiles>().Command2);
    EXPECT_FALSE(forms::isLoaded<DLG_GeomFiles>());

    driver.boxes.answerBox(vb::vbNo, "Discard Changes?");
    driver.click(g.Command2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Are You Sure?");
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
    g.setLeft(300.4f);
    g.setTop(450.6f);
    driver.boxes.answerBox(vb::vbYes, "Discard Changes?");
    driver.click(g.Command2);
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_FLOAT_EQ(Geometry.Energy, 2100) << "the record keeps the edits";
    EXPECT_EQ(WindowRect(Win::Geometry1).Left, 300);
    EXPECT_EQ(WindowRect(Win::Geometry1).Top, 451);
    EXPECT_FALSE(WindowRect(Win::Geometry1).Open);

    // Opening another file while one is unsaved asks first.
    Geometry1Form& h = geoKey();
    EXPECT_EQ(h.Left(), 300);
    retype(h.Text3, "2200");
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    doubleClickGeometry("ausg0101");
    EXPECT_EQ(h.Caption(), "Geometry ausi170.geo (Unsaved)");
    // Save writes the file and clears the marker.
    driver.click(h.Command3);
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_EQ(h.Caption(), "Geometry ausi170.geo");
    EXPECT_EQ(readGeo("ausi170"), 0);
    EXPECT_FLOAT_EQ(Geometry.Energy, 2200);
}

TEST_F(Geometry1Test, SaveAndExitKeepsTheEditorWhenTheFileWasNotWritten) {
    Geometry1Form& g = geoKey();
    EXPECT_TRUE(g.Command1.Enabled());
    // A syntax conflict answered Yes: the editor and its companions stay.
    driver.select(g.Combo4, 2);
    advgeompileup.syntax = 1, advgeompileup.model = 1, advgeompileup.Tw = 2;
    const std::string before = read("ausi170.geo");
    driver.boxes.answerBox(vb::vbYes, "Syntax conflict: do you want to see the problems?");
    driver.boxes.answerBox(vb::vbOK, "PileUp has complex syntax changes");
    driver.click(g.Command8);
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << "the problems are shown";
    EXPECT_TRUE(forms::isLoaded<Geometry3Form>());
    EXPECT_EQ(read("ausi170.geo"), before);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    // The problems looked at, their windows closed.
    driver.closeBox(forms::the<Geometry3Form>());
    driver.closeBox(forms::the<Geometry2Form>());
    ASSERT_FALSE(forms::isLoaded<Geometry2Form>());
    advgeompileup.syntax = -1, advgeompileup.model = -1, advgeompileup.Tw = 0;

    // A write that fails midway: the old file and the marker stay, and so does the editor.
    // The advanced window shown under the older pile-up syntax chose that syntax's low-energy
    // default, which the installed engine does not read: the user goes on with No to save.
    g.Combo5.setListIndex(4);
    Geometry.IncidentIon = "1H", Geometry.DetectedIon = "X";
    PIXEfoil.nfoil = 21;  // one filter more than the list holds
    ASSERT_EQ(AdvGeomLowEnergy, 4);
    driver.boxes.answerBox(vb::vbNo, "Syntax conflict: do you want to see the problems?");
    driver.boxes.answerBox(vb::vbOK, "geometry file write error");
    driver.click(g.Command8);
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(read("ausi170.geo"), before);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");

    // A good save closes the editor and the companions of "Save + Exit".
    PIXEfoil.nfoil = 0;
    g.Combo5.setListIndex(0);
    Geometry.IncidentIon = "4He", Geometry.DetectedIon = "4He";
    // The low-energy default of the older syntax still conflicts with the engine: No saves.
    driver.boxes.answerBox(vb::vbNo, "Syntax conflict: do you want to see the problems?");
    driver.click(g.Command8);
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_EQ(readGeo("ausi170"), 0);
    EXPECT_EQ(Geometry.GeoType, "GENERAL");
}

TEST_F(Geometry1Test, ANewDerivativeStartsUnsavedWithEveryOverrideOff) {
    // A derivative of the example's geometry opened, then File > "Open&Derivative": the
    // editor starts a new derivative of the same default under the file's name.
    write("deriv.geo", "READGEO ausi170.geo\n" + headAt2100());
    Geometry1Form& e = open("deriv");
    ASSERT_EQ(Geometry.OvEnergy, -1);
    ASSERT_TRUE(choose(e, "mnuOpenDerivativeFile"));
    Geometry1Form& g = forms::the<Geometry1Form>();
    EXPECT_EQ(g.Caption(), "Geometry deriv.geo Unsaved");
    EXPECT_EQ(GeoUnsaved, "Unsaved");
    EXPECT_EQ(GeoName, "deriv");
    EXPECT_EQ(Geometry.Indirection, -1);
    for (std::int16_t f : {Geometry.OvRoI, Geometry.OvEnergy, Geometry.OvAngles, Geometry.OvFWHM,
                           Geometry.OvSolid, Geometry.OvCalib})
        EXPECT_EQ(f, 0);
    EXPECT_TRUE(g.Frame7.Visible());
    EXPECT_FALSE(g.Frame4.Visible());
    EXPECT_EQ(g.Text14.Text(), "ausi170.geo");
    for (forms::Control* l : std::initializer_list<forms::Control*>{
             &g.Label2(0), &g.Label3(0), &g.Label8, &g.Label9, &g.Label10, &g.Label11, &g.Label12,
             &g.Label14, &g.Label15, &g.Label23})
        EXPECT_FALSE(l->Enabled()) << l->Name();
    EXPECT_TRUE(g.Label2(1).Enabled()) << "of the region labels only region 1's";

    // Typing an energy overrides it; emptying the box again drops the override.
    retype(g.Text3, "2100");
    EXPECT_TRUE(g.Label8.Enabled());
    EXPECT_EQ(Geometry.OvEnergy, -1);
    retype(g.Text3, "");
    driver.type(g.Text3, "\r");
    EXPECT_FALSE(g.Label8.Enabled());
    EXPECT_EQ(Geometry.OvEnergy, 0);
    // With a variation the override stays.
    Geometry.EnergyVar = 10;
    driver.type(g.Text3, "3");
    EXPECT_EQ(Geometry.OvEnergy, -1);
    retype(g.Text3, "");
    driver.type(g.Text3, "\r");
    EXPECT_FALSE(g.Label8.Enabled());
    EXPECT_EQ(Geometry.OvEnergy, -1);

    // Saved as a derivative, it reads back as one.
    driver.click(g.Command3);
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_EQ(g.Caption(), "Geometry deriv.geo");
    EXPECT_EQ(read("deriv.geo").rfind("READGEO ausi170.geo", 0), 0u);
    EXPECT_EQ(readGeo("deriv"), 0);
    EXPECT_EQ(Geometry.Indirection, -1);
    EXPECT_EQ(Geometry.OvEnergy, -1);
}

TEST_F(Geometry1Test, CreateGeometryWritesAFormatZeroFileAndLeavesItOpen) {
    // The procedure the new simulation batch and the simple simulator run when the batch
    // names no geometry; the list held the example's geometry.
    ASSERT_EQ(listed(ListId::List2), std::vector<std::string>{"ausi170"});
    CreateGeometry("null", 0);
    ASSERT_TRUE(exists("null.geo"));
    EXPECT_EQ(Mod::Trim(lines("null.geo").at(0)), "0");
    EXPECT_EQ(view().listCount(ListId::List2), 0);
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_TRUE(forms::the<Geometry1Form>().Visible());
    EXPECT_EQ(Geometry.FileFormat, 0);
    EXPECT_EQ(Geometry.Indirection, 0);
    EXPECT_EQ(GeoName, "null.geo");
    EXPECT_EQ(readGeo("null"), 0);
    EXPECT_EQ(Geometry.FileFormat, 0);
}

}  // namespace

namespace {

using namespace Mod;

// The sample's geometry taken out of the batch, the editor's geometry saved under a new name
// with "SaveAs ...": the editor holds the new file, the main window lists it, "Associate All"
// gives it to the sample, and our engine runs the saved batch on it.
TEST_F(Geometry1Test, SaveAsNamesTheNewFileInTheCaptionAndTheBatch) {
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    driver.select(main.List2, 0);
    choose(main, "mnuRemoveGeometry");
    ASSERT_EQ(listed(ListId::List2), std::vector<std::string>{});
    Geometry1Form& g = geoKey();
    retype(g.Text3, "1600");
    driver.click(g.Command4);
    ASSERT_TRUE(forms::isLoaded<DLG_Save_Geom>());
    overtype(forms::the<DLG_Save_Geom>().Text1, "mine160");
    driver.click(forms::the<DLG_Save_Geom>().Command1);
    ASSERT_TRUE(exists("mine160.geo"));
    EXPECT_EQ(GeoName, "mine160");
    EXPECT_EQ(g.Caption(), "Geometry mine160.geo");
    EXPECT_EQ(listed(ListId::List2), std::vector<std::string>{"mine160"});
    EXPECT_EQ(read("ausi170.geo").find("1600"), std::string::npos) << "the old file is untouched";
    // Save now writes the new file.
    retype(g.Text3, "1700");
    driver.click(g.Command3);
    ASSERT_EQ(readGeo("mine160"), 0);
    EXPECT_FLOAT_EQ(Geometry.Energy, 1700);
    closeWindows();

    driver.click(main.Command3);
    choose(main, "mnuSave");
    EXPECT_NE(read("ausi.spc").find("mine160"), std::string::npos) << read("ausi.spc");
    const std::string console = runEngine("ausi");
    const std::string report = engineReport("ausi");
    EXPECT_NE(reportLine(report, "File:").find("Geometry file mine160"), std::string::npos)
        << report << console;
    EXPECT_NE(reportLine(report, "RBS:").find("1700.0 keV"), std::string::npos) << report;
}

using NewFolder = geometry_test::WithoutBatch<Geometry1Test>;

// A new batch in an empty folder: the new geometry saved under a name is the one the editor
// and the main window name, and no geometry without a file is listed.
TEST_F(NewFolder, ANewGeometrySavedUnderANameIsTheOneListed) {
    choose(forms::the<::QVRcontrol>(), "mnuNew");
    Geometry1Form& g = geoKeyWithoutStructure();
    ASSERT_EQ(g.Caption(), "Geometry null.geo");
    retype(g.Text3, "2000");
    retype(g.Text5, "160");
    driver.click(g.Command4);
    ASSERT_TRUE(forms::isLoaded<DLG_Save_Geom>());
    overtype(forms::the<DLG_Save_Geom>().Text1, "mine160");
    driver.click(forms::the<DLG_Save_Geom>().Command1);
    EXPECT_EQ(g.Caption(), "Geometry mine160.geo");
    EXPECT_EQ(listed(ListId::List2), std::vector<std::string>{"mine160"});
    EXPECT_FALSE(exists("null.geo"));
    ASSERT_EQ(readGeo("mine160"), 0);
    EXPECT_FLOAT_EQ(Geometry.Energy, 2000);
    EXPECT_FLOAT_EQ(Geometry.ScatAngle, 160);
    // The listed geometry opens from the list with no box about a missing file.
    closeWindows();
    driver.boxes.answerBox(vb::vbOK, "It seems no structure file is defined for this geometry");
    EXPECT_EQ(open("mine160").Caption(), "Geometry mine160.geo");
}

// The geometry edited before leaves nothing in a new geometry: after a geometry with pile-up
// and a beam foil, a new batch's geometry is saved with neither, and our engine runs it so.
TEST_F(Geometry1Test, ANewGeometryStartsFromTheDefaultsNotTheLastGeometry) {
    write("pf.geo", head() + "pile qh 2e-6 .5e-6\nbeamfoil 300\nAl 2 O 3\n");
    open("pf");
    ASSERT_EQ(advgeompileup.model, 0);
    closeWindows();
    choose(forms::the<::QVRcontrol>(), "mnuNew");
    Geometry1Form& g = geoKey();
    ASSERT_EQ(g.Caption(), "Geometry null.geo");
    driver.click(g.Command3);
    ASSERT_TRUE(exists("null.geo"));
    const std::string text = LowerText(read("null.geo"));
    EXPECT_EQ(text.find("pile"), std::string::npos) << text;
    EXPECT_EQ(text.find("beamfoil"), std::string::npos) << text;

    write("nul.spc", "ausi.dat 10.0 null ausi\n");
    const std::string console = runEngine("nul");
    const std::string report = engineReport("nul");
    EXPECT_NE(reportLine(report, "Compressed to").find("no pileup correction"), std::string::npos)
        << report << console;
    EXPECT_EQ(LowerText(report).find("foil"), std::string::npos) << report;

    // The plain-simulation key of a folder without a batch makes a simulation batch and its
    // geometry itself.
    std::filesystem::remove(std::filesystem::path(data) / "null.geo");
    open("pf");
    closeWindows();
    choose(forms::the<::QVRcontrol>(), "mnuNew");
    press("RunSimB");
    ASSERT_TRUE(exists("null.geo"));
    const std::string made = LowerText(read("null.geo"));
    EXPECT_EQ(made.find("pile"), std::string::npos) << made;
    EXPECT_EQ(made.find("beamfoil"), std::string::npos) << made;
}

}  // namespace
