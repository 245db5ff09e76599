// The layer editor and its details window driven as a user would: the sequence started from
// the selection editor, the bars laid out, the pointer's drags in twips, saving, and the
// details window's edits and layer operations. Screenshots of both windows are kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/tests/layer_fixture.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kTwips = 15;  // per pixel
// The toolkit's event types and buttons, as the driver passes them on.
constexpr int kPress = 2, kRelease = 3, kMove = 5;
constexpr int kNoButton = 0, kLeft = 1, kRight = 2;
constexpr int kKeyA = 0x41;

class LayerWindowsTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    std::string fixture(const std::string& name) {
        std::ifstream in(fs::path(TALVO_TEST_DATA_DIR) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void names(const std::vector<std::string>& n) { profile_test::SetColumnNames(n); }
    // A batch of samples with the given logical elements each, named as the structure.
    void batch(const std::string& name, int samples, const std::vector<std::string>& les) {
        Mod::BatchName = name;
        Mod::NumSamples = static_cast<std::int16_t>(samples);
        Mod::CurSample = 1;
        Mod::Samples.assign(static_cast<std::size_t>(samples) + 1, Mod::SampleRec{});
        for (int s = 1; s <= samples; ++s) {
            Mod::Samples[s].NumLogicalElements = static_cast<std::int16_t>(les.size());
            Mod::Samples[s].MatrixCount = 1;
        }
        names(les);
        // The main window's sample selector lists them.
        QVRcontrol& w = forms::the<QVRcontrol>();
        w.Combo1.setEnabled(false);
        w.Combo1.Clear();
        for (int k = 1; k <= samples; ++k) w.Combo1.AddItem(std::to_string(k));
        w.Combo1.setListIndex(0);
        w.Combo1.setEnabled(true);
    }
    // The editor opened on a profile of these layers (thickness, amounts).
    Edit_layer& open(const std::vector<std::vector<float>>& rows, int columns) {
        profile_test::SetEditLayers(rows, columns);
        Mod::EditPRFname = "t01.prf";
        Edit_layer& e = forms::the<Edit_layer>();
        e.Form_Load();
        e.Show();
        return e;
    }
    // Pointer events on the editor's drawing, at twips positions.
    void move(Edit_layer& e, float x, float y, int buttons = 0) {
        send(e, kMove, x, y, kNoButton, buttons);
    }
    void press(Edit_layer& e, float x, float y, int button) {
        send(e, kPress, x, y, button, button);
    }
    void release(Edit_layer& e, float x, float y, int button) {
        send(e, kRelease, x, y, button, kNoButton);
    }
    void send(Edit_layer& e, int type, float x, float y, int button, int buttons) {
        forms::testkit::Driver::mouse(e.Picture1.widget(), type, static_cast<int>(x / kTwips),
                                      static_cast<int>(y / kTwips), button, buttons, 0);
    }

};

TEST_F(LayerWindowsTest, TheSequenceOpensEverySampleFromTheSelectionEditor) {
    batch("abc", 2, {"Si", "O"});
    Mod::Samples[1].MatrixCount = 0;  // shown first in the main window
    Mod::Techen.FromQVRprf = 0;       // the run starts each sample from its own profile
    QVRordEditor& ord = forms::the<QVRordEditor>();
    ord.Show();
    shot(ord, "qvr-ord-editor-layer-button.png");
    driver.click(ord.Command4);
    ASSERT_TRUE(forms::isLoaded<Edit_layer>());
    Edit_layer& e = forms::the<Edit_layer>();
    EXPECT_EQ(read("abc01.prf"),
              "1" + std::string(34, ' ') + "| number of layers\n100 1 1              | Si O  \n");
    EXPECT_EQ(e.Caption(), "Layer Editor - abc01.prf");
    EXPECT_EQ(e.Command1.Caption(), "Done");
    EXPECT_TRUE(e.Visible());
    EXPECT_TRUE(forms::the<Layer_Details>().Visible());
    EXPECT_EQ(Mod::EditLayerCount, 1);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 2);
    EXPECT_EQ(forms::the<QVRcontrol>().Combo1.ListIndex(), 0);

    // Sample 2's profile holds a roughness column pair after the logical elements.
    write("abc02.prf", "1\n100 1 0 30 1\n");
    driver.click(e.Command1);
    ASSERT_TRUE(forms::isLoaded<Edit_layer>());
    Edit_layer& e2 = forms::the<Edit_layer>();
    EXPECT_EQ(Mod::EditSampleNo, 2);
    EXPECT_EQ(e2.Caption(), "Layer Editor - abc02.prf");
    EXPECT_EQ(Mod::EditExtraCount, 2);
    EXPECT_TRUE(forms::isLoaded<QVRordEditor>());

    driver.click(e2.Command1);
    EXPECT_EQ(read("abc02.prf"), " 1\n 100 1 0 30 1             | Si O    \n");
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>());
    ASSERT_TRUE(forms::isLoaded<Edit_layer>());
    EXPECT_EQ(forms::the<Edit_layer>().Command1.Caption(), "Simulate");
    EXPECT_FALSE(forms::the<Edit_layer>().Visible());
}

TEST_F(LayerWindowsTest, AProfileThatCannotBeOpenedEndsTheSequenceWithAMessage) {
    batch("abc", 2, {"Si", "O"});
    Mod::Techen.FromQVRprf = 0;
    fs::create_directories(fs::path(data) / "abc02.prf");
    QVRordEditor& ord = forms::the<QVRordEditor>();
    ord.Show();
    driver.click(ord.Command4);
    driver.boxes.answerBox(vb::vbOK, "Can't open abc02.prf");
    driver.click(forms::the<Edit_layer>().Command1);
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>());
    EXPECT_FALSE(forms::isLoaded<Layer_Details>());
}

// A run from the common profile reads qvr.prf for every sample: the editor edits it.
TEST_F(LayerWindowsTest, ARunFromTheCommonProfileEditsQvrPrfForEverySample) {
    batch("abc", 2, {"Si", "O"});
    write("qvr.prf", "2\n100 1 0\n5000 0 1\n");
    QVRordEditor& ord = forms::the<QVRordEditor>();
    ord.Show();
    driver.click(ord.Command4);
    Edit_layer& e = forms::the<Edit_layer>();
    EXPECT_EQ(e.Caption(), "Layer Editor - qvr.prf");
    EXPECT_EQ(Mod::EditLayerCount, 2);
    EXPECT_FALSE(exists("abc01.prf"));
    driver.click(e.Command1);
    EXPECT_EQ(Mod::EditSampleNo, 2);
    EXPECT_EQ(forms::the<Edit_layer>().Caption(), "Layer Editor - qvr.prf");
    EXPECT_FALSE(exists("abc02.prf"));
}

TEST_F(LayerWindowsTest, AnEngineProfileIsDrawnAndSavedInTheEditorsForm) {
    batch("nias", 1, {"Ni", "Au", "Si"});
    // The engine's profile of the sample, which a run from the samples' own profiles reads.
    Mod::Techen.FromQVRprf = 0;
    write("nia01.prf", fixture("nia01.prf"));
    QVRordEditor& ord = forms::the<QVRordEditor>();
    ord.Show();
    driver.click(ord.Command4);
    Edit_layer& e = forms::the<Edit_layer>();
    EXPECT_EQ(e.Label3.Caption(), "10600.");
    EXPECT_FLOAT_EQ(e.Shape1(0).Width(), 600 * 7560.0f / 10600 + 15);
    EXPECT_FLOAT_EQ(e.Shape(2, 0).Height(), .3f * 5760 / 1 + 15);
    EXPECT_TRUE(e.Shape3(1).Visible());
    EXPECT_FALSE(e.Shape4(1).Visible());
    EXPECT_FALSE(e.HScroll1.Visible());
    // Press on layer 1 so that the details show it highlighted.
    driver.doubleClick(e.Label1(0));
    Layer_Details& d = forms::the<Layer_Details>();
    EXPECT_EQ(d.Label7.Caption(), "layer  1");
    EXPECT_EQ(d.Text1(1).Text(), "Au");
    EXPECT_EQ(d.Text5(0).Text(), " .7");
    shot(e, "layer-editor-window.png");
    shot(d, "layer-details-window.png");

    // The editor's line form, each value with the digits the file held.
    driver.click(e.Command3);
    EXPECT_EQ(
        read("nia01.prf"),
        " 2\n 600 0.7 0.3 0             | Ni Au Si  \n 10000 0 0 1             | Ni Au Si  \n");

    // The engine's own output form is read as well.
    write("aus01.prf", fixture("aus01.prf"));
    Mod::EditLEcount = 2;
    ASSERT_TRUE(Mod::ReadEditProfile(data + "/aus01.prf"));
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 10000);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Amount(2), 100);
}

TEST_F(LayerWindowsTest, TheComboAndTheScrollBarChooseTheShownLayers) {
    std::vector<std::vector<float>> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back({static_cast<float>(i), 1, static_cast<float>(i % 3), .5f, 2});
    Edit_layer& e = open(rows, 4);
    EXPECT_EQ(e.Combo1.ListIndex(), 8);
    EXPECT_EQ(e.HScroll1.Max(), 11);
    driver.select(e.Combo1, 4);
    EXPECT_EQ(e.view.num_display_layers, 5);
    EXPECT_EQ(e.HScroll1.Max(), 15);
    e.HScroll1.setValue(10);
    EXPECT_EQ(e.view.first_layer, 10);
    EXPECT_EQ(e.Label1(0).Caption(), " 11");
    EXPECT_EQ(e.Label3.Caption(), "65.") << "layers 11 to 15";
    EXPECT_FALSE(e.Shape1(5).Visible());
    shot(e, "layer-editor-scrolled.png");
    driver.select(e.Combo1, 2);
    EXPECT_EQ(e.HScroll1.Max(), 17);
    EXPECT_EQ(e.HScroll1.Value(), 10);
    // Typed text selects no item: nine bars again.
    driver.type(e.Combo1, "x");
    EXPECT_EQ(e.view.num_display_layers, 9);
    EXPECT_EQ(e.HScroll1.Max(), 11);
    EXPECT_EQ(e.HScroll1.Value(), 10);
}

// The engine's profiles hold layers of very different thickness (10e15 of gold on 10000e15 of
// silicon): a bar too thin for its number shows none, the others show theirs whole, the
// numbers of neighbouring bars do not lie on each other, and the total shows whole.
TEST_F(LayerWindowsTest, ThinLayersShowNoCutNumber) {
    names({"Au", "Si"});
    Edit_layer& e = open({{10, 1, 0}, {0, 0, 1}, {30440.7617f, 0, 1}}, 2);
    e.Show();
    EXPECT_EQ(e.Label1(0).Caption(), "") << "10 of 30450.76";
    EXPECT_EQ(e.Label1(1).Caption(), "") << "a layer of no thickness";
    EXPECT_EQ(e.Label1(2).Caption(), " 3");
    EXPECT_EQ(e.Label3.Caption(), "30450.7617");
    EXPECT_EQ(forms::testkit::layoutFaults(e), std::vector<std::string>{});
    shot(e, "layer-editor-thin-layers.png");

    // The multilayer example's profile: three numbers side by side, on no fraction of a pixel.
    names({"Au", "Ag", "Ti", "O", "N", "Si"});
    Edit_layer& m = open({{200, .8f, .2f, 0, 0, 0, 0}, {1500, 0, 0, .33f, .53f, .13f, 0}, {20000, 0, 0, 0, 0, 0, 1}}, 6);
    EXPECT_EQ(m.Label1(1).Caption(), " 2");
    EXPECT_EQ(forms::testkit::layoutFaults(m), std::vector<std::string>{});
}

TEST_F(LayerWindowsTest, DraggingABarEdgeSharesTheTwoLayersThickness) {
    Edit_layer& e = open({{100, 1, 1}, {300, 1, 1}}, 2);
    EXPECT_EQ(e.Label3.Caption(), "400.");
    EXPECT_FLOAT_EQ(e.Shape1(1).Left(), 2010);
    EXPECT_FLOAT_EQ(e.Shape2(0).Top(), 3480);
    const float edge = 2025;  // the right edge of bar 0
    move(e, edge, 3000);
    EXPECT_EQ(e.view.layer, 0);
    EXPECT_EQ(e.MousePointer(), forms::vbSizeWE);
    press(e, edge, 3000, kLeft);
    move(e, edge + 150, 3000, kLeft);
    // Sideways off the bars vertically: only x counts.
    move(e, edge + 300, 100, kLeft);
    EXPECT_TRUE(forms::isLoaded<Layer_Details>()) << "every drag step refreshes the details";
    EXPECT_EQ(forms::the<Layer_Details>().CurLayer, 1);
    release(e, edge + 300, 100, kLeft);
    // Widths 2205 and 5385 of the drawn 7590 share the 400.
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 2205 * 400.0f / 7590);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 5385 * 400.0f / 7590);
    EXPECT_TRUE(e.view.ButtonUp);
    EXPECT_EQ(e.Label3.Caption(), "400.");

    // The right button alone scales the layer and leaves the next one.
    move(e, 1000, 6000);
    const float right = e.Shape1(0).Left() + e.Shape1(0).Width();
    move(e, right, 6000);
    press(e, right, 6000, kRight);
    move(e, right + 300, 6000, kRight);
    EXPECT_FLOAT_EQ(e.Shape1(1).Left(), 2010 + 2205 - 1905 + 300 - 15 + 15) << "moved along";
    release(e, right + 300, 6000, kRight);
    EXPECT_NEAR(Mod::EditLayers(2).Thick, 5385 * 400.0f / 7590, 1e-3);
    EXPECT_GT(Mod::EditLayers(1).Thick, 2205 * 400.0f / 7590);
}

TEST_F(LayerWindowsTest, DraggingABlockEdgeChangesTheAmounts) {
    Edit_layer& e = open({{100, 1, 1}, {300, 1, 1}}, 2);
    move(e, 750, 3510);  // 30 twips below the top of block 2 of bar 0
    EXPECT_EQ(e.view.HitColumn, 2);
    EXPECT_EQ(e.view.lay, 0);
    EXPECT_EQ(e.MousePointer(), forms::vbSizeNS);
    press(e, 750, 3510, kRight);
    move(e, 750, 4950, kRight);
    EXPECT_FLOAT_EQ(e.Shape2(0).Top(), 4950);
    Layer_Details& d = forms::the<Layer_Details>();
    EXPECT_EQ(d.Text4.Text(), vb::Str(2 - 1470 * 2 / 5760.0f));
    release(e, 750, 4950, kRight);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 1 - 1470 * 2 / 5760.0f);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 2 - 1470 * 2 / 5760.0f);

    // The left button trades the two amounts of layer 2.
    const float top = e.Shape2(1).Top();
    move(e, 3000, top + 15);
    EXPECT_EQ(e.view.lay, 1);
    press(e, 3000, top + 15, kLeft);
    move(e, 3000, top + 15 + 600, kLeft);
    release(e, 3000, top + 15 + 600, kLeft);
    // Heights 2895 and 2895: the edge 615 down gives 3510 : 2280 of the sum 2.
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Amount(1), 3510 * 2.0f / 5790);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Amount(1) + Mod::EditLayers(2).Amount(2), 2);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Total, 2);
}

TEST_F(LayerWindowsTest, DoubleClickAndKeysChooseTheShownLayer) {
    Edit_layer& e = open({{100, 1}, {300, 1}, {100, 1}}, 1);
    driver.doubleClick(e.Picture1);  // the middle lies in bar 1
    Layer_Details& d = forms::the<Layer_Details>();
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(d.Label7.Caption(), "layer  2");
    EXPECT_EQ(e.Label1(1).BackColor(), forms::vbYellow);
    EXPECT_EQ(e.Label1(0).BackColor(), forms::vbWhite);
    driver.click(e.Picture1);
    driver.key(e.Picture1, kKeyA, 0, "a");
    EXPECT_EQ(e.view.layer, 2);
    d.Form_Load();
    EXPECT_EQ(d.Label7.Caption(), "layer  3");
}

TEST_F(LayerWindowsTest, SavingAndQuitting) {
    names({"Si", "O"});
    write("t01.prf", "old");
    Edit_layer& e = open({{100, .5f, .5f}, {250, 1, 0}}, 2);
    Mod::EditLayers(1).Thick = 120;
    driver.click(e.Command2);
    EXPECT_EQ(read("t01.prf"), "old") << "Quit saves nothing";
    EXPECT_FALSE(forms::isLoaded<Edit_layer>());

    Edit_layer& e2 = forms::the<Edit_layer>();
    e2.Show();
    driver.click(e2.Command1);  // no sequence running: saved, the window stays
    EXPECT_EQ(read("t01.prf"),
              " 2\n 120 .5 .5             | Si O  \n 250 1 0             | Si O  \n");
    EXPECT_TRUE(forms::isLoaded<Edit_layer>());

    Mod::FilePath = data + "/no-such-folder";
    driver.boxes.answerBox(vb::vbOK, "Can't write t01.prf");
    driver.click(e2.Command3);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Edit_layer");
    // "Done" of a running sequence that cannot save stays on the sample.
    Mod::EditSequenceState = "Undone";
    Mod::EditSampleNo = 1;
    driver.boxes.answerBox(vb::vbOK, "Can't write t01.prf");
    driver.click(e2.Command1);
    EXPECT_EQ(Mod::EditSampleNo, 1);
    EXPECT_TRUE(forms::isLoaded<Edit_layer>());
}

TEST_F(LayerWindowsTest, DetailsShowTheLayerAndTakeTypedValues) {
    names({"Si", "O", "N"});
    Edit_layer& e = open({{100, 1, 1, 2}, {50, 0, 0, 0}}, 3);
    Layer_Details& d = forms::the<Layer_Details>();
    d.Show();
    e.view.layer = 0;
    d.Form_Load();
    EXPECT_TRUE(d.Label2(2).Visible());
    EXPECT_EQ(d.Label2(2).Caption(), "Element 3");
    EXPECT_FALSE(d.Label2(3).Visible());
    EXPECT_FLOAT_EQ(d.Text4.Top(), 1440);
    EXPECT_FLOAT_EQ(d.Height(), 3255);
    EXPECT_EQ(d.Text4.Text(), " 4");
    EXPECT_EQ(d.Text5(0).Text(), " .25");
    EXPECT_EQ(d.Text5(2).Text(), " .5");
    EXPECT_EQ(d.Text3(2).Text(), "2.");
    d.Text3(0).setText("1");  // the same value typed
    EXPECT_EQ(d.Text5(0).Text(), "0.25");
    EXPECT_EQ(d.Text5(2).Text(), "0.5");

    // Texts that hold no number leave the layer as it was, their box red until it holds one.
    for (const char* typed : {"abc", "", "-"}) {
        d.Text2.setText(typed);
        EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 100) << typed;
        EXPECT_EQ(d.Text2.BackColor(), forms::RGB(255, 0, 0)) << typed;
        d.Text3(1).setText(typed);
        EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 1) << typed;
        EXPECT_EQ(d.Text3(1).BackColor(), forms::RGB(255, 0, 0)) << typed;
    }
    EXPECT_EQ(e.Label3.Caption(), "150.") << "the editor unchanged";
    d.Text2.setText("2,5");
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 2);
    EXPECT_EQ(d.Text2.BackColor(), forms::vbWindowBackground);
    EXPECT_EQ(e.Label3.Caption(), "52.") << "the editor redrawn";
    d.Text3(1).setText("1");

    // A layer of zeros.
    e.view.layer = 1;
    d.Form_Load();
    EXPECT_EQ(d.Text5(1).Text(), " 0");
    d.Text3(1).setText("0 ");
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Total, 1);

    // Previous on layer 1 and Next on the last layer stay.
    driver.click(d.Command3);
    EXPECT_EQ(d.CurLayer, 2);
    driver.click(d.Command4);
    driver.click(d.Command4);
    EXPECT_EQ(d.CurLayer, 1);

    // A colour for column 12 goes to the box and block 12 of all nine bars; a cancel keeps it.
    driver.boxes.answerColor(0x123456);
    driver.boxes.answerColor(std::nullopt);
    d.Picture1_Click(11);
    EXPECT_EQ(d.Picture1(11).BackColor(), 0x123456u);
    for (int b = 0; b < 9; ++b) EXPECT_EQ(e.Shape12(b).FillColor(), 0x123456u) << b;
    d.Picture1_Click(11);
    EXPECT_EQ(d.Picture1(11).BackColor(), 0x123456u);
    EXPECT_EQ(e.Shape12(4).FillColor(), 0x123456u);
}

TEST_F(LayerWindowsTest, NextScrollsTheEditorAndTheLayerOperationsShowTheirLayer) {
    std::vector<std::vector<float>> rows;
    for (int i = 1; i <= 12; ++i) rows.push_back({static_cast<float>(10 * i), 1});
    Edit_layer& e = open(rows, 1);
    Layer_Details& d = forms::the<Layer_Details>();
    e.view.layer = 8;
    d.Form_Load();
    EXPECT_EQ(d.CurLayer, 9);
    driver.click(d.Command3);
    EXPECT_EQ(e.view.first_layer, 1);
    EXPECT_EQ(d.CurLayer, 10);
    EXPECT_EQ(e.Label1(8).BackColor(), forms::vbYellow);
    EXPECT_EQ(e.Label1(8).Caption(), " 10");

    // Split, add and delete on a three-layer profile.
    Edit_layer& f = open({{10, 1}, {100, 2}, {30, 3}}, 1);
    f.view.layer = 1;
    d.Form_Load();
    driver.click(d.Command1);
    EXPECT_EQ(Mod::EditLayerCount, 4);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 50);
    EXPECT_FLOAT_EQ(Mod::EditLayers(3).Thick, 50);
    EXPECT_FLOAT_EQ(Mod::EditLayers(3).Amount(1), 2);
    EXPECT_EQ(d.Text2.Text(), " 50") << "the window shows the split layer at once";
    EXPECT_EQ(f.Label1(3).Caption(), " 4");

    driver.click(d.Command5);
    EXPECT_EQ(Mod::EditLayerCount, 5);
    EXPECT_EQ(d.CurLayer, 3);
    EXPECT_EQ(d.Label7.Caption(), "layer  3");

    f.view.layer = 4;
    d.Form_Load();
    driver.click(d.Command2);
    EXPECT_EQ(Mod::EditLayerCount, 4);
    EXPECT_EQ(d.CurLayer, 4);
    EXPECT_EQ(d.Text2.Text(), " 50");
    for (int i = 0; i < 3; ++i) driver.click(d.Command2);
    EXPECT_EQ(Mod::EditLayerCount, 1);
    EXPECT_FALSE(d.Command2.Enabled());
    driver.click(d.Command2);
    EXPECT_EQ(Mod::EditLayerCount, 1);
}

}  // namespace
