/*
 * Works out which engine generations accept the geometry held in the shared state, and reports
 * features that the installed one rejects. ClassifyGeometrySyntax fills SyntaxMarks,
 * ListSyntaxConflicts turns the marks into the bits of SyntaxConflicts, and ShowSyntaxHelp
 * explains those bits, so they must run in that order, as CheckGeometrySyntax does. The outcome
 * goes to Geometry.Syntax, SyntaxUndetermined and SyntaxVersion, from which CheckGeomSyntaxLbl
 * makes the label. Beside this stand checks on a geometry's angles and values, and the pair
 * NextGeoLine and WriteGeoComments, which keep a file's comment and blank lines through a line
 * map.
 */
#include "frontend/geometry/geometry_syntax.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"

namespace Mod {

// 7, 8 or 9 when exactly one generation fits, -1 when several do; the label function sets 0 for an
// inconsistent geometry.
std::int16_t SyntaxVersion = -1;

// Indexed by the bit number in SyntaxConflicts, as are SyntaxHelpTexts and kReported: the three
// tables must keep the same order and length.
const char* const SyntaxReportNames[16] = {
    "AutoL",        "BeamFoil",    "ChuBohr",          "DoubleScat",
    "PIXEdetfficiency", "fsx_as",  "STRAGcommand",     "GeneralGeom",
    "Low_E",        "Pixe_or_Pige", "PileUp",          "Resonance",
    "SRIM03",       "GeoFileVariation", "WDEPTH",      "XML"};

const char* const SyntaxHelpTexts[16] = {
    "AutoLayer option for EBS sharp resonances: v9 has OFF parameter",
    "BeamFoil not available for v7",
    "ChuBohr",
    "DoubleScattering option: v9 has FAST and factor-on-filename parameters",
    "PIXEdetefficiency: PIXE only available for v9",
    "Pathlength and Angular multiple scattering calculations not available for v7",
    "Gamma function straggling only available for v9",
    "GeneralGeometry only available for v9",
    "Low_E option not available for v7,  needs ALL or OFF for v8",
    "Pixe_or_Pige",
    "PileUp has complex syntax changes: use the syntax changer button to investigate",
    "Resonance calculation not available for v7",
    "SRIM 2003 stopping powers only available for v9",
    "Geometry file variation only available for v9",
    "WDEPTH only available for v9",
    "XML only available for v9"};

namespace {

// The feature of each bit of SyntaxConflicts, in bit order.
constexpr SyntaxMark kReported[16] = {
    SMAutoL,   SMBeamFoil, SMChuBohr,    SMDoubleScat, SMPIXEEffi,    SMFsxAs,
    SMStrag,   SMGeneralGeom, SMLowE,    SMPixeOrPige, SMPileUp,      SMResonance,
    SMSRIM03,  SMGeoFileVariation, SMWDepth, SMXML};

// A composition is set when it has elements and its text (entry 0 of its names) is not empty.
bool compositionSet(const SMolRec& c) {
    // The bounds are tested before EltName(0) is read, so an undimensioned name list counts as not
    // set.
    return c.nElt > 0 && c.EltName.dimensioned() && c.EltName.LBound() <= 0 &&
           c.EltName.UBound() >= 0 && !c.EltName(0).empty();
}

// The generation bit of the installed engine; 7 (every generation) when it is none of 7-9.
int installedGeneration() {
    switch (QVRverSyn) {
        case 7: return 1;
        case 8: return 2;
        case 9: return 4;
        default: return 7;
    }
}

// An undetermined syntax wins over the code in syntax. version is written on every path, so the
// caller's value is always replaced.
std::string labelForSyntax(std::int16_t syntax, std::int16_t undetermined, std::int16_t& version) {
    if (undetermined) {
        version = 0;
        return "QVR syntax inconsistent";
    }
    version = -1;
    switch (syntax) {
        case 0: version = 7; return "QVR syntax QVR7";
        case 1: version = 8; return "QVR syntax QVR8";
        case 2: version = 9; return "QVR syntax QVR9";
        case -2: return "QVR syntax pre-QVR9";
        case -3: return "QVR syntax post-QVR7";
        case -1: return "QVR syntax: any";
        default: return "QVR syntax: unknown";
    }
}

}  // namespace

// Gives each feature in use a mask of the generations that accept it and returns the AND of them
// all. Example: a beam foil (6) with an old-style pile-up line (1) gives 6 & 1 = 0, so no
// generation reads the file. A beam foil with XMLOption 1 gives 6 & 6 = 6, generations 8 and 9.
std::int16_t ClassifyGeometrySyntax() {
    // -1 has all bits set, so a feature that is not used leaves the AND unchanged and raises no
    // conflict.
    SyntaxMarks.fill(-1);
    const AdvGeomElement& all = AdvGeomElements(0);
    auto& m = SyntaxMarks;
    if (all.AutoLayerRead == 2) m[SMAutoL] = 4;
    if (compositionSet(BeamFoil.Composition)) m[SMBeamFoil] = 6;
    // Set without condition, which also confines the result to the three generation bits.
    m[SMChuBohr] = 7;
    m[SMDoubleScat] = (DSOn == -1 && DSMode == "FAST") ? 4 : 7;
    if (Geometry.EffiGiven) m[SMPIXEEffi] = 4;
    if (MDepthParams.Angular || MDepthParams.Pathlength) m[SMFsxAs] = 6;
    if (all.Straggle > 0) m[SMStrag] = 4;
    if (UpperText(Geometry.GeoType) == "GENERAL") m[SMGeneralGeom] = 4;
    // LOW_E alone (1) belongs to generation 9, while OFF and ALL (2 and 3) belong to generation 8.
    if (AdvGeomLowEnergy == 1) {
        m[SMLowE] = 4;
    } else if (AdvGeomLowEnergy >= 2) {
        m[SMLowE] = 2;
    }
    if (Geometry.IsPIXE || Geometry.IsPIGE) m[SMPixeOrPige] = 4;
    // The pile-up line's form decides: one word alone gives 3 (generations 7 and 8), and no line
    // gives 7, no restriction.
    switch (advgeompileup.syntax) {
        case -2: m[SMPileUp] = 3; break;
        case -1: m[SMPileUp] = 7; break;
        case 0: m[SMPileUp] = 1; break;
        case 1: m[SMPileUp] = 2; break;
        case 2: m[SMPileUp] = 4; break;
        default: break;
    }
    if (AdvGeomEnergySpread > 0) m[SMResonance] = 6;
    if (all.StopTable == "SR03") m[SMSRIM03] = 4;
    if (Geometry.EnergyVar != 0) m[SMGeoFileVariation] = 4;
    m[SMWDepth] = MDepthParams.MDepth == 1 ? 4 : 7;
    if (Geometry.XMLOption == 1) m[SMXML] = 6;
    if (compositionSet(DeadLayerFoil.Composition)) m[SMDeadFoil] = 6;
    if (all.NIL != 0) m[SMNil] = 6;

    std::int16_t r = -1;
    for (std::int16_t mark : m) r = static_cast<std::int16_t>(r & mark);
    return r;
}

// Sets or clears the one bit and adds name to text on a conflict. Example: mark 6 with engine 7
// installed gives 6 & 1 = 0, a conflict; with engine 8, 6 & 2 = 2, none.
std::string SyntaxConflictItem(std::int16_t mark, std::string& text, const std::string& name,
                               int bit) {
    const int s = mark & 7;
    bool conflict = false;
    // A mark that no generation accepts conflicts even when the installed generation is unknown.
    if (s == 0) {
        conflict = true;
    } else if (s != 7) {
        conflict = (s & installedGeneration()) == 0;
    }
    if (conflict) {
        text += name;
        SyntaxConflicts |= std::int32_t{1} << bit;
    } else {
        SyntaxConflicts &= ~(std::int32_t{1} << bit);
    }
    return text;
}

// Needs marks already filled by ClassifyGeometrySyntax. SMDeadFoil and SMNil have no bit here:
// they narrow the classification but are not listed.
bool ListSyntaxConflicts(std::string& text) {
    text.clear();
    SyntaxConflicts = 0;
    for (int bit = 0; bit < 16; ++bit)
        SyntaxConflictItem(SyntaxMarks[kReported[bit]], text, SyntaxReportNames[bit], bit);
    return !text.empty();
}

void ShowSyntaxHelp() {
    int remaining = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (SyntaxConflicts & (std::int32_t{1} << bit)) ++remaining;
    for (int bit = 0; bit < 16 && remaining > 0; ++bit) {
        if (!(SyntaxConflicts & (std::int32_t{1} << bit))) continue;
        // From here remaining counts the errors after this one. With three conflicts it runs 2, 1,
        // 0, giving the "rest", "last error?" and "This is the last error" endings.
        --remaining;
        std::string suffix = ". This is the last error.";
        int buttons = vb::vbOKOnly;
        if (remaining >= 2) {
            suffix = ". Do you want to see the rest of the errors? ";
            buttons = vb::vbYesNo;
        } else if (remaining == 1) {
            suffix = ". Do you want to see the last error? ";
            buttons = vb::vbYesNo;
        }
        if (vb::MsgBox(std::string(SyntaxHelpTexts[bit]) + suffix, buttons,
                       "Geometry file syntax error help") == vb::vbNo)
            return;
    }
}

// Classifies, warns, then stores the result. The stored syntax depends only on the file's
// features, not on the engine installed or the user's answers.
void CheckGeometrySyntax() {
    const std::int16_t r = ClassifyGeometrySyntax();
    std::string conflicts;
    if (ListSyntaxConflicts(conflicts)) {
        std::int32_t buttons = 51;
        std::string suffix = ". Do you want to AVOID further details?";
        ShowWarning(conflicts, "Syntax error for Geometry file: " + GeoName, buttons, suffix);
        // buttons carries the answer back. The question offers to avoid details, so No is the
        // reply that opens the help.
        if (buttons == vb::vbNo) ShowSyntaxHelp();
    }
    Geometry.SyntaxUndetermined = 0;
    // Translates the mask into the record's code: a single bit names one generation, 3 is 7 or 8,
    // and 6 is 8 or 9. A mask of 0 falls to the default and marks the syntax as undetermined.
    switch (r) {
        case 1: Geometry.Syntax = 0; SyntaxVersion = 7; break;
        case 2: Geometry.Syntax = 1; SyntaxVersion = 8; break;
        case 3: Geometry.Syntax = -2; SyntaxVersion = -1; break;
        case 4: Geometry.Syntax = 2; SyntaxVersion = 9; break;
        case 6: Geometry.Syntax = -3; SyntaxVersion = -1; break;
        case 7:
        case -1: Geometry.Syntax = -1; SyntaxVersion = -1; break;
        default:
            Geometry.Syntax = -1;
            Geometry.SyntaxUndetermined = -1;
            SyntaxVersion = -1;
            break;
    }
}

// Angles are in degrees. An unknown geometry type gives 0, and GENERAL returns the exitAngle
// passed, since there it is an independent input.
float ExitAngle(const std::string& geoType, float scatAngle, float incAngle, float exitAngle) {
    const std::string type = UpperText(geoType);
    // Example: scattering angle 160 and incidence 10 give 180 - 160 + 10 = 30.
    if (type == "IBM") return 180.0f - scatAngle + incAngle;
    if (type == "CORNELL") {
        // The engine's rule: the detector lies in the plane through the beam and the normal
        // tilted by the incidence angle about the scattering axis.
        const double c = std::cos(DegToRad(180.0 - scatAngle)) * std::cos(DegToRad(incAngle));
        // The clamp keeps rounding from pushing the argument outside the arc cosine's domain.
        // Example: 160 and incidence 60 give cos 20 x cos 60 = 0.470, about 62 degrees.
        return static_cast<float>(RadToDeg(ArcCos(std::max(-1.0, std::min(1.0, c)))));
    }
    if (type == "GENERAL") return exitAngle;
    return 0;
}

// Also refreshes FlagVarCalib and FlagVarAny in the record. The flags count from 0 up because -1
// means not given: an explicit OFF is a variation setting too. FlagVarCalib must be set first, as
// FlagVarAny reads it.
bool HasGeoVariation(GeoRec& geo) {
    geo.FlagVarCalib =
        vb::CBoolInt(geo.FlagVarQuad >= 0 || geo.FlagVarConv >= 0 || geo.FlagVarOffset >= 0);
    geo.FlagVarAny = vb::CBoolInt(geo.FlagVarCharge >= 0 || geo.FlagVarCalib != 0);
    return geo.FlagVarAny != 0 || geo.AngleVar != 0 || geo.EnergyVar != 0 ||
           geo.FWHMVarA != 0 || geo.FWHMVarB != 0 || geo.ScatAngleVar != 0 ||
           geo.IncAngleVar != 0 || geo.ExitAngleVar != 0;
}

// Runs every check instead of stopping at the first failure. A missing file brings a warning but
// leaves the result true. The two warning switches are in and out: Cancel can turn them off for
// the caller's later calls.
bool IsGeomValid(const GeoRec& geo, bool& valueWarnings, bool& fileWarnings) {
    const char* const title =
        "IsGeomValid function: illegal value (press Cancel to turn off these warnings)";
    const int style = vb::vbOKCancel + vb::vbExclamation;
    const std::string& N = geo.FileName;
    bool valid = true;
    bool cancelled = false;

    // The file: the record's name already carries its extension when the reader gave it one.
    const std::string file = N.find('.') == std::string::npos ? N + ".geo" : N;
    // The file is looked for only while its warnings are on (the result does not depend on
    // it), and never under an empty name.
    std::int16_t mode = 0;
    if (fileWarnings && (N.empty() || !FileExists(file, mode))) {
        const std::string shown = N.empty() ? "(filename not set!)" : N;
        if (vb::MsgBox(shown + ".geo does not exist!", style, title) == vb::vbCancel) {
            fileWarnings = false;
            cancelled = true;
        }
    }

    // Records the failure whether or not a box is shown. After a Cancel, including one on the
    // missing-file box, the next failure clears valueWarnings before testing it and so stays
    // silent.
    auto fail = [&](const std::string& text) {
        valid = false;
        if (cancelled) valueWarnings = false;
        if (valueWarnings && vb::MsgBox(text, style, title) == vb::vbCancel) cancelled = true;
    };
    auto value = [&](const std::string& label, float v) {
        fail(label + N + " is " + Trim(vb::Str(v)));
    };
    // Written as a negated comparison so that a NaN fails as well; FWHM and Gain do the same.
    if (!(geo.Energy >= 1)) value("Energy of geometry file ", geo.Energy);
    if (geo.FileFormat < 0 || geo.FileFormat > MaxGeometryFormatCode)
        fail("FileFormat of geometry file " + N + " is " + std::to_string(geo.FileFormat));
    if (!(geo.FWHM > 0)) value("FWHM of geometry file ", geo.FWHM);
    if (!(geo.Gain > 0)) value("Gain of geometry file ", geo.Gain);
    if (geo.GeoType.empty()) fail("'Geometry' of geometry file " + N + " is ");
    if (geo.DetectedIon.empty())
        fail("The scattered (detected) nucleus in the geometry file " + N + " is not set.");
    if (geo.IncidentIon.empty()) fail("The ion in the geometry file " + N + " is  not set.");
    return valid;
}

// Text past column 132 takes no part in how a line is judged.
std::string EngineColumns(const std::string& raw) {
    constexpr std::size_t kColumns = 132;
    return raw.size() > kColumns ? raw.substr(0, kColumns) : raw;
}

// A line whose first 132 columns are blank counts as blank, even with text further right.
bool EngineBlank(const std::string& raw) {
    return EngineColumns(raw).find_first_not_of(" \t") == std::string::npos;
}

// Fetches the next line with content; n enters as the number of the next physical line and leaves
// one past the last line read. Example: from n = 3, "/note" then "IBM" stores "/note" in map(3),
// leaves map(4) empty, returns "IBM" and sets n to 5. False means the file ended without such a
// line.
bool NextGeoLine(int& n, int fileNumber, std::string& line, vb::Array<std::string>& map,
                 std::string* raw) {
    line.clear();
    if (raw) raw->clear();
    if (vb::Eof(fileNumber)) return false;
    bool afterBlank = false;
    bool meaningful = false;
    while (true) {
        const std::string physical = vb::LineInput(fileNumber);
        const std::string text = Trim(EngineColumns(physical));
        if (!map.dimensioned()) map.ReDim(0, n);
        if (n > map.UBound()) map.ReDimPreserve(n);
        // An empty entry marks a line taken over by the reader, so the branches below must store
        // something non-empty for any line they keep.
        map(n).clear();
        meaningful = false;
        if (EngineBlank(physical)) {
            // Text beyond the engine's columns stays as written.
            map(n) = Trim(physical).empty() ? std::string("  ") : physical;
            // Never reset within the call: after a blank line, everything to the end of the file
            // is kept as comment and the call returns false.
            afterBlank = true;
        } else if (afterBlank || text[0] == '/' || text[0] == '\\') {
            map(n) = physical;
        } else {
            line = text;
            if (raw) *raw = physical;
            meaningful = true;
        }
        ++n;
        if (meaningful || vb::Eof(fileNumber)) break;
    }
    return meaningful;
}

// Writes the kept lines between two lines the writer makes itself. n enters as the number of the
// line just written and leaves as that of the next one to write. Example: with n = 3, map(4) "/a"
// and map(5) empty, it prints "/a" and returns with n = 5.
void WriteGeoComments(int& n, int fileNumber) {
    const vb::Array<std::string>& map = Geometry.GeoLines;
    while (true) {
        // Stepping first means that a start at 0 skips entry 0, which holds the line count and not
        // a line of the file.
        ++n;
        if (!map.dimensioned() || n > map.UBound() || n < map.LBound() || map(n).empty()) return;
        vb::Print(fileNumber, map(n));
    }
}

}  // namespace Mod

namespace Geometry1 {

// Receives the label text; while it is empty, CheckGeomSyntaxLbl just returns the text.
std::function<void(const std::string&)> SyntaxLabel;

// Rewrites SyntaxVersion as well as making the text: for an undetermined geometry it becomes 0,
// where CheckGeometrySyntax had left -1.
std::string CheckGeomSyntaxLbl() {
    const std::string text = Mod::labelForSyntax(Mod::Geometry.Syntax,
                                                 Mod::Geometry.SyntaxUndetermined,
                                                 Mod::SyntaxVersion);
    if (SyntaxLabel) SyntaxLabel(text);
    return text;
}

}  // namespace Geometry1
