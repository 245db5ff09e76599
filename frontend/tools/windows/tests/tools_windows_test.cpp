// The results viewer and the charge dialog driven as a user would, on reports our engine
// wrote: the example simulation of gold on silicon and the fit of the nickel-gold film.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/windows/tests/tools_window_fixture.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

using tools_window_test::repoPath;

class ToolsWindowsTest : public tools_window_test::ToolsWindowTest {};

TEST_F(ToolsWindowsTest, ViewerShowsTheEnginesReportAndCopiesIt) {
    Mod::BatchName = "abcdef";
    Mod::NumSamples = 12;
    Mod::CurSample = 12;
    copyInto("frontend/tools/tests/data/aus01.res", "abc12.res");
    const auto report = platform::readLines(fs::path(data) / "abc12.res");
    ASSERT_TRUE(report);
    ToolsWindows::ShowTextResults();
    TextResults& w = forms::the<TextResults>();
    EXPECT_EQ(w.Caption(), "QVR Results - abc12.res");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::TextResults).Open);
    EXPECT_EQ(items(w.List1), *report) << "one entry per line of the LF-ended report";
    EXPECT_EQ(w.List1.List(5).rfind("File: ausi.dat: ", 0), 0u);
    EXPECT_EQ(w.List1.ToolTipText(), "Current font is Arial, size 8.25");
    EXPECT_EQ(w.ListBorder, 1950);
    EXPECT_EQ(w.FrameBorder, 1700);

    // The remembered line 0 is selected again at the load; a click selects one line alone.
    EXPECT_EQ(Mod::TextResults::SelectedLine, (*report)[0]);
    driver.select(w.List1, 10);
    EXPECT_EQ(Mod::TextResults::SelectedLine, (*report)[10]);
    EXPECT_EQ(Mod::TextResults::LastListIndex, 10);
    EXPECT_EQ(w.List1.SelCount(), 1);

    w.findMenu("mnuFile")->find("mnuCopy")->choose();
    std::string whole;
    for (const std::string& line : *report) whole += "\n" + line;
    EXPECT_EQ(clipboard.getText(), whole);
    w.findMenu("mnuFile")->find("mnuCopyLine")->choose();
    EXPECT_EQ(clipboard.getText(), (*report)[10]);

    // Character 3 on the list: the selected lines as tab rows.
    w.List1.setEnabled(false);
    w.List1.setSelected(5, true);
    w.List1.setEnabled(true);
    int key = 3;
    w.List1_KeyPress(key);
    EXPECT_EQ(clipboard.getText(),
              "File:\tausi.dat:\t13\tline\theader,\t1024\tch\tsingle\tcol.\tGeometry\tfile\t"
              "ausi170.geo\t\nE\t=\t0.20000E+01\tch\t+\t0.00000E+00\tkeV,\tCharge\t=\t"
              "0.10000E+02\tpuC,\tOmega\t=\t0.10000E+01\tmsr\t\n");
    w.List1.setEnabled(false);
    for (int i = 0; i < w.List1.ListCount(); ++i) w.List1.setSelected(i, false);
    w.List1.setEnabled(true);
    key = 3;
    w.List1_KeyPress(key);
    EXPECT_EQ(clipboard.getText(), "");

    // "f" and "p" change the list's font; each press puts the list's new tool tip on the
    // clipboard, and a press that changed nothing an empty text.
    clipboard.setText("the user's");
    const Strings fonts = {"Arial Narrow", "Courier", "Arial", "Arial Narrow"};
    for (const std::string& font : fonts) {
        driver.click(w.Label5(1));
        EXPECT_EQ(w.List1.Font().Name, font);
        EXPECT_EQ(clipboard.getText(), "Current font is " + font + ", size 8.25");
    }
    clipboard.setText("the user's");
    driver.rightClick(w.Label5(1));
    EXPECT_EQ(w.List1.Font().Name, "Arial Narrow") << "the right button on f changes nothing";
    EXPECT_EQ(clipboard.getText(), "");
    driver.click(w.Label5(2));
    EXPECT_EQ(w.List1.Font().Size, 9);
    EXPECT_EQ(clipboard.getText(), "Current font is Arial Narrow, size 9");
    for (int i = 0; i < 3; ++i) driver.rightClick(w.Label5(2));
    EXPECT_EQ(w.List1.Font().Size, 6);
    EXPECT_EQ(clipboard.getText(), "Current font is Arial Narrow, size 6");
    clipboard.setText("the user's");
    driver.rightClick(w.Label5(2));
    EXPECT_EQ(w.List1.Font().Size, 6) << "never below 6";
    EXPECT_EQ(w.List1.ToolTipText(), "Current font is Arial Narrow, size 6");
    EXPECT_EQ(clipboard.getText(), "") << "a press at the smallest size changes nothing";
    driver.click(w.Label5(2));
    driver.click(w.Label5(2));

    // Border: the left button gives the list 100 twips more, the right takes them back.
    const float listHeight = w.List1.Height();
    driver.click(w.Label2);
    EXPECT_EQ(w.List1.Height(), listHeight + 100);
    EXPECT_EQ(w.Frame3.Top(), w.Height() - 1960);
    driver.rightClick(w.Label2);
    EXPECT_EQ(w.List1.Height(), listHeight);

    driver.click(w.Label3);
    EXPECT_EQ(viewer.shown, Strings{"abc12.res"});

    // The working profile onto the sample's own, and a missing one reported by the copy.
    write("qvr.prf", "2 layers\r\n10 1\r\n");
    driver.click(w.Label9(0));
    EXPECT_EQ(platform::readLines(fs::path(data) / "abc12.prf"), (Strings{"2 layers", "10 1"}));
    fs::remove(fs::path(data) / "qvr.prf");
    driver.boxes.answerBox(vb::vbOK, "File qvr.prf does not exist.");
    driver.click(w.Label9(0));
    driver.click(w.Label9(1));
    EXPECT_EQ(platform::readLines(fs::path(data) / "qvr.prf"), (Strings{"2 layers", "10 1"}));

    shot(w, "textresults-window.png");

    // A window 1000 twips wide is not laid out, but its height is kept.
    const float width = w.List1.Width();
    w.setWidth(1000);
    w.setHeight(7500);
    EXPECT_EQ(w.List1.Width(), width);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::TextResults).Height, 7500);

    // Printing without a printer: the box, then the window closes.
    driver.boxes.answerPrinter(std::string());
    // With no file named, the print asks again when it starts, and the user cancels.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error:  probably no printer defined");
    w.findMenu("mnuFile")->find("mnuprint")->choose();
    EXPECT_EQ(driver.boxes.boxes.back().title, "TextResults.mnuprint_Click");
    EXPECT_FALSE(forms::isLoaded<TextResults>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::TextResults).Open);
}

TEST_F(ToolsWindowsTest, RefreshFollowsTheSampleShown) {
    Mod::BatchName = "abcdef";
    Mod::NumSamples = 13;
    Mod::CurSample = 12;
    write("abc12.res", "one\ntwo\nthree\nfour\n");
    write("abc13.res", "only\r\n");
    ToolsWindows::ShowTextResults();
    TextResults& w = forms::the<TextResults>();
    driver.select(w.List1, 3);
    // The sample display refreshes the open viewer: a shorter report selects nothing.
    Mod::CurSample = 13;
    Mod::RefreshResultWindows();
    EXPECT_EQ(w.Caption(), "QVR Results - abc13.res");
    EXPECT_EQ(items(w.List1), Strings{"only"});
    EXPECT_EQ(w.List1.ListIndex(), -1);
    // A missing report keeps the lines and names the file, without a box.
    Mod::CurSample = 14;
    w.Command1_Click();
    EXPECT_EQ(w.Caption(), "QVR Results - abc14.res");
    EXPECT_EQ(items(w.List1), Strings{"only"});
    Mod::CurSample = 12;
    driver.click(w.Command1);
    EXPECT_EQ(w.List1.ListIndex(), 3) << "the line last clicked is selected again";
    driver.click(w.Command2);
    EXPECT_FALSE(forms::isLoaded<TextResults>());
    EXPECT_EQ(Mod::TextResults::LastListIndex, 3);

    // The main window's window memory closes and reopens the viewer, so that its place is
    // kept; at the program's end it closes it.
    ToolsWindows::ShowTextResults();
    forms::the<TextResults>().Move(300, 400, 6000, 7000);
    MainWindows::RememberWindows();
    EXPECT_TRUE(forms::isLoaded<TextResults>());
    EXPECT_EQ(Mod::WindowRect(Mod::Win::TextResults).Left, 300);
    EXPECT_EQ(forms::the<TextResults>().Top(), 400) << "reopened where it was";
    EXPECT_EQ(forms::the<TextResults>().Width(), 6000);
    MainWindows::Form_Terminate();
    EXPECT_FALSE(forms::isLoaded<TextResults>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::TextResults).Open);
}

TEST_F(ToolsWindowsTest, ChargeDialogStoresOnlyNumbers) {
    QVRcontrol& w = openExample("rbs-au-si", "ausi.spc");
    ASSERT_EQ(items(w.List5), Strings{"10"});
    struct Case {
        std::string typed;
        std::string listed;  // empty: refused
        float charge;
    };
    const Case cases[] = {
        {"12.50", "12.5", 12.5f}, {"1.5e2", "150", 150}, {" 7 ", "7", 7},
        {"2,5", "", 7},           {"abc", "", 7},        {"", "", 7},
    };
    for (const Case& c : cases) {
        driver.select(w.List5, 0);
        driver.doubleClick(w.List5);
        ASSERT_TRUE(forms::isLoaded<DLG_Charge>());
        DLG_Charge& d = forms::the<DLG_Charge>();
        EXPECT_EQ(d.Label1.Caption(), "Charge for ausi.dat ==> ausi170");
        EXPECT_EQ(d.Text1.SelLength(), static_cast<int>(d.Text1.Text().size())) << "all selected";
        d.Text1.setText(c.typed);
        if (c.listed.empty()) driver.boxes.answerBox(vb::vbOK, "Charge '" + c.typed + "' is not a number");
        driver.click(d.Command1);
        EXPECT_EQ(forms::isLoaded<DLG_Charge>(), c.listed.empty()) << "a refused text keeps it open";
        EXPECT_EQ(w.List5.List(0), c.listed.empty() ? "7" : c.listed) << c.typed;
        EXPECT_EQ(Mod::Samples[1].Spectra[0].Charge, c.charge);
        EXPECT_EQ(Mod::SpecView[0].Charge, c.charge);
        if (c.typed == "12.50") {
            EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - ausi.SPC - Unsaved");
        }
        if (c.typed == "2,5") shot(forms::the<DLG_Charge>(), "dlg-charge-window.png");
        if (forms::isLoaded<DLG_Charge>()) driver.click(forms::the<DLG_Charge>().Command2);
    }

    // Cancel after typing changes nothing; OK without a selected association does nothing.
    w.List3.setListIndex(0);
    ToolsWindows::ShowCharge();
    forms::the<DLG_Charge>().Text1.setText("99");
    driver.click(forms::the<DLG_Charge>().Command2);
    EXPECT_EQ(w.List5.List(0), "7");
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Charge, 7);
    w.List3.setListIndex(-1);
    w.List5.setListIndex(-1);
    ToolsWindows::ShowCharge();
    EXPECT_EQ(forms::the<DLG_Charge>().Label1.Caption(), "");
    forms::the<DLG_Charge>().Text1.setText("99");
    forms::the<DLG_Charge>().Command1_Click();
    EXPECT_TRUE(forms::isLoaded<DLG_Charge>());
    EXPECT_EQ(w.List5.List(0), "7");
    forms::Unload<DLG_Charge>();

    // Driven by code on the unloaded dialog: loads, stores and unloads, never shown.
    w.List5.setListIndex(0);
    w.List3.setListIndex(0);
    DLG_Charge& driven = forms::the<DLG_Charge>();
    driven.Text1.setText("3.25");
    EXPECT_FALSE(driven.Visible());
    driven.Command1_Click();
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>());
    EXPECT_EQ(w.List5.List(0), "3.25");
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Charge, 3.25f);

    // "&Change Charge" with no charge selected takes the first one.
    w.List5.setListIndex(-1);
    forms::Menu* change = w.findMenu("mnuSpectra") ? w.findMenu("mnuSpectra")->find("mnuChangeCharge")
                                                   : nullptr;
    for (auto& m : w.menus())
        if (!change) change = m->find("mnuChangeCharge");
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->Enabled());
    EXPECT_TRUE(change->choose());
    EXPECT_EQ(w.List5.ListIndex(), 0);
    EXPECT_EQ(w.List3.ListIndex(), 0);
    EXPECT_EQ(forms::the<DLG_Charge>().Text1.Text(), "3.25");
}

TEST_F(ToolsWindowsTest, FittedChargeOfTheEnginesFitReachesTheBatchThroughTheDialog) {
    QVRcontrol& w = openExample("ni-au-on-si", "nias.spc");
    ASSERT_EQ(items(w.List3), Strings{"nias.dat ==> nias"});
    // The charge typed anew in the batch, so that the fit's comes back from the report.
    driver.select(w.List5, 0);
    driver.doubleClick(w.List5);
    ASSERT_TRUE(forms::isLoaded<DLG_Charge>());
    forms::the<DLG_Charge>().Text1.setText("10");
    driver.click(forms::the<DLG_Charge>().Command1);
    ASSERT_EQ(items(w.List5), Strings{"10"});
    // The main window's entry and the frame's key open the viewer.
    forms::Menu* view = nullptr;
    for (auto& m : w.menus())
        if (!view) view = m->find("mnuviewresults");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Enabled());
    EXPECT_TRUE(view->choose());
    ASSERT_TRUE(forms::isLoaded<TextResults>());
    TextResults& r = forms::the<TextResults>();
    EXPECT_EQ(r.Caption(), "QVR Results - nia01.res");
    forms::Unload<TextResults>();
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    frame.refreshButtons();
    EXPECT_TRUE(frame.ButtonEnabled("Results"));
    EXPECT_TRUE(frame.pressButton("Results"));
    ASSERT_TRUE(forms::isLoaded<TextResults>());

    // The report's calibration line: "Charge = 0.15500E+02 puC".
    driver.click(forms::the<TextResults>().Label1(3));
    EXPECT_EQ(items(w.List5), Strings{"15.5"});
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Charge, 15.5f);
    EXPECT_EQ(Mod::SpecView[0].Charge, 15.5f);
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>()) << "the dialog closes after its OK";
    EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - nias.SPC - Unsaved");

    // "C": the spectrum's cells of the report and the batch; live and real time are the data
    // file's first value, the solid angle that of its geometry file (1 msr).
    // The partial chi-squared is the report's own.
    const std::string report = read("nia01.res");
    const std::size_t at = report.find("Partial chisquared");
    ASSERT_NE(at, std::string::npos);
    std::istringstream chi(report.substr(at + std::string("Partial chisquared").size()));
    std::string chisquared;
    chi >> chisquared;
    driver.click(forms::the<TextResults>().Label5(0));
    EXPECT_EQ(clipboard.getText(),
              "0.15000E+02\t0.20000E+01\t0.50000E+02\t15.5\t0.15500E+02\t1000\t1000\t1\t" + chisquared + "\t");
}

}  // namespace
