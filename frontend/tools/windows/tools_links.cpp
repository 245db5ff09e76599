// What the viewer's commands reach in other windows, and the viewer's own opening.

#include "frontend/forms/form.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/tools/charge_tables.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace ToolsWindows {

// Opens the report viewer and fills the callbacks through which the report commands reach the
// viewer, the order editor and the spectra plot. Report lines are taken from the viewer's list,
// not from disk, so a command sees what was last loaded there. Callbacks that must not open a
// window test forms::isLoaded; the others load the form by fetching it.
void ShowTextResults() {
    TextResults& viewer = forms::the<TextResults>();
    viewer.Show();
    viewer.SetFocus();
    viewer.setWindowState(0);
}

void Install() {
    Mod::ResultWindowRefresh(Mod::Win::TextResults).refresh = [] {
        forms::the<TextResults>().Command1_Click();
    };
    Mod::TextResults::Links& links = Mod::TextResults::links();
    links.ordSelected = [](int k) {
        const forms::ListBox& list = forms::the<QVRordEditor>().List1;
        // The range test comes first, so with 3 rows k = 3 gives false and Selected is not asked.
        return k >= 0 && k < list.ListCount() && list.Selected(k);
    };
    links.showProfileEditor = [] {
        // The hook is looked up at each call, so it may be set after Install; while empty, nothing
        // happens.
        if (MainWindows::hooks().prfRoughness) MainWindows::hooks().prfRoughness();
    };
    links.handChargeToDialog = HandChargeToDialog;
    links.geometryTransfer = GeometryTransfer;

    Mod::TextResults::TableLinks& tables = Mod::TextResults::tableLinks();
    tables.reportLines = [] {
        std::vector<std::string> lines;
        // A closed viewer yields no lines and stays closed.
        if (!forms::isLoaded<TextResults>()) return lines;
        const forms::ListBox& list = forms::the<TextResults>().List1;
        for (int i = 0; i < list.ListCount(); ++i) lines.push_back(list.List(i));
        return lines;
    };
    tables.caption = [] {
        return forms::isLoaded<TextResults>() ? forms::the<TextResults>().Caption() : std::string();
    };
    tables.refreshViewer = [] {
        if (forms::isLoaded<TextResults>()) forms::the<TextResults>().Command1_Click();
    };
    tables.showOrdEditor = [] {
        // An editor already loaded is left as it is, not shown again.
        if (!forms::isLoaded<QVRordEditor>()) forms::the<QVRordEditor>().Show();
    };
    tables.ordListIndex = [] { return forms::the<QVRordEditor>().List1.ListIndex(); };
    // A spectra plot that is not open keeps its design caption.
    tables.setSpectraPlotCaption = [](const std::string& caption) {
        if (forms::isLoaded<Plotspectra>()) forms::the<Plotspectra>().setCaption(caption);
    };
}

}  // namespace ToolsWindows
