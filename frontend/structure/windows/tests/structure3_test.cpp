// The roughness and inclusions window reached from the structure file editor: its load
// from the structure, the model exclusions, the surface layers over the profile, the
// inclusion type and material, the number boxes' Enter rules and the three ways out.

#include "frontend/structure/windows/structure3.hpp"

#include "frontend/structure/windows/tests/structure4_fixture.hpp"

namespace {

using namespace structure4_test;

// A structure with four logical elements, the last being a sphere inclusion "s" hosted by element
// 2, followed by roughness and surface sections. The editor's list shows one line per string, so
// positions used below match this array: 1 is the element count, 11 the shape and 13 the radius
// line.
const std::vector<std::string> kRough = {
    "100", "4", "Si 1 O 2 2.2", "0 25000", "0 1", "Ti", "10 20", "0 0.5", "Au", "0 0", "s",
    "sphere", "2", "100 1", "5 50", "0 0.3", "ROUGH Gauss", "1 0 5", "0.5 1", "10 0", "20 1",
    "SURFACE", "5 1", "10 0", "1 7"};

// Opens the roughness window the way the program does, through the link from the structure editor,
// with a small profile already in memory.
class Structure3Test : public Structure4Test {
  protected:
    void SetUp() override {
        Structure4Test::SetUp();
        Mod::structureEditorLinks().roughness = &StructureWindows::roughnessWindow();
        // The profile in memory: three layers of 100, 200 and 300 TFU.
        Mod::PRFfile.PRFname = "qvr.prf";
        Mod::PRFfile.numLayers = 3;
        Mod::PRFfile.Values.ReDim(3, 4);
        // Column 0 holds the layer thickness. The running totals are 100, 300 and 600, which the
        // surface layer label is checked against.
        for (int r = 1; r <= 3; ++r) Mod::PRFfile.Values(r, 0) = 100.0f * r;
    }
    // The editor on the structure; its redraw shows the roughness window.
    Structure3& openBoth(const std::vector<std::string>& file = kRough) {
        // The file asks for 7 surface layers but the profile has 3, so a message appears during
        // opening and its reply has to be queued first.
        driver.boxes.answerBox(vb::vbOK, "number of surface layers ( = 7)");
        open(file, "3\n100 1 1 1 1 1 1\n200 1 1 1 1 1 1\n300 1 1 1 1 1 1\n");
        // Not a fatal check, because those need a function returning void and this one returns a
        // reference.
        EXPECT_TRUE(forms::isLoaded<Structure3>());
        return forms::the<Structure3>();
    }
    // Enter is what applies a number box's limits, so typing alone would not exercise them.
    void typeEnter(forms::TextBox& box, const std::string& text) {
        overtype(box, text);
        enter(box);
    }
};

TEST_F(Structure3Test, LoadsTheStructuresRoughnessAndInclusions) {
    Structure3& w = openBoth();
    EXPECT_EQ(w.Caption(), "Voids, Inclusions & Roughness " + Mod::StructureName);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Structure3).Open);
    // Box n stands for model n + 1. The file's "1 0 5" therefore ticks boxes 0 and 4, which blocks
    // boxes 2, 3 and 5 but leaves model 2 free.
    EXPECT_EQ(w.Check2(0).Value(), forms::vbChecked);
    EXPECT_EQ(w.Check2(4).Value(), forms::vbChecked);
    EXPECT_FALSE(w.Check2(3).Enabled());
    EXPECT_FALSE(w.Check2(5).Enabled());
    EXPECT_FALSE(w.Check2(2).Enabled());
    EXPECT_TRUE(w.Check2(1).Enabled());
    ASSERT_EQ(w.Combo4.ListCount(), 4);
    EXPECT_EQ(w.Combo4.List(0), "No layers");
    EXPECT_EQ(w.Combo4.List(3), "Layer 3");
    // The 7 from the file is cut to the number of layers in the profile.
    EXPECT_EQ(Mod::STRedit.Rough.SurfLayers, 3);
    EXPECT_EQ(w.Label7.Caption(), "600 TFU");
    EXPECT_EQ(w.Combo2.ListIndex(), 1);
    // Position 0 is not an element here, so the position equals the host's number in the file, 2
    // for titanium.
    EXPECT_EQ(w.Combo3.ListIndex(), 2);
    EXPECT_EQ(w.Combo3.List(2), "Ti");
    EXPECT_EQ(w.Text6(1).Text(), "10");
    EXPECT_EQ(w.Check3(2).Caption(), "varies during fit");
    EXPECT_EQ(w.Check1(0).Caption(), "Used");
    EXPECT_EQ(w.Frame1.Caption(), "Extra-pathlength (Gurbich) roughness; PRFfile is qvr.prf");
    EXPECT_FALSE(w.Text2.Visible()) << "spheres have no height";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "structure3-window.png").empty());

    // Model exclusions: model 1 off frees model 4 and density variation.
    driver.click(w.Check2(0));
    EXPECT_TRUE(w.Check2(3).Enabled());
    EXPECT_TRUE(w.Check2(5).Enabled());
    EXPECT_EQ(Mod::STRedit.Rough.LayerModel, 0);
    driver.click(w.Check2(3));
    EXPECT_EQ(Mod::STRedit.Rough.LayerModel, 4);
    EXPECT_FALSE(w.Check2(0).Enabled());
    driver.click(w.Check2(1));
    EXPECT_EQ(Mod::STRedit.Rough.Model2, 1);
    EXPECT_EQ(w.Check2(3).Value(), forms::vbChecked) << "model 2 combines with all";
}

TEST_F(Structure3Test, SurfaceLayersAndAProfileWithoutName) {
    Structure3& w = openBoth();
    driver.select(w.Combo4, 2);
    EXPECT_EQ(Mod::STRedit.Rough.SurfLayers, 2);
    // The first two layers add up to 100 + 200.
    EXPECT_EQ(w.Label7.Caption(), "300 TFU");
    EXPECT_EQ(w.Combo4.ToolTipText(),
              "All layers to layer number 2 are involved in surface roughness. The current "
              "profile file has 3 layers defined.");
    driver.select(w.Combo4, 0);
    EXPECT_EQ(w.Combo4.ToolTipText(), "The current profile file has no layers defined.");
    closeWindows();

    // The name is cleared only after the windows are closed, since the caption and layer count are
    // worked out when the window loads. With no name the profile counts as absent and its layers
    // are set to 0.
    Mod::PRFfile.PRFname.clear();
    Structure3& v = openBoth();
    EXPECT_EQ(v.Frame1.Caption(),
              "Extra-pathlength (Gurbich) roughness; PRFfile currently does not exist");
    EXPECT_EQ(Mod::PRFfile.numLayers, 0);
}

// The inclusion is itself a logical element, so switching it off takes the count from 4 to 3 and
// switching it on brings it back. Going from sphere to cylinder only changes the shape.
TEST_F(Structure3Test, TheInclusionTypeAddsOrRemovesTheInclusionLE) {
    Structure3& w = openBoth();
    EXPECT_EQ(Mod::STRedit.LEcount, 4);
    driver.select(w.Combo2, 2);
    EXPECT_EQ(Mod::STRedit.LEcount, 4);
    EXPECT_TRUE(w.Text2.Visible());
    driver.select(w.Combo2, 0);
    EXPECT_EQ(Mod::STRedit.LEcount, 3);
    EXPECT_EQ(Mod::STRedit.HasIncl, 0);
    EXPECT_FALSE(w.Combo3.Visible());
    driver.select(w.Combo2, 1);
    EXPECT_EQ(Mod::STRedit.LEcount, 4);
    EXPECT_NE(Mod::STRedit.HasIncl, 0);
    EXPECT_FALSE(w.Text2.Visible());
}

TEST_F(Structure3Test, NumberBoxesAreBoundedOnEnterAndTakenByOK) {
    Structure3& w = openBoth();
    struct Case {
        forms::TextBox* box;
        const char* typed;
        const char* shown;
        forms::TextBox* partner;
        const char* partnerShown;
    };
    // The rows run in order and each starts from the values the last one left. Text4(0) and
    // Text4(1) are the two ends of a depth range: typing 50 as the minimum over a maximum of 20
    // swaps them to 20 and 50. Later, a maximum of 0 under a minimum of 10 becomes 0 and 10, the
    // range that OK stores below.
    const std::vector<Case> cases = {
        {&w.Text3, "0.05", ".125", nullptr, ""},
        {&w.Text3, "3", "1", nullptr, ""},
        {&w.Text1, "-5", "0", nullptr, ""},
        {&w.Text4(3), "0", "1", nullptr, ""},
        {&w.Text4(3), "1.5", "1", nullptr, ""},
        {&w.Text4(1), "20", "20", nullptr, ""},
        {&w.Text4(0), "50", "20", &w.Text4(1), "50"},
        {&w.Text4(0), "10", "10", nullptr, ""},
        {&w.Text4(1), "0", "10", &w.Text4(0), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeEnter(*c.box, c.typed);
        EXPECT_EQ(c.box->Text(), c.shown);
        if (c.partner) {
            EXPECT_EQ(c.partner->Text(), c.partnerShown);
        }
    }
    typeEnter(w.Text1, "250");
    typeEnter(w.Text6(0), "0.5");
    EXPECT_EQ(Mod::STRedit.Incl.Radius, 100) << "not before OK";

    Structure4& editor = forms::the<Structure4>();
    // Element 2 is selected so that the check on LElt can show that the redraw after OK keeps the
    // selection.
    editor.DisplayLE(2);
    driver.click(w.Command1(0));
    EXPECT_EQ(Mod::STRedit.Incl.Radius, 250);
    EXPECT_EQ(Mod::STRedit.Incl.OrgFactor, 1);
    EXPECT_EQ(Mod::STRedit.Incl.DepthMin, 0);
    EXPECT_EQ(Mod::STRedit.Incl.DepthMax, 10);
    EXPECT_EQ(Mod::STRedit.Rough.dq, 0.5f);
    EXPECT_NE(Mod::STRedit.Rough.ModelsOn, 0);
    EXPECT_NE(Mod::STRedit.Rough.RoughAny, 0);
    EXPECT_EQ(editor.LElt, 2);
    EXPECT_EQ(editor.List1.List(13), "250 1") << "the editor's list was redrawn";
    EXPECT_TRUE(forms::isLoaded<Structure3>());
}

// Number boxes reach the structure only through OK, while ticks and lists write to it at once.
// Exit therefore drops the typed radius and keeps model 2, whereas Cancel undoes the direct
// changes as well.
TEST_F(Structure3Test, ExitKeepsTheBoxesAndListsCancelGivesTheStructureBack) {
    Structure3& w = openBoth();
    typeEnter(w.Text1, "250");
    driver.click(w.Check2(1));
    driver.click(w.Command1(1));
    EXPECT_FALSE(forms::isLoaded<Structure3>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Structure3).Open);
    EXPECT_EQ(Mod::STRedit.Incl.Radius, 100);
    EXPECT_EQ(Mod::STRedit.Rough.Model2, 1);

    rough.calls.clear();
    Mod::RoughnessWindowLink& link = StructureWindows::roughnessWindow();
    link.show();
    Structure3& v = forms::the<Structure3>();
    // A copy by value, taken before the edits, so it keeps the state that Cancel has to bring
    // back.
    const Mod::StructureRec atLoad = Mod::STRedit;
    driver.select(v.Combo2, 0);
    driver.click(v.Check2(4));
    EXPECT_EQ(Mod::STRedit.LEcount, 3);
    driver.key(v.Text1, 0x01000000);  // Escape answers "Cancel"
    EXPECT_FALSE(forms::isLoaded<Structure3>());
    EXPECT_EQ(Mod::STRedit.LEcount, atLoad.LEcount);
    EXPECT_EQ(Mod::STRedit.Rough.Model35, atLoad.Rough.Model35);
    // The count line reads 4 again, so the editor's list was redrawn from the restored structure.
    EXPECT_EQ(forms::the<Structure4>().List1.List(1), " 4");
}

TEST_F(Structure3Test, TheEditorsButtonsOpenTheWindowAndTheShapeLabelSetsTheType) {
    Structure3& w = openBoth();
    Structure4& editor = forms::the<Structure4>();
    // Closed first, so that the window found after the editor's button is pressed was opened by
    // that button.
    driver.click(w.Command1(1));
    driver.click(editor.Command1(6));
    ASSERT_TRUE(forms::isLoaded<Structure3>());
    editor.DisplayLE(4);
    driver.click(editor.Label4);
    EXPECT_EQ(Mod::STRedit.Incl.InclType, 2);
    EXPECT_EQ(editor.List1.List(11), "cylinder");
    EXPECT_EQ(editor.LElt, 4);
    driver.boxes.answerBox(vb::vbOK, "'Gurbich roughness' (QVR9.6a and above)");
    driver.click(forms::the<Structure3>().Command2);
    EXPECT_EQ(driver.boxes.boxes.back().title, " 'Roughness & inclusions' Help: ultra-roughness");
    // The expected ending has 23 characters, so only the end of the long help text is compared.
    EXPECT_EQ(driver.boxes.boxes.back().prompt.substr(driver.boxes.boxes.back().prompt.size() - 23),
              "See also Glossary entry");
}

}  // namespace
