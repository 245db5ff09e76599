// The pile-up frame of the advanced geometry window driven as a user would, on the geometry
// our engine read: models and the syntax they settle, the defaults each model shows, the MG
// filter and base-line restoration, the LLD and time boxes, the syntax switch, the PILESPEED
// marker, a geometry whose directive is older than the file, an MG line saved and read back,
// and a QH line saved, read back and applied by our engine.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/pileup_options.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/run/change_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class PileUpFrame : public geometry_test::EditorWindowTest {
  protected:
    void TearDown() override {
        setAdvGeomBrowse(nullptr);
        EditorWindowTest::TearDown();
    }
    // The advanced window on a copy of the engine's geometry with these keyword lines.
    Geometry2Form& on(const std::string& keywords) {
        write("pile.geo", read("ausi170.geo") + keywords);
        Geometry2Form& w = more("pile");
        forms::the<Geometry2Form>().Topics.setTab(1);
        return w;
    }
    // A click on the box itself: a short caption leaves the middle of the control empty.
    void tick(forms::CheckBox& box) { driver.clickAt(box, 8, 8); }
    static bool ticked(const forms::CheckBox& box) { return box.Value() == forms::vbChecked; }
    // Which of Check6(0..10) a user can act on.
    static std::vector<int> enabledBoxes(Geometry2Form& w) {
        std::vector<int> out;
        for (int i = 0; i <= 10; ++i)
            if (w.Check6(i).Enabled()) out.push_back(i);
        return out;
    }
};

TEST_F(PileUpFrame, AModelSettlesTheSyntaxAndTheDefaultsItShows) {
    struct Case {
        int box;
        std::int16_t syntax;       // Geometry.Syntax afterwards, from an undetermined directive:
                                   // every model, QH too, in the form the engine applies
        const char* text10;        // "" when the box is not shown
        const char* text6;         // "" when not rewritten
        float gamma, tpur;
    };
    const Case cases[] = {
        {0, 2, "", "", 0, 0.5f},
        {1, 2, "0.2", "", 0.2f, 0.5f},
        {2, 2, "0", "", 0, 0.5f},
        {3, 2, "", "0", 0, 0},
        {5, 2, "0", "", 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Geometry2Form& w = on("");
        ASSERT_EQ(advgeompileup.syntax, -1);
        tick(w.Check6(c.box));
        EXPECT_EQ(advgeompileup.model, c.box);
        EXPECT_EQ(Geometry.Syntax, c.syntax);
        EXPECT_EQ(advgeompileup.syntax, c.syntax);
        EXPECT_EQ(GeoUnsaved, "(Unsaved)");
        for (int i = 0; i <= 5; ++i) EXPECT_EQ(ticked(w.Check6(i)), i == c.box) << i;
        if (*c.text10) {
            EXPECT_EQ(w.Text10.Text(), c.text10);
        }
        EXPECT_EQ(w.Text10.Visible(), *c.text10 != 0);
        if (*c.text6) {
            EXPECT_EQ(w.Text6.Text(), c.text6);
        }
        if (c.box == 1 || c.box == 2) {
            EXPECT_FLOAT_EQ(advgeompileup.gamma, c.gamma);
        }
        EXPECT_FLOAT_EQ(advgeompileup.Tpur, c.tpur);
        EXPECT_EQ(w.Check6(11).Visible(), c.box == 5) << "BMS with MG only";
        EXPECT_EQ(w.Text23.Visible(), c.box == 5);
        EXPECT_EQ(w.Check6(7).Caption(), c.box == 5 ? "BLR" : "Gamma");
        // The edit discarded: the editor's "Cancel", and the windows it left closed.
        driver.boxes.answerBox(vb::vbYes, "Discard Changes?");
        driver.click(forms::the<Geometry1Form>().Command2);
        closeWindows();
        ASSERT_EQ(GeoUnsaved, "");
    }
}

TEST_F(PileUpFrame, TheTickedModelAgainMeansNoneAndTheSwitchStepsTheSyntax) {
    Geometry2Form& w = on("");
    tick(w.Check6(1));
    ASSERT_EQ(Geometry.Syntax, 2);
    EXPECT_EQ(enabledBoxes(w), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    tick(w.Check6(1));
    EXPECT_EQ(advgeompileup.model, -1);
    for (int i = 6; i <= 9; ++i) EXPECT_FALSE(w.Check6(i).Visible()) << i;
    EXPECT_FALSE(w.Check6(11).Visible());
    EXPECT_TRUE(w.Text13.Visible()) << "the text boxes keep their visibility";

    tick(w.Check6(4));
    EXPECT_TRUE(w.Text6.Enabled()) << "WG with PUR has a PUR time";
    // The older syntaxes write a line our engine runs as no pile-up: the window says so.
    driver.boxes.answerBox(vb::vbOK, "Under the QVR7 syntax");
    tick(w.Check6(10));
    EXPECT_EQ(advgeompileup.syntax, 0);
    EXPECT_EQ(Geometry.Syntax, 0);
    EXPECT_EQ(enabledBoxes(w), (std::vector<int>{0, 6, 10}));
    EXPECT_EQ(w.Label13.Caption(), "Normalisation constant w (usecs)");
    EXPECT_EQ(w.Frame3.Caption(), "Pile-up:  QVR7 and below");
    driver.boxes.answerBox(vb::vbOK, "Under the QVR8a,b syntax");
    tick(w.Check6(10));
    EXPECT_EQ(Geometry.Syntax, 1);
    EXPECT_EQ(enabledBoxes(w), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 10}));
    EXPECT_EQ(w.Label13.Caption(), "Shaping time constant Tw (usecs)");
    // Qvr8's default low-energy code is Qvr9's "Off" (no line either way): no box.
    const std::size_t boxesBefore = driver.boxes.boxes.size();
    tick(w.Check6(10));
    EXPECT_EQ(Geometry.Syntax, 2);
    EXPECT_EQ(driver.boxes.boxes.size(), boxesBefore);
    EXPECT_EQ(w.Combo8(1).Text(), "Off");
    EXPECT_EQ(NextPileUpSyntax(-2), -1);
    EXPECT_EQ(NextPileUpSyntax(2), 0);
}

TEST_F(PileUpFrame, TheMGFilterBaseLineRestorationAndTheBoxes) {
    Geometry2Form& w = on("");
    Geometry.FWHM = 20;
    Geometry.Gain = 4;
    // The filter box's handler while MG is not chosen chooses it.
    w.Check6_Click(9);
    EXPECT_EQ(advgeompileup.model, 5);
    EXPECT_TRUE(ticked(w.Check6(5)));
    ASSERT_TRUE(w.Check6(9).Visible());
    EXPECT_TRUE(ticked(w.Check6(9)));
    EXPECT_EQ(w.Check6(9).Caption(), "MG filter:  CR-RC");
    EXPECT_EQ(advgeompileup.MGfilter, 1);
    tick(w.Check6(9));
    EXPECT_EQ(w.Check6(9).Caption(), "MG filter:  CR-2RC");
    EXPECT_EQ(advgeompileup.MGfilter, 2);
    EXPECT_TRUE(ticked(w.Check6(9))) << "the box stays ticked";
    tick(w.Check6(9));
    EXPECT_EQ(w.Check6(9).Caption(), "MG filter:  CR-RC");
    EXPECT_EQ(advgeompileup.MGfilter, 1);
    EXPECT_TRUE(ticked(w.Check6(9)));

    // BLR with 0 in its box: the resolution in channels, 20 keV / 4 keV per channel.
    ASSERT_EQ(w.Text10.Text(), "0");
    tick(w.Check6(7));
    EXPECT_FLOAT_EQ(advgeompileup.BLRpar, 5);
    EXPECT_EQ(w.Text10.Text(), "5");
    EXPECT_EQ(advgeompileup.BLR, -1);

    // The LLD box: "0" typed stores 0 and stays as typed, with the caret at its end (shown
    // as "0." it took the next digit after the point).
    tick(w.Check6(6));
    ASSERT_TRUE(w.Text14.Enabled());
    retype(w.Text14, "0");
    EXPECT_EQ(advgeompileup.LLDch, 0);
    EXPECT_EQ(w.Text14.Text(), "0");
    EXPECT_EQ(w.Text14.SelStart(), 1);
    // Each key stores at once: 7, 70, 700, 7000, then 70000, which no channel holds.
    w.Text14.setSelStart(0);
    w.Text14.setSelLength(1);
    driver.type(w.Text14, "70000");
    EXPECT_EQ(advgeompileup.LLDch, 7000);
    EXPECT_EQ(w.Text14.Text(), "7000");

    // A letter in the Tw box stores nothing; the next digit stores the leading number.
    retype(w.Text13, "2.5");
    EXPECT_FLOAT_EQ(advgeompileup.Tw, 2.5f);
    advgeompileup.Tw = 9;
    driver.type(w.Text13, "x");
    EXPECT_FLOAT_EQ(advgeompileup.Tw, 9);
    driver.type(w.Text13, "1");
    EXPECT_FLOAT_EQ(advgeompileup.Tw, 2.5f);
    // "e" passes no key check; "1e3" stores 1000, "1e39" no Single holds.
    retype(w.Text13, "1e39");
    EXPECT_FLOAT_EQ(advgeompileup.Tw, 1000);
    EXPECT_EQ(w.Text13.Text(), "1000");
    // R on every change.
    w.Text23.setText("700");
    EXPECT_FLOAT_EQ(advgeompileup.R, 700);

    driver.boxes.answerBox(vb::vbOK, "QVR implements the calculation in NIMB 267, 2009, 3484-3487");
    driver.click(w.Command9);
    const auto& box = driver.boxes.boxes.back();
    EXPECT_EQ(box.title, "Help for Molodtsov & Gurbich Pileup Parameters");
    EXPECT_EQ(std::count(box.prompt.begin(), box.prompt.end(), '\r'), 15) << "sixteen lines";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2-pileup-frame.png").empty());
}

// "QH Pile-up + PUR" chosen on a geometry without pile-up, its times typed and the geometry
// saved by the editor's Save: no syntax box, a line that names its method, read back to the
// same boxes without a syntax box, and applied by our engine with the typed times.
TEST_F(PileUpFrame, QHWithPurIsSavedAsALineTheEngineApplies) {
    Geometry2Form& w = on("");
    tick(w.Check6(0));
    EXPECT_EQ(Geometry.Syntax, 2);
    ASSERT_TRUE(w.Text13.Enabled());
    ASSERT_TRUE(w.Text6.Enabled()) << "the PUR time of QH with PUR";
    EXPECT_EQ(w.Label13.Caption(), "Shaping time constant Tw (usecs)");
    retype(w.Text13, "2");
    retype(w.Text6, "0.3");
    EXPECT_FLOAT_EQ(advgeompileup.Tw, 2);
    EXPECT_FLOAT_EQ(advgeompileup.Tpur, 0.3f);
    // The strict script fails the test on any box: a consistent choice saves without one.
    driver.click(forms::the<Geometry1Form>().Command3);
    EXPECT_EQ(GeoUnsaved, "");
    std::vector<std::string> words;
    for (const std::string& l : directives("pile.geo")) {
        std::istringstream in(LowerText(l));
        std::vector<std::string> w2{std::istream_iterator<std::string>(in), {}};
        if (!w2.empty() && w2[0] == "pile") words = w2;
    }
    ASSERT_EQ(words.size(), 4u) << read("pile.geo");
    EXPECT_EQ(words[1], "qh");
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(words[2])), 2e-6f);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(words[3])), 0.3e-6f);

    closeWindows();
    Geometry2Form& back = more("pile");
    EXPECT_TRUE(ticked(back.Check6(0)));
    EXPECT_EQ(advgeompileup.syntax, 2);
    EXPECT_EQ(back.Text13.Text(), "2");
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(back.Text6.Text())), 0.3f);
    closeWindows();

    write("pil.spc", "ausi.dat 10.0 pile ausi\n");
    const std::string console = runEngine("pil");
    const std::string line = reportLine(engineReport("pil"), "Compressed to");
    EXPECT_NE(line.find("pileup QH Tw= 0.20000E+01us, Tpur= 0.30000E+00us"), std::string::npos)
        << line << "\n" << console;
}

TEST_F(PileUpFrame, PileSpeedIsWrittenAtOnceInTheDataDirectory) {
    Geometry2Form& w = on("");
    write("PILESPEED", "0\n");
    platform::setCurrentDirectory(root.string());  // not where the marker belongs
    tick(w.Check6(12));
    EXPECT_EQ(read("PILESPEED"), "1\n");
    EXPECT_EQ(advgeompileup.PileSpeed, -1);
    tick(w.Check6(12));
    EXPECT_FALSE(exists("PILESPEED"));
    tick(w.Check6(12));
    fs::remove(fs::path(data) / "PILESPEED");
    driver.boxes.answerBox(vb::vbOK, "Unexpected error");
    tick(w.Check6(12));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry2.Check6 (PileSpeed error)");
    EXPECT_EQ(advgeompileup.PileSpeed, 0);
}

TEST_F(PileUpFrame, AnOlderDirectiveLaysTheWindowOutForItsSyntax) {
    write("pile.geo", read("ausi170.geo") + "PUP 2e-6 wg 0.5e-6\n");
    // The older directive is not what the installed engine reads: the reader says so, and
    // the user declines the details.
    driver.boxes.answerBox(vb::vbYes, "PileUp . Do you want to AVOID further details?");
    Geometry1Form& g = open("pile");
    Geometry.Syntax = 2;
    const std::string unsaved = GeoUnsaved;
    driver.click(g.Command1);
    Geometry2Form& w = forms::the<Geometry2Form>();
    EXPECT_EQ(Geometry.Syntax, 1);
    EXPECT_EQ(w.Frame3.Caption(), "Pile-up:  QVR8a,b");
    EXPECT_EQ(w.Caption(), "Geometry - Further Parameters; Syntax=QVR8");
    EXPECT_TRUE(ticked(w.Check6(4)));
    EXPECT_EQ(GeoUnsaved, unsaved) << "the load leaves the marker as it found it";
}

TEST_F(PileUpFrame, AnMGLineIsSavedAndReadBackToTheSameBoxes) {
    Geometry2Form& w = on("");
    Geometry.Gain = 4;
    tick(w.Check6(5));
    tick(w.Check6(9));
    tick(w.Check6(11));
    EXPECT_EQ(advgeompileup.BMS, 0);
    tick(w.Check6(7));
    ASSERT_TRUE(w.Text10.Enabled());
    retype(w.Text10, "2.5");
    EXPECT_EQ(advgeompileup.MGfilter, 1);
    EXPECT_EQ(advgeompileup.BLR, -1);
    EXPECT_FLOAT_EQ(advgeompileup.BLRpar, 2.5f);
    w.Command1_Click();
    ASSERT_TRUE(writeGeo("saved.geo"));
    const std::vector<std::string> saved = lines("saved.geo");
    std::string pile;
    for (const std::string& l : saved)
        if (LowerText(l).rfind("pile", 0) == 0) pile = l;
    ASSERT_FALSE(pile.empty()) << read("saved.geo");
    EXPECT_EQ(pile.substr(pile.size() - 11), "1 1000 10 2") << pile;
    forms::the<Geometry1Form>().Command2_Click();

    Geometry2Form& back = more("saved");
    EXPECT_TRUE(ticked(back.Check6(5)));
    EXPECT_EQ(back.Check6(9).Caption(), "MG filter:  CR-RC");
    EXPECT_TRUE(ticked(back.Check6(7)));
    EXPECT_FALSE(ticked(back.Check6(11)));
    EXPECT_EQ(back.Text10.Text(), "2.5");
    EXPECT_EQ(advgeompileup.MGfilter, 1);
}

}  // namespace
