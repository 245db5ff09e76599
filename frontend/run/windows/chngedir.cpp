// The directory chooser: the lists follow each other; OK hands the choice to the mode's
// procedure and closes.

#include "frontend/run/windows/chngedir.hpp"

#include "frontend/forms/dialogs.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"

ChngeDir::ChngeDir() : Form("ChngeDir", true) {
    setCaption("Change Directory:");
    Move(0, 0, 5400, 4560);
    Drive1.Move(120, 120, 2400, 315);
    Dir1.Move(120, 540, 2400, 2400);
    File1.Move(2640, 120, 2520, 2820);
    Label1.setCaption("Pattern:");
    Label1.Move(120, 3120, 800, 255);
    Text1.setToolTipText("Pattern defaults to *.geo but can be anything for indirected geo files");
    Text1.Move(960, 3080, 1560, 315);
    Text2.setText("");
    Text2.setToolTipText("Selected file");
    Text2.Move(2640, 3080, 2520, 315);
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command1.Move(2640, 3540, 1200, 400);
    Command2.setCaption("Cancel");
    Command2.Move(3960, 3540, 1200, 400);

    Drive1.Change = [this] {
        try {
            Dir1.setPath(Drive1.Drive());
        } catch (const std::exception&) {
            // A drive that cannot be read leaves the lists as they were.
        }
    };
    Dir1.Change = [this] { File1.setPath(Dir1.Path()); };
    Text1.Change = [this] { File1.setPattern(Text1.Text()); };
    File1.Click = [this] {
        Text2.setText(Mod::ChngeDir::FileClick(Tag(), Dir1.Path(), File1.FileName()));
    };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { RunWindows::storePlace(*this, Mod::ChngeDirRect, false); };
}

void ChngeDir::Form_Load() {
    Mod::WindowRectRec& place = Mod::ChngeDirRect;
    RunWindows::applyPlace(*this, place, false);
    setEnabled(true);
    place.Open = true;
    File1.setPattern("*.R33");
    Text1.setText("*.R33");
    Dir1.setPath(Mod::ChngeDir::StartFolder());
    File1.setPath(Dir1.Path());
}

namespace {

// The windows that show a batch's files: after a change of the data folder (which empties the
// batch) they would go on showing the old folder's spectra, results and geometry.
void closeOldFolderWindows() {
    for (const char* name : {"Plotspectra", "plotelements", "plotfit", "plotstructure", "plotstruct_RealElts",
                             "Plot_PIXE", "Plot_PIGE", "TextResults", "TextLog", "Geometry3", "Geometry2",
                             "Geometry1"})
        if (forms::Form* f = forms::Forms::find(name)) f->Unload();
}

}  // namespace

void ChngeDir::Command1_Click() {
    const std::string mode = Tag();
    Mod::ChngeDir::OK(mode, Dir1.Path(), File1.FileName());
    if (mode == "0") closeOldFolderWindows();
    Unload();
}

namespace RunWindows {

void ShowChngeDir(const std::string& mode, const std::string& caption) {
    ChngeDir& f = forms::the<ChngeDir>();
    f.setTag(mode);
    if (!caption.empty()) f.setCaption(caption);
    f.Show();
    if (mode == "2") {
        f.File1.setPattern("*.geo");
        f.Text1.setText("*.geo");
    }
}

void ChangeDataDirectory() {
    if (vb::MsgBox("Changing the Directory Will Reset the File and Geometry lists. Do you want to "
                   "continue?",
                   vb::vbYesNo | vb::vbExclamation, "WARNING") != vb::vbYes)
        return;
    ShowChngeDir("0");
}

}  // namespace RunWindows
