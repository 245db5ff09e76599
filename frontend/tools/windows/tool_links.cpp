// Where the batch tools and the information windows meet the main window.

#include "frontend/main/associations.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/tools/comments.hpp"
#include "frontend/tools/links.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace ToolWindows {

// Opens the batch tools and information windows, and plugs these openers into the function slots
// through which the main window calls them. An opener fetches its form with forms::the, which
// loads it if needed, hands over any batch or sample state it must hold, then shows it. The
// callbacks set in Install that update a tool window test forms::isLoaded first, so a change in
// the main window does not open a closed tool.
void ShowBatchCreationTool() {
    forms::the<BatchCreationTool>();
    // The window closes itself in its load when the data directory cannot serve it.
    if (forms::isLoaded<BatchCreationTool>()) forms::the<BatchCreationTool>().Show();
}

void ShowLinks() {
    // Asked before forms::the, which loads the window and would make the answer true every time.
    const bool open = forms::isLoaded<DLG_Links>();
    DLG_Links& w = forms::the<DLG_Links>();
    if (open) {
        w.KeepQVRcontrolList3ListIndex =
            static_cast<std::int16_t>(Mod::qvrcontrol().listIndex(Mod::ListId::List3));
        w.LinksWindowUpdate();
    }
    w.Show();
}

void ShowCopyBSprf() {
    forms::the<CopyBSprf>().Show();
}

void ShowCopyBsPRFdialog() {
    forms::the<DLG_Copy_bsPRF>().Show();
}

void ShowSplash() {
    forms::the<frmSplash>().Show();
}

void CloseSplash() {
    forms::Unload<frmSplash>();
}

void ShowAboutBatch() {
    AboutBatch_disp& w = forms::the<AboutBatch_disp>();
    w.Batch = Mod::Comments::BatchKey();
    w.Text1.setText(Mod::BatchTitle);
    w.setCaption(Mod::Comments::BatchCaption());
    w.Show();
}

void ShowAboutSample() {
    // Index 0 counts as no sample: with a Samples size of 4, 1 to 3 pass, while 0 and 4 open
    // nothing.
    if (Mod::CurSample < 1 || Mod::CurSample >= static_cast<int>(Mod::Samples.size())) return;
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    const int entry = view.listIndex(Mod::ListId::Combo1);
    AboutSample_disp& w = forms::the<AboutSample_disp>();
    w.Sample = Mod::CurSample;
    w.Batch = Mod::Comments::BatchKey();
    w.Text1.setText(Mod::Samples[static_cast<std::size_t>(Mod::CurSample)].Comment);
    // With no entry selected in Combo1 the sample number stands in, so sample 3 passes "3" to the
    // caption.
    w.setCaption(Mod::Comments::SampleCaption(entry >= 0 ? view.listItem(Mod::ListId::Combo1, entry)
                                                         : std::to_string(Mod::CurSample)));
    w.Show();
}

void Install() {
    QVRcontrolAssoc::ShowBatchCreationTool = ShowBatchCreationTool;
    // A second Install must not wrap the wrapper again, or one folder change would run ShowFolder
    // twice.
    static bool chained = false;
    if (!chained) {
        chained = true;
        // Held by value in the lambda, so the earlier handler, if there is one, still runs first.
        auto before = Mod::ShowDataPathInPickers;
        Mod::ShowDataPathInPickers = [before](const std::string& folder) {
            if (before) before(folder);
            if (forms::isLoaded<BatchCreationTool>()) forms::the<BatchCreationTool>().ShowFolder();
        };
    }
    Mod::AssociationWindows& associations = Mod::associationWindows();
    associations.showLinks = ShowLinks;
    associations.keepList3Index = [](int i) {
        // Only stores the position; the window's contents change when LinksWindowUpdate runs.
        if (forms::isLoaded<DLG_Links>())
            forms::the<DLG_Links>().KeepQVRcontrolList3ListIndex = static_cast<std::int16_t>(i);
    };
    Mod::LinksWindowUpdate = [] {
        if (forms::isLoaded<DLG_Links>()) forms::the<DLG_Links>().LinksWindowUpdate();
    };
    MainWindows::Hooks& hooks = MainWindows::hooks();
    hooks.copyBSprf = ShowCopyBSprf;
    hooks.copyBsPRFdialog = ShowCopyBsPRFdialog;
    hooks.splash = ShowSplash;
    hooks.closeSplash = CloseSplash;
    hooks.aboutBatch = ShowAboutBatch;
    hooks.aboutSample = ShowAboutSample;
    // Comes last, so it runs with the hooks above already set.
    MainWindows::RefreshEntries();
}

}  // namespace ToolWindows
