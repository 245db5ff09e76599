#pragma once
// The main window's association and batch-editing commands, its sample and verbosity
// selectors and the buttons that open other windows. The logic sits in the core library
// (frontend/main/associations.hpp); these are the window's handlers over it, installed on
// the window's controls by Install and callable from the menus and the toolbar.

#include <functional>

#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"

struct QVRcontrol;

namespace QVRcontrolAssoc {

// Installs the handlers on the window's Command1 to Command5, List3, Combo1 and Combo3, and
// Mod::NewSimBatch.
void Install(QVRcontrol& window);

// "Associate", "Associate All" and its mouse press, "Link".
void Command1_Click();
void Command3_Click();
void Command3_MouseDown(int button, int shift, float x, float y);
void Command2_Click();

// "&Remove spectrum" (Delete in List1), "&Delete Geometry" (Delete in List2), "&Break
// Association" (Delete in List3, and " ClearAss" once per association, last first).
void mnuRemoveFile_Click();
void mnuRemoveGeometry_Click();
void mnuRemoveAssociation_Click();

// The sample selector and the verbosity selector.
void Combo1_Click();
void Combo1_KeyDown(int keyCode, int shift);
void Combo1_KeyPress(int keyAscii);
void Combo1_Scroll();
void Combo3_Click();

// "BatEd", "SimTool", "&Plot Spectra" (Ctrl+G); the window's GotFocus does nothing.
void Command4_Click();
void Command5_Click();
void mnuPlotRBS_Click();
void Form_GotFocus();

// The windows these buttons open, installed by the windows' own code when they land; while
// one is empty its button (and menu entry) stays disabled.
extern std::function<void()> ShowBatchCreationTool;
extern std::function<void()> ShowSimulation;
extern std::function<void()> ShowPlotspectra;
// A result window's picture for the clipboard (the sample selector puts it there while
// Combo1Clipboard is set), installed by the window.
std::function<vb::Picture()>& ResultWindowPicture(Mod::Win window);
// Whether "&Plot Spectra" can open its window (the menus use it for the entry's Enabled).
bool PlotSpectraAvailable();

}  // namespace QVRcontrolAssoc
