// The yield-correction frame of the advanced geometry window driven as a user would, on the
// geometry our engine read with correction lines added: the Dirtier trick and the cubic form,
// an element with both corrections, the numbers stored from the bold box only, the Brel trick
// kept untouched through a load and a save, and the help.

#include <gtest/gtest.h>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/run/change_dir.hpp"

namespace {

using namespace Mod;

// Gold with the Dirtier trick; silicon with the cubic form and a thin-film correction.
const char* const kCorrections = "Au\n300 1.1 0.9\nSi\n250 1 0.01 0.001 0.0001\nSi 0.0005 100 200\n";

class YieldFrame : public geometry_test::EditorWindowTest {
  protected:
    void TearDown() override {
        setAdvGeomBrowse(nullptr);
        EditorWindowTest::TearDown();
    }
    Geometry2Form& on(const std::string& keywords) {
        write("yield.geo", read("ausi170.geo") + keywords);
        return more("yield");
    }
    // A click on the box itself (a short caption leaves the middle of the control empty).
    void clickBox(forms::CheckBox& box, int button = 1) { driver.clickAt(box, 8, 8, button); }
    static bool checked(const forms::CheckBox& box) { return box.Value() == forms::vbChecked; }
    static bool bold(const forms::CheckBox& box) { return box.Font().Bold; }
};

TEST_F(YieldFrame, TheDirtierTrickAndTheCubicForm) {
    Geometry2Form& w = on(kCorrections);
    EXPECT_FALSE(checked(w.Check3(0)) && bold(w.Check3(1))) << "the load's releases";
    driver.select(w.Combo1, 1);  // Au
    EXPECT_TRUE(checked(w.Check3(0)));
    EXPECT_TRUE(bold(w.Check3(0)));
    EXPECT_EQ(w.Text1(0).Text(), "300");
    EXPECT_EQ(w.Text1(1).Text(), "1.1");
    EXPECT_FALSE(w.Text1(3).Visible());
    EXPECT_FALSE(w.Label5.Visible());

    // Unticked and ticked again by left clicks: the element's own form comes back.
    clickBox(w.Check3(0));
    EXPECT_EQ(AdvGeomElements(1).MSCorr, 0);
    EXPECT_FALSE(w.Text1(0).Visible());
    clickBox(w.Check3(0));
    EXPECT_EQ(AdvGeomElements(1).MSCorr, -1);
    EXPECT_TRUE(w.Option1(1).Value()) << "Dirtier trick";
    EXPECT_TRUE(w.Text1(0).Visible());
    EXPECT_FALSE(w.Text1(3).Visible());
    EXPECT_EQ(w.Text1(2).ToolTipText(),
              "value of multiplier correction at cutoff channel:  fixed during fit if=1");
    driver.click(w.Option1(0));
    EXPECT_EQ(AdvGeomElements(1).MSDirtier, 0);
    EXPECT_TRUE(w.Text1(3).Visible());
    EXPECT_TRUE(w.Text1(4).Visible());
    EXPECT_EQ(w.Text1(2).ToolTipText(), "X^1 coefficient");

    // Typed numbers: each key stores at once.
    struct Typed {
        int box;
        const char* text;
        float stored;
    };
    for (const Typed& t : {Typed{0, "12.5", 12}, Typed{0, "13.5", 14}, Typed{1, "1e-3", 0.001f},
                           Typed{0, "40000", 4000}}) {
        retype(w.Text1(t.box), t.text);
        const float stored = t.box == 0 ? AdvGeomElements(1).MSCutoff : AdvGeomElements(1).MSValues(1);
        EXPECT_FLOAT_EQ(stored, t.stored) << t.text;
    }
    EXPECT_EQ(w.Text1(0).Text(), "4000") << "40000 fits no channel: the box shows the one kept";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2-yield-frame.png").empty());
}

TEST_F(YieldFrame, BothCorrectionsShowTheHintUntilARightClickChoosesOne) {
    Geometry2Form& w = on(kCorrections);
    driver.select(w.Combo1, 2);  // Si
    EXPECT_TRUE(checked(w.Check3(0)));
    EXPECT_TRUE(checked(w.Check3(1)));
    EXPECT_TRUE(w.Label5.Visible());
    EXPECT_FALSE(bold(w.Check3(0)) || bold(w.Check3(1)));
    EXPECT_FALSE(w.Text1(0).Visible());

    // Neither bold: a number written marks the geometry unsaved and stores nothing.
    GeoUnsaved.clear();
    w.Text1(1).setText("7");
    EXPECT_FLOAT_EQ(AdvGeomElements(2).MSValues(1), 1);
    EXPECT_FLOAT_EQ(AdvGeomElements(2).ThinFilmXmin, 100);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");

    clickBox(w.Check3(1), 2);
    EXPECT_FALSE(w.Label5.Visible());
    EXPECT_TRUE(bold(w.Check3(1)));
    EXPECT_FALSE(bold(w.Check3(0)));
    EXPECT_EQ(w.Text1(0).Text(), "0.0005") << "the right click writes the leading zero";
    EXPECT_EQ(w.Text1(1).Text(), "100");
    EXPECT_FALSE(w.Text1(3).Visible());
    // The thin-film box bold: the last two boxes store nothing.
    w.Text1(3).setText("5");
    EXPECT_FLOAT_EQ(AdvGeomElements(2).MSValues(3), 0.001f);
    retype(w.Text1(2), "250");
    EXPECT_FLOAT_EQ(AdvGeomElements(2).ThinFilmXmax, 250);

    clickBox(w.Check3(0), 2);
    EXPECT_TRUE(bold(w.Check3(0)));
    EXPECT_FALSE(bold(w.Check3(1)));
    EXPECT_EQ(w.Text1(0).Text(), "250");
    EXPECT_EQ(w.Text1(4).Text(), "0.0001");
    EXPECT_TRUE(w.Option1(0).Value());

    // After a new selection the first left click keeps the hint; unticking stores the flag.
    driver.select(w.Combo1, 1);
    driver.select(w.Combo1, 2);
    clickBox(w.Check3(1));
    EXPECT_TRUE(w.Label5.Visible());
    EXPECT_FALSE(w.Text1(0).Visible());
    EXPECT_EQ(AdvGeomElements(2).ThinFilm, 0);
    EXPECT_EQ(AdvGeomElements(2).MSCorr, -1);
}

TEST_F(YieldFrame, TheBrelTrickIsShownButKeptAsRead) {
    write("yield.geo", read("ausi170.geo") + "Au\n300 100 120 200 220 300 320\n");
    Geometry1Form& g = open("yield");
    ASSERT_TRUE(writeGeo("before.geo"));
    driver.click(g.Command1);
    Geometry2Form& w = forms::the<Geometry2Form>();
    driver.select(w.Combo1, 1);
    EXPECT_EQ(w.Check3(0).ToolTipText().rfind("Brel Trick: ", 0), 0u) << w.Check3(0).ToolTipText();
    EXPECT_TRUE(checked(w.Check3(0)));
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(w.Text1(i).Visible()) << i;
    driver.boxes.answerBox(vb::vbOK, "QVR v9.6g and above can find its own polynomial correction");
    driver.click(w.Command10);
    const auto& box = driver.boxes.boxes.back();
    EXPECT_EQ(box.title, "Help: 'Brel Trick' (QVR Manual sect.11.7.6)");
    EXPECT_EQ(std::count(box.prompt.begin(), box.prompt.end(), '\r'), 12) << "thirteen lines";
    driver.click(w.Command1);
    ASSERT_TRUE(writeGeo("after.geo"));
    EXPECT_EQ(read("after.geo"), read("before.geo"));
    // An unedited element record is written back as the file holds it.
    EXPECT_NE(read("after.geo").find("Au\n300 100 120 200 220 300 320\n"), std::string::npos);
    EXPECT_EQ(AdvGeomElements(1).MSBrelTrick, -1);
}

TEST_F(YieldFrame, WithoutCorrectionsTheLoadLeavesBothBoxesUnticked) {
    Geometry2Form& w = on("");
    for (int i : {0, 1}) {
        EXPECT_FALSE(checked(w.Check3(i))) << i;
        EXPECT_FALSE(bold(w.Check3(i))) << i;
    }
    EXPECT_TRUE(w.Frame10.Enabled());
    // A release on the blank row unticks the box and stores nothing.
    w.Check3(0).setValue(1);
    std::int16_t index = 0, button = 1, shift = 0;
    float x = 0, y = 0;
    w.Check3_MouseUp(index, button, shift, x, y);
    EXPECT_FALSE(checked(w.Check3(0)));
    EXPECT_EQ(AdvGeomElements(0).MSCorr, 0);
}

}  // namespace
