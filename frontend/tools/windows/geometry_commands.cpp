// The command panel's transfers into the geometry editors: gain and offset, the solid angle
// scaled by a fitted charge, and the multiple-scattering correction polynomials, one selected
// line into the open editors or every polynomial of a report into the geometry files.

#include <array>
#include <cmath>
#include <vector>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/geometry_transfer.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_report.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace TR = Mod::TextResults;
using Mod::ListId;

const char* const kNoGeometry = "Please select a geometry file";
const char* const kPolyNotTaken =
    "The further-parameters editor of this version does not take multiple-scattering "
    "correction polynomials: nothing was copied";


// The editor on the geometry selected in the main window; false when the user kept unsaved
// edits or the file could not be read.
bool openEditor() {
    Mod::QVRcontrolView& w = Mod::qvrcontrol();
    return Mod::OpenGeometryEditor(w.listItem(ListId::List2, w.listIndex(ListId::List2)));
}

// Closes the editor, asking first when it holds unsaved edits.
void closeEditor() {
    Mod::GeoEditorHost& editor = Mod::geoEditor();
    if (!editor.loaded()) return;
    if (!Mod::GeoUnsaved.empty() &&
        vb::MsgBox("Geometry unsaved. Continuing will lose changes", vb::vbOKCancel,
                   "Are you Sure?") != vb::vbOK)
        return;
    editor.unload();
}

// A box of the editor set as typed: its change handling takes the value into the record.
void setEditorBox(forms::TextBox& box, const std::string& text) {
    forms::the<Geometry1Form>().numkey = true;
    box.setText(text);
}

void failAndClose(const std::string& message) {
    vb::MsgBox(message);
    closeEditor();
}

// List2 with its single entry selected; false (with the message) when it has none or none
// is selected.
bool geometrySelected(const std::string& emptyMessage) {
    Mod::QVRcontrolView& w = Mod::qvrcontrol();
    if (w.listCount(ListId::List2) == 0) {
        failAndClose(emptyMessage);
        return false;
    }
    if (w.listCount(ListId::List2) == 1) w.setListIndex(ListId::List2, 0);
    if (w.listIndex(ListId::List2) < 0) {
        failAndClose(kNoGeometry);
        return false;
    }
    return true;
}

// Whether the geometry record holds the polynomial for the element.
bool polynomialTaken(int element, const std::array<float, 5>& values) {
    if (Mod::AdvGeomElements.UBound() < element) return false;
    const Mod::AdvGeomElement& e = Mod::AdvGeomElements(element);
    if (e.MSCorr == 0 || e.MSCutoff != static_cast<std::int16_t>(std::lround(values[0]))) return false;
    for (int k = 1; k <= 4; ++k)
        if (e.MSValues(k) != values[static_cast<std::size_t>(k)]) return false;
    return true;
}

void gainAndOffset() {
    double gain = 0, offset = 0;
    if (!TR::CalibrationGainOffset(TR::SelectedLine, gain, offset)) return;
    Mod::QVRcontrolView& w = Mod::qvrcontrol();
    if (w.listCount(ListId::List2) == 0 || w.listIndex(ListId::List2) < 0) {
        failAndClose(kNoGeometry);
        return;
    }
    if (!openEditor()) return;
    Geometry1Form& editor = forms::the<Geometry1Form>();
    setEditorBox(editor.Text9, Mod::GeneralNumber(offset));
    setEditorBox(editor.Text8, Mod::GeneralNumber(gain));
}

void solidAngle() {
    const int listIndex = forms::isLoaded<TextResults>() ? forms::the<TextResults>().List1.ListIndex() : -1;
    float fitted = 0;
    const std::string wrong = TR::SolidAngleCharge(TR::SelectedLine, listIndex, fitted);
    if (!wrong.empty()) {
        vb::MsgBox(wrong);
        return;
    }
    if (!geometrySelected("There appears to be no geometry files in this sample")) return;
    Mod::QVRcontrolView& w = Mod::qvrcontrol();
    // The collected charge of the spectrum measured with this geometry, not of the association
    // that happens to stand at the geometry's place in the list.
    const int n = TR::AssociationUsing(w.listItem(ListId::List2, w.listIndex(ListId::List2)));
    if (n < 0) {
        failAndClose(kNoGeometry);
        return;
    }
    if (!openEditor()) return;
    const std::string s = w.listItem(ListId::List3, n);
    const std::string dataFile = s.substr(0, s.find(" ==> "));
    for (int i = 0; i < w.listCount(ListId::List1); ++i)
        if (w.listItem(ListId::List1, i) == dataFile) w.setListIndex(ListId::List1, i);
    w.setListIndex(ListId::List3, n);
    w.setListIndex(ListId::List5, n);
    float collected = 0;
    const std::string invalid = TR::CollectedChargeCheck(w.listItem(ListId::List5, n), collected);
    if (!invalid.empty()) {
        vb::MsgBox(invalid);
        return;
    }
    Geometry1Form& editor = forms::the<Geometry1Form>();
    const float omega = static_cast<float>(vb::Val(editor.Text7.Text())) * fitted / collected;
    setEditorBox(editor.Text7, TR::SolidAngleText(omega));
}

// Geometry2 open on element i with the MS correction ticked, the cubic form and the texts.
void fillPolynomial(int element, const std::array<std::string, 5>& texts) {
    ToolsWindows::PolynomialIntoEditor()(element, texts);
}

void polynomialOfLine() {
    const std::string line = TR::SelectedLine;
    const std::string selectLine = "Please select the 'MS correction polynomial' line in the QVR Results window";
    if (line.empty()) {
        vb::MsgBox(selectLine);
        return;
    }
    std::string symbol;
    std::array<std::string, 5> texts;
    const bool numbers = TR::PolynomialTexts(line, symbol, texts);
    // Without a structure no element can be recognised: say what is missing.
    if (Mod::ElementList.Nelts < 1) {
        failAndClose("There appears to be no structure file defined");
        return;
    }
    const int element = TR::StructureElement(symbol);
    if (element == 0) {
        failAndClose("Element " + symbol + " not recognised");
        return;
    }
    if (!geometrySelected("There appear to be no geometry files in this sample")) return;
    if (!numbers) {
        vb::MsgBox(selectLine);
        return;
    }
    if (!openEditor()) return;
    fillPolynomial(element, texts);
    std::array<float, 5> values{};
    for (std::size_t k = 0; k < texts.size(); ++k) values[k] = static_cast<float>(vb::Val(texts[k]));
    if (!polynomialTaken(element, values)) vb::MsgBox(kPolyNotTaken);
    vb::DoEvents();
}

void selectViewerLine(int number) {
    if (!forms::isLoaded<TextResults>()) return;
    forms::ListBox& list = forms::the<TextResults>().List1;
    int index = number - 1;
    if (index >= list.ListCount()) index = list.ListCount() - 2;
    if (index >= 0 && index < list.ListCount()) list.setListIndex(index);
}

// Every polynomial of the current sample's report into the geometry files of its associations.
void writePolynomials() {
    const std::string name = Mod::ReportFileName();
    const std::string path = Mod::FindReport(name);
    if (path.empty()) {
        TR::ReportMissing(name);
        return;
    }
    std::vector<std::string> lines;
    if (Mod::ReadReportFile(path, lines) != Mod::ReportRead::Read) {
        TR::SampleErrorReport(0);
        return;
    }
    Mod::ReportScan scan(std::move(lines));
    Mod::QVRcontrolView& w = Mod::qvrcontrol();
    const int noted = w.listCount(ListId::List2);
    for (int t = 0; t < w.listCount(ListId::List3); ++t) {
        auto fail = [t](const std::string& message) {
            if (!message.empty()) vb::MsgBox(message);
            TR::SampleErrorReport(t);
        };
        TR::SpectrumPolynomials spectrum;
        if (!TR::NextSpectrumPolynomials(scan, spectrum)) return fail("");
        if (spectrum.lines.empty()) continue;
        // Every line of the spectrum is checked before anything of it is written.
        struct Fill {
            int element;
            std::array<float, 5> values;
        };
        std::vector<Fill> fills;
        for (const auto& poly : spectrum.lines) {
            selectViewerLine(poly.number);
            Fill f{};
            if (!TR::AssignPolyPrelim(poly.text, t, f.values)) return fail("");
            const std::string symbol = Mod::FirstItem(poly.text);
            f.element = TR::StructureElement(symbol);
            if (f.element == 0)
                return fail(TR::ElementNotInStructure(symbol, spectrum.geometryFile,
                                                      w.listItem(ListId::List4, 0)));
            fills.push_back(f);
        }
        const std::string s = w.listItem(ListId::List3, t);
        const std::size_t arrow = s.find(" ==> ");
        const std::string dataPart = s.substr(0, arrow);
        const std::string geoPart = arrow == std::string::npos ? std::string() : s.substr(arrow + 5);
        const std::string geoName = Mod::FirstItem(geoPart);
        if (Mod::LowerText(spectrum.geometryFile) != Mod::LowerText(geoName + ".geo") ||
            Mod::LowerText(spectrum.dataFile) != Mod::LowerText(dataPart))
            return fail("Unexpected error:  filenames in " + name +
                        " do not match filenames in batchfile");
        if (!openEditor()) return fail("");
        for (const Fill& f : fills) {
            std::array<std::string, 5> texts;
            for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = vb::ShortText(f.values[k]);
            fillPolynomial(f.element, texts);
            if (!polynomialTaken(f.element, f.values)) return fail(kPolyNotTaken);
        }
        Mod::dlg_FileName = w.listItem(ListId::List2, w.listIndex(ListId::List2)) + ".geo";
        // The editor may have been loaded after the switch was set: "Q" holds for this write.
        forms::the<Geometry1Form>().CheckFile =
            !forms::isLoaded<TextResults>() || forms::the<TextResults>().Label10.Caption() == "Q";
        forms::CheckBox& writer = forms::the<Geometry1Form>().Check2;
        writer.setValue(writer.Value() == 0 ? 1 : 0);
        vb::DoEvents();
        if (w.listCount(ListId::List2) > noted)
            forms::the<QVRcontrol>().List2.RemoveItem(w.listCount(ListId::List2) - 1);
        int at = -1;
        for (int i = 0; i < w.listCount(ListId::List2) && at < 0; ++i)
            if (Mod::LowerText(w.listItem(ListId::List2, i)) == Mod::LowerText(geoName)) at = i;
        if (at < 0) return fail("Unexpected error:  geometry file " + geoName + " not found");
        w.listSetItem(ListId::List2, at, geoName);
        w.listSetItem(ListId::List3, t, dataPart + " ==> " + geoPart);
        Mod::SampleRec& sample = Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
        const auto k = static_cast<std::size_t>(t);
        if (k < sample.Spectra.size()) sample.Spectra[k].GeoFile = geoName;
        if (k < Mod::SpecView.size()) Mod::SpecView[k].GeoFile = geoName;
    }
}

}  // namespace

namespace ToolsWindows {

std::function<void(int, const std::array<std::string, 5>&)>& PolynomialIntoEditor() {
    static std::function<void(int, const std::array<std::string, 5>&)> fill =
        [](int element, const std::array<std::string, 5>& texts) {
            Geometry2Form& g2 = forms::the<Geometry2Form>();
            g2.Show();
            g2.setWindowState(0);
            if (element < g2.Combo1.ListCount()) g2.Combo1.setListIndex(element);
            g2.Check3(0).setValue(1);
            // The frame's own handler, called as its release would: the box's left release
            // waits for a toggle that a programmatic tick has already made.
            std::int16_t index = 0, button = 1, shift = 0;
            float x = 0, y = 0;
            g2.Check3_MouseUp(index, button, shift, x, y);
            g2.Option1(0).setValue(true);
            for (int k = 0; k < 5; ++k) g2.Text1(k).setText(texts[static_cast<std::size_t>(k)]);
        };
    return fill;
}

void GeometryTransfer(int index, int button, int shift) {
    (void)shift;
    if (button == 1 && index == 1) gainAndOffset();
    if (button == 1 && index == 2) solidAngle();
    if (button == 1 && index == 4) polynomialOfLine();
    if (button == 2 && index == 4) writePolynomials();
}

}  // namespace ToolsWindows
