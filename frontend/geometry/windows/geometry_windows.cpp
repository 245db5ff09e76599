// The editor window as the geometry procedures see it, and the entry points of the main
// window.

#include "frontend/geometry/windows/geometry_windows.hpp"

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/main/shared_state.hpp"

namespace GeometryWindows {

namespace {

// Loads (or loads again) and shows the editor; a load whose reader failed unloads it.
void openEditor(bool reload) {
    if (reload && forms::isLoaded<Geometry1Form>()) {
        Geometry1Form& f = forms::the<Geometry1Form>();
        if (!f.Form_Load()) {
            f.Unload();
            return;
        }
        f.SetFocus();
        return;
    }
    if (!forms::isLoaded<Geometry1Form>()) {
        // The registry loads the form first; the reader's failure is seen afterwards.
        Geometry1Form& f = forms::the<Geometry1Form>();
        if (f.readFailed) {
            f.Unload();
            return;
        }
    }
    forms::the<Geometry1Form>().Show();
}

class EditorHost : public Mod::GeoEditorHost {
  public:
    bool loaded() const override { return forms::isLoaded<Geometry1Form>(); }
    void setCaption(const std::string& caption) override {
        if (loaded()) form().setCaption(caption);
    }
    void open(bool reload) override { openEditor(reload); }
    void unload() override { forms::Unload<Geometry1Form>(); }
    void setNormal() override {
        if (loaded()) form().setWindowState(0);
    }
    void setKeepAdvGeomOpen(bool on) override {
        if (loaded()) form().keepAdvGeomOpen = on;
    }
    void setCheckFile(bool on) override {
        if (loaded()) form().CheckFile = on;
    }
    void setList2AddFile(bool on) override {
        if (loaded()) form().List2AddFile = on;
    }
    void showReadgeoFrame(bool on) override {
        if (loaded()) form().showReadgeoFrame(on);
    }
    void setPIXEControls(bool pixe) override {
        if (loaded()) form().setPIXEControls(pixe);
    }
    void selectFormat(std::int16_t code) override {
        if (loaded()) form().selectFormat(code);
    }
    void lockControls(bool enabled) override {
        if (loaded()) form().lockControls(enabled);
    }
    Mod::OvLabels ovLabels() const override {
        return loaded() ? form().ovLabels() : Mod::OvLabels{};
    }
    void setOvLabels(const Mod::OvLabels& labels) override {
        if (loaded()) form().setOvLabels(labels);
    }
    void setIndirectText(const std::string& text) override {
        if (loaded()) form().Text14.setText(text);
    }
    void setBrowseToolTip(const std::string& tip) override {
        if (loaded()) form().Command6(8).setToolTipText(tip);
    }
    bool write() override { return loaded() && form().write(); }

  private:
    static Geometry1Form& form() { return forms::the<Geometry1Form>(); }
};

}  // namespace

Companions& companions() {
    static Companions c;
    return c;
}

void Install() {
    static EditorHost host;
    Mod::setGeoEditor(&host);
    InstallGeometry2();
    InstallGeometry3();
    Companions& c = companions();
    auto previous = c.unloadCompanions;
    c.unloadCompanions = [previous](bool exitOnly) {
        if (previous) previous(exitOnly);
        if (forms::isLoaded<AddFoilForm>()) forms::Unload<AddFoilForm>();
        auto& comp = companions();
        if (comp.unloadParticlePicker) comp.unloadParticlePicker();
    };
}

void OpenEditor(const std::string& name) {
    Mod::OpenGeometryEditor(name);
}

void EditGeometry() {
    forms::Unload<Geometry1Form>();
    openEditor(false);
}

void NewGeometry() {
    forms::Unload<Geometry1Form>();
    Geometry1::InitialiseNewGeo();
    Mod::InitGeometry(Mod::Geometry);
    // No file: the load keeps the new geometry's defaults and names it "null", where the
    // name of the geometry edited before would have it read that file again.
    Mod::GeoName.clear();
    openEditor(false);
}

void ShowEditor() {
    openEditor(false);
}

}  // namespace GeometryWindows
