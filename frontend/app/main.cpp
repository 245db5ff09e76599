// Talvo: the front end's frame window. The windows of the batch, set-up and plot
// subsystems open inside it.

#include <QApplication>

#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/timer.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace {

class TalvoMdi : public forms::MDIForm {
  public:
    TalvoMdi() : MDIForm("Talvo_MDI") {
        setCaption(forms::App().Title);
        Move(0, 0, 12000, 9000);
        addButton("ctrl", "Talvo Control Box", "Display Talvo control window");
        ButtonClick = [](const std::string& key) {
            if (key == "ctrl") MainWindows::ShowQVRcontrol();
        };
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Talvo");
    forms::installQtServices();
    forms::App().Path = QCoreApplication::applicationDirPath().toStdString();
    auto& frame = forms::the<TalvoMdi>();
    frame.Unloaded = [&app](int&) { app.quit(); };
    // Talvo.INI places this frame; every warning goes to the warnings page.
    RunWindows::FormIniFrame iniFrame(frame);
    Mod::setIniFrame(&iniFrame);
    RunWindows::InstallWarningsPage();
    frame.Show();
    // The main window opens in the frame at start.
    MainWindows::ShowQVRcontrol();
    int rc = app.exec();
    Mod::setIniFrame(nullptr);
    forms::Forms::reset();
    return rc;
}
