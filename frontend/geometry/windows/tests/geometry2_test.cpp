// The advanced geometry window driven as a user would, opened from the editor's "More" on
// geometries our engine read and wrote: its load, the syntax layout, the stopping tables and
// their exceptions, the per-element corrections and the file check. Screenshot in
// build/test-artifacts/.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

const std::string kHead = "8\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n";

class Geometry2Test : public geometry_test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // The user's setting of the cross-section folder left empty, which means the data
        // folder (the default folder under the home directory is not on this machine).
        EBSFilePath.clear();
    }
    // The sample's structure made of these elements (its file rewritten and the batch opened
    // again).
    void elements(const std::vector<std::string>& names) { useStructure(names); }
    Geometry1Form& editor(const std::string& name) { return open(name); }
    // The editor on a file, then "More".
    Geometry2Form& more(const std::string& name) {
        Geometry1Form& g = editor(name);
        EXPECT_TRUE(g.Command1.Enabled()) << "\"More\" is enabled once the window exists";
        driver.click(g.Command1);
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>());
        return forms::the<Geometry2Form>();
    }
    std::vector<std::string> items(forms::ComboBox& c) {
        std::vector<std::string> out;
        for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
        return out;
    }
    void check(forms::CheckBox& box) { driver.click(box); }
};

TEST_F(Geometry2Test, OpensFromMoreOnOurGeometriesAndDoneLeavesThemAsTheyWere) {
    for (const char* name : {"ausi170", "ausg0101"}) {
        SCOPED_TRACE(name);
        Geometry1Form& g = editor(name);
        ASSERT_TRUE(writeGeo("before.geo"));
        const std::string caption = g.Caption();
        const std::string unsaved = GeoUnsaved;
        driver.click(g.Command1);
        ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
        Geometry2Form& w = forms::the<Geometry2Form>();
        EXPECT_TRUE(WindowRect(Win::Geometry2).Open);
        EXPECT_EQ(w.Width(), 9840);
        EXPECT_EQ(w.Height(), 8920);
        EXPECT_EQ(items(w.Combo1), (std::vector<std::string>{"", "Au", "Si"}));
        EXPECT_EQ(w.Combo1.ListIndex(), 0);
        EXPECT_EQ(w.List4.ListCount(), 3);
        EXPECT_EQ(AdvGeomElements(2).Element, "Si");
        EXPECT_EQ(w.Check2.Caption(), "Stopping Power Correction for incident 4He");
        EXPECT_FALSE(w.Check5.Visible()) << "incident ion and detected particle are one";
        EXPECT_EQ(w.Combo4(1).ListCount(), 1);
        EXPECT_EQ(w.Combo2(0).Text(), "Default");
        EXPECT_TRUE(w.Command6(0).Visible());
        EXPECT_EQ(w.Command6(0).Caption(), "Exception");
        EXPECT_FALSE(w.Command6(1).Visible());
        EXPECT_EQ(w.SSTab1.Tab(), 0);
        EXPECT_TRUE(w.Frame3.Enabled()) << "the pile-up frame";
        EXPECT_TRUE(w.Frame12.Enabled());
        EXPECT_FALSE(w.Text7.Visible()) << "a straggling factor of 1";
        EXPECT_EQ(w.Combo3.ListIndex(), 0);
        EXPECT_EQ(g.Caption(), caption);
        EXPECT_EQ(GeoUnsaved, unsaved);
        if (std::string(name) == "ausg0101") {
            EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2_ausg0101.png").empty());
        }

        driver.click(w.Command1);
        EXPECT_FALSE(forms::isLoaded<Geometry2Form>());
        EXPECT_FALSE(WindowRect(Win::Geometry2).Open);
        EXPECT_EQ(g.Caption(), caption);
        EXPECT_EQ(GeoUnsaved, unsaved);
        EXPECT_EQ(EBSFilePath, "") << "an empty cross-section folder stays empty";
        ASSERT_TRUE(writeGeo("after.geo"));
        EXPECT_EQ(read("after.geo"), read("before.geo"));
        driver.click(g.Command2);
    }
}

using Geometry2WithoutBatch = geometry_test::WithoutBatch<Geometry2Test>;

TEST_F(Geometry2WithoutBatch, LoadsWithoutAStructureAndTellsWhy) {
    // The editor says it first, then the advanced window's load.
    Geometry1Form& g = geoKeyWithoutStructure();
    driver.boxes.answerBox(vb::vbOK, "It seems no structure file is defined for this geometry");
    driver.click(g.Command1);
    Geometry2Form& w = forms::the<Geometry2Form>();
    EXPECT_EQ(items(w.Combo1), std::vector<std::string>{""});
    EXPECT_EQ(w.List4.ListCount(), 1);
    EXPECT_EQ(w.Combo5(1).ListCount(), 0);
    EXPECT_FALSE(w.Combo5(1).Enabled());
    // Check1 with no elements.
    driver.boxes.answerBox(vb::vbOK, "No elements defined yet - please create structure first");
    check(w.Check1);
    EXPECT_EQ(w.Check1.Value(), 0);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Error!");
}

TEST_F(Geometry2Test, WhatTheLoadShowsFollowsTheGeometry) {
    // A recoil, a light element, a stopping table in small letters and Bohr straggling;
    // no pile-up line.
    write("erd.geo", "8\n1 1024\n4He 1H\n2000\n15\nIBM\n0 170\n1\n2.0 0\nzbl90\nbohr 1.5\n");
    elements({"H", "Si"});
    editor("erd");
    driver.click(forms::the<Geometry1Form>().Command1);
    Geometry2Form& w = forms::the<Geometry2Form>();
    EXPECT_TRUE(w.Check5.Visible());
    EXPECT_EQ(w.Check5.Caption(), "Stopping Power Correction for recoil 1H");
    EXPECT_EQ(w.Combo4(1).ListCount(), 2);
    EXPECT_EQ(w.Combo2(0).Text(), "ZBL90") << "the file's table, whatever its letters";
    EXPECT_TRUE(w.Combo10.Visible());
    // The light element offers the layering choice, which shows the file's (none): the load
    // adds no "autol off" the file does not hold.
    EXPECT_EQ(w.Combo10.Text(), "Default AUTOL");
    EXPECT_EQ(AdvGeomElements(0).AutoLayer, 0);
    EXPECT_EQ(w.Frame3.Caption(), "Pile-up:  not determined") << "the file has no pile-up line";
    EXPECT_EQ(w.Combo3.Text(), "Bohr");
    EXPECT_TRUE(w.Text7.Visible());
    EXPECT_EQ(w.Text7.Text(), "1.5");
    w.Topics.setTab(1);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2_pileup.png").empty());
    w.Topics.setTab(3);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2_foils.png").empty());
    w.Topics.setTab(0);

    // The syntax layouts.
    std::int16_t s = 0;
    MDepthParams.MDepth = 2;
    w.ApplySyntax(s);
    EXPECT_EQ(w.Caption(), "Geometry - Further Parameters; Syntax=QVR7");
    EXPECT_EQ(w.Frame3.Caption(), "Pile-up:  QVR7 and below");
    EXPECT_EQ(items(w.Combo9), (std::vector<std::string>{"none", "mdepth", "depth"}));
    EXPECT_EQ(w.Combo9.Text(), "mdepth");
    EXPECT_EQ(w.Combo7.ListCount(), 4);
    EXPECT_EQ(w.Combo10.List(0), "Default AutoL Off");
    EXPECT_FALSE(w.Frame8.Visible());
    EXPECT_EQ(Geometry.Syntax, 0);
    EXPECT_EQ(advgeompileup.syntax, 0);
    s = 1;
    w.ApplySyntax(s);
    EXPECT_EQ(w.Caption(), "Geometry - Further Parameters; Syntax=QVR8");
    EXPECT_EQ(w.Frame3.Caption(), "Pile-up:  QVR8a,b");
    EXPECT_EQ(AdvGeomLowEnergy, 4) << "the Qvr8 default of the low-energy list";
    // Under Qvr9 that code is "Off", the correction the engine runs with no line; no box.
    const std::size_t boxesBefore = driver.boxes.boxes.size();
    s = 2;
    w.ApplySyntax(s);
    EXPECT_EQ(driver.boxes.boxes.size(), boxesBefore);
    EXPECT_EQ(AdvGeomLowEnergy, 0);
    EXPECT_EQ(w.Combo8(1).Text(), "Off");
    EXPECT_EQ(w.Caption(), "Geometry - Further Parameters; Syntax=QVR9");
    EXPECT_EQ(w.Frame3.Caption(), "Pile-up:  QVR9");
    EXPECT_EQ(w.Combo9.List(1), "wdepth");
    EXPECT_EQ(w.Combo9.Text(), "mdepth");
    EXPECT_EQ(MDepthParams.MDepth, 2) << "the program stays the one stored";
    EXPECT_EQ(w.Combo7.List(4), "fast");
    EXPECT_EQ(w.Combo10.List(0), "Default AutoL On");
    EXPECT_EQ(w.Combo3.Text(), "Bohr");
    s = 5;
    w.ApplySyntax(s);
    EXPECT_EQ(w.Caption(), "Geometry - Further Parameters; Syntax=QVR9");
    EXPECT_EQ(Geometry.Syntax, 2);
}

TEST_F(Geometry2Test, ExceptionRowsShowTheFileAndRemoveWhatTheyMark) {
    elements({"Si", "O", "Au"});
    write("st.geo", kHead + "SR03 4He Si\nMSTAR 4He O\nZBL00 4He Au\n");
    Geometry2Form& w = more("st");
    ASSERT_EQ(NumStopExceptions, 3);
    EXPECT_EQ(w.Combo2(1).Text(), "SR03");
    EXPECT_EQ(w.Combo5(1).Text(), "Si");
    EXPECT_EQ(w.Combo2(2).Text(), "MSTAR");
    EXPECT_EQ(w.Combo5(2).Text(), "O");
    EXPECT_EQ(w.Command6(1).Caption(), "D");
    EXPECT_EQ(w.Command6(3).Caption(), "X");
    EXPECT_EQ(w.SSTab1.TabCaption(3), "Xcept'n3");
    EXPECT_FALSE(w.Command6(4).Visible());

    // "D" on row 2 marks it; moving to another tab removes it.
    w.SSTab1.setTab(2);
    driver.click(w.Command6(2));
    EXPECT_EQ(w.Combo2(2).Text(), "Exit");
    w.SSTab1.setTab(0);
    EXPECT_EQ(NumStopExceptions, 2);
    EXPECT_EQ(w.Combo2(2).Text(), "ZBL00");
    EXPECT_EQ(w.Combo5(2).Text(), "Au");
    EXPECT_EQ(AdvGeomElements(2).Element, "O") << "the element fields stay";
    EXPECT_EQ(AdvGeomElements(3).Element, "Au");
    EXPECT_FALSE(w.Combo2(3).Visible());
    EXPECT_EQ(GeoUnsaved, "");
    ASSERT_TRUE(writeGeo("out.geo"));
    const auto d = directives("out.geo");
    EXPECT_NE(std::find(d.begin(), d.end(), " SR03 4He Si"), d.end());
    EXPECT_NE(std::find(d.begin(), d.end(), " ZBL00 4He Au"), d.end());
    EXPECT_EQ(std::find(d.begin(), d.end(), " MSTAR 4He O"), d.end());

    // "Cancel" leaves a row's table; a real pick is stored.
    w.SSTab1.setTab(1);
    driver.select(w.Combo2(1), 0);
    EXPECT_EQ(w.Combo2(1).Text(), "SR03");
    EXPECT_EQ(AdvGeomElements(1).StopTable, "SR03");
    driver.select(w.Combo2(1), 3);
    EXPECT_EQ(AdvGeomElements(1).StopTable, "MSTAR");
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    // The editor holds the file last written.
    EXPECT_EQ(forms::the<Geometry1Form>().Caption(), "Geometry out.geo (Unsaved)");
}

TEST_F(Geometry2Test, AddingExceptionsAndTheDefaultTable) {
    Geometry2Form& w = more("ausi170");
    ASSERT_EQ(NumStopExceptions, 0);
    driver.click(w.Command6(0));
    EXPECT_EQ(NumStopExceptions, 1);
    EXPECT_EQ(w.SSTab1.Tab(), 1);
    EXPECT_TRUE(w.Combo2(1).Visible());
    EXPECT_EQ(w.Command6(1).Caption(), "XD");
    EXPECT_FALSE(w.Command6(0).Visible());
    driver.click(w.Command6(1));
    EXPECT_EQ(NumStopExceptions, 2);
    EXPECT_EQ(w.Command6(1).Caption(), "D");
    EXPECT_EQ(w.Command6(2).Caption(), "X");
    EXPECT_EQ(w.SSTab1.Tab(), 2);

    // A table picked for the new row is written with the ion and element it shows.
    driver.select(w.Combo2(2), 2);
    w.Combo5(2).setListIndex(1);
    ASSERT_TRUE(writeGeo("out.geo"));
    const auto d = directives("out.geo");
    EXPECT_NE(std::find(d.begin(), d.end(), " ZBL00 4He Si"), d.end()) << read("out.geo");

    // Pressing an add button whose row reads "Exit" tells why while it is held.
    w.Combo2(2).setText("Exit");
    w.Command6(2).MouseDown(1, 0, 0, 0);
    EXPECT_EQ(w.Command6(2).Caption(), "You cannot add an exception until there is a valid entry here");
    w.Command6(2).MouseUp(1, 0, 0, 0);
    EXPECT_EQ(w.Command6(2).Caption(), "X");
    EXPECT_EQ(w.AddExceptionOK, 0);

    // The default table: "Default" and "ZBL90" are stored and written as no line; "SR03" runs
    // the stopping module check, which fails in an empty engine directory.
    w.SSTab1.setTab(0);
    driver.select(w.Combo2(0), 1);
    EXPECT_EQ(AdvGeomElements(0).StopTable, "ZBL90");
    driver.select(w.Combo2(0), 0);
    EXPECT_EQ(AdvGeomElements(0).StopTable, "Default");
    ASSERT_TRUE(writeGeo("out.geo"));
    for (const std::string& line : directives("out.geo")) {
        EXPECT_EQ(line.find("ZBL90"), std::string::npos);
        EXPECT_EQ(line.find("Default"), std::string::npos);
    }
    SRIMfilesOK = 0;
    driver.select(w.Combo2(0), 4);
    EXPECT_EQ(AdvGeomElements(0).StopTable, "SR03");
    EXPECT_EQ(SRIMfilesOK, -1) << "the check found the engine directory's stopping module";
}

// Inside the main frame, as the program shows it: every control inside its frame, page and
// window, and every caption, tab caption and number whole, as the window goes through the
// states that fill it most.
TEST_F(Geometry2Test, ControlsStayInsideAndTheirTextsFit) {
    forms::testkit::showMainFrame();
    Geometry2Form& w = more("ausi170");
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"geometry2-layout-loaded.png", [] {}},
        // The cubic correction with coefficients as the polynomial fit writes them.
        {"geometry2-layout-coefficients.png",
         [&] {
             driver.select(w.Combo1, 2);
             check(w.Check3(0));
             driver.click(w.Option1(0));
             const char* texts[] = {"120", "-0.10000E+01", "-0.20000E-02", "-0.10000E-05",
                                    "-0.50000E-08"};
             for (int i = 0; i < 5; ++i) w.Text1(i).setText(texts[i]);
         }},
        // Four exceptions: every stopping tab carries its caption.
        {"geometry2-layout-exceptions.png",
         [&] {
             for (int k = 0; k < 4; ++k) driver.click(w.Command6(k));
             EXPECT_EQ(w.SSTab1.TabCaption(4), "Xcept'n4");
         }},
        {"geometry2-layout-screening.png", [&] { w.Topics.setTab(2); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_FALSE(forms::testkit::saveScreenshot(w, s.what).empty());
        EXPECT_EQ(forms::testkit::layoutFaults(w), std::vector<std::string>{});
    }
    EXPECT_EQ(w.Text1(3).Text(), "-0.10000E-05");
    forms::Unload<Geometry2Form>();
}

TEST_F(Geometry2Test, FiveExceptionsKeepTheFifth) {
    elements({"Si", "O", "Au", "C", "N"});
    write("five.geo", kHead + "SR03 4He Si\nMSTAR 4He O\nZBL00 4He Au\nSR03 4He C\nMSTAR 4He N\n");
    Geometry2Form& w = more("five");
    ASSERT_EQ(NumStopExceptions, 5);
    EXPECT_TRUE(w.Combo2(4).Visible());
    EXPECT_EQ(w.Command6(4).Caption(), "M");
    EXPECT_EQ(w.Command6(3).Caption(), "D");
    EXPECT_EQ(w.Combo5(4).Text(), "C");
    driver.click(w.Command1);
    ASSERT_TRUE(writeGeo("out.geo"));
    const auto d = directives("out.geo");
    // Unchanged by the window, the rows go out as the file had them.
    EXPECT_NE(std::find(d.begin(), d.end(), "MSTAR 4He N"), d.end());
    EXPECT_EQ(std::count_if(d.begin(), d.end(),
                            [](const std::string& l) { return l.find(" 4He ") != std::string::npos; }),
              5);
}

TEST_F(Geometry2Test, PerElementCorrections) {
    write("erd.geo", "8\n1 1024\n4He 1H\n2000\n15\nIBM\n0 170\n1\n2.0 0\n");
    elements({"Au", "Si"});
    Geometry2Form& w = more("erd");
    // A first selection stores the name and clears the flags.
    AdvGeomElements(1).Element.clear();
    AdvGeomElements(1).NonRuth = -1;
    AdvGeomElements(1).StopCorrIn = -1;
    AdvGeomElements(1).StopFactorIn = 0;
    AdvGeomElements(1).StopFactorOut = 0;
    driver.select(w.Combo1, 1);
    EXPECT_EQ(AdvGeomElements(1).Element, "Au");
    EXPECT_EQ(AdvGeomElements(1).NonRuth, 0);
    EXPECT_EQ(w.Check2.Value(), 0);
    EXPECT_FALSE(w.Text5.Visible());
    EXPECT_EQ(GeoUnsaved, "") << "a selection changes nothing the file holds";

    check(w.Check2);
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_EQ(w.Text2.Text(), "1");
    check(w.Check5);
    EXPECT_EQ(w.Text4.Text(), " 1.1");
    EXPECT_EQ(AdvGeomElements(1).StopCorrOut, -1);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");

    // Refused keys change the text and commit nothing until the next accepted key.
    retype(w.Text2, "1.2");
    EXPECT_FLOAT_EQ(AdvGeomElements(1).StopFactorIn, 1.2f);
    driver.type(w.Text2, "e");
    EXPECT_EQ(w.Text2.Text(), "1.2e");
    EXPECT_FLOAT_EQ(AdvGeomElements(1).StopFactorIn, 1.2f);
    driver.type(w.Text2, "-");
    EXPECT_FLOAT_EQ(AdvGeomElements(1).StopFactorIn, 1.2f);
    retype(w.Text2, "1");
    EXPECT_EQ(w.Check2.Value(), 1);
    EXPECT_EQ(AdvGeomElements(1).StopCorrIn, 0) << "a factor of 1 is no correction";
    EXPECT_EQ(AdvGeomElements(0).StopCorrIn, 0);

    // The blank row shows record 0's summary with the boxes hidden.
    driver.select(w.Combo1, 0);
    EXPECT_EQ(w.Check5.Value(), 1);
    EXPECT_FALSE(w.Text4.Visible());
    EXPECT_FALSE(w.Text5.Visible());
    driver.boxes.answerBox(vb::vbOK,
                         "Please select a target element to enter a stopping power correction for.");
    check(w.Check2);
    EXPECT_EQ(w.Check2.Value(), 0);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry2.Check2");

    // The atom menu wraps round.
    forms::Menu* next = w.findMenu("mnuTargetAtom")->find("mnuNextAtom");
    forms::Menu* previous = w.findMenu("mnuTargetAtom")->find("mnuPreviousAtom");
    previous->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 2);
    next->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    next->choose();
    EXPECT_EQ(w.Combo1.ListIndex(), 1);

    // A typed file name is stored on Return only, as typed.
    write("x.r33", "100 1.2\n200 1.1\n300 1.5\n");
    WarningsShown = false;
    AdvGeomElements(1).NonRuth = -1;
    AdvGeomElements(1).NonRuthFile = "x.r33";
    driver.select(w.Combo1, 2);
    driver.select(w.Combo1, 1);
    EXPECT_TRUE(w.Text5.Visible());
    retype(w.Text5, "y.r33");
    EXPECT_EQ(AdvGeomElements(1).NonRuthFile, "x.r33");
    write("y.r33", "100 1.2\n200 1.1\n300 1.5\n");
    driver.type(w.Text5, "\r");
    EXPECT_EQ(AdvGeomElements(1).NonRuthFile, "y.r33");
    EXPECT_EQ(AdvGeomElements(1).NonRuth, -1);

    // The double click checks the file.
    driver.boxes.answerBox(vb::vbOK, "y.r33 checks OK. There are  3 lines");
    driver.doubleClick(w.Text5);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Non-Rutherford file checking");

    // A full path in an existing folder moves the cross-section folder there.
    fs::create_directories(fs::path(data) / "ebs");
    const std::string full = write("ebs/Si.txt", "100 1\n");
    AdvGeomElements(2).NonRuth = -1;
    AdvGeomElements(2).NonRuthFile = full;
    driver.select(w.Combo1, 2);
    EXPECT_EQ(w.Text5.Text(), "Si.txt");
    EXPECT_EQ(EBSFilePath, data + "/ebs/");

    // The help text.
    driver.boxes.answerBox(vb::vbOK, "Non-Rutherford cross-sections must be given per real element");
    driver.click(w.Label17);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Help for Real Element Corrections frame");
}

// A derivative opened as the user opens it: what it takes whole from its default file stays
// locked, while the per-element corrections it may override stay usable: the element
// selector, the MS box and the yield numbers.
TEST_F(Geometry2Test, ADerivativeLocksItsDefaultsAndKeepsThePerElementCorrections) {
    write("d.geo", "READGEO ausi170.geo\n" + read("ausi170.geo") + "Energy 2100\n");
    Geometry2Form& w = more("d");
    ASSERT_EQ(Geometry.Indirection, -1);
    driver.select(w.Combo1, 1);
    EXPECT_EQ(w.Combo1.ListIndex(), 1) << "the element selector takes the mouse";
    EXPECT_FALSE(w.Check1.Enabled()) << "the element's choice never enables the non-Rutherford box";
    driver.clickAt(w.Check3(0), 8, 8);
    EXPECT_EQ(AdvGeomElements(1).MSCorr, -1) << "the MS box";
    ASSERT_TRUE(w.Text1(0).Visible());
    retype(w.Text1(0), "300");
    EXPECT_EQ(AdvGeomElements(1).MSCutoff, 300) << "the yield numbers";
    driver.clickAt(w.Check3(1), 8, 8);
    EXPECT_EQ(AdvGeomElements(1).ThinFilm, 0) << "the thin-film box is locked";
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &w.Check1, &w.Check2, &w.Check5, &w.Check8, &w.Check23, &w.Combo10, &w.Text2,
             &w.Text4, &w.Text5, &w.Check3(1), &w.Combo2(0)})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    for (forms::Frame* f : {&w.Frame1, &w.Frame2, &w.Frame3, &w.Frame4, &w.Frame6, &w.Frame7,
                            &w.Frame8, &w.Frame9})
        EXPECT_FALSE(f->Enabled()) << f->Name();
    EXPECT_TRUE(w.Frame12.Enabled());
    EXPECT_TRUE(w.Frame10.Enabled());
    shot(w, "geometry2_derivative.png");

    // Unlocked again (as a file without READGEO is), every frame takes input.
    EnableGeoOptions(true, "");
    for (forms::Frame* f : {&w.Frame1, &w.Frame3, &w.Frame4, &w.Frame6, &w.Frame10, &w.Frame12})
        EXPECT_TRUE(f->Enabled()) << f->Name();
    EXPECT_TRUE(w.Check3(1).Enabled());
    EnableGeoOptions(false, "");
}

}  // namespace

namespace {

TEST_F(Geometry2Test, SavingFromTheEditorRunsDoneAndOpensTheWindowAgain) {
    Geometry2Form& w = more("ausi170");
    driver.select(w.Combo2(0), 3);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    driver.click(forms::the<Geometry1Form>().Command3);
    EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << "it was open before the save";
    EXPECT_TRUE(WindowRect(Win::Geometry2).Open);
    EXPECT_EQ(forms::the<Geometry2Form>().Combo2(0).Text(), "MSTAR");
    const auto d = directives("ausi170.geo");
    EXPECT_NE(std::find(d.begin(), d.end(), " MSTAR"), d.end()) << read("ausi170.geo");
}

}  // namespace

namespace {

TEST_F(Geometry2Test, TheFileDialogAndTheDirectoryChooserSetTheElementsFile) {
    Geometry2Form& w = more("ausi170");
    driver.select(w.Combo1, 2);
    // Cancel: the box is unticked again and nothing changes.
    const std::size_t dialogs = driver.boxes.fileDialogs.size();
    driver.boxes.answerFile(std::nullopt);
    check(w.Check1);
    EXPECT_EQ(w.Check1.Value(), 0);
    EXPECT_EQ(AdvGeomElements(2).NonRuth, 0);
    EXPECT_EQ(GeoUnsaved, "");
    ASSERT_EQ(driver.boxes.fileDialogs.size(), dialogs + 1);
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "Non Rutherford Cross Section File");
    EXPECT_EQ(driver.boxes.fileDialogs.back().initDir, data) << "an empty folder is the data directory";

    // A chosen file: stored with its full name, its folder becomes the cross-section folder.
    WarningsShown = false;
    const std::string file = write("ebs/Si.txt", "100 1.2\n200 1.1\n3000 1.5\n");
    driver.boxes.answerFile(vb::FileDialogAnswer{file});
    check(w.Check1);
    EXPECT_EQ(w.Check1.Value(), 1);
    EXPECT_EQ(AdvGeomElements(2).NonRuth, -1);
    EXPECT_EQ(AdvGeomElements(2).NonRuthFile, file);
    EXPECT_EQ(w.Text5.Text(), "Si.txt");
    EXPECT_TRUE(w.Text5.Visible());
    EXPECT_TRUE(w.Check23.Visible());
    EXPECT_EQ(EBSFilePath, data + "/ebs/");
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");

    // MCMCcross follows the selected element.
    check(w.Check23);
    EXPECT_EQ(Geometry.CrossGiven, -1);
    EXPECT_EQ(Geometry.CrossElement, "Si");

    // Unticked: the file is dropped.
    check(w.Check1);
    EXPECT_EQ(AdvGeomElements(2).NonRuthFile, "");
    EXPECT_FALSE(w.Text5.Visible());
    EXPECT_FALSE(w.Check23.Visible());

    // "Browse" opens the directory chooser for the cross-section files.
    driver.click(w.Command8);
    ASSERT_TRUE(forms::isLoaded<::ChngeDir>());
    EXPECT_EQ(forms::the<::ChngeDir>().Caption(), "Change Directory: EBS cross-section files");
    EXPECT_EQ(forms::the<::ChngeDir>().Tag(), "1");
    EXPECT_EQ(advGeomBrowse().elementIndex(), 2);
}

// The load's tool tips of the pile-up, DEPTH and straggling frames, with their manual
// references and advice, on a geometry our engine read.
TEST_F(Geometry2Test, TheLoadGivesThePileUpDepthAndStragglingFramesTheirToolTips) {
    Geometry2Form& w = more("ausi170");
    const std::string depth =
        "QVR9 Manual section 12.1. DEPTH calculation is good:  use with caution!";
    const std::string fudge = "The calculations are not reliable so a fudge factor ";
    const std::string elementsTip = "DEPTH can be applied to specific elements,  or default to all";
    const std::string mgR =
        "Pulse width defined by dimensionless parameter R in eq.6 of Molodtsov & Gurbich, ";
    struct Row {
        forms::Control* control;
        std::string start;  // the tip, or its start where a reference follows
        std::string end;    // its end after the reference
    };
    const std::vector<Row> rows = {
        {&w.Check6(0), "Pure_autocorrelation_algorithm. With no PUR this is distorted. Note: ",
         " did not correct for lost counts. QVR9 Manual section 11.5.1"},
        {&w.Check6(1), "Two_event_pile_up_algorithm: fast. See ",
         ",  and QVR9 Manual section 11.5.2"},
        {&w.Check6(2), "Two_event_pile_up_algorithm: equivalent to QH pileup. See ",
         ",  and QVR9 Manual section 11.5.2"},
        {&w.Check6(3), "Slow but very accurate. ", "QVR9 Manual section 11.5.3"},
        {&w.Check6(4), "Slow but very accurate. ", "QVR9 Manual section 11.5.3"},
        {&w.Check6(5), "Molodtsov & Gurbich; with or without PUR (pileup rejection).  ",
         ".  Exceptionally accurate,  exceptionally slow"},
        {&w.Check6(6),
         "Fills in counts below low level discriminator for pileup calculation. QVR9 "
         "Manual section 11.5.5",
         ""},
        {&w.Check6(8),
         "Time for pulse to reach maximum amplitude is f*Tw,  check if you want "
         "something other than the default. QVR9 Manual section 11.5.4",
         ""},
        {&w.Check6(10),
         "Select pileup syntax depending on which QVR version (7, 8 or 9) you are using", ""},
        {&w.Check6(11),
         "BiModal switch (MG only) for effect of first pulse on second: "
         "check(default),  uncheck if first pulse is lost",
         ""},
        {&w.Check6(12),
         "Force non-compressed calculation of pileup (not recommended).  See QVR "
         "Manual section 11.5.8 for details.",
         ""},
        {&w.Text6, "Make this zero for no pileup rejection", ""},
        {&w.Label4, "Resolving time of PUR (pileup rejection) rejection circuit", ""},
        {&w.Label13, "Shaping time Tw of the amplifier", ""},
        {&w.Text14, "channel number whose value is copied to all lower channels", ""},
        {&w.Text15, "1.9 is behaviour of Ortec 572 etc", ""},
        {&w.Text23, mgR, ".  Default R=1000"},
        {&w.Label22, mgR, ".  Default R=1000"},
        {&w.Label12,
         "Formats 1,2,12,14,15 have livetime in the datafile:  other formats must "
         "include it at channel 0.  Beware: if this value is wrong very weird effects "
         "may be obtained",
         ""},
        {&w.Command9, "Click to get advice on parameters for MG pup", ""},
        {&w.Text8, depth + " NB: this is slightly weird since variances add.", ""},
        {&w.Label9, depth + " NB: this is slightly weird since variances add.", ""},
        {&w.Text9, depth, ""},
        {&w.Label21, depth, ""},
        {&w.Check7,
         "QVR9 Manual section 12.1. QVR ignores DEPTH where the DEPTH error exceeds 3% "
         "by default. For low energy yield correction this value is critical.",
         ""},
        {&w.Text22,
         "QVR9 Manual section 12.1. 3% by default. To not ignore DEPTH use large value eg 1e10",
         ""},
        {&w.Label10,
         "QVR9 Manual section 12.1. For low energy yield correction this value is "
         "CRITICAL! Use trial and error!",
         ""},
        {&w.Label23, fudge, ""},
        {&w.Text17, fudge, ""},
        {&w.Label24, fudge, ""},
        {&w.Text18, fudge, ""},
        {&w.Check14,
         "QVR9 Manual section 11.10.2. Important for EBS sharp resonances strongly "
         "non-linear with angle. ",
         ""},
        {&w.Check15,
         "QVR9 Manual section 11.10.3. Important when multiple scattering is significant. ", ""},
        {&w.Check16,
         "QVR9 Manual section 11.10.3. Both angular and pathlength corrections are made "
         "together,  reasonable since they have the same physical cause. ",
         ""},
        {&w.Check12, elementsTip, ""},
        {&w.Check13, elementsTip, ""},
        {&w.Label7,
         "Speculative, unpublished corrections. May be unreliable. Only used with DEPTH,  "
         "see QVR9 Manual section 12",
         ""},
        {&w.Combo3,
         "QVR9 Manual 12.4. Chu and Bohr are the standard calculations, mostly good. "
         "They neglect many effects calculated by DEPTH.",
         ""},
        {&w.List4, "QVR9 Manual 11.2. Energy spread correction applied only to selected elements!",
         ""},
        {&w.Label6(0),
         "QVR9 Manual 11.2. Slow: use NORES to turn off! Use ALLRES for RBS where low "
         "energy yield is important. ",
         ""},
        {&w.Label6(1),
         "QVR9 Manual section 11.6.  QVR8 Manual 13.4 behaves differently.  Use with "
         "\"allres\".  This is slow: do not use unless you need to!",
         ""},
    };
    for (const Row& r : rows) {
        const std::string& tip = r.control->ToolTipText();
        SCOPED_TRACE(r.control->Name());
        if (r.end.empty()) {
            EXPECT_EQ(tip, r.start);
        } else {
            EXPECT_EQ(tip.rfind(r.start, 0), 0u) << tip;
            ASSERT_GE(tip.size(), r.start.size() + r.end.size()) << tip;
            EXPECT_EQ(tip.substr(tip.size() - r.end.size()), r.end) << tip;
        }
    }
    // The energy-spreading list took its entry with its handler running, which gave it that
    // entry's tip in place of the load's.
    EXPECT_EQ(w.Combo8(0).ListIndex(), 0);
    EXPECT_EQ(
        w.Combo8(0).ToolTipText(),
        "EBS sharp resonance: no non-Rutherford file is defined,  so sharp resonance defaults off");
    w.Topics.setTab(1);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2_pileup_tips.png").empty());
}

}  // namespace
