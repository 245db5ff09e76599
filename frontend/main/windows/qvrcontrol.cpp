// The main window's controls, their design texts and the view the batch procedures write
// through. The handlers of the association, menu and start-up commands hook in from their
// own files.

#include "frontend/main/windows/qvrcontrol.hpp"

#include "frontend/main/batch_file.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/syntax_detection.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace {

using Mod::LabelId;
using Mod::ListId;

// The selection editor's "Select This Sample" and "Save and  Exit" after a fresh load, so
// that qvr.ord selects the current sample alone.
void ordFollowSample() {
    forms::Unload<QVRordEditor>();
    QVRordEditor& editor = forms::the<QVRordEditor>();
    editor.Command3(2).setValue(true);
    vb::DoEvents();
    editor.Command2(2).setValue(true);
    vb::DoEvents();
}

void installResultRefreshes() {
    Mod::ResultWindowRefresh(Mod::Win::TextLog).refresh = [] {
        if (forms::isLoaded<TextLog>()) forms::the<TextLog>().SampleChanged();
    };
    Mod::ResultRefresh& pixe = Mod::ResultWindowRefresh(Mod::Win::Plot_PIXE);
    pixe.open = Mod::PlotPIXEOpen;
    pixe.refresh = Mod::RefreshPIXEChartIfOpen;
}

}  // namespace

QVRcontrol::QVRcontrol() : Form("QVRcontrol", true) {
    setCaption("Talvo Control");
    Move(0, 0, 6950, 5210);
    layout();

    Label9.setCaption("IBA Morvessa");
    Label9.setFontSize(24);
    Label9.setFontBold(true);
    Label9.setAlignment(2);
    Label14.setCaption("Syntax not set");
    Label19.setCaption("Warnings not shown");
    Label19.setFontBold(true);
    Label15.setCaption("Verbosity: all same");
    Label17.setCaption(" ClearAss");
    Label18.setCaption(" GeoClassMod");
    Label12.setCaption("Sample: ");
    Label13.setCaption("Batch: ");
    for (forms::Label* l : {&Label14, &Label19, &Label15, &Label17, &Label18})
        l->setBorderStyle(1);

    Command1.setCaption("Associate");
    Command1.setToolTipText("Associate a geometry file with a data file");
    Command3.setCaption("Associate All");
    Command3.setToolTipText(
        "Associate all spectra with geometry files (right click associates all to selected geo)");
    Command2.setCaption("Link");
    Command2.setToolTipText(
        "Links two Associations together:  QVR9 Manual section 9.3.  Double click for default "
        "(links to top association)");
    Command4.setCaption("BatEd");
    Command4.setToolTipText("Batch Edit:  Batch file creation tool");
    Command5.setCaption("SimTool");
    Command5.setToolTipText("For debugging only - DO NOT USE!");
    Command7.setCaption("Display SPC");
    Combo1.setToolTipText("^N for next sample, ^P for previous. Puts visible PlotWindows on clipboard");
    for (const char* item : {"0 Not Used", "1 EleProfs", "2 EleLays", "3 Verbose"})
        Combo3.AddItem(item);
    Combo3.setToolTipText(
        "Verbosity: 0 gives minimum output for QVR9 but must be used for earlier versions;  1 "
        "gives standard output for QVR9.  See QVR9 Manual section 8");
    List3.setToolTipText(
        "Associations between data files and geometries:  double click to change the charge");
    List5.setToolTipText("double click to change the charge for this data file");
    Command6(0).setCaption("<");
    Command6(0).setToolTipText("Previous Sample (^P).  Puts visible PlotWindows on clipboard");
    Command6(1).setCaption(">");
    Command6(1).setToolTipText("Next Sample (^N).  Puts visible PlotWindows on clipboard");
    Check1.setVisible(false);

    // The handlers of this window's own Parts; the others hook in where they are built.
    Combo1.Click = [this] {
        if (!Combo1.Enabled()) return;
        if (Combo1Click) Combo1Click();
    };
    Check1.Click = [] { Mod::QVRcontrol::Check1_Click(); };
    // A click switches the display once: the press and the release are one click, so the
    // switch runs from the click alone (a left click, or the keyboard), not from the press too.
    Command7.Click = [] { Mod::QVRcontrol::Command7_Click(); };
    Command7.MouseMove = [](int button, int shift, float x, float y) {
        Mod::QVRcontrol::Command7_MouseMove(button, shift, x, y);
    };
    Label14.Click = [] { Mod::QVRcontrol::Label14_Click(); };
    Label14.MouseMove = [](int, int, float, float) { Mod::QVRcontrol::UpdateVersionLabel(); };
    UnloadForm[static_cast<int>(Mod::FormId::QVRordEditor)] = [] {
        if (forms::isLoaded<QVRordEditor>()) forms::Unload<QVRordEditor>();
    };
    UnloadForm[static_cast<int>(Mod::FormId::Structure4)] = [] {
        if (forms::isLoaded<Structure4>()) forms::Unload<Structure4>();
    };
    // The spectra plot, closed as another batch opens so that it never draws the batch left
    // (nor stays up over the new batch's notes). The range it keeps for its next opening is
    // the old batch's channels: it opens on the new batch's spectrum as at a first opening.
    UnloadForm[static_cast<int>(Mod::FormId::Plotspectra)] = [] {
        if (forms::Form* f = forms::Forms::find("Plotspectra")) f->Unload();
        Mod::Xmin = -2.2f;
        Mod::Xmax = -1.1f;
        Mod::Ymin = -2.2f;
        Mod::Ymax = -1.1f;
    };
    // The structure editor's own windows.
    for (auto [id, name] : {std::pair{Mod::FormId::Structure1, "Structure1"},
                            std::pair{Mod::FormId::Structure2, "Structure2"},
                            std::pair{Mod::FormId::Structure3, "Structure3"}})
        UnloadForm[static_cast<int>(id)] = [name = std::string(name)] {
            if (forms::Form* f = forms::Forms::find(name)) f->Unload();
        };

    previousView_ = Mod::setQVRcontrol(this);
    Mod::InstallSampleDisplayServices();
    Mod::OrdFollowSample = ordFollowSample;
    installResultRefreshes();
    QVRcontrolAssoc::Install(*this);
    // The menu bar, the label and list handlers, and the start-up on load.
    MainWindows::InstallMenus(*this);
    Load = [] {
        if (MainWindows::StartUpOnLoad) MainWindows::Form_Load();
    };
    Unloaded = [](int&) { MainWindows::Form_Terminate(); };
}

QVRcontrol::~QVRcontrol() {
    if (&Mod::qvrcontrol() == this) Mod::setQVRcontrol(previousView_);
    Mod::OrdFollowSample = nullptr;
}

// Our own layout, in twips, within the 6950 x 5210 window: the title row with the status
// labels, the data directory, the selector row, the batch and sample captions beside the
// two command labels, the file lists with the association buttons, and the associations
// with their charges. The room left at the bottom is the menu bar's.
void QVRcontrol::layout() {
    Picture1.Move(60, 60, 600, 600);
    Label9.Move(720, 60, 3960, 600);
    Label14.Move(4740, 30, 2040, 255);
    Label19.Move(4740, 300, 2040, 255);
    Label15.Move(4740, 570, 2040, 255);
    List6.Move(60, 900, 6720, 270);
    Command6.add(0).Move(60, 1230, 300, 315);
    Combo1.Move(390, 1230, 1500, 315);
    Command6.add(1).Move(1920, 1230, 300, 315);
    VScroll1.Move(2250, 1230, 240, 315);
    Combo3.Move(2550, 1230, 1800, 315);
    Command7.Move(4410, 1230, 1400, 315);
    Label13.Move(60, 1600, 4860, 240);
    Label12.Move(60, 1860, 4860, 240);
    Label17.Move(5010, 1575, 1770, 250);
    Label18.Move(5010, 1825, 1770, 250);
    List1.Move(60, 2160, 2220, 1170);
    List2.Move(2340, 2160, 1980, 1170);
    List4.Move(4380, 2160, 1500, 270);
    Command5.Move(5940, 2160, 840, 300);
    Command1.Move(4380, 2520, 1140, 345);
    Command2.Move(5580, 2520, 1200, 345);
    Command3.Move(4380, 2940, 1140, 345);
    Command4.Move(5580, 2940, 1200, 345);
    List3.Move(60, 3390, 5160, 1020);
    List5.Move(5280, 3390, 1500, 1020);
    Check1.Move(4380, 3300, 200, 60);
}

// ---- labels ----

forms::Control& QVRcontrol::labelControl(LabelId id) {
    return const_cast<forms::Control&>(static_cast<const QVRcontrol*>(this)->labelControl(id));
}

const forms::Control& QVRcontrol::labelControl(LabelId id) const {
    switch (id) {
        case LabelId::Command7: return Command7;
        case LabelId::Label19: return Label19;
        case LabelId::Label15: return Label15;
        case LabelId::Label9: return Label9;
        case LabelId::Picture1: return Picture1;
        case LabelId::Label12: return Label12;
        case LabelId::Label13: return Label13;
        case LabelId::Label14: break;
    }
    return Label14;
}

std::string QVRcontrol::labelCaption(LabelId id) const {
    if (id == LabelId::Picture1) return picture1Caption_;
    if (id == LabelId::Command7) return Command7.Caption();
    return static_cast<const forms::Label&>(labelControl(id)).Caption();
}

void QVRcontrol::setLabelCaption(LabelId id, const std::string& text) {
    if (id == LabelId::Picture1) {
        picture1Caption_ = text;
    } else if (id == LabelId::Command7) {
        Command7.setCaption(text);
    } else {
        static_cast<forms::Label&>(labelControl(id)).setCaption(text);
    }
}

std::string QVRcontrol::toolTip(LabelId id) const {
    return labelControl(id).ToolTipText();
}

void QVRcontrol::setToolTip(LabelId id, const std::string& text) {
    labelControl(id).setToolTipText(text);
}

void QVRcontrol::setFontBold(LabelId id, bool bold) {
    labelControl(id).setFontBold(bold);
}

void QVRcontrol::setFontSize(LabelId id, double size) {
    labelControl(id).setFontSize(static_cast<float>(size));
}

// ---- lists ----

forms::ListBox* QVRcontrol::listBox(ListId id) {
    return const_cast<forms::ListBox*>(static_cast<const QVRcontrol*>(this)->listBox(id));
}

const forms::ListBox* QVRcontrol::listBox(ListId id) const {
    switch (id) {
        case ListId::List1: return &List1;
        case ListId::List2: return &List2;
        case ListId::List3: return &List3;
        case ListId::List4: return &List4;
        case ListId::List5: return &List5;
        case ListId::List6: return &List6;
        default: return nullptr;
    }
}

forms::ComboBox* QVRcontrol::comboBox(ListId id) {
    return const_cast<forms::ComboBox*>(static_cast<const QVRcontrol*>(this)->comboBox(id));
}

const forms::ComboBox* QVRcontrol::comboBox(ListId id) const {
    return id == ListId::Combo1 ? &Combo1 : id == ListId::Combo3 ? &Combo3 : nullptr;
}

void QVRcontrol::listClear(ListId id) {
    if (auto* l = listBox(id)) {
        l->Clear();
    } else if (auto* c = comboBox(id)) {
        c->Clear();
    }
}

void QVRcontrol::listAdd(ListId id, const std::string& item) {
    if (auto* l = listBox(id)) {
        l->AddItem(item);
    } else if (auto* c = comboBox(id)) {
        c->AddItem(item);
    }
}

int QVRcontrol::listCount(ListId id) const {
    if (auto* l = listBox(id)) return l->ListCount();
    return comboBox(id)->ListCount();
}

std::string QVRcontrol::listItem(ListId id, int index) const {
    if (index < 0 || index >= listCount(id)) return {};
    if (auto* l = listBox(id)) return l->List(index);
    return comboBox(id)->List(index);
}

void QVRcontrol::listSetItem(ListId id, int index, const std::string& item) {
    const int n = listCount(id);
    if (index == n) {
        listAdd(id, item);
    } else if (index >= 0 && index < n) {
        if (auto* l = listBox(id))
            l->setList(index, item);
        else
            comboBox(id)->setList(index, item);
    }
}

int QVRcontrol::listIndex(ListId id) const {
    if (auto* l = listBox(id)) return l->ListIndex();
    return comboBox(id)->ListIndex();
}

// An index outside the list clears the selection, as the procedures expect of the view.
void QVRcontrol::setListIndex(ListId id, int index) {
    if (index < -1 || index >= listCount(id)) index = -1;
    if (auto* l = listBox(id))
        l->setListIndex(index);
    else
        comboBox(id)->setListIndex(index);
}

bool QVRcontrol::enabled(ListId id) const {
    if (auto* l = listBox(id)) return l->Enabled();
    return comboBox(id)->Enabled();
}

void QVRcontrol::setEnabled(ListId id, bool on) {
    if (auto* l = listBox(id))
        l->setEnabled(on);
    else
        comboBox(id)->setEnabled(on);
}

// ---- hooks ----

void QVRcontrol::showSample(std::int16_t sample) {
    Mod::ShowSample(sample);
}

bool QVRcontrol::stopEngine() {
    return Mod::StopEngine();
}

void QVRcontrol::unloadForm(Mod::FormId id) {
    if (auto& unload = UnloadForm[static_cast<int>(id)]) unload();
}

void QVRcontrol::showSaveBatchDialog() {
    if (SaveBatchDialog)
        SaveBatchDialog();
    else if (MainWindows::hooks().saveBatch)
        MainWindows::hooks().saveBatch();
}

void QVRcontrol::showSaveStructureDialog() {
    if (SaveStructDialog)
        SaveStructDialog();
    else if (MainWindows::hooks().saveStructure)
        MainWindows::hooks().saveStructure();
}

namespace MainWindows {

void ShowQVRcontrol() {
    QVRcontrol& w = forms::the<QVRcontrol>();
    if (MainWindows::ExitPending) {
        MainWindows::ExitPending = false;
        if (forms::isLoaded<Talvo_MDI>()) forms::the<Talvo_MDI>().ExitProgram();
        return;
    }
    w.Show();
    if (w.WindowState() == 1) w.setWindowState(0);
}

}  // namespace MainWindows
