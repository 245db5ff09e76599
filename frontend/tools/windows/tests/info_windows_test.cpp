// The print layout dialog (the layout a plot prints in, the printer, and no printer at all) and
// the step-by-step guide window (pages, copy, print, and the Help entry that opens it), driven
// as a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/tools/windows/info_windows.hpp"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Shared ground of the print layout and guide tests: a started program, a printer with no file
// chosen, a clipboard in memory, and a guide file that each test writes for itself or leaves out.
class InfoWindows : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
        // The printer object is shared by the whole program, so an open document or file name left
        // by an earlier test would carry over. An empty file name is also what makes the dialog
        // ask for one.
        forms::Printer().EndDoc();
        forms::Printer().setFileName("");
        vb::setClipboard(&clipboard);
        // The guide of the engine directory is the test's own.
        fs::remove(fs::path(engine) / "stepbystep.txt");
    }
    void TearDown() override {
        forms::Printer().EndDoc();
        forms::Printer().setFileName("");
        // Detaches the clipboard while the member still exists; otherwise the runtime would keep a
        // pointer to a destroyed object.
        vb::setClipboard(nullptr);
        WindowTest::TearDown();
    }
    void guide(const std::string& text) {
        // Binary mode keeps the line ends exactly as the test gives them. The temporary stream
        // closes at the end of the statement, so the text is on disk before a window reads it.
        std::ofstream(fs::path(engine) / "stepbystep.txt", std::ios::binary) << text;
    }
    // Help > "Step-by-step &Guide".
    void openGuide() { choose(forms::the<QVRcontrol>(), "mnuStepByStep"); }
    static Lines shown(const stepbystep& w) {
        Lines out;
        for (int i = 0; i < w.List1.ListCount(); ++i) out.push_back(w.List1.List(i));
        return out;
    }
    std::string pdf() const { return (root / "print.pdf").string(); }
    void shot(forms::Form& f, const std::string& name) {
        const std::string path = forms::testkit::saveScreenshot(f, name);
        EXPECT_FALSE(path.empty()) << name;
    }
    vb::MemoryClipboard clipboard;
};

TEST_F(InfoWindows, PrintLayoutShowsTheLayoutAndKeepsItOnCancel) {
    // With a file name already set, the dialog loads without asking for a printer file.
    forms::Printer().setFileName(pdf());
    Mod::PrintLayout = 5;  // as a plot window leaves it when it loads
    ToolWindows::ShowPrintLayout();
    ASSERT_TRUE(forms::isLoaded<DLG_print>());
    DLG_print& d = forms::the<DLG_print>();
    EXPECT_TRUE(d.Option5.Value()) << "1 on a page";
    EXPECT_EQ(d.Label2.Caption(), "print.pdf") << "the printer's device name";
    EXPECT_EQ(d.Frame1.Caption(), "Layout");
    EXPECT_EQ(d.Label3.Caption(), "4 to a page");
    EXPECT_EQ(d.Label4.Caption(), "1 on a page");
    EXPECT_FLOAT_EQ(d.Width(), 4464);
    EXPECT_FLOAT_EQ(d.Height(), 5160);
    shot(d, "dlg-print-window.png");
    driver.click(d.Option2);
    EXPECT_TRUE(d.Option2.Value());
    EXPECT_FALSE(d.Option5.Value());
    // The click on Option2 changed only the buttons. PrintLayout is written by OK, so Cancel has
    // nothing to undo.
    driver.click(d.Command3);
    EXPECT_FALSE(forms::isLoaded<DLG_print>());
    EXPECT_EQ(Mod::PrintLayout, 5) << "Cancel keeps the layout";

    const struct {
        int option;
        int layout;
    } choices[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    for (const auto& c : choices) {
        // Starts from a layout other than the one to be chosen, so that the value checked after OK
        // can only come from the click: option 5 starts from 1, the others from 5.
        Mod::PrintLayout = c.option == 5 ? 1 : 5;
        ToolWindows::ShowPrintLayout();
        DLG_print& again = forms::the<DLG_print>();
        driver.click(again.option(c.option));
        driver.click(again.Command2);
        EXPECT_EQ(Mod::PrintLayout, c.layout);
    }
    // Outside 1 to 5 no option is chosen, and OK keeps the value.
    Mod::PrintLayout = 0;
    ToolWindows::ShowPrintLayout();
    // The key is typed on the OK button, to show that Esc reaches Cancel whichever button has the
    // focus.
    driver.type(forms::the<DLG_print>().Command2, "\x1b");
    EXPECT_FALSE(forms::isLoaded<DLG_print>()) << "Esc is Cancel";
    ToolWindows::ShowPrintLayout();
    driver.click(forms::the<DLG_print>().Command2);
    EXPECT_EQ(Mod::PrintLayout, 0);
}

TEST_F(InfoWindows, PrintLayoutSetupAndNoPrinter) {
    Mod::PrintLayout = 3;
    // With no PDF file chosen yet the dialog asks for one; without one it closes.
    driver.boxes.answerPrinter(std::nullopt);
    // Both answers must be queued before the dialog is shown, because it asks for the printer and
    // reports the failure while it loads.
    driver.boxes.answerBox(vb::vbOK, "Printer error:  probably no printer defined");
    ToolWindows::ShowPrintLayout();
    EXPECT_EQ(driver.boxes.boxes.back().title, "DLG_Print.Form_Load");
    EXPECT_FALSE(forms::isLoaded<DLG_print>()) << "the dialog closes";
    EXPECT_EQ(Mod::PrintLayout, 3);

    driver.boxes.answerPrinter(pdf());
    ToolWindows::ShowPrintLayout();
    DLG_print& d = forms::the<DLG_print>();
    EXPECT_EQ(forms::Printer().FileName(), pdf());
    EXPECT_EQ(d.Label2.Caption(), fs::path(pdf()).filename().string());
    const std::string other = (root / "other.pdf").string();
    driver.boxes.answerPrinter(other);
    driver.click(d.Command1);
    EXPECT_EQ(d.Label2.Caption(), "other.pdf");
    EXPECT_EQ(forms::Printer().FileName(), other);
    // The cancelled dialog must leave the earlier choice standing, so other.pdf is expected again
    // and not an empty caption.
    driver.boxes.answerPrinter(std::nullopt);
    driver.click(d.Command1);
    EXPECT_EQ(d.Label2.Caption(), "other.pdf") << "a cancelled printer dialog changes nothing";
    driver.closeBox(d);
    EXPECT_TRUE(forms::isLoaded<DLG_print>()) << "no close box";
}

TEST_F(InfoWindows, LayoutPicturesFillThePlaceOfThePlot) {
    // The filled pixels of each picture lie in its quarter of the page, or everywhere.
    for (int layout = 1; layout <= 5; ++layout) {
        // Drawn 40 pixels wide, so that column 20 and row 20 separate the halves in the counts
        // below.
        const vb::Picture p = ToolWindows::LayoutPicture(layout, 40);
        ASSERT_EQ(p.width, 40);
        int left = 0, right = 0, top = 0, bottom = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t c = p.pixels[static_cast<std::size_t>(y) * 40 + x];
                // White, black and zero pixels are skipped; what remains counts as the filled
                // area. Each such pixel is counted twice, once for its side and once for its
                // height.
                if (c == 0xFFFFFFFFu || c == 0xFF000000u || c == 0) continue;
                (x < 20 ? left : right)++;
                (y < 20 ? top : bottom)++;
            }
        // Layouts 1 to 4 run top left, top right, bottom left, bottom right. For layout 2, l is
        // false and t is true, so the left and bottom counts must be 0.
        const bool l = layout == 1 || layout == 3, t = layout == 1 || layout == 2;
        if (layout == 5) {
            EXPECT_GT(left, 0);
            EXPECT_GT(right, 0);
            EXPECT_GT(top, 0);
            EXPECT_GT(bottom, 0);
        } else {
            EXPECT_EQ(l ? right : left, 0) << layout;
            EXPECT_EQ(t ? bottom : top, 0) << layout;
            // One count is enough here: with the opposite halves empty, a filled pixel on the
            // right side must also lie in the right quarter.
            EXPECT_GT(l ? left : right, 0) << layout;
        }
    }
}

TEST_F(InfoWindows, GuidePagesForwardAndBack) {
    // An unquoted comma splits a line into two entries, while quotes keep a line whole and are
    // removed. The three [next] lines make four pages, the third of them empty.
    guide("Welcome, start here\n\"Step 1, open a batch\"\n[next]\nStep 2\n[next]\n[next]\nEnd");
    openGuide();
    stepbystep& w = forms::the<stepbystep>();
    EXPECT_EQ(w.Caption(), "Step By Step Guide");
    EXPECT_FLOAT_EQ(w.Width(), 6615);
    EXPECT_FLOAT_EQ(w.Height(), 6180);
    EXPECT_EQ(shown(w), (Lines{"Welcome", "start here", "Step 1, open a batch"}));
    shot(w, "stepbystep-window.png");
    driver.click(w.backbutt);
    EXPECT_EQ(w.guide().Page(), 1) << "Back on page 1 does nothing";
    driver.click(w.nextbutt);
    EXPECT_EQ(shown(w), Lines{"Step 2"});
    driver.click(w.nextbutt);
    EXPECT_EQ(shown(w), Lines{}) << "two [next] in a row give an empty page";
    driver.click(w.nextbutt);
    EXPECT_EQ(shown(w), Lines{"End"});
    driver.click(w.nextbutt);
    EXPECT_EQ(shown(w), Lines{"End"}) << "Next at the end does nothing";
    EXPECT_EQ(w.guide().Page(), 4);
    driver.click(w.backbutt);
    // Going back passes through the empty page 3 again before it reaches page 2.
    EXPECT_EQ(shown(w), Lines{});
    driver.click(w.backbutt);
    EXPECT_EQ(shown(w), Lines{"Step 2"});

    w.findMenu("mnuFile")->find("mnucopy")->choose();
    // The copied text starts with a line break, even when the page has a single line.
    EXPECT_EQ(clipboard.getText(), "\nStep 2");
    driver.click(w.donebutt);
    EXPECT_FALSE(forms::isLoaded<stepbystep>());
    openGuide();
    // The page belongs to one showing of the window: it was closed on page 2 and opens on page 1.
    EXPECT_EQ(forms::the<stepbystep>().guide().Page(), 1) << "a new showing starts at page 1";
}

TEST_F(InfoWindows, GuideLayoutFollowsTheWindow) {
    guide("a");
    openGuide();
    stepbystep& w = forms::the<stepbystep>();
    w.setHeight(7000);
    w.setWidth(8000);
    // The list takes the window's size less fixed margins: 8000 - 120 = 7880 wide and 7000 - 1245
    // = 5755 high. The buttons sit below it at 7000 - 1140 = 5860.
    EXPECT_FLOAT_EQ(w.List1.Width(), 8000 - 120);
    EXPECT_FLOAT_EQ(w.List1.Height(), 7000 - 1245);
    EXPECT_FLOAT_EQ(w.nextbutt.Top(), 7000 - 1140);
    EXPECT_FLOAT_EQ(w.donebutt.Top(), 7000 - 1140);
    // At 1400 the list would come out only 155 high, so the resize is passed over and the height
    // of 5755 from the step before stays.
    w.setHeight(1400);
    EXPECT_FLOAT_EQ(w.List1.Height(), 7000 - 1245) << "no layout at 1500 twips or less";
}

TEST_F(InfoWindows, GuideMissingAndPrinting) {
    // SetUp removed the guide file and this test has not written one yet, so the opening fails.
    driver.boxes.answerBox(vb::vbOK, "Sorry - Can't read guide");
    openGuide();
    EXPECT_EQ(driver.boxes.boxes.back().style, vb::vbExclamation);
    EXPECT_EQ(driver.boxes.boxes.back().title, forms::App().Title);
    ASSERT_TRUE(forms::isLoaded<stepbystep>()) << "the window stays open and empty";
    // Paging must also work on a guide that holds no lines.
    driver.click(forms::the<stepbystep>().nextbutt);
    EXPECT_EQ(forms::the<stepbystep>().List1.ListCount(), 0);
    driver.click(forms::the<stepbystep>().donebutt);

    guide("one, two\r\nthree");
    openGuide();
    stepbystep& w = forms::the<stepbystep>();
    forms::Menu* print = w.findMenu("mnuFile")->find("mnuprint");
    driver.boxes.answerPrinter(std::nullopt);
    print->choose();
    EXPECT_TRUE(forms::isLoaded<stepbystep>()) << "a cancelled printer dialog prints nothing";
    // Establishes that no file is there yet, so that the one found after the second try comes from
    // that print.
    EXPECT_FALSE(fs::exists(pdf()));
    driver.boxes.answerPrinter(pdf());
    print->choose();
    ASSERT_TRUE(fs::exists(pdf()));
    EXPECT_GT(fs::file_size(pdf()), 0u);
    EXPECT_TRUE(forms::isLoaded<stepbystep>());

    // The answers are used in the order they are queued: first the path that cannot be written,
    // then the refusal when the printer asks again.
    driver.boxes.answerPrinter((root / "no-such-folder" / "x.pdf").string());
    // The file cannot be written: the printer asks once more, and the user gives up.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error:  probably no printer defined");
    // The failed print closes the window, so neither w nor the menu pointer may be used after this
    // call.
    print->choose();
    EXPECT_EQ(driver.boxes.boxes.back().title, "stepbystep.mnuprint_Click");
    EXPECT_FALSE(forms::isLoaded<stepbystep>()) << "the window closes";
}

TEST_F(InfoWindows, TheHelpEntryOpensTheGuideOnPageOne) {
    guide("first\n[next]\nsecond");
    // Checks that a handler is attached to the menu entry before the test goes through it.
    EXPECT_TRUE(MainWindows::MenuWired("mnuStepByStep"));
    openGuide();
    ASSERT_TRUE(forms::isLoaded<stepbystep>());
    stepbystep& w = forms::the<stepbystep>();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(shown(w), Lines{"first"});
}

}  // namespace
