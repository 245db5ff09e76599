// The keyword section of a geometry file as the reader takes it: the directives in their
// fixed order of tests, then element lines. A line no row recognises stays in GeoLines.

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/geometry/data_file_checks.hpp"
#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_reader_detail.hpp"
#include "frontend/geometry/geometry_writer_detail.hpp"
#include "frontend/geometry/outside_programs.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_list_parser.hpp"

namespace Mod::geo_read {

std::vector<std::pair<std::string, int>> MoleculeElementNames() {
    std::vector<std::pair<std::string, int>> out;
    const TargetRecList& list = STRfile.TRL;
    if (!list.LogElt.dimensioned()) return out;
    const int last = std::min<int>(list.nLE, list.LogElt.UBound());
    for (int i = std::max(1, list.LogElt.LBound()); i <= last; ++i) {
        const LogEltRec& le = list.LogElt(i);
        if (le.MolIndex >= 1) out.emplace_back(SqueezeBlanks(le.Name), le.MolIndex);
    }
    return out;
}

namespace {

constexpr float kMicro = 1.0e6f;

bool isNumber(const std::string& w) {
    return !w.empty() && vb::IsNumeric(w);
}

float num(const std::string& w) {
    return static_cast<float>(Number(w));
}

void mark(SyntaxMark m, std::int16_t v) {
    SyntaxMarks[m] = v;
}

AdvGeomElement& defaults() {
    return AdvGeomElements(0);
}

// The real element whose name equals the word, compared in upper case (or lower case, which
// is the same for these names); 0 when none.
int elementIndex(const std::string& word) {
    const std::string wanted = UpperText(word);
    for (int i = 1; i <= ElementList.Nelts; ++i)
        if (UpperText(ElementList.Names(i)) == wanted) return i;
    return 0;
}

std::string sampleStructureFile() {
    if (CurSample >= 1 && CurSample < static_cast<int>(Samples.size()))
        return Samples[static_cast<std::size_t>(CurSample)].StructFile;
    return std::string();
}

// ---- foils ----

// A composition line of the ERD foil, the dead layer or the beam foil; true when it parsed
// without a message.
bool readComposition(Context& c, FoilRec& foil) {
    // The keyword line stays as written when no composition follows.
    const int keyword = c.counter - 1;
    const std::string keywordLine = c.written();
    if (!c.composition()) {
        foil.Thickness = 0;
        foil.Spread = 0;
        vb::Array<std::string>& map = Geometry.GeoLines;
        if (map.dimensioned() && keyword >= 1 && keyword <= map.UBound())
            map(keyword) = keywordLine;
        if (map(c.counter - 1).empty()) map(c.counter - 1) = "  ";
        Geometry.InnerBlanks.push_back(c.counter - 1);
        return false;
    }
    std::string text = c.line;
    std::int16_t P = 0;
    const std::int32_t code = Parse_SMol(text, foil.Composition, P);
    const std::string message = Trim(MolErrorText(code));
    if (!message.empty()) {
        ShowWarning(message, "ReadGeometry ParseMol error");
        return false;
    }
    // A lone element and a number is how a foil of one element is written ("Au 1"): the
    // engine reads the number as its amount. It is no atomic density, so the foil's
    // densities are the element's own, as for the element alone.
    if (code == -1) {
        SMolRec& m = foil.Composition;
        m.Density = static_cast<float>(CalcDensity(m));
        m.Rho = static_cast<float>(Density2Rho(m));
    }
    return true;
}

void readPixeFoils(Context& c, const std::vector<std::string>& w) {
    const std::string count = WordAt(w, 1);
    const double n = isNumber(count) ? Number(count) : 0;
    // A count of 0 is how a geometry without a filter may be written: the engine reads it as
    // a foil of no layers, which absorbs nothing.
    if (isNumber(count) && vb::CInt(n) == 0) {
        PIXEfoil.nfoil = 0;
        PIXEfoil.noFilterLine = c.written();
        return;
    }
    if (!isNumber(count) || vb::CInt(n) < 0) {
        ShowWarning(
            "There must be at least one PIXE detector foil definition must follow "
            "calibration.  Here it is on line" +
                std::to_string(c.counter),
            "PIXE geometry file error");
        // Ending here as if the file were complete would leave half a geometry that a save
        // then cuts short.
        throw ReadError{{}, {}, true};
    }
    const int filters = vb::CInt(n);
    PIXEfoil.nfoil = static_cast<std::int16_t>(filters);
    PIXEfoil.noFilterLine.clear();
    for (int k = 1; k <= filters; ++k) {
        if (k > PIXEfoil.Foil.UBound()) c.undetermined();
        c.need();
        const std::vector<std::string> f = Words(c.line);
        if (!isNumber(WordAt(f, 0))) c.foilThickness();
        FoilRec& foil = PIXEfoil.Foil(k);
        foil.Thickness = Number(f[0]);
        std::string text = f.size() == 3 ? f[1] : RestAfterFirst(c.line);
        SMolRec scratch;
        std::int16_t P = 0;
        const std::int32_t code = Parse_SMol(text, scratch, P);
        if (code != 0 && code != -1 && code != -4 && code != -5) c.foilComposition();
        AssignSMol(foil.Composition, scratch);
    }
}

// ---- double scattering, straggling, pile-up ----

void readDS(const std::vector<std::string>& w) {
    DSOn = -1;
    mark(SMDoubleScat, 7);
    const std::string mode = WordAt(w, 1);
    const std::string up = UpperText(mode);
    if (up == "FULL") {
        DSMode = "FULL", DSModeIndex = 2;
    } else if (up == "PRECISE") {
        DSMode = "PRECISE", DSModeIndex = 1;
    } else if (up == "NORMAL" || mode.empty()) {
        DSMode = "NORMAL", DSModeIndex = 0;
    } else if (up == "FAST") {
        DSMode = "FAST", DSModeIndex = 4;
        DSFile = "'DSsf.DAT'";
        mark(SMDoubleScat, 4);
    } else {
        DSFile = mode;
        DSMode = "FILE";
        DSModeIndex = -1;
    }
    DSNoLow = 0;
    std::size_t k = 2;
    if (UpperText(WordAt(w, k)) == "NOLOW") {
        DSNoLow = -1;
        ++k;
    }
    const std::string factor = WordAt(w, k);
    if (isNumber(factor)) DSFactor = num(factor);
    if (DSFactor < 0 || factor.empty()) DSFactor = 1.0f;
    if (DSFactor != 1.0f) mark(SMDoubleScat, 4);
}

void readChuBohr(Context& c, const std::vector<std::string>& w, const std::string& line,
                 const std::string& model) {
    // The engine takes a chu or bohr line only with exactly one number after the keyword and
    // consumes any other without effect: such a line is kept as it stands, since written
    // with a factor it would switch the straggling on.
    if (w.size() != 2 || !isNumber(w[1])) {
        c.keepLine();
        return;
    }
    mark(SMChuBohr, 7);
    Geometry.StragModel = model;
    Geometry.StragFactor = 1.0f;
    Geometry.StragFactor2 = 0;
    if (w.size() == 2) {
        Geometry.StragFactor = num(w[1]);
    } else if (w.size() > 2) {
        Geometry.StragFactor = num(w[1]);
        Geometry.StragFactor2 = num(RestAfterFirst(RestAfterFirst(line)));
    }
    if (Geometry.StragFactor == 0 && Geometry.StragFactor2 == 0) mark(SMChuBohr, 0);
}

void readPile(Context& c, const std::vector<std::string>& w) {
    PileUpRec& p = advgeompileup;
    const std::string method = UpperText(WordAt(w, 1));
    const bool known = method == "QH" || method == "GA" || method == "WG" || method == "MG";
    // "pile" alone, "pile off" and a method word the record has no model for: the engine
    // reads them (as no pile-up, or as its method 0 with the times), the record cannot.
    if (w.size() == 1 || (w.size() == 2 && !isNumber(w[1])) || (w.size() > 2 && !known)) {
        c.keepLine();
        return;
    }
    if (w.size() == 2) {
        // The older one-number form. Our engine takes its pile-up from a method and a time,
        // so it runs this line with no pile-up: the record shows none and the line stays as
        // written; the form still marks the older generations for the syntax check.
        c.keepLine();
        p.syntax = -2;
        mark(SMPileUp, 3);
        return;
    }
    mark(SMPileUp, 4);
    p.syntax = 2;
    p.Tpur = 0;
    p.f = 1.9f;
    p.mgc = 0;
    const std::size_t after = w.size() > 2 ? w.size() - 2 : 0;  // words after the method
    // Every count of numbers after the method is a line the engine reads (a QH line
    // ignores those after Tpur, a WG line takes the peaking ratio and the PUR coefficient),
    // so none of them is an error.
    if (method == "QH") {
        p.model = 0;
    } else if (method == "GA") {
        p.model = after == 1 ? 1 : 2;
    } else if (method == "WG") {
        p.model = after == 1 ? 3 : 4;
    } else if (method == "MG") {
        p.model = 5;
    }
    std::size_t k = 2;
    auto nextWord = [&]() { return WordAt(w, k++); };
    auto parse = [](const std::string& t) {
        bool notNumeric = false;
        return static_cast<float>(ParseNumber(t, notNumeric));
    };
    p.Tw = parse(nextWord()) * kMicro;
    if (p.model == 5) {
        p.Tpur = parse(nextWord()) * kMicro;
        p.MGfilter = vb::CInt(Number(nextWord()));
        p.R = num(nextWord());
        const bool widthLeft = k < w.size();
        p.BLRpar = num(nextWord());
        p.BMS = -1;
        if (k < w.size()) {
            const std::string lost = nextWord();
            if (lost == "2") p.BMS = 0;
        }
        if (p.MGfilter == 0) p.MGfilter = 2;
        if (p.R == 0) p.R = 1000;
        p.BLR = 0;
        if (p.BLRpar > 0) {
            p.BLR = -1;
            if (Geometry.Gain > 0) p.BLRpar = p.BLRpar / Geometry.Gain;
        }
        if (!widthLeft && Geometry.Gain > 0) p.BLRpar = Geometry.FWHM / Geometry.Gain;
    } else {
        // The word after Tpur is the Amsel gamma or the WG peaking factor.
        const bool amsel = p.model == 1 || p.model == 2;
        if (k < w.size()) p.Tpur = parse(nextWord()) * kMicro;
        if (k < w.size()) {
            (amsel ? p.gamma : p.f) = num(nextWord());
            (amsel ? p.gammaOn : p.fOn) = -1;
        }
        if (k < w.size()) {
            p.mgc = num(nextWord());
            p.mgcGiven = -1;
        }
    }
    if (p.Tpur == 0 && p.model == 2) p.model = 1;
    if (p.Tpur == 0 && p.model == 4) p.model = 3;
    if (SyntaxMarks[SMPileUp] == 0)
        ShowWarning("Error in pileup directive, geometry file " + c.name,
                    "ReadGeometry warning, file:  " + c.name);
}

void readPup(const std::vector<std::string>& w, const std::string& line) {
    PileUpRec& p = advgeompileup;
    mark(SMPileUp, 2);
    p.syntax = 1;
    const std::string rest = UpperText(RestAfterFirst(line));
    if (rest.find("PUR") != std::string::npos) {
        p.model = 2;
    } else if (rest.find("WG") != std::string::npos) {
        p.model = w.size() - 1 < 3 ? 3 : 4;
    } else {
        p.model = 1;
    }
    std::string tw = WordAt(w, 1);
    p.Tw = static_cast<float>(ValExp(tw)) * kMicro;
    if (p.Tw > 0 && p.model == 4) p.Tpur = num(WordAt(w, 3)) * kMicro;
}

// ---- stopping rows, resonance, DEPTH ----

void readStopRow(Context& c, const std::vector<std::string>& w, const std::string& keyword) {
    // The engine takes the keyword alone or with an ion and a target and consumes any other
    // count without effect; written as a row such a line would take effect.
    if (w.size() != 1 && w.size() != 3) {
        c.keepLine();
        return;
    }
    if (w.size() > 1) {
        if (NumStopExceptions + 1 > AdvGeomElements.UBound()) c.undetermined();
        ++NumStopExceptions;
        AdvGeomElement& e = AdvGeomElements(NumStopExceptions);
        e.StopIon = WordAt(w, 1);
        e.StopTarget = WordAt(w, 2);
        e.StopTable = keyword;
    } else {
        // The model for every element: the record of all elements, which the writer puts
        // out as such (the last row would otherwise lose its own model).
        defaults().StopTable = keyword;
    }
    if (keyword == "SR03") {
        mark(SMSRIM03, 4);
        if (!SRIMfilesOK) CheckSRIM();
    }
}

void readAllres(Context& c, const std::vector<std::string>& w) {
    // With element words the engine switches only the elements they name: a word that names
    // none leaves the line as it stands (read as allres for all it would switch every one).
    bool unknown = false;
    for (std::size_t k = 1; k < w.size(); ++k) unknown = unknown || elementIndex(w[k]) == 0;
    if (unknown) c.keepLine();
    if (!unknown) {
        mark(SMResonance, 6);
        AdvGeomEnergySpread = 2;
        defaults().Allres = -1;
    }
    for (std::size_t k = 1; k < w.size(); ++k) {
        const int i = elementIndex(w[k]);
        if (i > 0) {
            if (unknown) continue;
            AdvGeomElements(i).Allres = -1;
            // Named elements: the engine then switches only these on.
            AdvGeomEnergySpread = 3;
            continue;
        }
        if (WarningsShown) {
            const int answer = vb::MsgBox(
                "Selected element " + w[k] + " for ALLRES option not in structure file " +
                    sampleStructureFile() + " (Cancel to silence this warning)",
                vb::vbOKCancel, "ReadGeometry");
            if (answer == vb::vbCancel) SetWarningsShown(false);
        }
        mark(SMResonance, 0);
    }
}

void readDepth(Context& c, const std::vector<std::string>& w) {
    mark(SMWDepth, 7);
    const int i = elementIndex(WordAt(w, 1));
    // The engine stops on an element the sample lacks: the line stays for it to say so.
    if (i == 0) {
        c.keepLine();
        return;
    }
    AdvGeomElement& e = AdvGeomElements(i);
    c.block = geo_write::ElementBlock(i);
    e.Element = ElementList.Names(i);
    e.DepthOn = -1;
    e.DepthFile = WordAt(w, 2);
    e.DepthMultiplier = w.size() > 3 ? num(w[3]) : 1.0f;
    e.DepthOffset = w.size() > 4 ? num(w[4]) : 0.0f;
}

void readDepthProgram(Context& c, const std::vector<std::string>& w, bool wdepth) {
    mark(SMWDepth, 7);
    MDepthParamsRec& d = MDepthParams;
    d.MDepth = wdepth ? 1 : 2;
    if (wdepth) mark(SMWDepth, 4);
    d.ParFile = WordAt(w, 1);
    d.Multiplier = 1.0f;
    d.Offset = 0;
    d.AllElements = -1;
    const int last = AdvGeomElements.UBound();
    if (w.size() <= 2) {
        for (int i = 0; i <= std::min<int>(ElementList.Nelts, last); ++i)
            AdvGeomElements(i).DepthUse = -1;
        return;
    }
    for (int i = 0; i <= last; ++i) AdvGeomElements(i).DepthUse = 0;
    for (std::size_t k = 2; k < w.size(); ++k) {
        if (isNumber(w[k])) {
            d.Multiplier = num(w[k]);
            if (k + 1 < w.size()) {
                ++k;
                if (isNumber(w[k])) {
                    d.Offset = num(w[k]);
                    return;
                }
            }
            continue;
        }
        d.AllElements = 0;
        const int i = elementIndex(w[k]);
        if (i > 0) {
            AdvGeomElements(i).DepthUse = -1;
        } else {
            ShowWarning(
                "Error found with a DEPTH element " + w[k] + ": not on current structure file list",
                "Warning for Geometry file " + c.name);
        }
    }
}

// ---- stopping fits and files ----

// The record a stopping-fit target names: a real element, else a logical element that owns
// a molecule (the record after the real elements that its molecule number gives); 0 none.
int stopFitRecord(const std::string& target, const std::string& title) {
    const std::string lower = LowerText(target);
    for (int i = 1; i <= ElementList.Nelts; ++i)
        if (LowerText(ElementList.Names(i)) == lower) return i;
    const auto les = MoleculeElementNames();
    auto record = [](int molecule) { return ElementList.Nelts + molecule; };
    for (const auto& [name, mol] : les)
        if (name == target) return record(mol);
    for (const auto& [name, mol] : les)
        if (LowerText(name) == lower) return record(mol);
    for (const auto& [name, mol] : les) {
        if (LowerText(name).find(lower) == std::string::npos) continue;
        if (!WarningsShown) break;
        const int answer = vb::MsgBox("Could not find logical element " + target +
                                          " but it looks like " + name + "! Is this a good guess?",
                                      vb::vbYesNoCancel, title);
        if (answer == vb::vbYes) return record(mol);
        break;
    }
    return 0;
}

void readStopFit(Context& c, const std::vector<std::string>& w, const std::string& line,
                 const std::string& keyword, const std::string& name) {
    // A line this reader ignores is still the engine's (it identifies the ion and the
    // target its own way): it stays as written.
    const std::string title = "ReadGeometry " + name + ": option " + keyword;
    const std::string ion = WordAt(w, 1);
    bool incident = false;
    if (ion == Geometry.IncidentIon) {
        incident = true;
    } else if (ion != Geometry.DetectedIon) {
        ShowWarning("Could not find incident or scattered ion " + ion + " (command ignored)",
                    title);
        c.keepLine();
        return;
    }
    const std::string target = WordAt(w, 2);
    const int r = stopFitRecord(target, title);
    if (r == 0 || r > AdvGeomElements.UBound()) {
        ShowWarning("Could not find logical element " + target + " (command ignored)", title);
        c.keepLine();
        return;
    }
    // Flag and file slot: FitStop, ElFit, MolFit, MolStop, ElStop (files 1..5 in, 6..10 out).
    static const char* const kKeys[5] = {"FITSTOP", "ELFIT", "MOLFIT", "MOLSTOP", "ELSTOP"};
    int slot = 0;
    while (slot < 5 && keyword != kKeys[slot]) ++slot;
    auto flag = [slot](AdvGeomElement& e) -> std::int16_t& {
        switch (slot) {
            case 0:
                return e.FitStop;
            case 1:
                return e.ElFit;
            case 2:
                return e.MolFit;
            case 3:
                return e.MolStop;
            default:
                return e.ElStop;
        }
    };
    AdvGeomElement& e = AdvGeomElements(r);
    c.block = geo_write::ElementBlock(r);
    flag(defaults()) = -1;
    flag(e) = -1;
    const std::string file = RestAfterFirst(RestAfterFirst(RestAfterFirst(line)));
    e.StopFitArgs(slot + 1 + (incident ? 0 : 5)) = file;
    if (slot == 4) e.Element = target;
    const auto found = platform::listFolder(platform::currentDirectory(), "*");
    const bool present = std::any_of(found.begin(), found.end(), [&](const std::string& f) {
        return LowerText(f) == LowerText(file);
    });
    if (!present)
        ShowWarning("Warning:  File " + file + " not found",
                    "ReadGeometry " + name + ": command " + keyword);
}

// ---- fit switches, efficiency ----

void readFlagVar(const std::vector<std::string>& w, const std::string& keyword,
                 const std::string& name) {
    mark(SMGeoFileVariation, 4);
    std::int16_t* field = &Geometry.FlagVarCharge;
    if (keyword == "FLAGVAR_QUAD") field = &Geometry.FlagVarQuad;
    if (keyword == "FLAGVAR_CONV") field = &Geometry.FlagVarConv;
    if (keyword == "FLAGVAR_OFFSET") field = &Geometry.FlagVarOffset;
    const std::string word = UpperText(WordAt(w, 1));
    const std::string must = "The " + keyword + "  directive must have an argument ON/OFF";
    if (word == "ON") {
        *field = 1;
    } else if (word == "OFF") {
        *field = 0;
    } else {
        *field = -1;
        const bool charge = keyword == "FLAGVAR_CHARGE";
        auto boxed = [&](const std::string& title) {
            if (!WarningsShown) return;
            const int answer =
                vb::MsgBox(must + " (Cancel to silence this warning)", vb::vbOKCancel, title);
            if (answer == vb::vbCancel) SetWarningsShown(false);
            mark(SMGeoFileVariation, 0);
        };
        if (word.empty()) {
            if (charge) {
                ShowWarning(must + " ",
                            "ReadGeometry Warning (no argument supplied, file: )" + name);
                mark(SMGeoFileVariation, 0);
            } else {
                boxed("ReadGeometry Warning (no argument supplied), file: " + name);
            }
        } else if (keyword == "FLAGVAR_OFFSET") {
            boxed("ReadGeometry Warning (incorrect argument supplied)" + name);
        } else {
            ShowWarning(must, "ReadGeometry Warning (incorrect argument supplied), file: " + name);
            mark(SMGeoFileVariation, 0);
        }
    }
    Geometry.FlagVarAny = -1;
    if (keyword != "FLAGVAR_CHARGE") Geometry.FlagVarCalib = -1;
}

void readEffi(const std::vector<std::string>& w, const std::string& line, const std::string& name) {
    mark(SMPIXEEffi, 4);
    const std::string title = "ReadGeometry: " + name;
    if (w.size() > 2)
        ShowWarning("Warning: more than one parameters of EFFI command ignored!", title);
    const std::string arg = WordAt(w, 1);
    Geometry.EffiGiven = -1;
    if (Geometry.AnalysisType == 4) {
        Geometry.EffiGiven = 0;
        ShowWarning("Warning: illegal Detector efficiency command with PIXE", title);
        mark(SMPIXEEffi, 0);
        const std::string after = RestAfterFirst(RestAfterFirst(line));
        if (!isNumber(after)) {
            Geometry.EffiFile = arg;
        } else {
            Geometry.Efficiency = num(arg);
        }
        return;
    }
    if (Geometry.AnalysisType == 5) {
        if (!isNumber(arg)) {
            ShowWarning("Warning: detector efficiency must be a number (%) for PIGE (NRP)", title);
            mark(SMPIXEEffi, 0);
        }
        Geometry.Efficiency = num(arg);
        return;
    }
    const auto found = platform::listFolder(platform::currentDirectory(), "*");
    for (const std::string& n : found) {
        if (LowerText(n) == LowerText(arg)) {
            Geometry.EffiFile = n;
            return;
        }
    }
    ShowWarning("Warning: detector efficiency file " + arg + " not found", title);
    Geometry.EffiFile = arg;
    mark(SMPIXEEffi, 0);
}

void readCross(const std::vector<std::string>& w) {
    Geometry.CrossGiven = -1;
    Geometry.CrossElement = WordAt(w, 1);
    const std::string lower = LowerText(Geometry.CrossElement);
    int found = 0;
    for (int i = 1; i <= ElementList.Nelts; ++i)
        if (LowerText(ElementList.Names(i)) == lower) found = i;
    if (found > 0) {
        Geometry.CrossElement = ElementList.Names(found);
    } else {
        ShowWarning("Element specified (" + WordAt(w, 1) + ") not in element list",
                    "ReadGeometry with GEO file " + Geometry.FileName + ":  CROSS directive");
    }
    Geometry.CrossHasValues = w.size() > 2 ? -1 : 0;
    Geometry.CrossValue1 = num(WordAt(w, 2));
    Geometry.CrossValue2 = num(WordAt(w, 3));
}

// ---- element lines ----

void readElementLine(Context& c) {
    c.keepLine();
    const std::vector<std::string> w = Words(c.line, true);
    const std::size_t n = w.size();
    if (n == 1) {
        const int i = elementIndex(w[0]);
        c.need();
        c.keepLine();
        const std::vector<std::string> coef = Words(c.line);
        AdvGeomElement& e = AdvGeomElements(i);
        e.MSDirtier = 0, e.MSBrelTrickValue = 0, e.MSBrelTrick = 0;
        int values = 0;
        switch (coef.size()) {
            case 3:
                e.MSDirtier = -1, values = 2;
                break;
            case 5:
                values = 4;
                break;
            case 7:
                e.MSBrelTrick = -1, values = 6;
                break;
            case 8:
                e.MSBrelTrickValue = -1, values = 7;
                break;
            default:
                values = -1;
        }
        if (values >= 0) {
            e.MSCutoff = vb::CInt(Number(coef[0]));
            for (int k = 1; k <= values; ++k)
                e.MSValues(k) = num(coef[static_cast<std::size_t>(k)]);
        }
        if (i > 0) {
            e.MSCorr = -1;
            e.MSGiven = -1;
            c.block = geo_write::ElementBlock(i);
            c.takeLine();
            const int before = c.counter - 2;
            if (before >= 1) Geometry.GeoLines(before).clear();
        }
        defaults().MSCorr = -1;
        defaults().MSGiven = -1;
        return;
    }
    const std::string title = "ReadGeometry: stopping for incident ions";
    if (isNumber(w[0])) {
        if (ElementList.Nelts == 0) {
            ShowWarning("No elements in structure file,  can't assign stopping power correction ",
                        title);
        } else {
            ShowWarning("Can't find element " + w[0] + " for MS Correction ", title);
        }
        return;
    }
    const std::size_t m = n - 1;
    if (m == 1) {
        if (ElementList.Nelts == 0)
            ShowWarning(
                "No elements in structure file,  can't assign NonR correction for line " + c.line,
                "ReadGeometry: Non-Rutherford line");
        const int i = elementIndex(w[0]);
        if (i == 0) return;
        std::string file = w[1];
        if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
            file = file.substr(1, file.size() - 2);
        AdvGeomElement& e = AdvGeomElements(i);
        e.NonRuth = -1;
        e.NonRuthFile = file;
        e.Element = ElementList.Names(i);
        defaults().NonRuth = -1;
        c.block = geo_write::ElementBlock(i);
        CheckNonRFileOnRead(file, Geometry.FileName);
        c.takeLine();
        return;
    }
    if (m == 2) {
        const std::string first = UpperText(Trim(w[0]));
        const int i = elementIndex(w[1]);
        // A stopping-power factor for the incident ion (in) or the detected particle.
        auto factor = [&](bool in, const std::string& missing, const std::string& where) {
            if (i == 0) {
                ShowWarning(missing, where);
                return false;
            }
            AdvGeomElement& e = AdvGeomElements(i);
            c.block = geo_write::ElementBlock(i);
            e.Element = ElementList.Names(i);
            (in ? e.StopCorrIn : e.StopCorrOut) = -1;
            (in ? e.StopFactorIn : e.StopFactorOut) = num(w[2]);
            (in ? defaults().StopCorrIn : defaults().StopCorrOut) = -1;
            (in ? defaults().StopFactorIn : defaults().StopFactorOut) = 1.0f;
            return true;
        };
        if (first == UpperText(Trim(Geometry.IncidentIon))) {
            if (!factor(true, "Can't find element for Stopping Power or Thin Film Correction ",
                        title))
                return;
        } else if (first == UpperText(Trim(Geometry.DetectedIon))) {
            if (!factor(false, "Can't find element for Stopping Power Correction ",
                        "ReadGeometry: stopping for recoils"))
                return;
        } else if (first == "NDPBACK") {
            Geometry.NDPBackA = num(w[1]);
            Geometry.NDPBackB = num(w[2]);
            Geometry.NDPBack = -1;
            c.block = geo_write::kNDPBack;
        } else {
            ShowWarning("Can't find moving particle for Stopping Power Correction ",
                        "ReadGeometry: stopping for recoils");
            return;
        }
        c.takeLine();
        return;
    }
    if (m == 3) {
        const int i = elementIndex(w[0]);
        if (i == 0) {
            ShowWarning("Can't find element for Thin Film Correction ",
                        "ReadGeometry: stopping for recoils");
            return;
        }
        AdvGeomElement& e = AdvGeomElements(i);
        e.ThinFilm = -1;
        c.block = geo_write::ElementBlock(i);
        e.ThinFilmC = num(w[1]);
        e.ThinFilmXmin = num(w[2]);
        e.ThinFilmXmax = num(w[3]);
        c.takeLine();
    }
}

}  // namespace

namespace {

// Whether the first word starts with a keyword the engine's keyword section tests (the
// engine matches a keyword by the first letters of the word, active by the whole word, co
// only on a line of two words).
bool engineKeyword(const std::vector<std::string>& w) {
    static const char* const kKeys[] = {
        "ndpback", "ebsfiles", "tschalar", "path_sigma", "path_data", "cha_eff", "dperror", "eff",
        "flagvar", "strag",    "f_as",     "k_as",       "x_as",      "s_as",    "low_e",   "xml",
        "lld",     "scre",     "nores",    "allres",     "ngr",       "dsms",    "npl",     "nco",
        "wdep",    "mdep",     "dept",     "ds",         "mstar",     "zbl00",   "srim",    "sr03",
        "zbl90",   "molfit",   "elfit",    "molstop",    "elstop",    "fitsc",   "cros",    "bohr",
        "chu",     "beamfoil", "foil",     "dead",       "nil",       "autol",   "pile"};
    if (w.empty()) return false;
    const std::string first = LowerText(w[0]);
    for (const char* k : kKeys)
        if (first.rfind(k, 0) == 0) return true;
    if (first == "active") return true;
    return w.size() == 2 && first.rfind("co", 0) == 0;
}

// An element-selection line after an explicit double-scattering line: every word starts with
// one of the engine's selection prefixes.
bool selectionLine(const std::vector<std::string>& w) {
    if (w.empty()) return false;
    for (const std::string& word : w)
        if (word.empty() || std::string("+-/0\\=").find(word[0]) == std::string::npos) return false;
    return true;
}

// The writer's block that stands for a directive keyword (element lines set theirs).
int blockOf(const std::string& key) {
    using namespace geo_write;
    if (key == "AUTOL") return kAutoL;
    if (key == "DS") return kDS;
    if (key == "FOIL") return Geometry.AnalysisType == 4 ? kHeadBlock : kERDFoil;
    if (key == "DEAD") return kDead;
    if (key == "NIL") return kNil;
    if (key == "BEAMFOIL") return kBeamFoil;
    if (key == "CHU" || key == "BOHR") return kChuBohr;
    if (key == "STRAG") return kStrag;
    if (key == "PILE" || key == "PUP") return kPileUp;
    if (key == "LLD") return kLLD;
    if (key == "SCREEN") return kScreen;
    if (key == "MSTAR" || key == "SR03" || key == "ZBL90" || key == "ZBL00") return kStopping;
    if (key == "NORES" || key == "ALLRES") return kResonance;
    if (key == "MDEPTH" || key == "WDEPTH" || key == "DPERROR") return kDepthProgram;
    if (key == "X_AS" || key == "S_AS" || key == "F_AS") return kStraggleFactors;
    if (key == "LOW_E") return kLowE;
    if (key == "XML") return kXML;
    if (key.rfind("FLAGVAR_", 0) == 0) return kFlagVar;
    if (key == "EFFI") return kEffi;
    if (key == "ACTIVE") return kActive;
    if (key == "CROS" || key == "CROSS") return kCross;
    return 0;
}

// One directive or element line: the line in c.line. Returns true when the handler has
// already read the next line into c.line, which is then handled in its turn.
bool readDirective(Context& c) {
    const std::string line = c.line;
    const std::vector<std::string> w = Words(line);
    const std::string key = UpperText(Trim(WordAt(w, 0)));
    const std::string arg = WordAt(w, 1);
    const std::string rest = RestAfterFirst(line);
    c.block = blockOf(key);
    // The lines an older editor wrote into a derivative for the values it overrode: the
    // engine's keyword section does not read them so (the head above them holds those
    // values), so they stay as written, a polynomial line with its parameter line.
    if (c.derivative && (key == "ROI" || key == "ENERGY" || key == "ANGLES" || key == "FWHM" ||
                         key == "SOLID" || key == "CALIB" || key == "MSPOLY")) {
        c.block = 0;
        if (key == "MSPOLY") c.next();
        return false;
    }
    if (key == "AUTOL") {
        // "autol" switches the layering on and "autol off" keeps it off; the engine ignores
        // any other autol line, which therefore stays as written.
        if (w.size() == 1 || (w.size() == 2 && UpperText(arg) == "OFF")) {
            mark(SMAutoL, 7);
            defaults().AutoLayer = 1;
            defaults().AutoLayerRead = 1;
            if (UpperText(arg) == "OFF") {
                defaults().AutoLayer = 2;
                defaults().AutoLayerRead = 2;
                mark(SMAutoL, 4);
            }
        } else {
            c.keepLine();
        }
    } else if (key == "DS") {
        const bool automatic = [&] {
            const std::string m = UpperText(arg);
            return m.empty() || m == "FULL" || m == "PRECISE" || m == "NORMAL" || m == "FAST";
        }();
        const bool nolow = UpperText(WordAt(w, 2)) == "NOLOW";
        // The forms the record holds, word for word as the engine reads them: the file with
        // its factor, or a mode with nolow and a factor. The explicit form (ds n a p c) and
        // its element-selection lines, and lines whose extra words the engine skips, stay as
        // written.
        bool modelled = false;
        if (!automatic) {
            modelled = w.size() == 2 || (w.size() == 3 && isNumber(w[2]));
        } else {
            modelled = w.size() <= 2 || (w.size() == 3 && (nolow || isNumber(w[2]))) ||
                       (w.size() == 4 && nolow && isNumber(w[3]));
        }
        if (modelled) {
            readDS(w);
        } else {
            c.keepLine();
            if (w.size() == 5) {
                while (c.next()) {
                    if (!selectionLine(Words(c.line))) return true;
                    c.keepLine();
                }
            }
        }
    } else if (key == "FOIL") {
        if (Geometry.AnalysisType == 4) {
            readPixeFoils(c, w);
        } else if (w.size() == 2 || w.size() == 3) {
            ERDFoil.Thickness = std::abs(Number(arg));
            ERDFoil.Spread = std::abs(Number(WordAt(w, 2)));
            readComposition(c, ERDFoil);
        } else {
            c.keepLine();
        }
    } else if (key == "DEAD") {
        if (w.size() == 2) {
            DeadLayerFoil.Thickness = Number(arg);
            readComposition(c, DeadLayerFoil);
        } else {
            c.keepLine();
        }
    } else if (key == "NIL") {
        // A NIL line with a factor is kept as written: the record holds no factor.
        if (w.size() == 1) {
            defaults().NIL = -1;
        } else {
            c.keepLine();
        }
    } else if (key == "BEAMFOIL") {
        if (w.size() == 2) {
            mark(SMBeamFoil, 0);
            BeamFoil.Thickness = Number(arg);
            if (readComposition(c, BeamFoil)) mark(SMBeamFoil, 4);
        } else {
            c.keepLine();
        }
    } else if (key == "CHU") {
        readChuBohr(c, w, line, "chu");
    } else if (key == "BOHR") {
        readChuBohr(c, w, line, "bohr");
    } else if (key == "STRAG") {
        const std::string shape = UpperText(arg);
        // The engine reads a strag line of exactly two words only.
        if (w.size() == 2 && (shape == "GAUSS" || shape == "GAMMA")) {
            mark(SMStrag, 4);
            defaults().Straggle = shape == "GAUSS" ? 1 : 2;
            Geometry.StragGiven = 1;
        } else {
            if (shape.empty())
                ShowWarning("Gauss/Gamma parameter missing in STRAG codeword",
                            "ReadGeometry Error");
            c.keepLine();
        }
    } else if (key == "PILE") {
        readPile(c, w);
    } else if (key == "PUP") {
        readPup(w, line);
    } else if (key == "LLD") {
        // "LLD OFF" stays as written: the record has no switch for it, and "LLD 0" would set
        // a threshold in its place; so does a threshold that is no whole channel.
        if (isNumber(arg) && Number(arg) == std::round(Number(arg)) && w.size() == 2) {
            advgeompileup.LLDch = vb::CInt(Number(arg));
            advgeompileup.LLD = -1;
        } else {
            c.keepLine();
        }
    } else if (key == "SCREEN") {
        static const std::string kLetters = "AENUMLB";
        const std::string letter = UpperText(arg);
        if (letter.size() == 1 && kLetters.find(letter) != std::string::npos)
            ScreeningModel = static_cast<std::int16_t>(kLetters.find(letter));
        else
            c.keepLine();
    } else if (key == "MSTAR" || key == "SR03" || key == "ZBL90" || key == "ZBL00") {
        readStopRow(c, w, key);
    } else if (key == "NORES") {
        // With element words the engine switches those elements only, which the record does
        // not hold: such a line stays as written.
        if (w.size() == 1) {
            AdvGeomEnergySpread = 1;
            mark(SMResonance, 6);
        } else {
            c.keepLine();
        }
    } else if (key == "ALLRES") {
        readAllres(c, w);
    } else if (key == "DEPTH") {
        CheckDEPTH();
        readDepth(c, w);
        CheckDEPTH();
    } else if (key == "MDEPTH" || key == "WDEPTH") {
        CheckDEPTH();
        readDepthProgram(c, w, key == "WDEPTH");
        CheckDEPTH();
    } else if (key == "DPERROR") {
        if (isNumber(arg)) {
            mark(SMWDepth, 4);
            const float v = num(arg);
            MDepthParams.DPerror = v < 0 ? 1.0e10f : v;
            DPerrorGiven = -1;
        } else {
            mark(SMWDepth, 0);
            c.keepLine();
        }
    } else if (key == "X_AS" || key == "S_AS" || key == "F_AS") {
        // The engine reads the factor only from a line of exactly two words.
        if (w.size() > 2 || (w.size() == 2 && !isNumber(arg))) {
            c.keepLine();
        } else if (key == "X_AS") {
            // The engine takes x_as for the angular spread and s_as for the path length.
            mark(SMFsxAs, 6);
            MDepthParams.Angular = -1;
            MDepthParams.AngularFactor = isNumber(arg) ? num(arg) : 1.0f;
        } else if (key == "S_AS") {
            mark(SMFsxAs, 6);
            MDepthParams.Pathlength = -1;
            MDepthParams.PathlengthFactor = isNumber(arg) ? num(arg) : 1.0f;
        } else {
            mark(SMFsxAs, 6);
            MDepthParams.Angular = -1;
            MDepthParams.Pathlength = -1;
            MDepthParams.Both = -1;
            MDepthParams.PathlengthFactor = 1.0f;
            MDepthParams.AngularFactor = isNumber(arg) ? num(arg) : 1.0f;
        }
    } else if (key == "LOW_E") {
        mark(SMLowE, 2);
        const std::string r = UpperText(rest);
        if (r == "OFF") {
            AdvGeomLowEnergy = 2;
        } else if (r == "ALL") {
            AdvGeomLowEnergy = 3;
        } else if (r.empty()) {
            AdvGeomLowEnergy = 1;
            mark(SMLowE, 4);
        } else {
            c.keepLine();
        }
    } else if (key == "ELFIT" || key == "MOLFIT" || key == "MOLSTOP" || key == "ELSTOP" ||
               key == "FITSTOP") {
        readStopFit(c, w, line, key, c.name);
    } else if (key == "XML") {
        mark(SMXML, 6);
        const std::string r = LowerText(rest);
        if (r.empty()) {
            Geometry.XMLOption = 1;
        } else if (r == "fit") {
            Geometry.XMLOption = 2;
        } else if (r == "onlyfit") {
            Geometry.XMLOption = 3;
        } else {
            ShowWarning("unrecognised options " + rest + " following XML directive ",
                        "ReadGeometry warning, file:  " + c.name);
            c.keepLine();
        }
    } else if (key == "FLAGVAR_CHARGE" || key == "FLAGVAR_QUAD" || key == "FLAGVAR_CONV" ||
               key == "FLAGVAR_OFFSET") {
        readFlagVar(w, key, c.name);
        // A switch without ON or OFF changes nothing in the engine, which still reports it.
        const std::string word = UpperText(arg);
        if (word != "ON" && word != "OFF") c.keepLine();
    } else if (key == "EFFI") {
        readEffi(w, line, c.name);
    } else if (key == "ACTIVE") {
        // A distribution file or a range of thicknesses stays as written: the record holds
        // one thickness only.
        const bool one = w.size() == 2 && isNumber(arg);
        Geometry.ActiveThickness = one ? num(arg) : 0.0f;
        Geometry.ActiveGiven = one ? -1 : 0;
        if (!one) c.keepLine();
    } else if (key == "CROS" || key == "CROSS") {
        // The engine takes a cros line of two or four words and consumes any other.
        if (w.size() == 2 || w.size() == 4)
            readCross(w);
        else
            c.keepLine();
    } else if (engineKeyword(w) && !(UpperText(WordAt(w, 0)) == "NDPBACK" && w.size() == 3)) {
        // An engine directive this reader does not model stays as written, and its line is
        // not read as an element line (which would take the next line as coefficients).
        c.keepLine();
    } else {
        readElementLine(c);
    }
    return false;
}

}  // namespace

void ReadKeywordSection(Context& c) {
    bool have = c.next();
    while (have) {
        const int at = c.counter - 1;
        const bool again = readDirective(c);
        // The lines this directive took over (its own and its data lines) belong to its
        // block; a line taken over that no block writes stays as written.
        const int last = again ? c.counter - 2 : c.counter - 1;
        vb::Array<std::string>& map = Geometry.GeoLines;
        for (int p = at; p <= last && map.dimensioned() && p <= map.UBound(); ++p) {
            if (!map(p).empty()) continue;
            const auto text = c.texts.find(p);
            if (text == c.texts.end()) continue;
            if (c.block == 0)
                map(p) = text->second;
            else
                Geometry.ReadLines[p] = {c.block, text->second};
        }
        c.block = 0;
        have = again || c.next();
    }
}

}  // namespace Mod::geo_read
