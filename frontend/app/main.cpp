// Talvo: the front end's frame window, maximised, with the main window loaded in it; the
// main window's load is the start-up.

#include <QApplication>

#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Talvo");
    forms::installQtServices();
    forms::App().Path = QCoreApplication::applicationDirPath().toStdString();
    auto& frame = forms::the<Talvo_MDI>();
    frame.Unloaded = [&app](int&) { app.quit(); };
    // Talvo.INI places this frame; every warning goes to the warnings page.
    RunWindows::FormIniFrame iniFrame(frame);
    Mod::setIniFrame(&iniFrame);
    RunWindows::InstallWarningsPage();
    RunWindows::InstallSetupViews();
    // The geometry procedures act on the editor window.
    GeometryWindows::Install();
    // Which window each entry, key and button opens.
    MainWindows::InstallWindowLinks();
    frame.setWindowState(2);
    frame.Show();
    // The main window opens in the frame; loading it runs the start-up.
    MainWindows::StartUpOnLoad = true;
    MainWindows::ShowQVRcontrol();
    int rc = 0;
    if (forms::isLoaded<Talvo_MDI>()) rc = app.exec();
    Mod::StopAllEngineProcesses();
    Mod::setIniFrame(nullptr);
    forms::Forms::reset();
    return rc;
}
