// Talvo: the front end's frame window, maximised, with the main window loaded in it; the
// main window's load is the start-up.

#include <QApplication>

#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/end_signal.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Talvo");
    forms::installQtServices();
    forms::App().Path = QCoreApplication::applicationDirPath().toStdString();
    forms::the<Talvo_MDI>().Unloaded = [&app](int&) { app.quit(); };
    // A signal to end (the desktop session's end, kill) ends the program as its exit does,
    // without questions and without saving settings, and stops the engines it started.
    forms::onEndSignal([] { MainWindows::RequestEnd(); });
    MainWindows::StartTalvo();
    int rc = 0;
    if (!MainWindows::EndRequested() && forms::isLoaded<Talvo_MDI>()) rc = app.exec();
    if (MainWindows::EndRequested()) MainWindows::EndWithoutQuestions();
    MainWindows::EndTalvo();
    return rc;
}
