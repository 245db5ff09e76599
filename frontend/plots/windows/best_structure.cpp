/*
 * Shows the depth profile of the current sample's best structure, in one window for logical
 * elements and one for real elements; side_ selects the shared table, axis range, window rectangle
 * and RoI window each works on. Data runs in a fixed order: setTableName puts the file name into
 * the shared table, read() fills the table from it, and redraw() clears the picture and hands over
 * to the GraphUpdate hook. Units are kept per window in State, while the axis ranges live in Mod
 * and outlast the window. InstallBestStructureLinks connects the windows to the simulation, the
 * clipboard tables and the general refresh.
 */
#include "frontend/plots/windows/best_structure.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/simulation_rules.hpp"

// These hooks belong to both windows at once and are empty until assigned, so every call tests the
// hook first. A hook tells the windows apart by the window or side it is given.
std::function<void(BestStructureWindow&)> BestStructureWindow::GraphUpdate;
std::function<void(BestStructureWindow&)> BestStructureWindow::ShowRoIShapes;
std::function<void(BestStructureWindow&)> BestStructureWindow::LoadMcmc;
std::function<void(Mod::StructRoISide)> BestStructureWindow::UnloadDetails;
std::function<void(Mod::StructRoISide)> BestStructureWindow::RelistDetails;

namespace {

constexpr float kButtonHeight = 330;

std::string Plain(float v) {
    return vb::PlainText(v);
}

std::string TwoDecimals(float v) {
    std::int16_t figures = 2;
    return Mod::WriteLabel5(v, figures);
}

// Flips the value instead of setting it, so every call is a change whatever the box held before.
// Check1 and Check4 are hidden, and this code never looks at which of the two values they hold.
void Toggle(forms::CheckBox& box) {
    box.setValue(box.Value() ? 0 : 1);
}

// The range of a first opening: 0 to 10000 in every depth unit, 0 to 100 %.
void FirstRange(Mod::StructRangeRec& range) {
    // The slots are numbered by depth unit, 1 to 3; slot 0 belongs to no unit and is left alone.
    for (int u = 1; u <= 3; ++u) {
        range.Xmin[static_cast<std::size_t>(u)] = 0;
        range.Xmax[static_cast<std::size_t>(u)] = 10000;
    }
    range.Ymax = 100;
}

bool SampleHasSpectra() {
    // Sample numbers start at 1 and index Samples directly, so with a size of 4 the numbers 1 to 3
    // pass. An empty list lets none through.
    if (Mod::CurSample < 1 || Mod::CurSample >= static_cast<int>(Mod::Samples.size())) return false;
    return Mod::Samples[static_cast<std::size_t>(Mod::CurSample)].NumSpectra > 0;
}

}  // namespace

BestStructureWindow::BestStructureWindow(const char* name, Mod::StructRoISide side)
    : Form(name, /*mdiChild=*/true), side_(side) {
    const bool real = side == Mod::StructRoISide::Real;
    setCaption(real ? "QVR plot - Best Structure Real Elements)" : "QVR plot - Best Structure (Logical Elements)");
    Picture1.setBackColor(forms::vbWhite);
    Picture1.setAutoRedraw(true);
    Picture1.setFontName("Times New Roman");
    Picture1.setFontSize(9.6f);
    Picture1.setFontBold(true);
    for (int k = 0; k < 6; ++k) {
        forms::Shape& s = Shape1.add(k);
        s.setBorderStyle(2);
        s.setVisible(false);
    }
    Frame1.setCaption("");
    const char* names[3] = {"Xmax", "Xmin", "Ymax"};
    forms::TextBox* boxes[3] = {&Text1, &Text2, &Text3};
    // Mind the order: Text1 is the maximum, Text2 the minimum and Text3 the top of the y axis.
    // Each row stands 330 below the one before, so the boxes are at 210, 540 and 870.
    for (int k = 0; k < 3; ++k) {
        forms::Label& l = Label5.add(k);
        l.Move(120, 240 + 330 * static_cast<float>(k), 600, 285);
        l.setCaption(names[k]);
        boxes[k]->Move(750, 210 + 330 * static_cast<float>(k), 1000, 285);
        boxes[k]->setText("0");
    }
    Command8.Move(120, 1200, 1630, kButtonHeight);
    Command8.setCaption("Apply");
    // As the default button, Apply also answers the Enter key, so a range typed into a box can be
    // applied without the mouse.
    Command8.setDefault(true);
    const struct {
        forms::CommandButton* button;
        const char* caption;
        const char* tip;
    } buttons[] = {{&Command1, "x->", "shift axis right"},   {&Command2, "<-x", "shift axis left"},
                   {&Command3, "y/2", "halve y-axis"},       {&Command4, "y*2", "double y-axis"},
                   {&Command5, "x/2", "halve x-axis"},       {&Command6, "x*2", "double x-axis"},
                   {&Command7, "Exit", "exit best structure plot"},
                   {&Command9, "Refresh", "redraw best structure window"}};
    for (const auto& b : buttons) {
        b.button->setCaption(b.caption);
        b.button->setToolTipText(b.tip);
    }
    // Both captions are provisional: Form_Load runs the button handler once for each button, which
    // sets the caption from the unit in State.
    Command10.add(0).setCaption("nm");
    Command10(0).setToolTipText("Button cycles X-scale of display between TFU, nm and ug/cm2");
    Command10.add(1).setCaption("wt%");
    Command10(1).setToolTipText("Button cycles Y-scale of display between wt% and mol% (equivalent to at%)");
    Label6.setCaption("P");
    Label6.setToolTipText("Put profile on the clipboard");
    Label6.setVisible(!real);
    Label9.setCaption("C");
    Label9.setToolTipText(real ? "Put all RoI values on the clipboard;  (right click) do same for all selections in qvr.orf"
                               : "Put all RoI values on the clipboard;  (right click) do same for all selections in qvr.ord");
    for (forms::Label* l : {&Label6, &Label9}) {
        l->setBorderStyle(1);
        l->setAlignment(2);
        l->setFontBold(true);
    }
    Label1.setCaption("Depth");
    Label3.setCaption("0");
    Label2.setCaption("At %");
    Label4.setCaption("0");
    for (forms::CheckBox* b : {&Check1, &Check2, &Check4}) b->setVisible(false);

    Command8.Click = [this] { Command8_Click(); };
    Command1.Click = [this] { zoom(Mod::StructZoom::Right); };
    Command2.Click = [this] { zoom(Mod::StructZoom::Left); };
    Command3.Click = [this] { zoom(Mod::StructZoom::HalveY); };
    Command4.Click = [this] { zoom(Mod::StructZoom::DoubleY); };
    Command5.Click = [this] { zoom(Mod::StructZoom::HalveX); };
    Command6.Click = [this] { zoom(Mod::StructZoom::DoubleX); };
    Command7.Click = [this] { Command7_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    // One handler serves both unit buttons; the index it passes on tells depth (0) from
    // concentration (1).
    Command10.onLoad([this](forms::CommandButton& b) {
        b.MouseDown = [this, &b](int button, int shift, float x, float y) {
            Command10_MouseDown(b.Index(), button, shift, x, y);
        };
    });
    Label6.Click = [this] { Label6_Click(); };
    Label9.MouseDown = [this](int button, int shift, float x, float y) { Label9_MouseDown(button, shift, x, y); };
    Check1.Click = [this] {
        if (ShowRoIShapes) ShowRoIShapes(*this);
    };
    // The only one of the three check boxes that reads the table again; the other two work on what
    // is already in memory.
    Check2.Click = [this] {
        read();
        redraw();
    };
    // The shapes come after the redraw because redraw() starts by clearing the picture.
    Check4.Click = [this] {
        redraw();
        if (ShowRoIShapes) ShowRoIShapes(*this);
    };
    Picture1.MouseMove = [this](int, int, float x, float y) { beststructure::Picture1_MouseMove(*this, x, y); };
    Picture1.MouseDown = [this](int button, int, float x, float y) {
        beststructure::Picture1_MouseDown(*this, button, x, y);
    };
    beststructure::BuildMenus(*this);
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// Returns a reference to the shared record, not a copy: what Form_Resize and Form_Unload write
// here is what the next Form_Load places the window by.
Mod::WindowRectRec& BestStructureWindow::rect() const {
    return Mod::WindowRect(side_ == Mod::StructRoISide::Logical ? Mod::Win::plotstructure
                                                                 : Mod::Win::plotstruct_RealElts);
}

const char* BestStructureWindow::errorPrefix() const {
    return side_ == Mod::StructRoISide::Logical ? "PlotStructure" : "PlotStructureRE";
}

std::string BestStructureWindow::captionText() const {
    return std::string(side_ == Mod::StructRoISide::Logical ? "QVR plot - Best Structure (logical elements):  Sample "
                                                             : "QVR plot - Best Structure (Real Elements):  Sample ") +
           std::to_string(Mod::CurSample);
}

// Takes the text from the button itself, so it agrees with what the user sees. Without any button
// it falls back to the caption of depth unit 1, which is entry 0.
std::string BestStructureWindow::unitCaption() const {
    return Command10.Count() > 0 ? Command10(0).Caption() : std::string(Mod::kDepthUnitCaptions[0]);
}

void BestStructureWindow::setPicturePointer(int pointer) {
    Picture1.setMousePointer(pointer);
}

void BestStructureWindow::toggleRoIRedraw() {
    Toggle(Check1);
}

const Mod::DepthProfileTable& BestStructureWindow::profile() const {
    return Mod::structPlotSet(side_);
}

// Without a GraphUpdate hook the picture is left blank. The table is not read here, so call read()
// first when the file or the concentration unit has changed.
void BestStructureWindow::redraw() {
    Picture1.Cls();
    if (GraphUpdate) GraphUpdate(*this);
}

// The reader fills in only the boxes it wants changed, and the others keep their text. Text2, the
// minimum, is never written here, which the refresh in Command9_Click relies on.
void BestStructureWindow::read() {
    Mod::StructReadBoxes boxes;
    Mod::ReadPlotStructure(side_, State, &boxes);
    if (boxes.Text1) Text1.setText(*boxes.Text1);
    if (boxes.Text3) Text3.setText(*boxes.Text3);
}

// Only stores the name; read() has to follow before the table matches it. Without a batch name the
// previous file name stays in place.
void BestStructureWindow::setTableName(bool refresh) {
    if (Mod::BatchName.empty()) return;
    const bool real = side_ == Mod::StructRoISide::Real;
    // The name depends on the concentration unit, so State.ConcUnit must be set beforehand. On a
    // refresh by real elements up to three names are tried: the table in this unit, the short
    // name, then the logical table in this unit, which is taken without a check.
    std::string name = Mod::BestStructName(static_cast<std::int16_t>(State.ConcUnit), real);
    if (real && refresh && !Mod::FileExists(name, -1)) {
        // The engine writes the table by real elements only for a sample with a compound:
        // where every molecule is one element, the table by logical elements holds the same
        // elements, and the window shows it.
        const std::string shortName = Mod::BestStructName(-1, true);
        name = Mod::FileExists(shortName, -1)
                   ? shortName
                   : Mod::BestStructName(static_cast<std::int16_t>(State.ConcUnit), false);
    }
    Mod::structPlotSet(side_).FileName = name;
}

// Works in two parts: placing the window, which happens every time, and preparing State, ranges
// and table, which is left out while the program starts up. The window registers itself first, so
// that code reaching it through Mod::structurePlot finds it during the load.
void BestStructureWindow::Form_Load() {
    Mod::setStructurePlot(side_, this);
    Mod::WindowRectRec& r = rect();
    // Form_Resize does nothing while the window is disabled. Otherwise a resize raised by the
    // default Move would write 7500 x 7000 into the record before the saved size had been taken
    // from it.
    setEnabled(false);
    Move(0, 2600, 7500, 7000);
    // A 0 in the record counts as nothing saved, and the default from Move stays for that value.
    if (r.Left) setLeft(static_cast<float>(r.Left));
    if (r.Top) setTop(static_cast<float>(r.Top));
    if (r.Height) setHeight(static_cast<float>(r.Height));
    setEnabled(true);
    if (r.Width) setWidth(static_cast<float>(r.Width));
    place(Width(), Height());
    r.Open = true;
    setCaption(captionText());
    if (Mod::StartingUp) return;

    State = Mod::StructWindowState{};
    Mod::StructRoIStore store = Mod::structRoIStore(side_);
    store.NextBound = 1;
    StructRoIWindow& rois = StructRoIWindowOf(side_);
    // paintNextBound counts from 0 and NextBound from 1, so bound 1 is painted as 0; the later
    // calls subtract 1 for the same reason.
    rois.paintNextBound(0);
    Mod::StructRangeRec& range = Mod::structRanges(side_);
    const auto firstRange = [&range] { FirstRange(range); };
    // A negative maximum marks a range that has not been set yet. Any other range is kept from the
    // previous opening.
    if (range.Xmax[1] < 0) firstRange();
    Mod::PrintLayout = 5;
    plotcanvas::RestoreFont(Picture1, side_ == Mod::StructRoISide::Logical ? Mod::StructFont : Mod::StructREFont);
    for (int k = 0; k < 6; ++k) store.On(k) = 0;
    for (int k = 0; k < 6; ++k) rois.Check3(k).setValue(0);
    // The RoI window is loaded for the plot's clicks and refreshes, and shown only when the
    // user asks for it (Tools > ROIs).
    auto step = [](const std::function<void()>& f) {
        // From here a failing step is passed over.
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    // Four elements give the slots 1 to 3 for the depth units, with slot 0 spare. The units are
    // set before setTableName, which builds the name from ConcUnit.
    step([&] {
        State.PlotDepth.assign(4, 0);
        State.PrevDepth.assign(4, 0);
        State.DepthRatio.assign(4, 0);
        State.ConcUnit = 1;
        State.DepthUnit = 1;
        setTableName(false);
    });
    step([&] { read(); });
    step([&] {
        // A range kept from another sample that starts at or below this profile's deepest
        // point, or a top of 0, would show none of it: the plot opens as the first time.
        const Mod::StructPlotRec& table = Mod::structPlotSet(side_);
        // Without points there is no deepest depth to compare with, so the kept range stays.
        if (table.LastPoint < 1) return;
        // For example, a kept minimum of 600 on a profile that ends at 500 would leave the plot
        // empty, so the range goes back to 0 to 10000.
        if (range.Xmin[1] >= table.depth(1, table.LastPoint) || range.Ymax <= 0) firstRange();
    });
    step([&] {
        if (LoadMcmc) LoadMcmc(*this);
    });
    step([&] {
        // These are the units to step on from, not the ones shown: the two calls act like a left
        // click on each button and so set captions, boxes and table name together and read the
        // table again. The first call can replace the RoI window, so the reference rois from above
        // must not be used after it.
        State.ConcUnit = 2;
        State.DepthUnit = 3;
        Command10_MouseDown(0, 1, 0, 0, 0);
        Command10_MouseDown(1, 1, 0, 0, 0);
    });
    // Last and on its own, so that something is drawn even when an earlier step failed.
    step([&] { redraw(); });
}

// Brings the window to the current sample and batch while keeping the axes the user chose. The
// steps depend on each other: name the file, save the range, read, restore the range, correct it
// if it misses the profile, then apply and draw.
void BestStructureWindow::Command9_Click() {
    // For a sample without spectra nothing changes, not even the caption, which goes on naming the
    // sample shown before.
    if (!SampleHasSpectra()) return;
    const bool real = side_ == Mod::StructRoISide::Real;
    try {
        setCaption(captionText());
        setTableName(true);
        if (real && State.DepthUnit == 0) State.DepthUnit = 1;
        Mod::StructRangeRec& range = Mod::structRanges(side_);
        const std::size_t u = static_cast<std::size_t>(State.DepthUnit);
        // Copied out because range is a reference to the shared record: whatever the read does to
        // this unit's range is undone by writing these values back.
        const float xmin = range.Xmin[u], xmax = range.Xmax[u], ymax = range.Ymax;
        // A sample the engine has written no table for (another batch, not yet run) shows no
        // profile, not the one of the sample shown before.
        const bool none = !Mod::BatchName.empty() && !Mod::FileExists(Mod::structPlotSet(side_).FileName, -1);
        if (none) Mod::EmptyPlotStructure(side_, State);
        read();
        range.Xmin[u] = xmin;
        range.Xmax[u] = xmax;
        range.Ymax = ymax;
        // The read may have put its own values into these two boxes, and Command8_Click below
        // applies what the boxes say. Text2 needs no such repair.
        Text1.setText(Plain(xmax));
        Text3.setText(Plain(ymax));
        // A range kept from another sample or batch that starts at or below this profile's
        // deepest point would show none of it: the plot takes the range of a first opening.
        const Mod::StructPlotRec& table = Mod::structPlotSet(side_);
        // The text of the box is tested, not range.Xmin, because the text is what gets applied.
        // With "800" in the box and a deepest point at 650 the axes go back to 0 to 10000 and 0 to
        // 100.
        if (table.LastPoint >= 1 && vb::Val(Text2.Text()) >= table.depth(State.DepthUnit, table.LastPoint)) {
            FirstRange(range);
            Text1.setText(Plain(range.Xmax[u]));
            Text2.setText(Plain(range.Xmin[u]));
            Text3.setText(Plain(range.Ymax));
        }
        if (LoadMcmc) LoadMcmc(*this);
        // Has to come after the boxes have their final text, since it takes the range from them.
        Command8_Click();
        // Apply draws nothing without a table: the emptied plot is drawn here.
        if (none) redraw();
        if (RelistDetails) RelistDetails(side_);
        if (Mod::WindowRect(real ? Mod::Win::ROIfr : Mod::Win::ROIf).Open) {
            StructRoIWindow& rois = StructRoIWindowOf(side_);
            rois.setCaption(std::string(real ? "Regions of Interest (Structure, RealElts):  Sample "
                                             : "Regions of Interest (Structure, LogElts):  Sample ") +
                            std::to_string(Mod::CurSample));
            for (int k = 0; k < 6; ++k)
                if (rois.Check3(k).Value()) {
                    // Setting a ticked box to 1 would change nothing, so it goes through 0 to make
                    // the second call a real change.
                    rois.Check3(k).setValue(0);
                    rois.Check3(k).setValue(1);
                }
            // Every row again, ticked or not: the column heads name the profile's elements,
            // which another sample or batch may have changed.
            for (int box = 0; box < 12; ++box) rois.Text4Change(box, false);
        }
    } catch (const vb::RuntimeError&) {
        Mod::ShowWarning("Unexpected error", std::string(errorPrefix()) + ".Command9 (refresh)");
    }
}

void BestStructureWindow::Command8_Click() {
    try {
        // The texts go in as typed and may come back altered, so all three boxes are written again
        // after the call.
        Mod::StructApplyBoxes boxes{Text1.Text(), Text2.Text(), Text3.Text()};
        const bool logical = side_ == Mod::StructRoISide::Logical;
        // The logical side does not look for its file and always counts as having a table; only
        // the real side depends on the file being there.
        const bool table = !logical || Mod::FileExists(Mod::structPlotSet(side_).FileName, -1);
        Mod::ApplyStructRange(side_, State, boxes, table);
        Text3.setText(boxes.Text3);
        Text1.setText(boxes.Text1);
        Text2.setText(boxes.Text2);
        // The boxes are up to date at this point, but the picture is not redrawn. Command9_Click
        // therefore draws the emptied plot itself.
        if (!table) return;
        redraw();
    } catch (const vb::RuntimeError&) {
        if (Mod::WarningsShown)
            vb::MsgBox("Unexpected error", vb::vbOKOnly, std::string(errorPrefix()) + ".Command8_Click (update textboxes)");
    }
}

// Index 0 changes the depth unit, any other index the concentration unit. Depth units are carried
// over within the table already in memory, whereas a new concentration unit means another file and
// a new read.
void BestStructureWindow::Command10_MouseDown(int Index, int Button, int, float, float) {
    const bool real = side_ == Mod::StructRoISide::Real;
    try {
        if (Index == 0) {
            // The mouse button is passed along because it has a say in which unit comes next.
            const int unit = Mod::NextDepthUnit(State.DepthUnit, Button);
            Mod::ChangeDepthUnit(side_, State, unit);
            // Units count from 1 and the captions from 0, so unit 1 takes entry 0.
            Command10(0).setCaption(Mod::kDepthUnitCaptions[static_cast<std::size_t>(unit - 1)]);
            const Mod::StructRangeRec& range = Mod::structRanges(side_);
            // Each unit has its own slot in the range, so the boxes must be filled after the
            // change, from the slot of the new unit.
            Text1.setText(TwoDecimals(range.Xmax[static_cast<std::size_t>(unit)]));
            Text2.setText(TwoDecimals(range.Xmin[static_cast<std::size_t>(unit)]));
            // The RoI window shows the carried edges.
            const bool loaded = real ? forms::isLoaded<ROIfr>() : forms::isLoaded<ROIf>();
            if (loaded) {
                StructRoIWindow& rois = StructRoIWindowOf(side_);
                rois.paintNextBound(Mod::structRoIStore(side_).NextBound - 1);
                // Noted before the unload, because the window that could answer is gone
                // afterwards. For the same reason rois must not be used below it, and the window
                // is fetched afresh as again.
                const bool visible = rois.Visible();
                const int state = rois.WindowState();
                if (real)
                    forms::Unload<ROIfr>();
                else
                    forms::Unload<ROIf>();
                // Loaded again as it was: shown only when it was on the screen.
                StructRoIWindow& again = StructRoIWindowOf(side_);
                if (visible) {
                    again.setWindowState(state);
                    again.Show();
                }
                // The mark painted further up went with the old window, so the new one needs it
                // again, whether it is visible or not.
                again.paintNextBound(Mod::structRoIStore(side_).NextBound - 1);
            }
            Toggle(Check4);
        } else {
            // The order matters: the new unit decides the file name, and the name decides what
            // read() loads. With refresh false, the real side does not fall back to another table
            // here.
            State.ConcUnit = Mod::NextConcUnit(State.ConcUnit);
            Command10(1).setCaption(State.ConcUnit == 2 ? "wt%" : "mol%");
            setTableName(false);
            read();
            Toggle(Check4);
        }
    } catch (const vb::RuntimeError&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, real ? "PlotStructureRE.Command10_Click" : "PlotStructure.Command10_MouseDown");
    }
}

// Changes only the shared range in the current depth unit and draws again from memory. The text
// boxes are not written here.
void BestStructureWindow::zoom(Mod::StructZoom step) {
    Mod::StepStructRange(Mod::structRanges(side_), State.DepthUnit, step);
    redraw();
}

// Unload leads to Form_Unload, which calls UnloadDetails once more. The hook therefore runs twice
// on this path and has to accept a side whose details are already closed.
void BestStructureWindow::Command7_Click() {
    if (UnloadDetails) UnloadDetails(side_);
    Unload();
}

// Saves the place for the next opening and takes the RoI window and the details of the same side
// along, since they depend on this plot.
void BestStructureWindow::Form_Unload() {
    Mod::WindowRectRec& r = rect();
    r.Left = static_cast<std::int32_t>(std::lround(Left()));
    r.Top = static_cast<std::int32_t>(std::lround(Top()));
    r.Height = static_cast<std::int32_t>(std::lround(Height()));
    r.Width = static_cast<std::int32_t>(std::lround(Width()));
    r.Open = false;
    if (side_ == Mod::StructRoISide::Logical)
        forms::Unload<ROIf>();
    else
        forms::Unload<ROIfr>();
    if (UnloadDetails) UnloadDetails(side_);
    // Cleared only if this window is still the registered one, so that another window registered
    // in the meantime keeps its entry.
    if (Mod::structurePlot(side_) == this) Mod::setStructurePlot(side_, nullptr);
}

void BestStructureWindow::Form_Resize() {
    if (!Enabled()) return;
    try {
        Mod::WindowRectRec& r = rect();
        const float W = Width(), H = Height();
        // A width of 6980 or a height of 1880 is not saved, and either one ends the handler
        // without a new layout. The other measure is still kept: at 6980 x 7000 the height 7000 is
        // stored and nothing is drawn.
        if (W != 6980) r.Width = static_cast<std::int32_t>(std::lround(W));
        if (H != 1880) r.Height = static_cast<std::int32_t>(std::lround(H));
        if (W == 6980 || H == 1880) return;
        place(static_cast<float>(r.Width), static_cast<float>(r.Height));
        redraw();
    } catch (const std::exception&) {
    }
}

void BestStructureWindow::place(float W, float H) {
    // The panel under the plot stands on the bottom of the client area, whatever the frame
    // draws around it: its scale frame and its three rows of commands show whole.
    // (Before the window is laid out, the borders, caption and menu bar it was designed with.)
    const float tall = Height() - ScaleHeight(), wide = Width() - ScaleWidth();
    // The measured border counts only when it is plausible, above 0 and below 1500; otherwise 705
    // stands in. With that value a window 7000 high has 6295 inside.
    const float inside = H - (tall > 0 && tall < 1500 ? tall : 705);
    const float across = W - (wide > 0 && wide < 600 ? wide : 120);
    // Leaves 1615 for the panel: the frame of 1600 and 15 below it. An inside height of 6295 puts
    // the panel at 4680 and makes the picture 4670 high, with a gap of 10 between them.
    const float panel = inside - 1615;
    // The lower limit of 100 keeps the picture's size positive in a very small window, where panel
    // can be negative: a height of 2000 with the border of 705 gives -320.
    Picture1.Move(0, 0, std::max(across, 100.0f), std::max(panel - 10, 100.0f));
    // The coordinates run to 6500 x 5000 whatever the size of the picture, so drawing code need
    // not know how large the window is.
    Picture1.Scale(0, 0, 6500, 5000);
    Frame1.Move(60, panel, 1870, 1600);
    // Sets the controls side by side from 2000 on, just right of the frame, which ends at 60 +
    // 1870 = 1930. Each gets a gap of 60 after it, so with a width of 560 the second one starts at
    // 2620.
    auto row = [&](float top, std::initializer_list<std::pair<forms::Control*, float>> items) {
        float left = 2000;
        for (const auto& [c, width] : items) {
            c->Move(left, panel + top, width, kButtonHeight);
            left += width + 60;
        }
    };
    // The row tops are 360 apart and the controls 330 high, which leaves 30 between the rows. A
    // control added to a row moves those after it to the right.
    row(110, {{&Command1, 560}, {&Command2, 560}, {&Command3, 560}, {&Command4, 560}, {&Label1, 700}, {&Label3, 1200}});
    row(470, {{&Command5, 560}, {&Command6, 560}, {&Label2, 1300}, {&Label4, 1200}});
    row(830, {{&Command7, 600}, {&Command9, 800}, {&Label9, 330}, {&Label6, 330}, {&Command10(0), 1900}, {&Command10(1), 700}});
}

// Copies the profile file of the current sample as a table. If the file is missing or cannot be
// read, the method returns before touching the clipboard, so its old content survives.
void BestStructureWindow::Label6_Click() {
    std::int16_t length = 3, sample = Mod::CurSample;
    const std::string name = Mod::SamplePRFname(length, sample);
    if (!Mod::FileExists(name, 0)) return;
    std::optional<std::vector<std::string>> lines = platform::readLines(Mod::PlotFit::DataPath(name));
    if (!lines) return;
    vb::clipboard().clear();
    vb::clipboard().setText(Mod::ProfileClipboardText(*lines));
}

// The left button (1) copies the values of the current sample; the right one (2) hands over to the
// table of all selections, which takes the side as 1 for real and 0 for logical. Other buttons do
// nothing.
void BestStructureWindow::Label9_MouseDown(int Button, int, float, float) {
    if (Button == 1) {
        StructRoIWindow& rois = StructRoIWindowOf(side_);
        int sample = Mod::CurSample, offset = rois.HScroll1.Value();
        // Title and values are both fetched before the clipboard is cleared, so an exception while
        // fetching them leaves the old content in place.
        const std::string title = rois.GetRoIfTitle(sample, offset);
        const std::string values = rois.GetRoIfValues(sample, "");
        vb::clipboard().clear();
        vb::clipboard().setText(title + "\n" + values);
    } else if (Button == 2) {
        std::int16_t real = side_ == Mod::StructRoISide::Real ? 1 : 0;
        Mod::PutOnClipboardRoIfit(real);
    }
}

namespace {

// Opens the window of type W, or brings it back if it was minimized, and then refreshes it. The
// refresh is needed for a window that was already open, as its load handler does not run again and
// it may still show an earlier sample.
template <class W>
void OpenAndRefresh() {
    W& w = forms::the<W>();
    Mod::setStructurePlot(w.side(), &w);
    w.setWindowState(forms::vbNormal);
    w.Show();
    w.Command9_Click();
}

// Registers a refresh for the window's place in the list of result windows. It checks at the time
// of the call whether the window is loaded, so a closed plot stays closed.
template <class W>
void RegisterRefresh(Mod::Win place) {
    Mod::ResultWindowRefresh(place).refresh = [] {
        if (forms::isLoaded<W>()) forms::the<W>().Command9_Click();
    };
}

}  // namespace

void OpenPlotStructure() {
    OpenAndRefresh<plotstructure>();
}

void OpenPlotStructRealElts() {
    OpenAndRefresh<plotstruct_RealElts>();
}

// Has to run before other parts use these links. The functions capture nothing and look the
// windows up at each call, so they stay valid when a window is closed and opened again.
void InstallBestStructureLinks() {
    RegisterRefresh<plotstructure>(Mod::Win::plotstructure);
    RegisterRefresh<plotstruct_RealElts>(Mod::Win::plotstruct_RealElts);
    Simulation::PlotstructureSeam& seam = Simulation::plotstructure();
    // Unlike OpenPlotStructure, this shows the window without refreshing it; the simulation has
    // Command9_Click as a separate call for that.
    seam.Show = [] {
        plotstructure& w = forms::the<plotstructure>();
        Mod::setStructurePlot(w.side(), &w);
        w.Show();
    };
    seam.Command9_Click = [] {
        if (forms::isLoaded<plotstructure>()) forms::the<plotstructure>().Command9_Click();
    };
    Mod::ClipboardTableWindows& t = Mod::clipboardTableWindows();
    t.showProfileRoI = [](bool real) {
        if (real)
            OpenPlotStructRealElts();
        else
            OpenPlotStructure();
    };
    // Raises the RoI window of the side, not the plot window.
    t.profileToFront = [](bool real) {
        StructRoIWindow& rois = StructRoIWindowOf(real ? Mod::StructRoISide::Real : Mod::StructRoISide::Logical);
        rois.ZOrder(0);
    };
    // Answers 0 when the RoI window is not loaded, the same as an unscrolled one, so asking for
    // the position does not have to load it.
    t.profileRoIScroll = [](bool real) {
        const bool loaded = real ? forms::isLoaded<ROIfr>() : forms::isLoaded<ROIf>();
        return loaded ? StructRoIWindowOf(real ? Mod::StructRoISide::Real : Mod::StructRoISide::Logical).HScroll1.Value() : 0;
    };
    t.profileRoITitle = [](bool real, int sample, int scroll) {
        return StructRoIWindowOf(real ? Mod::StructRoISide::Real : Mod::StructRoISide::Logical).GetRoIfTitle(sample, scroll);
    };
    t.profileRoIValues = [](bool real, int sample, const std::string& padding) {
        return StructRoIWindowOf(real ? Mod::StructRoISide::Real : Mod::StructRoISide::Logical).GetRoIfValues(sample, padding);
    };
}
