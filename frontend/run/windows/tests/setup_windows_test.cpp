// The run set-up window and the technical window driven as a user would, with technical
// files, qvr.bat and mcmc.bi in a data directory of the test's own. Each window keeps a
// screenshot in build/test-artifacts/.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_keep.hpp"
#include "frontend/run/mcmc_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/viewer.hpp"

namespace {

namespace fs = std::filesystem;

// Checks the set-up and technical windows through the shared settings records and the files they
// read and write. Techen holds the active settings, TCNdummy the values being edited, and TCNkeep
// those that Cancel goes back to. Both windows edit TCNdummy; saving makes the edits active and
// writes qvr.tcn, qvr.bat or a speed's own file. Answers to message boxes are queued before the
// step that raises them. Line lists are turned into file text and back, so a test can look at one
// line of a technical file by its index.
std::string linesText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Splits text at LF. A last line counts with or without its line end, so "a\nb" and "a\nb\n" both
// give two lines; blank lines are kept, and an empty text gives none.
std::vector<std::string> fileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // Without a further line end the rest of the text is the last line; at then passes the
        // size and the loop ends.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Fixture that starts the tests from an annealing fit, with the active and the edited settings
// equal.
class SetupWindows : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        copyExampleRun("rbs-au-si");
        start();
        // The kept profile starts as an empty record, so a test that looks at it later sees what
        // its own steps stored there.
        Mod::AssignPRF(Mod::PRFkeep, Mod::PRFrec{});
        Mod::WarningsAutoOn = false;
        // A fit from the common profile (the start-up values simulate).
        Mod::Techen.NotFromSPX = -1;
        Mod::Techen.Flagoldb = 1;
        // Copied after the changes to Techen, so the edited settings start without a difference
        // from the active ones.
        Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    // Setting the text alone is not enough for most boxes here; the Return makes the window look
    // at it.
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText(text);
        driver.type(box, "\r");
    }
    // The lines come from the program's own writer, so the file has the layout that the windows
    // read.
    void writeTechnical(const std::string& name, const Mod::RunSettings& r) {
        write(name, linesText(Mod::TechnicalFileLines(r)));
    }
    // Opens the technical window and returns it. Tests call it again after a save or a cancel,
    // since both close the window.
    Technical& openTechnical() {
        RunWindows::ShowTechnical();
        return forms::the<Technical>();
    }
    // The set-up window over a batch "b" whose batch file exists, so that qvr.bat can be
    // written; without qvr.bat the load starts from Techen.
    qvrsetup& openSetup(bool withBatch = true) {
        if (withBatch) {
            Mod::BatchName = "b";
            write("b.spc", "batch\n");
            // The engine has run the batch: its result batch is there for the start from it.
            write("b.spx", "batch\n");
            // The box appears when qvr.bat is missing. A second opening in the same test, after
            // the file has been written, must not queue an answer for it.
            if (!exists("qvr.bat")) driver.boxes.answerBox(vb::vbOK, "qvr.bat does not exist");
        }
        RunWindows::ShowQVRsetup();
        return forms::the<qvrsetup>();
    }

};

TEST_F(SetupWindows, TechnicalBoxesTakeAValueOnTheSecondLookAndFreedomsFollowTheirSwitches) {
    Technical& t = openTechnical();
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Technical).Open);
    EXPECT_EQ(t.Caption(), "Technical Setup");
    const float p0 = Mod::TCNdummy.P0;
    // The first Return rewrites "0.5" as ".5", turns the box red and leaves P0 alone; the second
    // Return finds the text unchanged and stores 0.5.
    enter(t.Text2(0), "0.5");
    EXPECT_EQ(t.Text2(0).Text(), ".5");
    EXPECT_EQ(t.Text2(0).BackColor(), forms::vbRed);
    EXPECT_EQ(Mod::TCNdummy.P0, p0);
    driver.type(t.Text2(0), "\r");
    EXPECT_EQ(Mod::TCNdummy.P0, 0.5f);
    EXPECT_EQ(t.Text2(0).BackColor(), forms::vbWhite);

    // An exponent takes the same two steps: "1e-3" is shown as ".001" first and stored on the
    // second Return.
    enter(t.Text2(0), "1e-3");
    driver.type(t.Text2(0), "\r");
    EXPECT_EQ(t.Text2(0).Text(), ".001");
    EXPECT_EQ(Mod::TCNdummy.P0, 0.001f);

    // The engine reads the annealing counts as reals, beyond 16 bits too.
    enter(t.Text2(3), "40000");
    EXPECT_EQ(t.Text2(3).BackColor(), forms::vbWhite);
    EXPECT_EQ(Mod::TCNdummy.al, 40000.0f);

    // Two boxes show the same setting, error2; a value entered in one must appear in the other, in
    // both directions.
    enter(t.Text2(7), ".002");
    EXPECT_EQ(t.Text1(5).Text(), ".002");
    EXPECT_EQ(Mod::TCNdummy.error2, 0.002f);
    enter(t.Text1(5), ".003");
    EXPECT_EQ(t.Text2(7).Text(), ".003");
    EXPECT_EQ(Mod::TCNdummy.error2, 0.003f);
    enter(t.Text2(24), "0");
    EXPECT_EQ(Mod::TCNdummy.flagndp[1], 0);

    // A flag of 2 shows as unchecked with an empty box, a flag of 1 as checked with its value
    // beside it.
    Mod::TCNdummy.fitflag[1] = 2;
    Mod::TCNdummy.fitflag[2] = 1;
    // The flags were set behind the window's back, so it has to be told to show them.
    t.UpdateTechnicalForm();
    EXPECT_EQ(t.Check1(0).Value(), forms::vbUnchecked);
    EXPECT_EQ(t.Text1(0).Text(), "");
    EXPECT_EQ(t.Check1(1).Value(), forms::vbChecked);
    EXPECT_EQ(t.Text1(1).Text(), vb::ShortText(Mod::TCNdummy.offsetvar));
    EXPECT_EQ(t.Text2(24).Text(), "0") << "the refresh shows flagndp(1) back in its box";

    // The check box index is not the flag index: Check1(2) switches fitflag[5].
    driver.click(t.Check1(2));
    EXPECT_EQ(Mod::TCNdummy.fitflag[5], 1);
    EXPECT_EQ(t.Text1(2).Text(), vb::ShortText(Mod::TCNdummy.quadvar));
    // This box stores its value as soon as the text changes; no Return follows.
    t.Text1(2).setText(".07");
    EXPECT_EQ(Mod::TCNdummy.quadvar, 0.07f);
    shot(t, "run_technical.png");

    driver.click(t.Command1);
    EXPECT_FALSE(forms::isLoaded<Technical>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Technical).Open);
    // The fourth line begins with the switched flag, so the freedom chosen in the window has
    // reached the file and, as checked next, the active settings.
    const std::vector<std::string> lines = fileLines(read("qvr.tcn"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3].rfind(" 1", 0), 0u) << lines[3];
    EXPECT_EQ(Mod::Techen.fitflag[5], 1);
}

TEST_F(SetupWindows, LayerFreedomsAndTheDetailsSize) {
    Technical& t = openTechnical();
    EXPECT_EQ(t.Text2(22).Text(), "1");
    EXPECT_TRUE(t.Check1(5).Visible());
    // The click turns the thickness freedom from 1 to 0 while the others stay. A mixed state
    // cannot be shown by the single "Profile varies" box, so the "Complex" box takes its place.
    driver.click(t.Label2(15));
    EXPECT_EQ(t.Text2(22).Text(), "0");
    EXPECT_EQ(Mod::TCNdummy.f4_thick, 0);
    EXPECT_TRUE(t.Check1(6).Visible());
    EXPECT_FALSE(t.Check1(5).Visible());
    EXPECT_EQ(t.Check1(6).Caption(), "Complex profile conditions (toggle to simplify)");
    EXPECT_EQ(t.Label2(15).ToolTipText(), "The layer thicknesses will not be varied during the fit");

    // Leaving the mixed state frees layers, thicknesses and compositions together, and the single
    // box returns checked.
    driver.click(t.Check1(6));
    EXPECT_EQ(Mod::TCNdummy.f4_nlays, 1);
    EXPECT_EQ(Mod::TCNdummy.f4_thick, 1);
    EXPECT_EQ(Mod::TCNdummy.f4_comp, 1);
    EXPECT_TRUE(t.Check1(5).Visible());
    EXPECT_EQ(t.Check1(5).Value(), forms::vbChecked);
    EXPECT_EQ(t.Check1(5).Caption(), "Profile varies (uncheck to fix)");

    // Unchecking fixes all three at once. That is again a uniform state, so the same box stays and
    // just changes its caption.
    driver.click(t.Check1(5));
    EXPECT_EQ(Mod::TCNdummy.f4_nlays + Mod::TCNdummy.f4_thick + Mod::TCNdummy.f4_comp, 0);
    EXPECT_EQ(t.Check1(5).Caption(), "Profile invariant (check to let vary)");
    EXPECT_EQ(t.Text2(23).Text(), "0");
    EXPECT_TRUE(t.Check1(5).Visible()) << "all three off is a simple condition";

    // The one button switches between the two sizes, 5200 by 8900 and 4760 by 4500, and its
    // caption names the next step.
    driver.click(t.Command3);
    EXPECT_EQ(t.Width(), 5200);
    EXPECT_EQ(t.Height(), 8900);
    EXPECT_EQ(t.Command3.Caption(), "Less");
    shot(t, "run_technical_more.png");
    driver.click(t.Command3);
    EXPECT_EQ(t.Width(), 4760);
    EXPECT_EQ(t.Height(), 4500);
    EXPECT_EQ(t.Command3.Caption(), "More");
}

TEST_F(SetupWindows, TechnicalLoadReadsTheSpeedsFileAndSaveWritesBoth) {
    Mod::TCNpreset = 3;
    Mod::RunSettings normal = Mod::StartupRunSettings(9);
    Mod::TCNpresetDefaults(3, normal);
    normal.Flagoldb = 1;
    // The built-in value for this speed is 0.28. With 0.5 in the file, the caption has to speak of
    // custom values, and the value shown must have come from the file.
    normal.ak = 0.5f;
    writeTechnical("Normal.TCN", normal);
    Technical& t = openTechnical();
    EXPECT_EQ(Mod::TCNdummy.ak, 0.5f);
    EXPECT_EQ(t.Frame2.Caption(), "More Details (Custom values from Normal.TCN)");
    // The load also fills TCNkeep, so Cancel would go back to the file's values.
    EXPECT_EQ(Mod::TCNkeep.ak, 0.5f);

    enter(t.Text2(13), "7");
    driver.click(t.Command1);
    EXPECT_TRUE(exists("qvr.tcn"));
    // The box edits one setting, which both files hold on their 17th line. The speed's own file
    // and qvr.tcn must agree after a save.
    EXPECT_EQ(fileLines(read("Normal.TCN"))[16], " 7");
    EXPECT_EQ(fileLines(read("qvr.tcn"))[16], " 7");

    // Both files missing: no box; the window shows the values of a new folder's file (the
    // fallback's annealing values, the engine's for the optional lines) and its save writes
    // what it shows.
    fs::remove(fs::path(data) / "Normal.TCN");
    fs::remove(fs::path(data) / "qvr.tcn");
    // Counting the boxes before and after the opening proves that the missing files raise none.
    const std::size_t boxes = driver.boxes.boxes.size();
    Technical& fresh = openTechnical();
    EXPECT_EQ(driver.boxes.boxes.size(), boxes);
    EXPECT_EQ(fresh.Text2(1).Text(), ".23");
    EXPECT_EQ(fresh.Text2(18).Text(), "2000");
    EXPECT_EQ(fresh.Text1(5).Text(), ".005");
    // "Text2" is the design name a box shows until it is filled, so finding it would mean that the
    // load passed the box by.
    for (int b : {0, 5, 12, 13}) EXPECT_NE(fresh.Text2(b).Text(), "Text2") << b;

    // While the start-up runs, "Save TCN" makes the settings active and writes nothing.
    Mod::StartingUp = true;
    forms::the<Technical>().Text2(13).setText("9");
    driver.type(forms::the<Technical>().Text2(13), "\r");
    forms::the<Technical>().Command1_Click();
    Mod::StartingUp = false;
    EXPECT_EQ(Mod::Techen.nlini, 9);
    EXPECT_FALSE(exists("qvr.tcn"));
    EXPECT_FALSE(exists("Normal.TCN"));
}

TEST_F(SetupWindows, DetailsCaptionTellsBuiltInUnsavedAndCustomValues) {
    Mod::TCNpreset = 3;
    Mod::TCNpresetDefaults(3, Mod::TCNdummy);
    // The file holds exactly the built-in values of speed 3, which is why the caption calls them
    // hard-coded although a file was read.
    write("qvr.tcn", linesText(Mod::TechnicalFileLines(Mod::TCNdummy)));
    Technical& t = openTechnical();
    EXPECT_EQ(t.Frame2.Caption(), "More Details (hard-coded QVR default values: Normal. )");
    // One changed value is enough to mark the set as unsaved and to clear the speed's default
    // flag.
    enter(t.Text2(1), ".3");
    EXPECT_EQ(t.Frame2.Caption(), "More Details (unsaved)");
    EXPECT_FALSE(Mod::TCNpresetIsDefault[3]);
    // "Reset Defaults" brings the built-in values back; with speed 6 it changes nothing.
    driver.click(t.Command7);
    EXPECT_EQ(Mod::TCNdummy.ak, 0.28f);
    EXPECT_EQ(t.Frame2.Caption(), "More Details (hard-coded QVR default values: Normal. )");
    Mod::TCNpreset = 6;
    enter(t.Text2(1), ".3");
    // A whole copy is compared afterwards, so a change to some other setting would show too;
    // CompareTCN gives 0 for equal records.
    const Mod::RunSettings before = Mod::TCNdummy;
    driver.click(t.Command8);
    EXPECT_EQ(Mod::CompareTCN(before, Mod::TCNdummy, 0), 0);
    EXPECT_EQ(Mod::TCNdummy.ak, 0.3f);
}

TEST_F(SetupWindows, CancelAsksBeforeDiscardingAndFlipsTheSetupLabelsThatDiffer) {
    qvrsetup& s = openSetup();
    const std::string convolution = s.Label3(3).Caption();
    Technical& t = openTechnical();
    // Remembered before the edit, as the value that a confirmed Cancel must bring back.
    const float ak = Mod::TCNdummy.ak;
    enter(t.Text2(1), ".3");
    // The convolution switched in the set-up window while the technical window is open.
    driver.click(s.Label3(3));
    ASSERT_NE(s.Label3(3).Caption(), convolution);
    // No keeps both the window and the edit of 0.3; just the second click, answered Yes, discards
    // them.
    driver.boxes.answerBox(vb::vbNo, "Discard changes?");
    driver.click(t.Command2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Technical_Command2");
    EXPECT_TRUE(forms::isLoaded<Technical>());
    EXPECT_EQ(Mod::TCNdummy.ak, 0.3f);
    driver.boxes.answerBox(vb::vbYes, "Discard changes?");
    driver.click(t.Command2);
    EXPECT_FALSE(forms::isLoaded<Technical>());
    EXPECT_EQ(Mod::TCNdummy.ak, ak);
    // After the discard the edited record equals the kept one in full, not merely in the value
    // that was typed.
    EXPECT_EQ(Mod::CompareTCN(Mod::TCNkeep, Mod::TCNdummy, 0), 0);
    EXPECT_EQ(s.Label3(3).Caption(), convolution) << "the set-up window shows the kept value";

    // With warnings off the changes go without a question.
    Technical& again = openTechnical();
    enter(again.Text2(1), ".3");
    Mod::WarningsShown = false;
    driver.click(again.Command2);
    EXPECT_FALSE(forms::isLoaded<Technical>());
    EXPECT_EQ(Mod::TCNdummy.ak, ak);
}

TEST_F(SetupWindows, ModeListAndFineControl) {
    Technical& t = openTechnical();
    driver.boxes.answerBox(vb::vbOK, "This is interpreted as choosing the Simulate option in QVRsetup");
    // Entry 3 stands for simulation: it brings the box and leaves Flagoldb at -1. Entry 4 gives 3,
    // so the list index is not the flag.
    driver.select(t.Combo1, 3);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Simulation from QVR.TCN disabled");
    EXPECT_EQ(Mod::TCNdummy.Flagoldb, -1);
    driver.select(t.Combo1, 4);
    EXPECT_EQ(Mod::TCNdummy.Flagoldb, 3);
    // Saved and closed, so that the next opening reads the profile prepared below.
    driver.click(t.Command1);

    // A profile of two layers whose flags follow its amounts (mode 0).
    Mod::PRFrec& p = Mod::PRFfile;
    p.numLayers = 2;
    p.numLE = 2;
    // Both dimensions run from 0 to 2, to hold the thickness in column 0 and the two amounts after
    // it.
    p.Values.ReDim(0, 2, 0, 2);
    p.Fractions.ReDim(0, 2, 0, 2);
    p.VarFlags.ReDim(0, 2, 0, 2);
    const float values[2][3] = {{100, 1, 0}, {200, 0, 1}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            // Values count layers from row 1, flags from row 0. For the second layer, 200 0 1,
            // Values(2,1) is 0, so VarFlags(1,1) is 0, while the flags on both sides of it are -1.
            p.Values(i + 1, j) = values[i][j];
            p.VarFlags(i, j) = values[i][j] != 0 ? -1 : 0;
        }
    p.QVRPRFordFL = 0;
    Technical& w = openTechnical();
    EXPECT_EQ(w.Combo2.ListIndex(), 0);
    EXPECT_EQ(w.Combo2.ToolTipText(), "Fine control (QVRPRF.ORD file) is switched off (see Glossary)");
    // Switching from 0 to 1 frees the whole profile, including the amounts of 0 whose flags were
    // off until now.
    driver.select(w.Combo2, 1);
    EXPECT_EQ(p.QVRPRFordFL, 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= 2; ++j) EXPECT_NE(p.VarFlags(i, j), 0) << i << "," << j;
    EXPECT_EQ(Mod::PRFkeep.QVRPRFordFL, 0) << "the profile before the change is kept";
    driver.click(w.Check4);
    EXPECT_EQ(p.fixFL, -1);
    // The matrix window's button is on; without layers its guard speaks.
    EXPECT_TRUE(w.Command5.Enabled());
    // Taken away after the window has loaded, and the handler is called directly, so that its own
    // guard is what gets tested.
    p.numLayers = 0;
    driver.boxes.answerBox(vb::vbOK, "Profile file has not been read (or created?) yet");
    w.Command5_Click();
}

TEST_F(SetupWindows, SpeedOptionsLoadPresetsThroughTheTechnicalWindow) {
    qvrsetup& s = openSetup();
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::qvrsetup).Open);
    EXPECT_EQ(s.Label3(1).Caption(), "No qvr.bat file");
    shot(s, "run_qvrsetup.png");
    // With the technical window closed the choice opens it, which writes the speed's file
    // with qvr.bat: the preset values arrive and the run is the annealing they are run as.
    driver.click(s.Option1(3));
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    EXPECT_EQ(Mod::TCNpreset, 3);
    EXPECT_EQ(Mod::TCNdummy.ak, 0.28f);
    // The window shows speed 3, but the command holds "6": the preset is run as custom annealing
    // from the technical file.
    EXPECT_EQ(Mod::TCNdummy.CMDspeed, "6");
    EXPECT_TRUE(s.Option1(3).Value());

    driver.click(s.ShowTechSet);
    ASSERT_TRUE(RunWindows::TechnicalOpen());
    // Speed 1 is chosen in between, so that going back to 3 is a real change and loads the preset
    // over other values.
    driver.click(s.Option1(1));
    driver.click(s.Option1(3));
    EXPECT_EQ(Mod::TCNpreset, 3);
    EXPECT_EQ(Mod::TCNdummy.ak, 0.28f);
    EXPECT_EQ(Mod::TCNdummy.al, 75);
    EXPECT_EQ(Mod::TCNdummy.xdmin, 100.0f);
    EXPECT_EQ(Mod::TCNdummy.CMDspeed, "6");
    EXPECT_TRUE(s.Option1(3).Value());
    EXPECT_FALSE(s.Option1(6).Value());
    EXPECT_EQ(s.Option1(3).Caption(), "Normal speed (default)");
    EXPECT_EQ(forms::the<Technical>().Combo1.ListIndex(), 0);

    Mod::TCNpresetIsDefault[4] = false;
    // The caption follows the flag when it is asked to; changing the flag alone does not touch the
    // text.
    s.SetOption1Cap(4);
    EXPECT_EQ(s.Option1(4).Caption(), "Slow speed");
    Mod::TCNpresetIsDefault[4] = true;
    s.SetOption1Cap(4);
    EXPECT_EQ(s.Option1(4).Caption(), "Slow speed (default)");
}

TEST_F(SetupWindows, LoadStopsOnAnUnexpectedModeAndMatchesCustomValuesToPresetFiles) {
    Mod::Techen.CMDspeed = "6";
    Mod::Techen.Flagoldb = 5;
    driver.boxes.answerBox(vb::vbOK, "QVRsetup.Load, unexpected error with Techen.Flagoldb = 5");
    // No batch is wanted here. The load stops on the mode before it is complete, so the expected
    // box is the one about Flagoldb.
    openSetup(false);
    // The window the stopped load showed, closed as the user closes it.
    driver.click(forms::the<qvrsetup>().Command2);
    ASSERT_FALSE(forms::isLoaded<qvrsetup>());

    // Custom values that two preset files hold exactly; a third differs only in its mode.
    Mod::Techen = Mod::StartupRunSettings(9);
    Mod::Techen.CMDspeed = "6";
    Mod::Techen.Flagoldb = 1;
    Mod::TCNpresetDefaults(3, Mod::Techen);
    // Unlike the built-in 0.28, so the match must be found in the files and not in the presets.
    Mod::Techen.ak = 0.3f;
    Mod::TCNpreset = 6;
    writeTechnical("Normal.TCN", Mod::Techen);
    writeTechnical("Slow.TCN", Mod::Techen);
    Mod::RunSettings other = Mod::Techen;
    other.Flagoldb = 0;
    writeTechnical("Ultra-Slow.TCN", other);
    writeTechnical("qvr.tcn", Mod::Techen);
    qvrsetup& s = openSetup(false);
    // Normal (3) and Slow (4) both match and the later one is taken. Ultra-Slow is passed over,
    // since its mode is 0 and not 1.
    EXPECT_EQ(Mod::TCNpreset, 4);
    EXPECT_TRUE(s.Option1(4).Value());
    EXPECT_TRUE(RunWindows::TechnicalOpen());
    EXPECT_EQ(s.Caption(), "QVR setup: using technical file QVR.TCN");
}

TEST_F(SetupWindows, StartProfileModesAndFlagLabels) {
    write("abc.spc", "batch\n");
    qvrsetup& s = openSetup();
    EXPECT_EQ(s.GetPBSmode(), 0);
    // Clicks go round from 0 to 1 to 2 and back to 0. Mode 1 clears FromQVRprf and mode 2 clears
    // NotFromSPX.
    driver.click(s.Label3(0));
    EXPECT_EQ(s.GetPBSmode(), 1);
    EXPECT_EQ(Mod::TCNdummy.FromQVRprf, 0);
    driver.click(s.Label3(0));
    EXPECT_EQ(s.GetPBSmode(), 2);
    EXPECT_EQ(Mod::TCNdummy.NotFromSPX, 0);
    EXPECT_EQ(s.Option1(7).Caption(), "Local min from b.SPX");
    driver.click(s.Label3(0));
    EXPECT_EQ(s.GetPBSmode(), 0);
    Mod::QVRverNum = 9407;
    // Two clicks now lead from 0 to 1 and straight back to 0, since mode 2 is left out for this
    // engine version.
    driver.click(s.Label3(0));
    driver.click(s.Label3(0));
    EXPECT_EQ(s.GetPBSmode(), 0) << "older engines have no b.SPX start";

    // "Run Batch" only from QVR.PRF; entering bs.PRF goes back to the samples.
    driver.click(s.Label2(0));
    EXPECT_EQ(s.Label2(0).Caption(), "Run Batch");
    EXPECT_EQ(Mod::TCNdummy.RunBatch, -1);
    driver.click(s.Label3(0));
    EXPECT_EQ(s.Label2(0).Caption(), "Run Sample(s)");
    EXPECT_EQ(Mod::TCNdummy.RunBatch, 0);
    driver.boxes.answerBox(vb::vbOK,
                         "You cannot select 'Run Batch' when running from bs.PRF or from b.SPX");
    driver.click(s.Label2(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "QVRsetup warning");

    // The right click shows the sample's own profile.
    Mod::CurSample = 1;
    // Batch "b" and sample 1 give b01.prf; it must exist for the right click to have something to
    // show.
    write("b01.prf", "1\n");
    driver.rightClick(s.Label3(0));
    // The fixture's viewer notes the names it is given, so the test can check which file would
    // have been shown.
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0], s.SPXname(1));
    driver.boxes.answerBox(vb::vbOK, "Click to change.");
    driver.click(s.Label3(0), 1, 1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "QVRsetup (help for QVR or BS flag)");

    driver.click(s.Label3(3));
    EXPECT_EQ(s.Label3(3).Caption(), "Don't Convolute FWHM");
    EXPECT_EQ(Mod::TCNdummy.fwhm, 0);
    driver.click(s.Label3(2));
    EXPECT_EQ(s.Label3(2).Caption(), "Poisson noise");
    EXPECT_EQ(Mod::TCNdummy.PoissonNoise, -1);
}

TEST_F(SetupWindows, SetPBSmodeClicksToTheModeThenWritesAndCloses) {
    qvrsetup& s = openSetup();
    driver.click(s.Label3(0));
    driver.click(s.Label3(0));
    ASSERT_EQ(s.GetPBSmode(), 2);
    // Writes qvr.bat and closes the window by itself, with the mode already at 2 from the two
    // clicks.
    s.SetSPXmode();
    EXPECT_TRUE(exists("qvr.bat"));
    EXPECT_FALSE(forms::isLoaded<qvrsetup>());
    EXPECT_EQ(Mod::Techen.NotFromSPX, 0);

    // Opened again, the window reads its settings back from qvr.bat.
    Mod::Techen = Mod::StartupRunSettings(9);
    qvrsetup& again = openSetup();
    EXPECT_EQ(again.Label3(1).Caption(), "qvr.bat exists");
    EXPECT_EQ(again.GetPBSmode(), 2);
    EXPECT_EQ(Mod::Techen.NotFromSPX, 0);
}

TEST_F(SetupWindows, CutoffNormalisationAndCompression) {
    qvrsetup& s = openSetup();
    Mod::TCNdummy.X2norm = -1;
    driver.select(s.Combo1, 0);
    // Another entry is chosen in between, so that going back to entry 0 counts as a change and
    // stores -1 as the cutoff.
    s.Combo1.setListIndex(3);
    s.Combo1.setListIndex(0);
    EXPECT_EQ(Mod::TCNdummy.LogCutoff, -1.0f);
    // Set back to -1, because the choice of a cutoff below is expected to move it to 1.
    Mod::TCNdummy.X2norm = -1;
    driver.select(s.Combo1, 3);
    EXPECT_EQ(s.Combo1.Text(), "2");
    EXPECT_EQ(Mod::TCNdummy.LogCutoff, 2.0f);
    EXPECT_EQ(s.Command4(1).Caption(), "N");
    EXPECT_EQ(Mod::TCNdummy.X2norm, 1);
    // The button switches between the two normalisations: "N" with 1, and "nN" with 0.
    driver.click(s.Command4(1));
    EXPECT_EQ(s.Command4(1).Caption(), "nN");
    EXPECT_EQ(Mod::TCNdummy.X2norm, 0);

    const int count = s.Combo1.ListCount();
    // A negative number and a word are both refused, and neither is added to the list.
    s.Combo1.setText("-3");
    driver.type(s.Combo1, "\r");
    s.Combo1.setText("abc");
    driver.type(s.Combo1, "\r");
    EXPECT_EQ(s.Combo1.ListCount(), count);
    // A usable number that the list lacks is added to it and selected, so the count grows by one
    // and the cutoff becomes 0.5.
    s.Combo1.setText("0.5");
    driver.type(s.Combo1, "\r");
    EXPECT_EQ(s.Combo1.ListCount(), count + 1);
    EXPECT_EQ(s.Combo1.List(s.Combo1.ListIndex()), "0.5");
    EXPECT_EQ(Mod::TCNdummy.LogCutoff, 0.5f);

    // With syntax 8 the choice is held between 1 and 3: entry 0 becomes 1 and entry 6 becomes 3.
    Mod::SyntaxVersion = 8;
    driver.select(s.Combo2, 2);
    driver.select(s.Combo2, 0);
    EXPECT_EQ(s.Combo2.ListIndex(), 1);
    EXPECT_EQ(Mod::TCNdummy.compression, 1);
    driver.select(s.Combo2, 6);
    EXPECT_EQ(s.Combo2.ListIndex(), 3);
    // Syntax 9 and the value -1 both lift that limit, so entry 9 stays as chosen.
    for (std::int16_t syntax : {9, -1}) {
        Mod::SyntaxVersion = syntax;
        driver.select(s.Combo2, 0);
        driver.select(s.Combo2, 9);
        EXPECT_EQ(s.Combo2.ListIndex(), 9);
        EXPECT_EQ(Mod::TCNdummy.compression, 9);
    }
}

TEST_F(SetupWindows, WriteAndExitMakesASimulationBatchWhenNoneIsOpen) {
    qvrsetup& s = openSetup(false);
    // The simulation batch's geometry is made in the geometry editor, whose load finds the
    // structure the program has just made and read: no box says there is none.
    driver.click(s.Command1);
    EXPECT_EQ(Mod::BatchName, "Sim");
    EXPECT_TRUE(exists("Sim.spc"));
    EXPECT_TRUE(exists("null.geo"));
    EXPECT_TRUE(exists("qvr.bat"));
    EXPECT_FALSE(forms::isLoaded<qvrsetup>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::qvrsetup).Open);
}

TEST_F(SetupWindows, WriteFailuresKeepTheWindow) {
    // Opened without a batch, as in the test above; but this button makes no simulation batch, so
    // there is nothing to write qvr.bat for and the window stays.
    qvrsetup& s = openSetup(false);
    driver.boxes.answerBox(vb::vbOK, "Error: QVR.BAT not written");
    driver.click(s.Command4(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "QVRsetup.Command4_Click2 (write QVR.BAT)");
    EXPECT_TRUE(forms::isLoaded<qvrsetup>()) << "no batch to write qvr.bat for";
}

TEST_F(SetupWindows, BayesianFrameSwitchesTheFileAndEditsItsValues) {
    // Set before the window opens, because the load builds the sentence with the element and the
    // energy range from these values.
    Mod::Geometry.CrossGiven = -1;
    Mod::Geometry.CrossElement = "O";
    Mod::Geometry.CrossHasValues = -1;
    Mod::Geometry.CrossValue1 = 2500;
    Mod::Geometry.CrossValue2 = 3100.5f;
    qvrsetup& s = openSetup();
    EXPECT_EQ(s.Label7.Caption(),
              "MCMC will search for the best fit to the EBS cross-section for element O in the "
              "energy range 2500 to 3100.5 keV.");
    EXPECT_EQ(s.Label5.Caption(), "READ and UNDERSTAND the QVR9 MANUAL sect.14");
    // The load chose "No": the values wait in mcmc.nbi.
    EXPECT_TRUE(s.Option17(1).Value());
    // The four numbers stand in the order of BI, with BI[0], the one shown in Text1, in front.
    EXPECT_EQ(read("mcmc.nbi"), " 10000  1  0  1 ");
    EXPECT_FALSE(exists("mcmc.bi"));
    EXPECT_FALSE(s.Label1.Visible());
    EXPECT_EQ(s.Height(), 3600);

    // Other values are put into the waiting file, so the click on "Yes" must read it as well as
    // rename it: 500 2 1 0 becomes BI, Text1 shows 500 and option 2 is selected.
    write("mcmc.nbi", " 500  2  1  0 ");
    driver.click(s.Option17(0));
    EXPECT_TRUE(exists("mcmc.bi"));
    EXPECT_FALSE(exists("mcmc.nbi"));
    EXPECT_EQ(Mod::TCNdummy.BI, (std::array<std::int32_t, 4>{500, 2, 1, 0}));
    EXPECT_EQ(s.Text1.Text(), "500");
    EXPECT_TRUE(s.Option19(2).Value());
    // Switching the estimate on also moves the run to speed 6, custom cooling.
    EXPECT_TRUE(s.Option1(6).Value());
    EXPECT_EQ(Mod::TCNdummy.CMDspeed, "6");
    EXPECT_EQ(Mod::TCNdummy.BayesOn, -1);
    EXPECT_EQ(s.Height(), 6900);
    EXPECT_EQ(s.Frame6.Height(), 4080);
    EXPECT_EQ(s.Command1.Top(), 5040);

    s.Text1.setText("");
    // Eleven digits are typed and ten are kept: 1234567890, which still fits the 32-bit BI[0].
    driver.type(s.Text1, "12345678901");
    EXPECT_EQ(s.Text1.Text(), "1234567890");
    EXPECT_EQ(Mod::TCNdummy.BI[0], 1234567890);
    s.Text1.setText("");
    // Ten nines would pass the 32-bit limit of 2147483647, so the box holds the number at
    // 2099999999.
    driver.type(s.Text1, "99999999999");
    EXPECT_EQ(s.Text1.Text(), "2099999999");
    EXPECT_EQ(Mod::TCNdummy.BI[0], 2099999999);
    driver.type(s.Text1, "a");
    EXPECT_EQ(s.Text1.Text(), "2099999999");
    driver.click(s.Option21(0));
    EXPECT_EQ(Mod::TCNdummy.BI[3], 0);
    EXPECT_TRUE(s.Frame7.Enabled());
    EXPECT_TRUE(s.Option19(0).acceptsInput());
    driver.click(s.Option19(0));
    EXPECT_EQ(Mod::TCNdummy.BI[1], 0);
    // A click on the label writes mcmc.bi at once, without closing the window; the right click
    // shows that file.
    driver.click(s.Label4);
    EXPECT_EQ(read("mcmc.bi"), " 2099999999  0  1  0 ");
    driver.rightClick(s.Label4);
    ASSERT_FALSE(viewer.shown.empty());
    EXPECT_EQ(viewer.shown.back(), "mcmc.bi");
    shot(s, "run_qvrsetup_bayes.png");

    // Writing with the estimate on writes mcmc.bi first.
    s.Text1.setText("");
    // A value unlike the 2099999999 already in the file, so finding 20000 there proves that this
    // button wrote it again.
    driver.type(s.Text1, "20000");
    driver.click(s.Command1);
    EXPECT_FALSE(forms::isLoaded<qvrsetup>());
    EXPECT_EQ(read("mcmc.bi"), " 20000  0  1  0 ");
    EXPECT_TRUE(exists("qvr.bat"));
}

}  // namespace
