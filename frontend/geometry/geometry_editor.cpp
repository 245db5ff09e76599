// The procedures around the main geometry editor and its number entry (see the header).

#include "frontend/geometry/geometry_editor.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

// The idle host is built on first use and lives until the program ends, so geoEditor() can return
// a reference, and callers need no null check, even while no editor is installed.
GeoEditorHost& idleEditor() {
    static GeoEditorHost idle;
    return idle;
}
// Not owned. Whoever installs a host must keep it alive until another host or null takes its
// place; null means the idle host answers.
GeoEditorHost* installedEditor = nullptr;

// Holding the map inside a function lets other source files register during static initialisation
// without depending on the order in which those files are initialised.
std::map<std::string, std::function<void(bool)>>& geoLocks() {
    static std::map<std::string, std::function<void(bool)>> locks;
    return locks;
}

bool isDigitKey(int key) {
    return key >= '0' && key <= '9';
}

bool hasChar(const std::string& s, char c) {
    return s.find(c) != std::string::npos;
}

// A channel number of a region box: out-of-range texts end at the 16-bit limits instead of
// overflowing.
std::int16_t channelOf(double v) {
    // The clamp has to come before the conversion: an entry of 40000 ends as 32767 and one of
    // -40000 as -32768.
    return vb::CInt(std::clamp(v, -32768.0, 32767.0));
}

// At least one character is kept, so a root path such as "/" stays as it is, while "/data//"
// becomes "/data".
std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
    return path;
}

// The editor part of EnableGeoOptions.
void lockEditor(bool enabled) {
    GeoEditorHost& editor = geoEditor();
    editor.lockControls(enabled);
    // This changes the record, not only the display: a reference to a file that cannot be found is
    // dropped before the text is built from it.
    if (Geometry.ReadgeoFile.empty() || !FileExists(Geometry.ReadgeoFile, -1))
        Geometry.ReadgeoFile.clear();
    std::string file = Geometry.ReadgeoFile;
    std::string folder = file;
    folder = SplitPath(folder, true);
    // A default file in the data folder is shown by its bare name, others with their path. Both
    // sides lose trailing separators first, since "/data/" and "/data" name the same folder but
    // differ as text.
    if (!file.empty() && withoutTrailingSeparator(folder) == withoutTrailingSeparator(FilePath))
        file = SplitPath(file, false);
    editor.setIndirectText(file);
    // The override labels are brought up to date only when locking. They start from the editor's
    // present set, and the lines below only switch labels on, so marks already there survive.
    if (enabled) return;
    OvLabels labels = editor.ovLabels();
    auto set = [&labels](OvLabel l) { labels[static_cast<int>(l)] = true; };
    // The record keeps one flag for all five regions, so it cannot tell which limit was
    // overridden; the first region's two labels stand for it.
    if (Geometry.OvRoI) {
        set(OvLabel::Min0);
        set(OvLabel::Max0);
    }
    if (Geometry.OvEnergy) set(OvLabel::Energy);
    // One flag covers the three angles, so all three labels light up even if only one angle was
    // overridden. The calibration flag below works the same way for gain, offset and quad.
    if (Geometry.OvAngles) {
        set(OvLabel::Scat);
        set(OvLabel::Inc);
        set(OvLabel::Exit);
    }
    if (Geometry.OvFWHM) set(OvLabel::FWHM);
    if (Geometry.OvSolid) set(OvLabel::Solid);
    if (Geometry.OvCalib) {
        set(OvLabel::Gain);
        set(OvLabel::Offset);
        set(OvLabel::Quad);
    }
    editor.setOvLabels(labels);
}

}  // namespace

GeoEditorHost& geoEditor() {
    return installedEditor ? *installedEditor : idleEditor();
}

// Returns the host that was installed before, or null if there was none, so a caller can put it
// back later. Passing null returns to the idle host.
GeoEditorHost* setGeoEditor(GeoEditorHost* host) {
    GeoEditorHost* old = installedEditor;
    installedEditor = host;
    return old;
}

// A second registration under the same name replaces the first.
void RegisterGeoLock(const std::string& name, std::function<void(bool)> lock) {
    geoLocks()[name] = std::move(lock);
}

// An unknown name is ignored. A lock that captures references must be removed before what it
// refers to is gone, and must not remove itself while it runs, because EnableGeoOptions is then
// walking the map.
void UnregisterGeoLock(const std::string& name) {
    geoLocks().erase(name);
}

bool OpenGeometryEditor(const std::string& name) {
    // The question appears only while GeoUnsaved holds a marker, which SetGeometryCaption sets.
    // Cancel returns before anything is touched; a false result from further down comes after the
    // record was already reset.
    if (!GeoUnsaved.empty() && vb::MsgBox("Geometry unsaved. Continuing will lose changes",
                                          vb::vbOKCancel, "Are you Sure?") != vb::vbOK)
        return false;
    try {
        InitGeometry(Geometry);
        GeoName = name;
        GeoEditorHost& editor = geoEditor();
        editor.open(editor.loaded());
        if (!editor.loaded()) return false;  // the reader failed and the editor unloaded itself
        editor.setNormal();
        editor.setKeepAdvGeomOpen(false);
        // Decided after the opening, because Indirection was reset above and has to reflect the
        // geometry now in the record.
        editor.showReadgeoFrame(Geometry.Indirection != 0);
        return true;
    } catch (const std::exception&) {
        // A run-time error ends the opening without a message.
        return false;
    }
}

void OpenReadgeoEditor(const std::string& defaultFileIn, const std::string& derivativeIn) {
    // Copies: the callers pass the record's default file and GeoName, which the opening resets.
    const std::string defaultFile = defaultFileIn, derivative = derivativeIn;
    // Set only for the duration of the nested opening. OpenGeometryEditor turns standard
    // exceptions into a false result, so the reset on the line after it is still reached for
    // those.
    ReadgeoNested = -1;
    OpenGeometryEditor(defaultFile);
    ReadgeoNested = 0;
    // What the new derivative's head is compared with, and what an emptied box takes back.
    DerivativeDefault() = Geometry;
    // These fields change only after the copy above was taken, so the copy keeps the default
    // file's own values. ReadgeoFile must be set before EnableGeoOptions below, which checks that
    // the file exists and shows its name.
    Geometry.Indirection = -1;
    Geometry.ReadgeoFile = defaultFile;
    SetGeoIndirection(0, "");
    geoEditor().showReadgeoFrame(true);
    SetGeoFileCaption(derivative);
    // Has to precede SetGeometryCaption, which builds the window caption from GeoName.
    GeoName = derivative;
    EnableGeoOptions(false, "");
    SetGeometryCaption("Unsaved");
}

std::string GeoFileCaption(const std::string& name) {
    if (name.empty()) return "Geometry file not found!";
    std::string extension;
    // The extension is split off and ".geo" put back, so "steel" and "steel.geo" give the same
    // caption.
    return "Geometry " + SplitExt(name, extension) + ".geo";
}

void SetGeoFileCaption(const std::string& name) {
    geoEditor().setCaption(GeoFileCaption(name));
}

void SetGeometryCaption(const std::string& marker) {
    // The marker is state as well as text: a non-empty one makes OpenGeometryEditor ask before
    // discarding changes, and an empty one clears that condition.
    GeoUnsaved = marker;
    // GeoName itself is shortened, not a copy, so "steel.GEO" is kept as "steel" from here on and
    // the caption does not show the extension twice.
    if (LowerText(GeoName).find(".geo") != std::string::npos && GeoName.size() >= 4)
        GeoName.resize(GeoName.size() - 4);
    geoEditor().setCaption("Geometry " + GeoName + ".geo " + marker);
}

bool ResultFileExists(std::int16_t sample) {
    std::int16_t length = 3;
    std::int16_t s = sample;
    // Both sides are compared in lower case, so the file is found whatever its case, even on a
    // file system that distinguishes case. That is why the folder is scanned instead of asking for
    // one path.
    const std::string wanted = LowerText(SampleFileName(length, s, "")) + ".res";
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty range, and the answer is
    // false instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(FilePath, ec)) {
        // The name is tested first, so the file type is queried only for a match; a folder of that
        // name does not count.
        if (LowerText(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return true;
    }
    return false;
}

std::string StripBlanks(const std::string& text) {
    std::string out;
    // Blanks inside the text go too, so "1 234" becomes "1234". Inside the trimmed text only the
    // space character is removed; a tab there stays.
    for (char c : Trim(text))
        if (c != ' ') out += c;
    return out;
}

void SetPIXEControls(bool pixe) {
    GeoEditorHost& editor = geoEditor();
    // Without a loaded editor the record is left alone as well, not just the controls.
    if (!editor.loaded()) return;
    // Set only when switching to PIXE; switching back leaves the detected ion for others to
    // change.
    if (pixe) Geometry.DetectedIon = "X";
    editor.setPIXEControls(pixe);
    // The format is replaced only while it is still the first default. A format the user picked
    // differs from that code and is kept.
    if (pixe && Geometry.FileFormat == DataFormatCode[0] && DataFormatCode[0] < MaxFormatCode) {
        Geometry.FileFormat = DataFormatCode[1];
        const std::string code = std::to_string(DataFormatCode[1]);
        ShowWarning(
            "Changing fileformat to defaultPIXE (=" + code + ").  Doubleclick to set default.",
            "Geometry1.Combo5");
        editor.selectFormat(DataFormatCode[1]);
    }
}

void EnableGeoOptions(bool enabled, const std::string& version) {
    const std::string v = version.empty() ? "v9.5b" : version;
    // An empty version stands for "v9.5b"; any other version makes the call do nothing at all.
    if (v != "v9.5b") return;
    if (geoEditor().loaded()) lockEditor(enabled);
    // The registered locks run even when the editor is not loaded, in the order of their names.
    // Empty functions are skipped because calling one would throw.
    for (auto& [name, lock] : geoLocks())
        if (lock) lock(enabled);
}

// ---- number entry ----

bool BoxEntryKind(int boxnum, EntryKind& kind) {
    // The numbers are those of GetBoxValue: energy, widths or gain take no sign, while offset, Q
    // value and the incident and exit angles do. Limits of regions 1 to 5 are 101 to 105 (minimum)
    // and 111 to 115 (maximum), in whole channels. For other numbers kind stays untouched.
    switch (boxnum) {
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
        case 16:
            kind = EntryKind::Unsigned;
            return true;
        case 6:
        case 9:
        case 10:
        case 11:
        case 13:
            kind = EntryKind::Signed;
            return true;
        default:
            if ((boxnum >= 101 && boxnum <= 105) || (boxnum >= 111 && boxnum <= 115)) {
                kind = EntryKind::Integer;
                return true;
            }
            return false;
    }
}

std::string GeneralNumber(double value) {
    // Narrowing to a single first makes the text show what the record will hold, not the extra
    // digits of the double.
    return vb::PlainExactText(static_cast<float>(value));
}

namespace {

// The significant digits of a number text's mantissa (leading zeros do not count).
int significantDigits(const std::string& t) {
    int n = 0;
    bool leading = true;
    for (char c : t) {
        // Exponent digits do not count, but zeros after the first non-zero digit do: "0.00120E-06"
        // has three significant digits.
        if (c == 'E' || c == 'e') break;
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        if (leading && c == '0') continue;
        leading = false;
        ++n;
    }
    return n;
}

bool hasExponent(const std::string& t) {
    return hasChar(t, 'E') || hasChar(t, 'e');
}

// The most significant digits a box takes: a single carries nine, and a tenth can still be
// typed before the next key cuts the text to the value the record holds.
constexpr int kBoxDigits = 9;

}  // namespace

KeyResult FilterKey(EntryKind kind, int key, const std::string& text, bool caretAtStart) {
    KeyResult r;
    std::string t = Trim(text);
    // Judged on the text as it stood before this key, so the caller learns that the box was empty.
    r.clearOverride = t.empty();
    // The repairs build lastGood, the text to fall back on: in an Integer box "-12.7" loses its
    // minus and then everything from the point, leaving "12".
    if (kind != EntryKind::Signed && !t.empty() && t[0] == '-') t.erase(0, 1);
    if (kind == EntryKind::Integer && hasChar(t, '.')) t.resize(t.find('.'));
    r.lastGood = t;
    const bool leadingMinus = !t.empty() && t[0] == '-';
    const bool exponent = hasExponent(t);
    const bool afterExponent = !t.empty() && (t.back() == 'E' || t.back() == 'e');
    const bool mantissaDigit =
        std::any_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    // A decimal box takes a number in exponent form as well ("1.23456E-06"): one "E" after a
    // digit, then a sign right after it; no point in the exponent.
    const bool exponentKey = kind != EntryKind::Integer &&
                             (((key == 'E' || key == 'e') && !exponent && mantissaDigit) ||
                              ((key == '-' || key == '+') && afterExponent));
    // The keys of a decimal number, its sign apart.
    const bool decimalKey = isDigitKey(key) || key == 8 ||
                            (key == '.' && !hasChar(t, '.') && !exponent) || exponentKey;
    switch (kind) {
        case EntryKind::Signed:
            r.accepted = (key == '-' && caretAtStart && !hasChar(t, '-')) || decimalKey;
            break;
        case EntryKind::Unsigned:
            r.accepted = decimalKey && !leadingMinus;
            // One leading minus was already taken off above, so this refuses keys only for text
            // that began with two, such as "--5".
            break;
        case EntryKind::Integer:
            r.accepted = (isDigitKey(key) || key == 8) && !leadingMinus;
            break;
    }
    // Enter overrides what the switch decided: the box is rewritten as the number its text stands
    // for, and the key is swallowed. It returns before the digit limit is applied.
    if (key == 13) {
        r.accepted = false;
        r.rewrite = true;
        r.newText = GeneralNumber(vb::Val(text));
        r.swallow = true;
        return r;
    }
    // With nine digits another key is still judged normally; with ten, as in "1.234567891", the
    // key is refused, backspace included, and the text is replaced.
    if (significantDigits(t) > kBoxDigits) {
        // More digits than the record's single holds: the box shows the value it holds.
        r.lastGood = GeneralNumber(vb::Val(t));
        r.accepted = false;
        r.rewrite = true;
        r.newText = r.lastGood;
    }
    return r;
}

// boxnum is changed too: an unknown number comes back as 0 with invalid set and value 0. A caller
// that still needs its number passes a copy, as StoreBoxValue does.
void GetBoxValue(int& boxnum, bool& invalid, double& value) {
    invalid = false;
    const GeoRec& g = Geometry;
    switch (boxnum) {
        case 3:
            value = g.Energy;
            return;
        case 4:
            value = g.FWHM;
            return;
        case 5:
            value = g.ScatAngle;
            return;
        case 6:
            value = g.IncAngle;
            return;
        case 7:
            value = g.SolidAngle;
            return;
        case 8:
            value = g.Gain;
            return;
        case 9:
            value = g.Offset;
            return;
        case 10:
            value = g.QValue;
            return;
        case 11:
            value = g.CalQuad;
            return;
        case 13:
            value = g.ExitAngle;
            return;
        case 16:
            value = g.PIXECalError;
            return;
        default:
            break;
    }
    if (boxnum >= 101 && boxnum <= 105) {
        // Regions count from 1 in the record, so box 103 reads RoIMin(3) and box 113 reads
        // RoIMax(3).
        value = g.RoIMin(boxnum - 100);
    } else if (boxnum >= 111 && boxnum <= 115) {
        value = g.RoIMax(boxnum - 110);
    } else {
        invalid = true;
        value = 0;
        boxnum = 0;
    }
}

// Boxes 10 and 16 hold values but have no override label, so they give false, like unknown
// numbers, and leave label unchanged.
bool BoxLabel(int boxnum, OvLabel& label) {
    switch (boxnum) {
        case 3:
            label = OvLabel::Energy;
            return true;
        case 4:
            label = OvLabel::FWHM;
            return true;
        case 5:
            label = OvLabel::Scat;
            return true;
        case 6:
            label = OvLabel::Inc;
            return true;
        case 7:
            label = OvLabel::Solid;
            return true;
        case 8:
            label = OvLabel::Gain;
            return true;
        case 9:
            label = OvLabel::Offset;
            return true;
        case 11:
            label = OvLabel::Quad;
            return true;
        case 13:
            label = OvLabel::Exit;
            return true;
        default:
            break;
    }
    if (boxnum >= 101 && boxnum <= 105) {
        // Relies on the five minimum labels following one another in OvLabel, so that box 103
        // gives Min0 + 2; the maximum labels below need the same.
        label = static_cast<OvLabel>(static_cast<int>(OvLabel::Min0) + boxnum - 101);
        return true;
    }
    if (boxnum >= 111 && boxnum <= 115) {
        label = static_cast<OvLabel>(static_cast<int>(OvLabel::Max0) + boxnum - 111);
        return true;
    }
    return false;
}

void StoreBoxValue(int& boxnum, double value, bool& invalid, OvLabels* labels) {
    invalid = false;
    double old = 0;
    int probe = boxnum;
    // The read does double duty: it fetches the old value and rejects unknown box numbers, so the
    // switches below can treat their default case as a region limit.
    GetBoxValue(probe, invalid, old);
    if (invalid) {
        boxnum = 0;
        return;
    }
    GeoRec& g = Geometry;
    const float v = static_cast<float>(value);
    // Compared as singles, because the record's decimal fields hold singles; comparing doubles
    // would report a change for 0.1 each time it was entered again.
    if (static_cast<float>(old) != v) {
        switch (boxnum) {
            case 3:
                g.Energy = v;
                break;
            case 4:
                g.FWHM = v;
                break;
            case 5:
                g.ScatAngle = v;
                break;
            case 6:
                g.IncAngle = v;
                break;
            case 7:
                g.SolidAngle = v;
                break;
            case 8:
                g.Gain = v;
                break;
            case 9:
                g.Offset = v;
                break;
            case 10:
                g.QValue = v;
                break;
            case 11:
                g.CalQuad = v;
                break;
            case 13:
                g.ExitAngle = v;
                break;
            case 16:
                g.PIXECalError = v;
                break;
            default:
                // Only 101 to 105 and 111 to 115 get this far, so one comparison separates minimum
                // from maximum. The limits are stored from the double through channelOf, which
                // keeps them within 16 bits.
                if (boxnum <= 105)
                    g.RoIMin(boxnum - 100) = channelOf(value);
                else
                    g.RoIMax(boxnum - 110) = channelOf(value);
                break;
        }
    }
    // Outside the test for a changed value on purpose of effect: typing exactly the default's
    // value still counts as an override in a derivative.
    if (g.Indirection != 0) {
        switch (boxnum) {
            case 3:
                g.OvEnergy = -1;
                break;
            case 4:
                g.OvFWHM = -1;
                break;
            case 5:
            case 6:
            case 13:
                g.OvAngles = -1;
                break;
            case 7:
                g.OvSolid = -1;
                break;
            case 8:
            case 9:
            case 11:
                g.OvCalib = -1;
                break;
            case 10:
            case 16:
                break;
            default:
                g.OvRoI = -1;
                break;
        }
        // The record's flags are set even if the caller passes no labels; the label marks just the
        // one box, while the flag may cover several.
        OvLabel label;
        if (labels && BoxLabel(boxnum, label)) (*labels)[static_cast<int>(label)] = true;
    }
    SetGeometryCaption("(Unsaved)");
}

void ClearOverride(int& boxnum, OvLabels& labels) {
    GeoRec& g = Geometry;
    // A geometry that does not refer to a default file has no overrides to clear, so its value
    // stays even when the box is emptied.
    if (g.Indirection == 0) return;
    // The derivative holds every value the engine runs with: an emptied box takes the default
    // file's value back, so that what is greyed as taken from the default is what runs.
    const GeoRec& d = DerivativeDefault();
    auto grey = [&labels](OvLabel l) { labels[static_cast<int>(l)] = false; };
    auto on = [&labels](OvLabel l) { return labels[static_cast<int>(l)]; };
    switch (boxnum) {
        case 3:
            g.Energy = d.Energy;
            // The flag also stands for EnergyVar, so it must stay set while that is non-zero,
            // although the box itself turns grey. The FWHM case does the same with its three
            // further fields.
            if (g.EnergyVar == 0) g.OvEnergy = 0;
            grey(OvLabel::Energy);
            break;
        case 4:
            g.FWHM = d.FWHM;
            if (g.FWHMb == 0 && g.FWHMVarA == 0 && g.FWHMVarB == 0) g.OvFWHM = 0;
            grey(OvLabel::FWHM);
            break;
        case 5:
            g.ScatAngle = d.ScatAngle;
            // The shared OvAngles flag is not touched here, since another angle may still be
            // overridden; it is settled after the switch. Gain, offset and quad follow the same
            // pattern.
            grey(OvLabel::Scat);
            break;
        case 6:
            g.IncAngle = d.IncAngle;
            grey(OvLabel::Inc);
            break;
        case 13:
            g.ExitAngle = d.ExitAngle;
            grey(OvLabel::Exit);
            break;
        case 7:
            g.SolidAngle = d.SolidAngle;
            g.OvSolid = 0;
            grey(OvLabel::Solid);
            break;
        case 8:
            g.Gain = d.Gain;
            grey(OvLabel::Gain);
            break;
        case 9:
            g.Offset = d.Offset;
            grey(OvLabel::Offset);
            break;
        case 11:
            g.CalQuad = d.CalQuad;
            grey(OvLabel::Quad);
            break;
        case 10:
        case 16:
            break;
        default:
            if (boxnum >= 101 && boxnum <= 105) {
                g.RoIMin(boxnum - 100) = d.RoIMin(boxnum - 100);
                g.OvRoI = 0;
                grey(static_cast<OvLabel>(static_cast<int>(OvLabel::Min0) + boxnum - 101));
            } else if (boxnum >= 111 && boxnum <= 115) {
                g.RoIMax(boxnum - 110) = d.RoIMax(boxnum - 110);
                g.OvRoI = 0;
                grey(static_cast<OvLabel>(static_cast<int>(OvLabel::Max0) + boxnum - 111));
            } else {
                boxnum = 0;
            }
            break;
    }
    // These tests read the labels, so they must follow the greying above. With Scat and Inc both
    // on, emptying Scat leaves the flag set, and emptying Inc afterwards clears it, provided
    // AngleVar is 0.
    if (!(on(OvLabel::Scat) || on(OvLabel::Inc) || on(OvLabel::Exit) || g.AngleVar != 0))
        g.OvAngles = 0;
    if (!(on(OvLabel::Gain) || on(OvLabel::Offset) || on(OvLabel::Quad))) g.OvCalib = 0;
    bool anyRoI = false;
    for (int i = 0; i < 5; ++i)
        anyRoI = anyRoI || on(static_cast<OvLabel>(static_cast<int>(OvLabel::Min0) + i)) ||
                 on(static_cast<OvLabel>(static_cast<int>(OvLabel::Max0) + i));
    // This has the last word on OvRoI, whatever the switch set: with the first minimum emptied but
    // its maximum still overridden, the flag is set again.
    g.OvRoI = vb::CBoolInt(anyRoI);
}

// ---- regions of interest ----

void CheckRoIRows(std::array<RoIRow, 5>& rows, std::int16_t& nRoI) {
    // The texts are evaluated afresh at each call, so the results follow the rows as they are
    // shifted, swapped and rewritten below.
    auto lo = [&rows](int i) { return vb::Val(rows[i].min); };
    auto hi = [&rows](int i) { return vb::Val(rows[i].max); };
    auto empty = [&](int i) { return lo(i) == 0 && hi(i) == 0; };
    // Keeps every index inside the five rows, and treats a count of 0 as one region.
    const int n = std::clamp<int>(nRoI, 1, 5);
    int inUse = n;
    if (empty(n - 1)) inUse = n - 1;
    // Closes gaps from the end, so neighbouring empty rows are all caught. With four rows A,
    // empty, B, C, region 2 is empty: B and C move down and inUse drops to 3. The old C remains in
    // row 4, so only the first nRoI rows count afterwards. Row 1 is never removed.
    for (int region = n - 1; region >= 2; --region) {
        if (!empty(region - 1)) continue;
        for (int j = region; j < n; ++j) rows[j - 1] = rows[j];
        --inUse;
    }
    if (inUse < 1) inUse = 1;
    // Whole texts are swapped, so a region typed as 400 to 300 becomes 300 to 400 before the
    // limits are compared.
    for (int i = 0; i < inUse; ++i)
        if (hi(i) < lo(i)) std::swap(rows[i].min, rows[i].max);
    if (inUse > 1) {
        std::int16_t low = channelOf(lo(0)), high = channelOf(hi(0));
        for (int i = 0; i < inUse; ++i) {
            low = std::min(low, channelOf(lo(i)));
            high = std::max(high, channelOf(hi(i)));
        }
        // The overall lowest and highest channels go to the first and last rows: 100 to 200 with
        // 150 to 180 becomes 100 to 200 with 150 to 200.
        rows[0].min = std::to_string(low);
        rows[inUse - 1].max = std::to_string(high);
    }
    // One region 0 to 1024 asks the engine to choose the region from the data: it stays.
    const bool engineChooses = inUse == 1 && lo(0) == 0 && hi(0) == 1024;
    // Outside that special case a lower limit of 0 becomes channel 1, so 0 to 500 is kept as 1 to
    // 500. This comes after the outer limits are written, as they may put a 0 in the first row.
    for (int i = 0; i < inUse && !engineChooses; ++i)
        if (lo(i) == 0) rows[i].min = "1";
    nRoI = static_cast<std::int16_t>(inUse);
}

void StoreRoIRows(const std::array<RoIRow, 5>& rows, std::int16_t nRoI) {
    // The rows are stored as they come, without sorting or closing gaps, which is the work of
    // CheckRoIRows. Regions beyond the count keep their old limits in the record; NRoI tells how
    // many are valid.
    const int inUse = std::clamp<int>(nRoI, 1, 5);
    for (int i = 0; i < inUse; ++i) {
        Geometry.RoIMin(i + 1) = channelOf(vb::Val(rows[i].min));
        Geometry.RoIMax(i + 1) = channelOf(vb::Val(rows[i].max));
    }
    Geometry.NRoI = static_cast<std::int16_t>(inUse);
}

}  // namespace Mod

namespace Geometry1 {

void OpenDerivative(const std::string& derivative) {
    // The first argument is a field of the very record that the opening resets, so this call
    // depends on the copies OpenReadgeoEditor makes at its start.
    Mod::OpenReadgeoEditor(Mod::Geometry.ReadgeoFile, derivative);
}

}  // namespace Geometry1
