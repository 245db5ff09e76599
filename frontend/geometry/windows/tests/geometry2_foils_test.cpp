// The advanced geometry window's foils, double scattering and screening, driven as a user
// would from the editor's "More" on geometries our engine read and wrote; what they set is
// written by the writer and read back by the reader. Screenshot in build/test-artifacts/.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/advanced_foils.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

// Drives the advanced geometry window with simulated clicks and typing, then checks both what the
// controls show and the global geometry records they edit. Most tests write a small geometry, open
// the window on it, change settings and finish with saveAndReread, so the last expectations see
// values that went through the writer and the reader. Message box and file dialog answers are
// queued before the action that raises them. The one test outside the fixture checks only how a
// file name is built.
class Geometry2FoilsTest : public geometry_test::EditorWindowTest {
  protected:
    void SetUp() override {
        // The base setup comes first so that nothing it does can replace the engine version set
        // here. The screening test shows that a lower number such as 9406 raises a warning box,
        // which the other tests don't expect.
        EditorWindowTest::SetUp();
        QVRverNum = 9500;
    }
    // A geometry of our engine's head lines with the given directive lines.
    void geometry(const std::string& name, const std::string& directives) {
        std::string head = read("ausg0101.geo");
        std::size_t at = 0;
        // Each pass moves just past the next newline, so after nine passes the offset is the start
        // of the tenth line and substr keeps exactly nine lines. The source needs at least nine
        // newlines: a failed find gives npos, and adding 1 wraps the offset to 0.
        for (int i = 0; i < 9; ++i) at = head.find('\n', at) + 1;
        write(name + ".geo", head.substr(0, at) + directives);
    }
    // Done, then the geometry written and read back into a fresh record.
    void saveAndReread(Geometry2Form& w) {
        driver.click(w.Command1);
        // The reader fills the same globals that the window edited, so expectations after this
        // call test the file and not leftover edits. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(writeGeo("saved.geo"));
        ASSERT_EQ(readGeo("saved"), 0);
    }
};

TEST_F(Geometry2FoilsTest, FoilsSwitchOnWithDefaultsAndAreWrittenAsShown) {
    Geometry2Form& w = more("ausg0101");
    w.Topics.setTab(3);
    ASSERT_TRUE(w.Frame2.Enabled());
    ASSERT_FALSE(w.Text3(0).Visible());

    // ERD range foil: 10000 TFU of gold, again after unticking and ticking.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        driver.click(w.Check4);
        EXPECT_TRUE(w.Text3(0).Visible());
        EXPECT_EQ(w.Text3(0).Text(), "10000");
        ASSERT_EQ(w.List1.ListCount(), 1);
        EXPECT_EQ(w.List1.List(0), "Au");
        EXPECT_EQ(ERDFoil.Composition.EltName(0), "Au");
        EXPECT_DOUBLE_EQ(ERDFoil.Thickness, 10000);
        EXPECT_EQ(GeoUnsaved, "(Unsaved)");
        EXPECT_TRUE(w.Command2.Enabled()) << "it opens the composition dialog";
        driver.click(w.Check4);
        EXPECT_FALSE(w.Text3(0).Visible());
        EXPECT_FALSE(w.List1.Visible());
        EXPECT_EQ(ERDFoil.Composition.nElt, 0);
        EXPECT_DOUBLE_EQ(ERDFoil.Thickness, 10000) << "the thickness stays";
    }
    driver.click(w.Check4);
    // The minus sign is dropped while typing, and the thickness follows without Return.
    overtype(w.Text3(0), "-5");
    EXPECT_EQ(w.Text3(0).Text(), "5");
    EXPECT_DOUBLE_EQ(ERDFoil.Thickness, 5);
    overtype(w.Text3(0), "2.");
    EXPECT_EQ(w.Text3(0).Text(), "2.") << "a point can be typed";
    // This keystroke is appended to the "2." already in the box, giving "2.5". It would fail if
    // the box were rewritten from its numeric value after each key, since the point would be lost.
    driver.type(w.Text3(0), "5");
    EXPECT_EQ(w.Text3(0).Text(), "2.5");
    EXPECT_DOUBLE_EQ(ERDFoil.Thickness, 2.5);
    // The spread box comes with "SD" and hides at 0.
    EXPECT_FALSE(w.Text3(1).Visible());
    driver.click(w.Label16);
    EXPECT_TRUE(w.Text3(1).Visible());
    overtype(w.Text3(1), "40");
    EXPECT_DOUBLE_EQ(ERDFoil.Spread, 40);
    EXPECT_TRUE(w.Text3(1).Visible());

    // Dead layer: " 123" of "Au 1", NIL on with factor 0; unticking drops NIL.
    driver.click(w.Check17);
    // The default carries a leading space, unlike the ERD thickness, and the comparison is exact.
    // Typed text, such as "60" below, has none.
    EXPECT_EQ(w.Text19.Text(), " 123");
    ASSERT_EQ(w.List2.ListCount(), 1);
    EXPECT_EQ(w.List2.List(0), "Au 1");
    EXPECT_EQ(w.Check18.Value(), 1);
    EXPECT_NE(AdvGeomElements(0).NIL, 0);
    EXPECT_EQ(AdvGeomElements(0).NILFactor, 0.0f);
    driver.click(w.Check17);
    EXPECT_EQ(w.Check18.Value(), 0);
    EXPECT_FALSE(w.Check18.Enabled());
    EXPECT_TRUE(w.Check18.Visible());
    EXPECT_EQ(AdvGeomElements(0).NIL, 0);
    // Ticked a third time so that the layer and its NIL setting are on again when the geometry is
    // saved; the check after rereading relies on it.
    driver.click(w.Check17);
    retype(w.Text19, "-5");
    EXPECT_DOUBLE_EQ(DeadLayerFoil.Thickness, -5) << "the dead layer keeps the sign";
    retype(w.Text19, "60");
    EXPECT_EQ(w.Text19.Text(), "60");

    driver.click(w.Check19);
    EXPECT_EQ(w.Text20.Text(), " 10000");
    EXPECT_EQ(w.List3.List(0), "Au");
    retype(w.Text20, "300");
    EXPECT_DOUBLE_EQ(BeamFoil.Thickness, 300);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2_foils_edited.png").empty());

    saveAndReread(w);
    EXPECT_DOUBLE_EQ(ERDFoil.Thickness, 2.5);
    EXPECT_DOUBLE_EQ(ERDFoil.Spread, 40);
    EXPECT_EQ(ERDFoil.Composition.EltName(0), "Au");
    EXPECT_DOUBLE_EQ(DeadLayerFoil.Thickness, 60);
    EXPECT_EQ(DeadLayerFoil.Composition.nElt, 1);
    // The dead layer's only element is read at index 1, while the ERD and beam foils use index 0.
    // Trim makes the comparison ignore padding around the name.
    EXPECT_EQ(Trim(DeadLayerFoil.Composition.EltName(1)), "Au");
    EXPECT_NE(AdvGeomElements(0).NIL, 0);
    EXPECT_DOUBLE_EQ(BeamFoil.Thickness, 300);
    EXPECT_EQ(Trim(BeamFoil.Composition.EltName(0)), "Au");
}

TEST_F(Geometry2FoilsTest, TheLoadShowsPresentFoilsWithoutChangingThem) {
    geometry("foils", "foil 1000 50\nSi 1 N 1\ndead 80\nAu 1\nNIL\nbeamfoil 300\nAl 2 O 3\n");
    GeometryWindows::OpenEditor("foils");
    // Taken between opening the editor and opening the advanced window, so a change of the marker
    // can come only from the second window's load. This is why the test opens the two in separate
    // steps.
    const std::string marker = GeoUnsaved;
    driver.click(forms::the<Geometry1Form>().Command1);
    Geometry2Form& w = forms::the<Geometry2Form>();
    EXPECT_EQ(w.Check4.Value(), 1);
    EXPECT_EQ(w.Text3(0).Text(), "1000");
    EXPECT_EQ(w.Text3(1).Text(), "50");
    EXPECT_EQ(w.Check17.Value(), 1);
    EXPECT_EQ(w.Check18.Value(), 1);
    EXPECT_EQ(w.Check19.Value(), 1);
    EXPECT_DOUBLE_EQ(DeadLayerFoil.Thickness, 80);
    EXPECT_EQ(GeoUnsaved, marker);
    // The names as first read serve as the reference, so the round trip is checked without
    // depending on how the reader pads them.
    const std::string erd = ERDFoil.Composition.EltName(0);
    const std::string beam = BeamFoil.Composition.EltName(0);
    saveAndReread(w);
    EXPECT_DOUBLE_EQ(ERDFoil.Thickness, 1000);
    EXPECT_DOUBLE_EQ(ERDFoil.Spread, 50);
    EXPECT_EQ(ERDFoil.Composition.EltName(0), erd);
    EXPECT_EQ(ERDFoil.Composition.nElt, 2);
    EXPECT_EQ(BeamFoil.Composition.EltName(0), beam);
    EXPECT_EQ(BeamFoil.Composition.nElt, 2);
}

TEST_F(Geometry2FoilsTest, DoubleScatteringFromAResultFileOrComputed) {
    // Written before the window opens, because the load already checks whether the file exists and
    // shows a missing one in italics.
    write("myds.dat", "1\n");
    geometry("dsfile", "ds myds.dat 0.5\n");
    Geometry2Form& w = more("dsfile");
    w.Topics.setTab(2);
    EXPECT_EQ(w.Check21.Value(), 1);
    EXPECT_EQ(w.Combo7.Text(), "filename");
    EXPECT_TRUE(w.Text21.Visible());
    EXPECT_EQ(w.Text21.Text(), "myds.dat");
    EXPECT_FALSE(w.Text21.Font().Italic) << "the file exists";
    EXPECT_EQ(w.Text21.ToolTipText(), "Double scattering file (existence is checked)");
    EXPECT_TRUE(w.Text16.Visible());
    EXPECT_EQ(w.Text16.Text(), ".5");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2_ds_file.png").empty());

    // The factor: "-" never reaches the box, "n" reads as 0, taken on Return only.
    retype(w.Text16, "-2");
    // The box already shows "2" here while DSFactor is still 0.5 from the geometry; the Return
    // typed next stores it.
    EXPECT_EQ(w.Text16.Text(), "2");
    EXPECT_EQ(DSFactor, 0.5f);
    driver.type(w.Text16, "\r");
    EXPECT_EQ(DSFactor, 2.0f);
    retype(w.Text16, "n\r");
    EXPECT_EQ(DSFactor, 0.0f);

    // A name with a folder counts as missing, with the warning while warnings are on.
    fs::create_directory(fs::path(data) / "sub");
    write("sub/other.dat", "1\n");
    driver.boxes.answerBox(vb::vbCancel,
                         "Double scattering file sub/other.dat appears not to exist (press cancel");
    retype(w.Text21, "sub/other.dat\r");
    EXPECT_TRUE(w.Text21.Font().Italic);
    EXPECT_EQ(w.Text21.ToolTipText(), "Double scattering file does not exist");
    EXPECT_FALSE(WarningsShown) << "Cancel silences the warnings";
    retype(w.Text21, "MYDS.DAT\r");
    EXPECT_FALSE(w.Text21.Font().Italic) << "looked for without case";

    // Unticking hides the file and factor boxes with their labels.
    driver.click(w.Check21);
    EXPECT_EQ(DSOn, 0);
    // The element type is spelled out because the controls are of different classes, and a plain
    // braced list of their pointers would have no common type to deduce.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &w.Combo7, &w.Check20, &w.Text21, &w.Text16, &w.Label30(0), &w.Label30(1)})
        EXPECT_FALSE(c->Visible()) << c->Name();
    driver.click(w.Check21);
    driver.select(w.Combo7, 1);
    EXPECT_EQ(DSMode, "PRECISE");
    EXPECT_FALSE(w.Text21.Visible());
    driver.click(w.Check20);
    EXPECT_NE(DSNoLow, 0);
    // "filename": the file dialog; Cancel keeps the file, OK takes the name without folder.
    driver.boxes.answerFile(std::nullopt);
    driver.select(w.Combo7, 3);
    EXPECT_EQ(DSMode, "FILE");
    EXPECT_EQ(DSNoLow, 0) << "low energies are not ignored for a file";
    // The name keeps the capitals typed earlier, which lets the later check for "myds.dat" tell a
    // name taken from the dialog from the old one.
    EXPECT_EQ(DSFile, "MYDS.DAT");
    EXPECT_TRUE(w.Text21.Visible());
    driver.boxes.answerFile(vb::FileDialogAnswer{(fs::path(data) / "myds.dat").string()});
    // Another entry is chosen in between so that picking "filename" is a new selection and asks
    // for the file again.
    driver.select(w.Combo7, 2);
    driver.select(w.Combo7, 3);
    EXPECT_EQ(DSFile, "myds.dat");
    EXPECT_EQ(w.Text21.Text(), "myds.dat");
    driver.select(w.Combo7, 1);
    // Choosing the file mode cleared DSNoLow, so it has to be switched on again for the saved
    // geometry to carry it.
    driver.click(w.Check20);
    saveAndReread(w);
    EXPECT_NE(DSOn, 0);
    EXPECT_EQ(DSMode, "PRECISE");
    EXPECT_NE(DSNoLow, 0);
}

TEST_F(Geometry2FoilsTest, FullHidesTheFileAndFastNamesTheEnginesResultFile) {
    geometry("dsfull", "ds full\n");
    // Gives the batch's "other" geometry a real file with valid content.
    copyInto((fs::path(data) / "ausg0101.geo").string(), "other.geo");
    // A batch of three samples, the third measured twice: with the other geometry, then with
    // this one (the file name in another case); the main window's ">" shows the third.
    write("thin.spc", "ausi.dat 10.0 ausi170 ausi\nausi.dat 10.0 ausi170 ausi\n"
                      "ausi.dat 10.0 other ausi\nausi.dat 10.0 DSFULL (3)\n");
    chooseBatch("thin.spc");
    ASSERT_EQ(BatchName, "thin");
    // Two steps take the current sample from 1 to 3. The batch and sample must be set before
    // "fast" is picked, since the result file name is built from them.
    for (int i = 0; i < 2; ++i) driver.click(forms::the<::QVRcontrol>().Command6(1));  // ">"
    ASSERT_EQ(CurSample, 3);
    ASSERT_EQ(Samples[3].NumSpectra, 2);
    Geometry2Form& w = more("dsfull");
    EXPECT_EQ(w.Check21.Value(), 1);
    EXPECT_EQ(w.Combo7.Text(), "full");
    EXPECT_FALSE(w.Text21.Visible());
    driver.select(w.Combo7, 4);
    EXPECT_EQ(DSMode, "FAST");
    EXPECT_FALSE(w.Text21.Enabled());
    // Built from "thi" of batch "thin", "ds", sample 03 and spectrum 02. The spectrum is 2 because
    // the batch line naming DSFULL matches this geometry without regard to case.
    EXPECT_EQ(w.Text21.Text(), "thids0302.dat") << "this geometry is the sample's second spectrum";
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    saveAndReread(w);
    EXPECT_EQ(DSMode, "FAST") << "written as ds fast";
    EXPECT_EQ(DSModeIndex, 4);
}

TEST(DSFastFileName, BuildsTheEnginesNames) {
    // Up to three characters of the batch name, "ds", then two digits each for sample and
    // spectrum.
    EXPECT_EQ(DSFastFileName("thin", 3, 1), "thids0301.dat");
    // The batch name is cut at its first point, so only "ab" remains.
    EXPECT_EQ(DSFastFileName("ab.x.y", 12, 2), "abds1202.dat");
    // Sample 100 still takes two characters: its tens count of 10 becomes "a", giving "a0",
    // followed by spectrum "10".
    EXPECT_EQ(DSFastFileName("longbatch", 100, 10), "londsa010.dat");
}

TEST_F(Geometry2FoilsTest, ScreeningWarnsForAnOldEngineAndStoresTheChoice) {
    Geometry2Form& w = more("ausg0101");
    w.Topics.setTab(2);
    QVRverNum = 9406;
    driver.boxes.answerBox(vb::vbOK, "Current QVR version is obsolete:  please update QVR to v9.4g");
    driver.select(w.Combo11, 4);
    // The warning doesn't block the choice; the model is stored all the same.
    EXPECT_EQ(ScreeningModel, 4);
    // This marker has a leading space, unlike the one the foil controls set, and the comparison is
    // exact.
    EXPECT_EQ(GeoUnsaved, " (Unsaved)");
    driver.select(w.Combo11, 2);
    EXPECT_EQ(ScreeningModel, 2);
    EXPECT_EQ(w.Combo11.ToolTipText(),
              "No screening - gives pure Rutherford cross-sections (Coulomb potential)");
    // Back to a current version before entry 6 is chosen, as no further box answer is queued.
    QVRverNum = 9500;
    driver.select(w.Combo11, 6);
    saveAndReread(w);
    EXPECT_EQ(ScreeningModel, 6);
}

}  // namespace
