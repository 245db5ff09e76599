// The print layout dialog and the step-by-step guide window.

#include "frontend/tools/windows/info_windows.hpp"

#include <algorithm>
#include <cstdint>

#include "frontend/forms/picture.hpp"
#include "frontend/forms/vb.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/tools/windows/dialog_helpers.hpp"

namespace {

// Two MDI child forms lay out their controls and hook their events in the constructor, then fill
// themselves in Form_Load. The layout dialog starts from Mod::PrintLayout and writes it back only
// on OK, so Cancel leaves the old choice. The guide window lets its StepGuide hold the current
// page and copies that page into List1, which Copy and Print then read. Both windows go through
// the one forms::Printer() device, so a printer chosen in either is the one the other uses.
// LayoutPicture draws the option pictures pixel by pixel, without a control.
constexpr const char* kNoPrinter = "Printer error:  probably no printer defined";

}  // namespace

// ---------------------------------------------------------------- DLG_print

DLG_print::DLG_print() : Form("DLG_print", /*mdiChild=*/true) {
    setCaption("Print Layout");
    Move(0, 0, 4464, 5160);
    Label1.setCaption("Printer:");
    Label1.Move(120, 160, 720, 255);
    Label2.Move(900, 160, 3360, 255);
    Frame1.setCaption("Layout");
    Frame1.Move(120, 540, 3120, 3960);
    const float quarter = 855, whole = 1695;
    const float left = 180, top = 300;
    // Layouts run left to right, then down: k = 3 gives column 0 and row 1, so its button stands
    // at 180, 300 + 915 = 1215. LayoutPicture fills the same quarter of its page.
    for (int k = 1; k <= 4; ++k) {
        forms::OptionButton& o = option(k);
        o.setCaption("");
        o.Move(left + static_cast<float>((k - 1) % 2) * (quarter + 60),
               top + static_cast<float>((k - 1) / 2) * (quarter + 60), quarter, quarter);
        o.setPicture(ToolWindows::LayoutPicture(k, 32));
    }
    Label3.setCaption("4 to a page");
    Label3.Move(left + 2 * quarter + 120, top + quarter - 100, 1080, 255);
    Option5.setCaption("");
    // The big button starts at 300 + 1710 + 180 = 2190 and ends at 3885, just inside the frame's
    // height of 3960. Enlarging a quarter means enlarging the frame too.
    Option5.Move(left, top + 2 * quarter + 180, whole, whole);
    Option5.setPicture(ToolWindows::LayoutPicture(5, 80));
    Label4.setCaption("1 on a page");
    Label4.Move(left + 2 * quarter + 120, top + 2 * quarter + 180 + whole / 2 - 130, 1080, 255);
    const char* captions[] = {"Setup", "OK", "Cancel"};
    forms::CommandButton* buttons[] = {&Command1, &Command2, &Command3};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setCaption(captions[i]);
        buttons[i]->Move(3360, 660 + static_cast<float>(i) * 540, 960, 375);
    }
    Command3.setCancel(true);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    ToolWindows::detail::noCloseBox(*this);
    Load = [this] { Form_Load(); };
}

// Any number outside 1 to 4 gives the whole-page button, so a caller with an unchecked layout must
// test the range first, as Form_Load does.
forms::OptionButton& DLG_print::option(int layout) {
    switch (layout) {
        case 1: return Option1;
        case 2: return Option2;
        case 3: return Option3;
        case 4: return Option4;
        default: return Option5;
    }
}

namespace {

// The printer prints into a PDF file: its device name is the file's name.
std::string deviceName() {
    std::string path = forms::Printer().FileName();
    return Mod::SplitPath(path, false);
}

}  // namespace

void DLG_print::Form_Load() {
    // The printer is a PDF file: with none chosen yet in this session it is asked for now.
    forms::Printer().chooseFile();
    // Read after chooseFile, since the name comes from the file just chosen. An empty name closes
    // the dialog before any option is set.
    const std::string device = deviceName();
    if (device.empty()) {
        // No printer to print to: the printouts of the plots could not go anywhere.
        vb::MsgBox(kNoPrinter, vb::vbOKOnly, "DLG_Print.Form_Load");
        Unload();
        return;
    }
    // A stored layout outside 1 to 5 ticks nothing here, where option() would have turned it into
    // the whole page.
    if (Mod::PrintLayout >= 1 && Mod::PrintLayout <= 5) option(Mod::PrintLayout).setValue(true);
    Label2.setCaption(device);
}

void DLG_print::Command1_Click() {
    CommonDialog1.ShowPrinter();
    // Read back from the printer itself, so the label shows the device in force whatever the
    // dialog returned.
    Label2.setCaption(deviceName());
}

void DLG_print::Command2_Click() {
    // With no option set the loop assigns nothing and the previous layout stays.
    for (int k = 1; k <= 5; ++k)
        if (option(k).Value()) Mod::PrintLayout = static_cast<std::int16_t>(k);
    Unload();
}

// ---------------------------------------------------------------- stepbystep

stepbystep::stepbystep() : Form("stepbystep", /*mdiChild=*/true) {
    setCaption("Step By Step Guide");
    List1.Move(0, 15, 6495, 4848);
    backbutt.setCaption("Back");
    backbutt.Move(120, 5040, 735, 375);
    nextbutt.setCaption("Next");
    nextbutt.Move(960, 5040, 855, 375);
    donebutt.setCaption("Done");
    donebutt.Move(5640, 5040, 735, 375);
    backbutt.Click = [this] { backbutt_Click(); };
    nextbutt.Click = [this] { nextbutt_Click(); };
    donebutt.Click = [this] { Donebutt_Click(); };
    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuprint", "&Print").Click = [this] { mnuprint_Click(); };
    file.add("mnucopy", "&Copy").Click = [this] { mnuCopy_Click(); };
    menu("mnuwindow", "&Window").setWindowList(true);
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
}

void stepbystep::Form_Load() {
    // Keeps the position and sets the size the constructor's layout was made for: 6180 - 1140 puts
    // the buttons at 5040, and 6615 - 120 makes the list 6495 wide, the same figures Form_Resize
    // works out.
    Move(Left(), Top(), 6615, 6180);
    List1.Clear();
    // A guide that can't be opened gives a message but doesn't close the window; showPage still
    // runs on what guide_ holds.
    if (!guide_.Open(Mod::GuidePath()))
        vb::MsgBox("Sorry - Can't read guide", vb::vbExclamation, forms::App().Title);
    showPage();
}

void stepbystep::showPage() {
    // Cleared first, or each page would be appended to the one before.
    List1.Clear();
    for (const std::string& line : guide_.Lines()) List1.AddItem(line);
}

void stepbystep::nextbutt_Click() {
    // The guide moves its own position; when Next returns false the list keeps the page it shows.
    if (guide_.Next()) showPage();
}

void stepbystep::backbutt_Click() {
    if (guide_.Back()) showPage();
}

void stepbystep::mnuCopy_Click() {
    std::vector<std::string> lines;
    // Taken from the list, so only the page on show is copied and not the whole guide.
    for (int i = 0; i < List1.ListCount(); ++i) lines.push_back(List1.List(i));
    vb::clipboard().clear();
    vb::clipboard().setText(Mod::GuideCopyText(lines));
}

void stepbystep::mnuprint_Click() {
    // Must be set before ShowPrinter: it makes a cancelled dialog arrive as errCancel, the only
    // sign here that nothing is to be printed. Other errors are passed on.
    CommonDialog1.CancelError = true;
    try {
        CommonDialog1.ShowPrinter();
    } catch (const forms::VbError& e) {
        if (e.Number() == forms::errCancel) return;  // a cancelled dialog prints nothing
        throw;
    }
    try {
        forms::PrinterDevice& p = forms::Printer();
        for (int i = 0; i < List1.ListCount(); ++i) {
            p.Print(List1.List(i));
            // An empty line after each entry spaces the printout out.
            p.Print("");
        }
        p.EndDoc();
    } catch (const std::exception&) {
        // EndDoc is inside the try as well, so a failure while finishing also drops the job here.
        // The guide window then closes.
        forms::Printer().KillDoc();
        vb::MsgBox(kNoPrinter, vb::vbOKOnly, "stepbystep.mnuprint_Click");
        Unload();
    }
}

void stepbystep::Form_Resize() {
    const float w = Width(), h = Height();
    // Very small sizes are skipped because the subtractions would leave next to nothing or go
    // negative: at a height of 1500 the list would be only 255 high.
    if (w > 200) List1.setWidth(w - 120);
    if (h > 1500) {
        List1.setHeight(h - 1245);
        for (forms::CommandButton* b : {&donebutt, &nextbutt, &backbutt}) b->setTop(h - 1140);
    }
}

// ---------------------------------------------------------------- openers

namespace ToolWindows {

void ShowPrintLayout() {
    detail::showLoaded<DLG_print>();
}

void ShowStepByStep() {
    detail::showLoaded<stepbystep>();
}

vb::Picture LayoutPicture(int layout, int size) {
    vb::Picture p;
    // The floor of 8 keeps the page at least 6 by 6 pixels. At that size a quarter has no room for
    // fill, since its x range for layout 2 runs from 5 to below 5.
    p.width = p.height = std::max(size, 8);
    const std::uint32_t white = 0xFFFFFFFFu, ink = 0xFF000000u, fill = 0xFF3060C0u;
    p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0x00000000u);
    // A portrait page in the middle of the square.
    const int pageW = p.width * 3 / 4, pageH = p.height - 2;
    // For size 32 the page is 24 by 30 pixels and starts at 4, 1; the columns beside it keep the
    // value 0.
    const int x0 = (p.width - pageW) / 2, y0 = 1;
    const int halfW = pageW / 2, halfH = pageH / 2;
    // Layout 4 at size 32 gives qx = 12 and qy = 15, so the fill covers x 14 to 22 and y 17 to 28,
    // clear of the border.
    const int qx = (layout == 2 || layout == 4) ? halfW : 0;
    const int qy = (layout == 3 || layout == 4) ? halfH : 0;
    for (int y = 0; y < pageH; ++y)
        for (int x = 0; x < pageW; ++x) {
            const bool edge = x == 0 || y == 0 || x == pageW - 1 || y == pageH - 1;
            const bool inPlot = layout == 5 ? (x >= 3 && y >= 3 && x < pageW - 3 && y < pageH - 3)
                                            : (x >= qx + 2 && x < qx + halfW - 1 &&
                                               y >= qy + 2 && y < qy + halfH - 1);
            // The border is tested before the fill and so wins where both could apply. Page
            // coordinates are shifted by x0 and y0 into the square.
            p.pixels[static_cast<std::size_t>(y0 + y) * p.width + (x0 + x)] =
                edge ? ink : (inPlot ? fill : white);
        }
    return p;
}

}  // namespace ToolWindows
