/*
 * Keeps the pointers through which the fit windows reach each other. They are not owned: nothing
 * here deletes a view, so a window must take itself out before it is destroyed.
 */
#include "frontend/plots/fit_plot_links.hpp"

#include <algorithm>

namespace Mod {

namespace {
DataFitPlotView* g_dataFit = nullptr;
std::vector<FitPlotView*> g_others;
FitPolyFitSourceView* g_polySources = nullptr;
}  // namespace

DataFitPlotView* setDataFitPlot(DataFitPlotView* plot) {
    DataFitPlotView* previous = g_dataFit;
    g_dataFit = plot;
    return previous;
}
DataFitPlotView* dataFitPlot() {
    return g_dataFit;
}

void addFitPlot(FitPlotView* plot) {
    // Null and repeated plots are ignored, so each plot is held once.
    if (plot && std::find(g_others.begin(), g_others.end(), plot) == g_others.end())
        g_others.push_back(plot);
}
void removeFitPlot(FitPlotView* plot) {
    g_others.erase(std::remove(g_others.begin(), g_others.end(), plot), g_others.end());
}
std::vector<FitPlotView*> fitPlots() {
    // Builds a separate list, so callers may add or remove plots while walking it.
    std::vector<FitPlotView*> all;
    if (g_dataFit) all.push_back(g_dataFit);
    for (FitPlotView* p : g_others)
        if (p != g_dataFit) all.push_back(p);
    return all;
}

FitPolyFitSourceView* setFitPolyFitSources(FitPolyFitSourceView* sources) {
    FitPolyFitSourceView* previous = g_polySources;
    g_polySources = sources;
    return previous;
}
FitPolyFitSourceView* fitPolyFitSources() {
    return g_polySources;
}

}  // namespace Mod
