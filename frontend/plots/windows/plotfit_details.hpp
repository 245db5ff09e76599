#pragma once
// Plotfitdetails, "Plot Fit Details": the curve-style window of the data-and-fit plot, one
// member of the curve-details windows (frontend/plots/windows/curve_details.hpp) over
// Mod::FitCurveDetails. Its "Apply" runs the plot's clear-and-redraw directly.

#include "frontend/plots/fit_curve_details.hpp"
#include "frontend/plots/windows/curve_details.hpp"

struct Plotfitdetails : CurveDetailsForm {
    Plotfitdetails();
    Mod::FitCurveDetails family;
};

// The data-and-fit plot's Options > "&Plot": the window shown modeless in its normal state.
void ShowPlotfitdetails();
