// Talvo: the front end's frame window, maximised, with the main window loaded in it; the
// main window's load is the start-up.

#include <QApplication>

#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Talvo");
    forms::installQtServices();
    forms::App().Path = QCoreApplication::applicationDirPath().toStdString();
    forms::the<Talvo_MDI>().Unloaded = [&app](int&) { app.quit(); };
    MainWindows::StartTalvo();
    int rc = 0;
    if (forms::isLoaded<Talvo_MDI>()) rc = app.exec();
    MainWindows::EndTalvo();
    return rc;
}
