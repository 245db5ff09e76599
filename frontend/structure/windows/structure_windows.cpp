// How the structure windows are reached from the rest of the front end.

#include "frontend/forms/form.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/windows/structure3.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/structure/windows/structure5.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/molecule_windows.hpp"

namespace {

// The roughness and inclusions window behind the editor's seam.
class RoughnessWindow : public Mod::RoughnessWindowLink {
  public:
    bool enabled() const override {
        return !forms::isLoaded<Structure3>() || forms::the<Structure3>().Enabled();
    }
    void setEnabled(bool on) override { forms::the<Structure3>().setEnabled(on); }
    bool isOpen() const override { return Mod::WindowRect(Mod::Win::Structure3).Open; }
    void load() override {
        Structure3::LoadDisabled = true;
        forms::the<Structure3>();
        Structure3::LoadDisabled = false;
    }
    void show() override {
        // A window loaded only to be disabled runs its load when it is shown.
        if (forms::isLoaded<Structure3>() && !isOpen()) forms::Unload<Structure3>();
        Structure3& w = forms::the<Structure3>();
        w.Show();
    }
    void setInclusionType(int listIndex) override {
        Structure3& w = forms::the<Structure3>();
        w.Combo2.setEnabled(true);
        w.Combo2.setListIndex(listIndex);
    }
    void setRangeText(int i, const std::string& text) override {
        if (forms::isLoaded<Structure3>()) forms::the<Structure3>().Text4(i).setText(text);
    }
    void ok() override { forms::the<Structure3>().Command1_Click(0); }
    void enableSurfaceBox(bool checked) override {
        Structure3& w = forms::the<Structure3>();
        w.Check1(0).setEnabled(true);
        if (checked) w.Check1(0).setValue(forms::vbChecked);
    }
    void uncheckModels() override {
        Structure3& w = forms::the<Structure3>();
        for (int i = 0; i <= 5; ++i) w.Check2(i).setValue(forms::vbUnchecked);
    }
    void exit() override {
        if (forms::isLoaded<Structure3>()) forms::the<Structure3>().Command1_Click(1);
    }
    void focus() override {
        if (forms::isLoaded<Structure3>()) forms::the<Structure3>().SetFocus();
    }
    void unload() override { forms::Unload<Structure3>(); }
};

// The element-selection editor closes with the structure file editor.
class ElementSelection : public Mod::CompanionWindowLink {
  public:
    void unload() override { forms::Unload<Structure1>(); }
};

// The logical element editor closes with the structure file editor, copying nothing.
class LogicalElementEditor : public Mod::CompanionWindowLink {
  public:
    void unload() override { forms::Unload<Structure5>(); }
};

}  // namespace

namespace StructureWindows {

Mod::RoughnessWindowLink& roughnessWindow() {
    static RoughnessWindow window;
    return window;
}

void ShowStructure4() {
    Structure4& w = forms::the<Structure4>();
    // A load that failed has unloaded the window again.
    if (!forms::isLoaded<Structure4>()) return;
    w.Show();
    w.setWindowState(0);
    w.SetFocus();
}

void InstallStructureLinks() {
    Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    links.roughness = &roughnessWindow();
    static LogicalElementEditor leEditor;
    static ElementSelection selection;
    links.elementSelection = &selection;
    links.logicalElementEditor = &leEditor;
    links.showLogicalElementEditor = ShowStructure5;
    links.saveDialogAvailable = [] {
        // The same dialog QVRcontrol::showSaveStructureDialog shows: its own or the landed one.
        return (forms::isLoaded<QVRcontrol>() && bool(forms::the<QVRcontrol>().SaveStructDialog)) ||
               bool(MainWindows::hooks().saveStructure);
    };
    links.showSaveDialog = [] { Mod::qvrcontrol().showSaveStructureDialog(); };
    Mod::elementPicker() = &tablePicker();
    MainWindows::hooks().structure4 = ShowStructure4;
    // "Add/&Replace Structure": the element-selection editor and its File > Open.
    MainWindows::hooks().structure1Open = ReplaceStructure;
    InstallMoleculeWindows();
    MainWindows::RefreshEntries();
}

}  // namespace StructureWindows
