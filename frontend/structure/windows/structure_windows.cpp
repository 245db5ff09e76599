// How the structure windows are reached from the rest of the front end.

#include "frontend/forms/form.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace StructureWindows {

void ShowStructure4() {
    Structure4& w = forms::the<Structure4>();
    // A load that failed has unloaded the window again.
    if (!forms::isLoaded<Structure4>()) return;
    w.Show();
    w.setWindowState(0);
    w.SetFocus();
}

void InstallStructureLinks() {
    MainWindows::hooks().structure4 = ShowStructure4;
    MainWindows::RefreshEntries();
}

}  // namespace StructureWindows
