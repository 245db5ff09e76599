// The DEPTH parameter file editor: the record follows every edit, the solid angle and the
// distance follow each other through the aperture's area, and "Save" writes the file.

#include "frontend/geometry/windows/depth_par_file.hpp"

#include <algorithm>

#include "frontend/geometry/depth_par_editor.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/outside_programs.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using Mod::DepthParEditorRec;
namespace Editor = Mod::DepthParEditor;

std::string numberText(float v) {
    return vb::ShortText(v);
}

constexpr forms::Color kRefused = forms::RGB(255, 0, 0);

// The number boxes take the keys the geometry editor's boxes take: digits, one point, Backspace,
// and for the reaction's Q, which may be negative, a leading minus.
Mod::EntryKind entryKind(int index) {
    return index == 3 ? Mod::EntryKind::Signed : Mod::EntryKind::Unsigned;
}

// Whether a number box's text is a number as a whole (an empty box reads 0). A text put in
// otherwise than by keys ("1a00") is not read as its leading number.
bool wholeNumber(const std::string& text) {
    return Mod::Trim(text).empty() || vb::IsNumeric(text);
}

Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::DepthParFile);
}

const char* const kLabels[] = {
    "Path where the WDEPTH directory is", "Temperature in K",
    "Foil thickness inhomogenity in microns", "Q for reaction in MeV",
    "Energy level for reaction", "Sample-detector distance in mm",
    "Beam energy spread in keV", "Angular divergence of beam in degrees",
    "Width or Diameter (mm)", "Height (mm)", "Solid angle in msr", "Current directory path",
};

}  // namespace

DepthParFile::DepthParFile() : Form("DepthParFile", true) {
    setCaption("DEPTH parameter file");
    // Tall enough for the path of the parameter file below the boxes.
    Move(48, 432, 6600, 6360);
    for (int i = 0; i <= 11; ++i) Label1.add(i).setCaption(kLabels[i]);
    for (int i = 0; i <= 12; ++i) Text1.add(i);
    for (int i = 0; i <= 2; ++i) Command2.add(i);
    for (int i = 0; i <= 3; ++i) Command1.add(i);

    // The value rows, one under the other.
    for (int k = 0; k <= 7; ++k) {
        const float top = 90 + 345.0f * static_cast<float>(k);
        Label1(k).Move(120, top + 30, 3540, 255);
        Text1(k).Move(3720, top, 2640, 315);
    }
    // The two columns of the spot and the aperture, and the solid angle.
    Label1(8).Move(2880, 2880, 2100, 255);
    Label1(9).Move(4980, 2880, 1380, 255);
    const char* const choices[] = {"Circular beam spot", "Circular detector aperture", "Chu straggling"};
    for (int k = 0; k <= 2; ++k) {
        const float top = 3180 + 390.0f * static_cast<float>(k);
        Command2(k).setCaption(choices[k]);
        Command2(k).Move(120, top - 30, 2700, 375);
    }
    Text1(8).Move(2940, 3180, 1740, 315);
    Text1(10).Move(4980, 3180, 1380, 315);
    Text1(9).Move(2940, 3570, 1740, 315);
    Text1(11).Move(4980, 3570, 1380, 315);
    Label1(10).Move(2940, 3990, 1800, 255);
    Text1(12).Move(4980, 3960, 1380, 315);
    Label2.setCaption("Detector area 50.1 mm^2");
    Label2.Move(120, 4380, 6240, 255);
    const char* const buttons[] = {"Save", "Save As", "Open", "Cancel"};
    for (int k = 0; k <= 3; ++k) {
        Command1(k).setCaption(buttons[k]);
        Command1(k).Move(120 + 1590.0f * static_cast<float>(k), 4680, 1470, 375);
    }
    Label1(11).setWordWrap(true);
    Label1(11).Move(120, 5130, 6240, 720);
    const char* const design[] = {"c:", "300", "0", "0", "0", "50.0", "0.1",
                                  "0.02", "1.0", "7.0", "1.0", "1.0", "2.5"};
    for (int k = 0; k <= 12; ++k) Text1(k).setText(design[k]);

    Text1.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] { Text1_Change(t.Index()); };
        t.KeyPress = [this, &t](int& key) { Text1_KeyPress(t.Index(), key); };
    });
    Command1.onLoad([this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    Command2.onLoad([this](forms::CommandButton& b) { b.Click = [this, &b] { Command2_Click(b.Index()); }; });
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { RunWindows::storePlace(*this, place(), false); };
}

void DepthParFile::setQuiet(int index, const std::string& text) {
    forms::TextBox& box = Text1(index);
    const bool was = box.Enabled();
    box.setEnabled(false);
    box.setText(text);
    box.setEnabled(was);
}

void DepthParFile::showArea() {
    Label2.setCaption("Detector area " + numberText(Editor::DetectorArea(DepthParEditorRec)));
}

// The solid angle of the record's aperture and distance. The distance is kept as it is:
// computed back from the seven digits of the box it would drift (50 becoming 50.00001) and
// be saved so.
void DepthParFile::showSolidAngle() {
    setQuiet(12, numberText(Editor::SolidAngle(DepthParEditorRec)));
    setQuiet(5, numberText(DepthParEditorRec.DetectorDistance));
    showArea();
}

void DepthParFile::showHeightLabel() {
    Label1(9).setVisible(!(DepthParEditorRec.CircularBeam && DepthParEditorRec.CircularAperture));
}

void DepthParFile::Form_Load() {
    RunWindows::applyPlace(*this, place(), false);
    place().Open = true;
    Mod::DepthParRec& r = DepthParEditorRec;
    Mod::SetWarningsShown(false);
    Mod::CheckMdepthParOK(Mod::MDepthParams.ParFile, r);
    Mod::SetWarningsShown(true);
    Label1(11).setCaption(platform::joinPath(Mod::FilePath, r.ParFileName));
    std::string word;
    if (!Editor::ProgramWord(Mod::MDepthParams.MDepth, word)) {
        vb::MsgBox("Code error in DepthParFile");
        Unload();
        return;
    }
    Label1(0).setCaption("Path where the " + word + " directory is ");
    setQuiet(0, r.DirPath);
    for (int k = 1; k <= 11; ++k) setQuiet(k, numberText(*Editor::Field(r, k)));
    Command2(0).setCaption(r.CircularBeam ? "Circular beam spot" : "Rectangular beam spot");
    Text1(10).setVisible(!r.CircularBeam);
    Command2(1).setCaption(r.CircularAperture ? "Circular detector aperture" : "Rectangular detector aperture");
    Text1(11).setVisible(!r.CircularAperture);
    showSolidAngle();
    showHeightLabel();
    Command2(2).setCaption(r.ChuStraggling ? "Chu straggling" : "Bohr straggling");
    showArea();
    edited_ = false;
}

void DepthParFile::Text1_KeyPress(int index, int& key) {
    if (key == 13) {
        key = 0;
        Text1_Change(index);
        return;
    }
    if (index == 0) return;
    forms::TextBox& box = Text1(index);
    // The key replaces what is selected: it is judged against the text that stays.
    std::string kept = box.Text();
    const int at = std::clamp(box.SelStart(), 0, static_cast<int>(kept.size()));
    kept.erase(static_cast<std::size_t>(at),
               static_cast<std::size_t>(std::clamp(box.SelLength(), 0, static_cast<int>(kept.size()) - at)));
    const Mod::KeyResult r = Mod::FilterKey(entryKind(index), key, kept, at == 0);
    // Backspace always deletes, so that a value shown in exponent form can still be retyped.
    if (!r.accepted && key != 8) key = 0;
}

void DepthParFile::Text1_Change(int index) {
    forms::TextBox& box = Text1(index);
    if (!box.Enabled()) return;
    edited_ = true;
    Mod::DepthParRec& r = DepthParEditorRec;
    if (index == 0) {
        r.DirPath = box.Text();
        return;
    }
    // A text that is no number changes nothing: the record keeps its value, the box stays red
    // until it holds a number again.
    if (!wholeNumber(box.Text())) {
        box.setBackColor(kRefused);
        return;
    }
    box.setBackColor(forms::vbWindowBackground);
    const float value = static_cast<float>(vb::Val(box.Text()));
    if (index == 12) {
        Editor::SetSolidAngle(r, value);
        setQuiet(5, numberText(r.DetectorDistance));
        showArea();
        return;
    }
    *Editor::Field(r, index) = value;
    if (index == 5 || index == 9 || index == 11) {
        setQuiet(12, numberText(Editor::SolidAngle(r)));
        showArea();
    }
}

void DepthParFile::Command2_Click(int index) {
    Mod::DepthParRec& r = DepthParEditorRec;
    edited_ = true;
    switch (index) {
        case 0:
            r.CircularBeam = r.CircularBeam ? 0 : -1;
            Command2(0).setCaption(r.CircularBeam ? "Circular beam spot" : "Rectangular beam spot");
            Text1(10).setVisible(!r.CircularBeam);
            if (!r.CircularBeam) r.BeamHeight = static_cast<float>(vb::Val(Text1(10).Text()));
            showHeightLabel();
            break;
        case 1:
            r.CircularAperture = r.CircularAperture ? 0 : -1;
            Command2(1).setCaption(r.CircularAperture ? "Circular detector aperture"
                                                      : "Rectangular detector aperture");
            Text1(11).setVisible(!r.CircularAperture);
            if (!r.CircularAperture) r.ApertureHeight = static_cast<float>(vb::Val(Text1(11).Text()));
            showHeightLabel();
            if (r.DetectorDistance > 1e-18f) showSolidAngle();
            break;
        default:
            r.ChuStraggling = r.ChuStraggling ? 0 : -1;
            Command2(2).setCaption(r.ChuStraggling ? "Chu straggling" : "Bohr straggling");
            break;
    }
}

void DepthParFile::Command1_Click(int index) {
    switch (index) {
        case 0:
            Mod::WriteDepthPar(DepthParEditorRec);
            Unload();
            break;
        case 1:
        case 2: vb::MsgBox("Not implemented yet"); break;
        default: Unload(); break;
    }
}

namespace GeometryWindows {

void ShowDepthParFile(const std::string& parFile) {
    Mod::MDepthParams.ParFile = parFile;
    forms::the<DepthParFile>();
    if (forms::isLoaded<DepthParFile>()) forms::the<DepthParFile>().Show();
}

}  // namespace GeometryWindows
