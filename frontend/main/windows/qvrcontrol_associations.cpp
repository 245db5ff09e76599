// The main window's association, batch-editing and selector handlers: thin over the core
// procedures of frontend/main/associations.hpp and clipboard_tables.hpp.

#include "frontend/main/windows/qvrcontrol_associations.hpp"

#include "frontend/main/associations.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace QVRcontrolAssoc {

// Install reads ShowBatchCreationTool and ShowSimulation once to set Enabled on Command4 and
// Command5. Setting a hook later does not by itself change its button, while the click handlers
// test the hook at the moment of the click.
std::function<void()> ShowBatchCreationTool;
std::function<void()> ShowSimulation;
std::function<void()> ShowPlotspectra;

namespace {

// The table is a function-local static, built at the first call, so a window may register its
// picture even during static initialisation. The index is the numeric value of Mod::Win, which
// must stay below kWindowRectCount because the lookup checks no range.
std::array<std::function<vb::Picture()>, Mod::kWindowRectCount>& pictures() {
    static std::array<std::function<vb::Picture()>, Mod::kWindowRectCount> all{};
    return all;
}

void installSelectionAndRoI() {
    Mod::ClipboardTableWindows& w = Mod::clipboardTableWindows();
    w.ordEditorOpen = [] { return forms::isLoaded<QVRordEditor>(); };
    w.showOrdEditor = [] {
        QVRordEditor& editor = forms::the<QVRordEditor>();
        editor.Show();
        editor.setWindowState(0);
    };
    // The index is checked against the list because the table code may ask about more samples than
    // the editor shows. A closed editor, a negative index or one past the end answers false
    // instead of reading a missing line.
    w.ordSelected = [](int i) {
        if (!forms::isLoaded<QVRordEditor>()) return false;
        const forms::ListBox& list = forms::the<QVRordEditor>().List1;
        return i >= 0 && i < list.ListCount() && list.Selected(i);
    };
    w.roiFitTitle = [](int& offset) { return GetRoIfitTitle(offset); };
    w.roiFitValues = [](int& noLineFeed) { return GetRoIfitValues(noLineFeed); };
    // A fit window that is not loaded counts as scroll position 0.
    w.roiFitScroll = [] {
        return forms::isLoaded<ROIfit>() ? forms::the<ROIfit>().HScroll1.Value() : 0;
    };
}

}  // namespace

// Returns the slot itself by reference: a window assigns to it to register, and Install's
// clipboard handler calls through it. A slot nobody has filled is an empty function, so test it
// before calling.
std::function<vb::Picture()>& ResultWindowPicture(Mod::Win window) {
    return pictures()[static_cast<std::size_t>(window)];
}

void Install(QVRcontrol& window) {
    window.Command1.Click = [] { Command1_Click(); };
    window.Command3.Click = [] { Command3_Click(); };
    window.Command3.MouseDown = [](int button, int shift, float x, float y) {
        Command3_MouseDown(button, shift, x, y);
    };
    window.Command2.Click = [] { Command2_Click(); };
    window.Command4.Click = [] { Command4_Click(); };
    window.Command5.Click = [] { Command5_Click(); };
    window.Combo1Click = [] { Combo1_Click(); };
    // One key moves one sample: the selector's own arrow handling is left out.
    window.Combo1.KeyDown = [](int& keyCode, int shift) {
        Combo1_KeyDown(keyCode, shift);
        // keyCode is a reference, and writing 0 swallows the key. It must come after the call
        // above, which takes the code by value and still needs the real one. 38 is the up arrow
        // and 40 the down arrow; other keys go on to the control.
        if (keyCode == 38 || keyCode == 40) keyCode = 0;
    };
    window.Combo1.KeyPress = [](int& keyAscii) { Combo1_KeyPress(keyAscii); };
    window.Combo1.Scroll = [] { Combo1_Scroll(); };
    window.Combo3.Click = [] { Combo3_Click(); };
    // Buttons of windows that are not there yet stay disabled.
    window.Command2.setEnabled(static_cast<bool>(Mod::associationWindows().showLinks));
    window.Command4.setEnabled(static_cast<bool>(ShowBatchCreationTool));
    window.Command5.setEnabled(static_cast<bool>(ShowSimulation));

    Mod::AssociationWindows& w = Mod::associationWindows();
    // The window is looked up when asked for: these outlive the window they were installed by.
    w.focusMain = [] {
        if (forms::isLoaded<QVRcontrol>()) forms::the<QVRcontrol>().SetFocus();
    };
    w.setVerbosityTip = [](const std::string& tip) {
        if (forms::isLoaded<QVRcontrol>()) forms::the<QVRcontrol>().Combo3.setToolTipText(tip);
    };
    w.showPlotspectra = [] {
        if (ShowPlotspectra) ShowPlotspectra();
    };
    w.putPictureOnClipboard = [](Mod::Win win) {
        // The test is on the registered function, not on the picture: with no function registered
        // for this window the clipboard keeps what it held.
        if (auto& picture = ResultWindowPicture(win)) vb::clipboard().setPicture(picture());
    };
    installSelectionAndRoI();
    Mod::NewSimBatch = [] { Mod::NewSimBatchProcedure(); };
}

void Command1_Click() {
    Mod::QVRcontrol::Command1_Click();
}

void Command3_Click() {
    Mod::QVRcontrol::Command3_Click();
}

void Command3_MouseDown(int button, int shift, float x, float y) {
    Mod::QVRcontrol::Command3_MouseDown(button, shift, x, y);
}

void Command2_Click() {
    Mod::QVRcontrol::Command2_Click();
}

void mnuRemoveFile_Click() {
    Mod::QVRcontrol::mnuRemoveFile_Click();
}

void mnuRemoveGeometry_Click() {
    Mod::QVRcontrol::mnuRemoveGeometry_Click();
}

void mnuRemoveAssociation_Click() {
    Mod::QVRcontrol::mnuRemoveAssociation_Click();
}

void Combo1_Click() {
    Mod::QVRcontrol::Combo1_Click();
}

void Combo1_KeyDown(int keyCode, int) {
    Mod::QVRcontrol::Combo1_KeyDown(keyCode);
}

void Combo1_KeyPress(int) {
    Mod::QVRcontrol::Combo1_KeyPress();
}

void Combo1_Scroll() {
    Mod::QVRcontrol::Combo1_Scroll();
}

void Combo3_Click() {
    Mod::QVRcontrol::Combo3_Click();
}

// The batch creation tool's own failures are ignored.
void Command4_Click() {
    try {
        if (ShowBatchCreationTool) ShowBatchCreationTool();
    } catch (const std::exception&) {
    }
}

void Command5_Click() {
    // The test matters although Install disables the button while the hook is empty: this function
    // is public, and calling an empty std::function throws.
    if (ShowSimulation) ShowSimulation();
}

void mnuPlotRBS_Click() {
    if (ShowPlotspectra) ShowPlotspectra();
}

// MenuWired asks this for mnuPlotRBS, whose hook lives in this namespace and not among
// MainWindows' hooks.
bool PlotSpectraAvailable() {
    return static_cast<bool>(ShowPlotspectra);
}

void Form_GotFocus() {}

}  // namespace QVRcontrolAssoc
