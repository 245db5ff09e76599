#pragma once
// The rules of the Simulation window that need no window: list positions, the roughness
// limit, link-list items, the unit captions and the display of a field in its unit, the
// states of the run switch, the help text, and the structure plot as the window uses it.

#include <cstdint>
#include <functional>
#include <string>

namespace Simulation {

// The list position p taken modulo count (a negative one from the end); -1 for an empty list.
int WrapPosition(int p, int count);

// The roughness of layer s in percent of its thickness (a thickness below 1e-16 counts as 1),
// limited to 50; a roughness above half the thickness becomes half of it in PRFarr.
float LimitRoughness(int s);

// The item a link value selects in a list of "All Eq This" and the items 1..own: the whole
// part of its absolute value modulo (own + 1).
int LinkItem(float value, int own);

// Caption and tooltip of unit 0..2 of field 0 (thickness), 1 (thickness step), 2 (composition).
void UnitLabelText(int field, int unit, std::string& caption, std::string& tooltip);
// The unit whose caption field (modulo 3) shows; -1 when it is none of them.
int UnitOfCaption(int field, const std::string& caption);
// The unit after u for a ThicknessType mode: -1 the previous, 1 unit 0, any other the next.
int NextUnit(int u, int mode);

// Recomputes the display array of field 0, 1 or 2 for every layer in that unit.
void ComputeFieldDisplay(int field, int unit);

// One press of the run switch: its caption then, its tooltip, the letter written into talk.w
// (0 "r", 1 "n", 2 "t") and whether the window is then active (its red buttons live).
struct RunSwitchState {
    std::string caption;
    std::string tooltip;
    int letter = 0;
    bool active = false;
};
RunSwitchState RunSwitchPress(const std::string& caption, int button);

// The lines of the help box joined by CR, three CRs after the last.
std::string HelpText();

// The structure plot as the Simulation window uses it: shown, then refreshed. Empty functions
// do nothing (the plot window installs its own).
struct PlotstructureSeam {
    std::function<void()> Show;
    std::function<void()> Command9_Click;
};
PlotstructureSeam& plotstructure();

}  // namespace Simulation
