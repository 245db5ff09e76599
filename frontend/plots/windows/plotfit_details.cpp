/*
 * Opens the fit plot's curve-style window and ties its redraw to the plot's Check4_Click, which is
 * passed over while no plot is loaded.
 */
#include "frontend/plots/windows/plotfit_details.hpp"

#include "frontend/plots/windows/plotfit.hpp"

Plotfitdetails::Plotfitdetails() : CurveDetailsForm("Plotfitdetails", family, "Files") {
    setCaption(family.caption());
    family.redraw = [] {
        if (forms::isLoaded<plotfit>()) forms::the<plotfit>().Check4_Click();
    };
}

void ShowPlotfitdetails() {
    Plotfitdetails& w = forms::the<Plotfitdetails>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}
