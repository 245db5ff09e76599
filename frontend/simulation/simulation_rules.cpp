/*
 * Holds the window-free rules behind the Simulation window: small index and caption arithmetic,
 * plus the one pass that turns stored profile values into displayed ones. The profile functions
 * work on the shared arrays PRFarr, PRFarrSS and DisplayArr, sized by NumLayers and NumLE, which
 * must be set up before they are called. Row 0 of PRFarr holds the element masses, column 0 the
 * thicknesses in TFU, and the columns after NumLE the roughness and the layer means. Unit numbers
 * 0 to 2 tie captions and values together, so a unit read back from a caption can be passed on to
 * the display pass.
 */
#include "frontend/simulation/simulation_rules.hpp"

#include <cmath>

#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/structure/densities.hpp"

namespace Simulation {

int WrapPosition(int p, int count) {
    if (count <= 0) return -1;
    // The remainder keeps the sign of p in C++, so a negative one is moved up by count: p = -1
    // with count 5 gives -1, then 4.
    p %= count;
    if (p < 0) p += count;
    return p;
}

float LimitRoughness(int s) {
    const int m = NumLE;
    float t = PRFarr(s, 0);
    // A layer without thickness would divide by zero. With t = 1 a stored roughness of 0.2 reads
    // as 20 percent.
    if (t < 1e-16f) t = 1;
    // Column m + 1 holds the roughness in thickness units. Thickness 1000 with roughness 700 gives
    // 70 percent, so 50 is returned and 500 is written back.
    float q = PRFarr(s, m + 1) / t * 100;
    if (q > 50) {
        q = 50;
        // Half the thickness, in the thickness's own unit.
        PRFarr(s, m + 1) = q * t / 100;
    }
    return q;
}

int LinkItem(float value, int own) {
    // The modulo is done in double, before the conversion to int, so a large link value cannot
    // overflow the int. For own = 3, a value of 7.9 becomes 7 and then 7 modulo 4 = 3; -2.5
    // becomes 2.
    const double whole = std::floor(std::fabs(static_cast<double>(value)));
    return static_cast<int>(std::fmod(whole, own + 1));
}

namespace {

const char* const kThicknessUnits[] = {"TFU", "ug", "nm"};
const char* const kCompositionUnits[] = {"raw", "mol%", "wt%"};
const char* const kCompositionTips[] = {"raw", "as mol% (same as atomic %)", "as wt%"};

}  // namespace

void UnitLabelText(int field, int unit, std::string& caption, std::string& tooltip) {
    // Fields 3, 4 and 5 get the texts of 0, 1 and 2. An unknown unit falls back to 0, which also
    // keeps the table lookups in range.
    field %= 3;
    if (unit < 0 || unit > 2) unit = 0;
    if (field == 2) {
        caption = kCompositionUnits[unit];
        tooltip = std::string("Display relative concentrations ") + kCompositionTips[unit];
        return;
    }
    const std::string unitText = kThicknessUnits[unit];
    caption = (field == 0 ? "Thickness " : "Step Size ") + unitText;
    tooltip = field == 0 ? "Layer thickness " : "Step size (can be <0!) ";
    switch (unit) {
        case 0:
            tooltip += " in " + unitText;
            break;
        case 1:
            tooltip += " in " + unitText + "/cm2";
            break;
        default:
            tooltip += "using density in structure file, in " + unitText;
            break;
    }
}

int UnitOfCaption(int field, const std::string& caption) {
    for (int u = 0; u < 3; ++u) {
        // Each caption is built anew by UnitLabelText and compared whole, so a change of wording
        // there needs no second change here.
        std::string c, t;
        UnitLabelText(field, u, c, t);
        if (c == caption) return u;
    }
    return -1;
}

int NextUnit(int u, int mode) {
    if (u < 0) u = 0;
    // Adding 2 steps back by one without going negative: from unit 0 it gives 2.
    if (mode == -1) return (u + 2) % 3;
    if (mode == 1) return 0;
    return (u + 1) % 3;
}

void ComputeFieldDisplay(int field, int unit) {
    const int n = NumLayers, m = NumLE;
    // A thickness in TFU of layer c in the unit shown.
    auto thickness = [unit, m](int c, float tfu) -> float {
        switch (unit) {
            case 1:
                return static_cast<float>(Mod::TFUToUgCm2(tfu, PRFarr(c, m + 3)));
            case 2:
                return static_cast<float>(Mod::TFUToNm(tfu, PRFarr(c, m + 4)));
            default:
                return tfu;
        }
    };
    switch (field) {
        case 0:
            for (int c = 1; c <= n; ++c) DisplayArr(c, 0) = thickness(c, PRFarr(c, 0));
            break;
        case 1:
            // The displayed step has its own column, m + 5, because column 0 of the same row
            // already shows the thickness.
            for (int c = 1; c <= n; ++c) DisplayArr(c, m + 5) = thickness(c, PRFarrSS(c, 0));
            break;
        case 2:
            for (int c = 1; c <= n; ++c) {
                double S = 0, W = 0;
                for (int j = 1; j <= m; ++j) {
                    S += PRFarr(c, j);
                    W += static_cast<double>(PRFarr(0, j)) * PRFarr(c, j);
                }
                // A layer without amounts would divide by zero below; with a sum of 1 its elements
                // are displayed as 0.
                if (S < 1e-10) S = 1;
                if (W < 1e-10) W = 1;
                DisplayArr(c, m + 3) = static_cast<float>(S / 100);
                DisplayArr(c, m + 4) = static_cast<float>(W / 100);
                for (int j = 1; j <= m; ++j) {
                    const double v = PRFarr(c, j);
                    // Amounts 1 and 3 with masses 10 and 30 give S = 4 and W = 100. Unit 1 then
                    // shows 25 and 75, unit 2 shows 10 and 90, and unit 0 the amounts as stored.
                    DisplayArr(c, j) = static_cast<float>(unit == 1   ? v / (S / 100)
                                                          : unit == 2 ? PRFarr(0, j) * v / (W / 100)
                                                                      : v);
                }
            }
            break;
        default:
            break;
    }
}

// The caption alone decides the direction. When it contains "Stop", the letter is 0 whatever the
// button, and the button only picks the next caption; otherwise the caption becomes "Stop" and the
// button picks the letter. Button 2 on "Stop" gives "Cont" with letter 0, and button 2 on "Cont"
// gives "Stop" with letter 1.
RunSwitchState RunSwitchPress(const std::string& caption, int button) {
    int letter = 0;
    std::string suffix;
    std::string chosen = "Go";
    if (button == 1) {
        letter = 2;
        suffix = ". Click to start.";
    } else if (button == 2) {
        letter = 1;
        suffix = "(it is currently paused). Click to continue.";
        chosen = "Cont";
    }
    RunSwitchState state;
    if (caption.find("Stop") != std::string::npos) {
        state.caption = chosen;
        state.tooltip =
            "Show action (red) buttons.  Start QVR running when you press a red button " + suffix;
        state.letter = 0;
        state.active = true;
    } else {
        state.caption = "Stop";
        state.tooltip =
            "Stop QVR running (you will have to exit the DOS shell window).  Also disable red "
            "buttons.  Right click for pause.";
        state.letter = letter;
        state.active = false;
    }
    return state;
}

std::string HelpText() {
    static const char* const lines[] = {
        "Don't be confused by all the buttons:  press some and see what they do!",
        "This is a very sophisticated simulation tool which allows rapid and convenient "
        "spectral fitting",
        "",
        "Pressing red buttons will run and display a new simulation",
        "Changing text in orange text boxes will also run and display a new simulation",
        "",
        "Rapid repeat simulations are done provided QVR.ORD points to only one sample, and "
        "provided the structure file is not changed",
        "",
        "Arrays of step sizes and array element equalities are kept which allows:",
        "       new simulations with different elements of the profile changing by different "
        "amounts",
        "       various different elements of the profile to be linked together",
        "       With the 'Fix' option the subset of checked layers total thickness is kepth "
        "constant",
        "       With the 'Fix' option the submolecule of checked logical elements can have "
        "constant stoichiometry",
        "",
        "",
        "The 'Decrease' buttons use (step size array)*(-1)",
        "The AddLayer button copies either the selected layer or (if the ^C button is toggled) "
        "the checked layers."};
    std::string text;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) text += '\r';
        text += lines[i];
    }
    return text + "\r\r\r";
}

PlotstructureSeam& plotstructure() {
    // One seam is created at the first call and shared by all callers, so functions installed
    // through the returned reference are seen everywhere.
    static PlotstructureSeam seam;
    return seam;
}

}  // namespace Simulation
