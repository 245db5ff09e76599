#include "frontend/geometry/geometry_reader.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader_detail.hpp"
#include "frontend/geometry/geometry_snapshot.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/geometry_writer_detail.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

std::int16_t DPerrorGiven = 0;
std::function<void()> GeoAssignSigmaCalc;

namespace geo_read {

std::vector<std::string> Words(const std::string& text, bool quotes) {
    // Blanks and tabs separate the items, as Mod.NumItems counts them: a file name such as
    // "si-o.r33" stays one item.
    std::vector<std::string> out;
    std::size_t i = 0;
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i >= text.size()) break;
        std::size_t end = i;
        if (quotes && text[i] == '"') {
            end = text.find('"', i + 1);
            end = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (end < text.size() && !blank(text[end])) ++end;
        }
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string RestAfterFirst(const std::string& text) {
    const std::vector<std::string> w = Words(text);
    if (w.empty()) return std::string();
    const std::size_t at = text.find(w[0]) + w[0].size();
    std::string rest = text.substr(at);
    const std::size_t first = rest.find_first_not_of(" \t");
    const std::size_t last = rest.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
}

double Number(const std::string& text) {
    return vb::Val(text);
}

bool Context::next() {
    if (!NextGeoLine(counter, file, line, Geometry.GeoLines, &raw)) return false;
    texts[counter - 1] = raw;
    return true;
}

bool Context::composition() {
    if (vb::Eof(file)) premature();
    vb::Array<std::string>& map = Geometry.GeoLines;
    const std::string physical = vb::LineInput(file);
    if (!map.dimensioned()) map.ReDim(0, counter);
    if (counter > map.UBound()) map.ReDimPreserve(counter);
    if (EngineBlank(physical)) {
        map(counter) = physical;
        ++counter;
        return false;
    }
    const std::string text = Trim(EngineColumns(physical));
    if (text[0] == '/' || text[0] == '\\') {
        // A comment here was always passed over: the next meaningful line is the
        // composition.
        map(counter) = physical;
        ++counter;
        need();
        return true;
    }
    map(counter).clear();
    line = text;
    raw = physical;
    texts[counter] = physical;
    ++counter;
    return true;
}

void Context::need() {
    if (!next()) premature();
}

void Context::needHeadLine() {
    vb::Array<std::string>& map = Geometry.GeoLines;
    while (true) {
        if (vb::Eof(file)) premature();
        const std::string physical = vb::LineInput(file);
        if (!map.dimensioned()) map.ReDim(0, counter);
        if (counter > map.UBound()) map.ReDimPreserve(counter);
        const std::string text = Trim(EngineColumns(physical));
        if (!EngineBlank(physical) && (text[0] == '/' || text[0] == '\\')) {
            map(counter) = physical;
            ++counter;
            continue;
        }
        map(counter).clear();
        line = EngineBlank(physical) ? std::string() : text;
        raw = physical;
        texts[counter] = physical;
        ++counter;
        return;
    }
}

void Context::keepLine() {
    const int at = counter - 1;
    if (Geometry.GeoLines.dimensioned() && at >= 1) {
        if (at > Geometry.GeoLines.UBound()) Geometry.GeoLines.ReDimPreserve(at);
        // As the file has it: the engine reads the line by its columns.
        Geometry.GeoLines(at) = written();
    }
}

void Context::takeLine() {
    const int at = counter - 1;
    if (Geometry.GeoLines.dimensioned() && at >= 1 && at <= Geometry.GeoLines.UBound())
        Geometry.GeoLines(at).clear();
}

namespace {
std::string at() {
    return " at line number: ";
}
}  // namespace

void Context::undetermined() const {
    throw ReadError{"(ReadGeom1) Error in Geometry " + name + at() + std::to_string(counter) +
                        " ('" + line + "')",
                    "Undetermined Geometry file error: Please Check"};
}

void Context::parseError() const {
    throw ReadError{"(ReadGeom2) Error in Geometry " + name + at() + std::to_string(counter) +
                        " ('" + line + "')  ",
                    "Geometry parse error: Please Check"};
}

void Context::anglesError() const {
    throw ReadError{"Unrecognised string " + line + " in angles line of geo file " + name +
                        " :  bad assignments made!",
                    "Angles error:  Please Check"};
}

void Context::premature() const {
    throw ReadError{"(ReadGeom5) Error in Geometry  " + name + at() + std::to_string(counter) +
                        ": file terminates too soon! ",
                    "Incomplete geo file:  Please Check"};
}

void Context::foilThickness() const {
    throw ReadError{"(ReadGeom3) Error in Geometry  " + name + at() + std::to_string(counter) +
                        " ('" + line + "')  ",
                    "Foil thickness error:  Please Check"};
}

void Context::foilComposition() const {
    throw ReadError{"(ReadGeom4) Error in Geometry  " + name + at() + std::to_string(counter) +
                        " ('" + line + "') ",
                    "Error in parsing molecule:  Please Check"};
}

}  // namespace geo_read

namespace {

using namespace geo_read;

// READGEO chains deeper than this are taken for a cycle.
constexpr std::size_t kMaxReadgeoDepth = 8;

// The files being read, outermost first: a derivative that names one of them again would
// never end.
std::vector<std::string>& readChain() {
    static std::vector<std::string> chain;
    return chain;
}

struct ChainEntry {
    explicit ChainEntry(std::string path) { readChain().push_back(std::move(path)); }
    ~ChainEntry() { readChain().pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

bool hasSeparator(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

// Where a geometry name lies: a full path as it stands, any other name in the data folder.
std::string geoPath(const std::string& name) {
    const std::string n = platform::normalizeSeparators(name);
    if (!n.empty() && n[0] == '/') return n;
    return platform::joinPath(FilePath, n);
}

// One spelling per file, for the chain of READGEO reads.
std::string chainKey(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(platform::resolveCase(path), ec);
    return ec ? path : p.string();
}

void notFound(const std::string& path, const std::string& name) {
    ShowWarning("Geometry file " + path + " not found", "ReadGeometry read error for file " + name);
}

bool isNumberWord(const std::string& w) {
    return !w.empty() && vb::IsNumeric(w);
}

std::int16_t toInt(double v) {
    return vb::CInt(v);
}

void isotopeCheck(const std::string& message, std::int16_t Z, const std::string& name) {
    if (CurParticle.IsoIndex > 0 || Z < 1 || Z > kElementCount) return;
    if (ElementData[static_cast<std::size_t>(Z) - 1].nIso > 1)
        ShowWarning(message, "ReadGeometry warning, file:  " + name);
}

// One particle into slot k of geo; false when it is not identified.
bool lookUp(std::string& item, GeoRec& geo, int k) {
    std::int16_t notFound = 0;
    assignZA(item, geo.IonZ(k), geo.IonMass(k), geo.IonA(k), notFound, CurParticle,
             geo.AnalysisType);
    item = Trim(item);  // one-letter symbols come back padded to two characters
    return notFound == 0;
}

void readParticles(Context& c, GeoRec& geo) {
    const std::vector<std::string> w = Words(c.line);
    const std::string title = c.name;
    if (w.size() == 2) {
        geo.AnalysisType = 1;
        std::string incident = w[0];
        if (!lookUp(incident, geo, 1)) c.undetermined();
        const std::int16_t t = geo.AnalysisType;
        if ((t < 3 || t > 5) && incident != "MB")
            isotopeCheck("The incident ion " + incident + " should surely be an isotope?",
                         geo.IonZ(1), title);
        geo.IncidentIon = incident;
        std::string detected = RestAfterFirst(c.line);
        if (!lookUp(detected, geo, 2) || geo.AnalysisType == 3) c.undetermined();
        if (incident != "MB" && geo.AnalysisType != 4)
            isotopeCheck("The detected ion " + detected +
                             " should surely be an isotope? (Press Cancel to silence this message)",
                         geo.IonZ(2), title);
        geo.DetectedIon = detected;
        if (Trim(geo.DetectedIon) == Trim(geo.IncidentIon)) {
            geo.AnalysisType = 0;
            geo.IsRBS = -1;
        }
        if (geo.AnalysisType == 4) {
            if (geo.FileFormat != 26 && geo.FileFormat != 28) {
                vb::MsgBox("Setting filetype " + std::to_string(geo.FileFormat) +
                               " to type 26: AXIL PIXE!",
                           vb::vbOKOnly, "Read Geometry warning");
                geo.FileFormat = 26;
            }
            geo.IsPIXE = -1;
            SyntaxMarks[SMPixeOrPige] = 4;
        }
        if (geo.FileFormat == 32) {
            geo.AnalysisType = 5;
            geo.IsPIGE = -1;
            geo.StruckIon = geo.DetectedIon;
            geo.IonZ(3) = geo.IonZ(2);
            geo.IonMass(3) = geo.IonMass(2);
            geo.IonA(3) = geo.IonA(2);
            geo.DetectedIon = "G";
            geo.IonZ(2) = 0;
            geo.IonMass(2) = 0;
            geo.IonA(2) = 0;
            SyntaxMarks[SMPixeOrPige] = 4;
        }
        if (geo.FileFormat == 33 || geo.FileFormat == 34) {
            geo.AnalysisType = 6;
            geo.IsSIMS = -1;
        }
        return;
    }
    if (w.size() == 6) {
        geo.AnalysisType = 2;
        std::string struck = w[0], incident = w[1], r1 = w[2], r2 = w[3], detected = w[5];
        if (!lookUp(struck, geo, 3)) c.undetermined();
        if (geo.AnalysisType < 3)
            isotopeCheck("The struck ion " + struck +
                             " should surely be an isotope? (Press Cancel to silence this message)",
                         geo.IonZ(3), title);
        if (!lookUp(incident, geo, 1)) c.undetermined();
        if (incident != "NN")
            isotopeCheck("The incident ion " + incident +
                             " should surely be an isotope? (Press Cancel to silence this message)",
                         geo.IonZ(1), title);
        if (!lookUp(r1, geo, 4)) c.undetermined();
        if (geo.AnalysisType < 3)
            isotopeCheck("The resultant ion " + r1 +
                             " should surely be an isotope? (Press Cancel to silence this message)",
                         geo.IonZ(4), title);
        if (!lookUp(r2, geo, 5)) c.undetermined();
        if (geo.AnalysisType < 3)
            isotopeCheck("The resultant ion " + r2 +
                             " should surely be an isotope? (Press Cancel to silence this message)",
                         geo.IonZ(5), title);
        if (!isNumberWord(w[4])) c.undetermined();
        geo.QValue = static_cast<float>(Number(w[4]));
        if (!lookUp(detected, geo, 2)) c.undetermined();
        isotopeCheck("The resultant ion " + detected + " should surely be an isotope? ",
                     geo.IonZ(2), title);
        geo.StruckIon = struck;
        geo.IncidentIon = incident;
        geo.Resultant1 = r1;
        geo.Resultant2 = r2;
        geo.DetectedIon = detected;
        return;
    }
    c.undetermined();
}

// The current line is head line k (0-based) of geo.
void takeHeadLine(const Context& c, GeoRec& geo, int k) {
    GeoRec::HeadLine& h = geo.HeadRead[static_cast<std::size_t>(k)];
    h.at = c.counter - 1;
    h.raw = c.written();
}

// The engine takes the scattering geometry from the first column of the type line alone.
std::string typeOfLine(const Context& c) {
    const std::string raw = c.written();
    const char first = raw.empty() ? ' ' : raw[0];
    switch (first) {
        case 'i':
        case 'I':
            return "IBM";
        case 'c':
        case 'C':
            return "CORNELL";
        case 'g':
        case 'G':
            return "GENERAL";
        default:
            break;
    }
    // Any other first column is IBM for the engine; a word that says so, or a blank line,
    // needs no warning.
    if (!Trim(raw).empty() && UpperText(WordAt(Words(c.line), 0)) != "IBM")
        ShowWarning("Geometry type not recognised, using IBM",
                    "ReadGeometry error: " + c.name + " line " + std::to_string(c.counter));
    return "IBM";
}

// Head lines 1 to 9; the current line is line 1.
void readHead(Context& c, GeoRec& geo) {
    geo.HeadReadTaken = false;
    takeHeadLine(c, geo, 0);
    {
        const std::vector<std::string> w = Words(c.line);
        geo.FileFormat = toInt(Number(WordAt(w, 0)));
        // The channels to compress to, and whatever follows, as written.
        geo.FormatTail = RestAfterFirst(c.line);
        if (geo.FileFormat < 0 || geo.FileFormat > MaxGeometryFormatCode)
            ShowWarning("Filetype " + std::to_string(geo.FileFormat) + " not recognised",
                        "ReadGeometry warning, file:  " + c.name);
    }
    c.need();
    takeHeadLine(c, geo, 1);
    if (ReadRoILine(c.line, geo) == -1) c.parseError();
    c.need();
    takeHeadLine(c, geo, 2);
    readParticles(c, geo);
    c.need();
    takeHeadLine(c, geo, 3);
    {
        const std::vector<std::string> w = Words(c.line);
        geo.Energy = static_cast<float>(Number(WordAt(w, 0)));
        geo.EnergyVar = static_cast<float>(Number(WordAt(w, 1)));
        if (geo.EnergyVar != 0) c.variation = true;
    }
    c.need();
    takeHeadLine(c, geo, 4);
    if (ReadFWHMLine(c.line, geo) == -1) c.parseError();
    if (geo.FWHMVarA != 0 && geo.FWHMVarB != 0) c.variation = true;
    c.needHeadLine();
    takeHeadLine(c, geo, 5);
    geo.GeoType = typeOfLine(c);
    c.need();
    takeHeadLine(c, geo, 6);
    if (ReadAnglesLine(c.line, geo) == 0) c.anglesError();
    if (c.variation || geo.AngleVar != 0) SyntaxMarks[SMGeoFileVariation] = 4;
    c.need();
    takeHeadLine(c, geo, 7);
    geo.SolidAngle = static_cast<float>(Number(WordAt(Words(c.line), 0)));
    c.need();
    takeHeadLine(c, geo, 8);
    if (ReadCalibLine(c.line, geo) == 0) c.undetermined();
}

// What the writer makes of each head line for the geometry as the editor shows it once it
// has read the file (its regions tidied as the editor's check leaves them).
void takeHeadAsRead() {
    GeoRec shown = Geometry;
    std::array<RoIRow, 5> rows;
    for (int i = 0; i < 5; ++i)
        rows[static_cast<std::size_t>(i)] = {std::to_string(shown.RoIMin(i + 1)),
                                             std::to_string(shown.RoIMax(i + 1))};
    std::int16_t n = shown.NRoI;
    if (n >= 1) {
        CheckRoIRows(rows, n);
        for (int i = 0; i < n; ++i) {
            shown.RoIMin(i + 1) = vb::CInt(vb::Val(rows[static_cast<std::size_t>(i)].min));
            shown.RoIMax(i + 1) = vb::CInt(vb::Val(rows[static_cast<std::size_t>(i)].max));
        }
        shown.NRoI = n;
    }
    const int analysis = Geometry.AnalysisType;
    const auto lines = geo_write::RenderHead(shown, analysis);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        GeoRec::HeadLine& h = Geometry.HeadRead[k];
        h.rendered = lines[k].has_value();
        h.text = lines[k].value_or(std::string());
    }
    Geometry.HeadReadTaken = true;
}

// What the reader kept of the file last read (its lines, blocks, head and blank lines as
// written), which a save compares with: forgotten before another file is read into Geometry.
void forgetReadShape() {
    Geometry.ReadLines.clear();
    Geometry.ReadBlocks.clear();
    Geometry.ReadBlocksTaken = false;
    Geometry.HeadReadTaken = false;
    Geometry.InnerBlanks.clear();
}

// The default file a derivative's READGEO line names, read beside the derivative (its values
// are what the derivative's head is compared with); a cycle of READGEO lines or a file that is
// not there ends the read.
void readDefaultOf(const std::string& indirected) {
    const std::string target = geoPath(GeoFileWithExtension(indirected));
    const auto& chain = readChain();
    const bool cycle = std::find(chain.begin(), chain.end(), chainKey(target)) != chain.end() ||
                       chain.size() >= kMaxReadgeoDepth;
    if (cycle || !FileExists(target, 0))
        throw ReadError{"Indirected GEO file, " + indirected +
                            " apparently does not exist. Many undesired defaults will be used.",
                        "READGEO error"};
    const std::int16_t nested = ReadgeoNested;
    ReadgeoNested = -1;
    GeoRec def;
    std::int16_t failed = 0;
    try {
        ReadGeometryInto(indirected, def, failed);
    } catch (...) {
        ReadgeoNested = nested;
        throw;
    }
    ReadgeoNested = nested;
    DerivativeDefault() = def;
}

bool sameRoI(const GeoRec& a, const GeoRec& b) {
    if (a.NRoI != b.NRoI || a.ForceRoI != b.ForceRoI) return false;
    for (int i = 1; i <= a.NRoI; ++i)
        if (a.RoIMin(i) != b.RoIMin(i) || a.RoIMax(i) != b.RoIMax(i)) return false;
    return true;
}

// The lines of a derivative's default file that the engine applies over the derivative's
// head (its readgeo reader takes them from any line of that file): applied to the record
// as the engine applies them, their groups taken from the default. Their text, for the
// warning; empty when there are none, as in a geometry the editor wrote.
std::string applyDefaultsHeadLines(const std::string& indirected, GeoRec& geo) {
    const auto lines =
        platform::readLines(platform::resolveCase(geoPath(GeoFileWithExtension(indirected))));
    if (!lines) return std::string();
    std::string found;
    for (std::size_t k = 0; k < lines->size(); ++k) {
        const std::string text = Trim(EngineColumns((*lines)[k]));
        if (text.empty() || text[0] == '\\') continue;
        const std::vector<std::string> w = Words(text);
        const std::string key = LowerText(WordAt(w, 0));
        const std::string rest = RestAfterFirst(text);
        const auto starts = [&key](const char* head) { return key.rfind(head, 0) == 0; };
        std::int16_t* group = nullptr;
        if (key == "roi") {
            ReadRoILine(rest, geo);
            group = &geo.OvRoI;
        } else if (starts("energy")) {
            if (geo.IsPIGE == 0) {
                geo.Energy = static_cast<float>(Number(WordAt(w, 1)));
                geo.EnergyVar = static_cast<float>(Number(WordAt(w, 2)));
            }
            group = &geo.OvEnergy;
        } else if (starts("fwhm")) {
            ReadFWHMLine(rest, geo);
            group = &geo.OvFWHM;
        } else if (starts("angles")) {
            ReadAnglesLine(rest, geo);
            group = &geo.OvAngles;
        } else if (starts("solid")) {
            geo.SolidAngle = static_cast<float>(Number(WordAt(w, 1)));
            group = &geo.OvSolid;
        } else if (starts("calib")) {
            ReadCalibLine(rest, geo);
            group = &geo.OvCalib;
        } else if (starts("mspoly")) {
            ++k;  // its parameter line
        } else {
            continue;
        }
        if (group) *group = 0;
        found += (found.empty() ? "" : ", ") + text;
    }
    return found;
}

// A derivative read as the engine reads it: its own head and keyword section, which the
// reader has just read, then the lines of the default file that the engine applies over that
// head. The groups whose values differ from the default file's are the ones it overrides.
void finishDerivative(const Context& c, const std::string& indirected) {
    GeoRec& g = Geometry;
    const GeoRec& d = DerivativeDefault();
    const auto flag = [](bool overridden) -> std::int16_t { return overridden ? -1 : 0; };
    g.OvRoI = flag(!sameRoI(g, d));
    g.OvEnergy = flag(g.Energy != d.Energy || g.EnergyVar != d.EnergyVar);
    g.OvAngles = flag(g.IncAngle != d.IncAngle || g.ScatAngle != d.ScatAngle ||
                      g.ExitAngle != d.ExitAngle || g.AngleVar != d.AngleVar ||
                      g.IncAngleVar != d.IncAngleVar || g.ScatAngleVar != d.ScatAngleVar ||
                      g.ExitAngleVar != d.ExitAngleVar);
    g.OvFWHM = flag(g.FWHM != d.FWHM || g.FWHMb != d.FWHMb || g.FWHMVarA != d.FWHMVarA ||
                    g.FWHMVarB != d.FWHMVarB);
    g.OvSolid = flag(g.SolidAngle != d.SolidAngle);
    g.OvCalib = flag(g.Gain != d.Gain || g.Offset != d.Offset || g.CalQuad != d.CalQuad ||
                     g.PIXECalFile != d.PIXECalFile || g.PIXECalError != d.PIXECalError);
    const std::string applied = applyDefaultsHeadLines(indirected, g);
    g.Indirection = -1;
    g.ReadgeoFile = indirected;
    if (applied.empty()) return;
    static std::set<std::string> told;
    if (told.insert(c.path + "\n" + indirected + "\n" + applied).second)
        ShowWarning(indirected + " holds lines that the engine applies over the head of every "
                                 "geometry naming it in a READGEO line (" +
                        applied + "). The editor shows their values for " + c.name +
                        "; a value typed into their boxes does not reach the engine.",
                    "ReadGeometry: readgeo head file");
}

void readPileSpeed() {
    if (!FileExists("PILESPEED", -1)) return;
    advgeompileup.PileSpeed = 0;
    const auto text = platform::readText(platform::joinPath(FilePath, "PILESPEED"));
    if (!text) return;
    const std::vector<std::string> w = Words(
        platform::splitLines(*text).empty() ? std::string() : platform::splitLines(*text).front());
    if (!w.empty() && Number(w[0]) == 1) advgeompileup.PileSpeed = -1;
}

}  // namespace

std::int16_t ReadRoILine(const std::string& line, GeoRec& geo) {
    std::vector<std::string> w = Words(line);
    // An odd count led by "force" (in lower case, as the engine takes it) forces the first
    // region to start at channel 1; the pairs follow it.
    geo.ForceRoI = 0;
    if (w.size() % 2 == 1 && w[0].rfind("force", 0) == 0) {
        geo.ForceRoI = -1;
        w.erase(w.begin());
    }
    int pairs = vb::CInt(static_cast<double>(w.size()) / 2.0);
    pairs = std::min(pairs, 5);
    geo.NRoI = static_cast<std::int16_t>(pairs);
    for (int i = 1; i <= pairs; ++i) {
        geo.RoIMin(i) = toInt(Number(WordAt(w, 2 * i - 2)));
        geo.RoIMax(i) = toInt(Number(WordAt(w, 2 * i - 1)));
    }
    return pairs == 0 ? -1 : 0;
}

std::int16_t ReadFWHMLine(const std::string& line, GeoRec& geo) {
    // The engine needs the widths as numbers; a variation word that is none it passes over
    // (no variation), as it does the words after the fourth.
    const std::vector<std::string> all = Words(line);
    const bool numbers =
        !all.empty() && isNumberWord(all[0]) && (all.size() < 2 || isNumberWord(all[1]));
    const std::vector<std::string> w = numbers ? all : std::vector<std::string>{};
    auto variation = [&](std::size_t k) {
        return k < w.size() && isNumberWord(w[k]) ? static_cast<float>(Number(w[k])) : 0.0f;
    };
    geo.FWHM = static_cast<float>(Number(WordAt(w, 0)));
    geo.FWHMb = static_cast<float>(Number(WordAt(w, 1)));
    geo.FWHMVarA = variation(2);
    geo.FWHMVarB = variation(3);
    if (!numbers) {
        ShowWarning("FWHM not recognised,  using 20keV", "ReadGeometry error");
        geo.FWHM = 20;
        return -1;
    }
    return 0;
}

std::int16_t ReadAnglesLine(const std::string& line, GeoRec& geo) {
    const std::vector<std::string> w = Words(line);
    const bool general = UpperText(geo.GeoType) == "GENERAL";
    // The angles must be numbers; a variation word that is none the engine passes over (no
    // variation).
    const std::size_t angles = general ? 3 : 2;
    for (std::size_t k = 0; k < std::min(angles, w.size()); ++k)
        if (!isNumberWord(w[k])) return 0;
    auto item = [&](std::size_t k) {
        return k < w.size() && isNumberWord(w[k]) ? static_cast<float>(Number(w[k])) : 0.0f;
    };
    // The engine reads the line by the geometry type the type line gave: two angles and,
    // from four words on, their variations for IBM and Cornell (a third word it passes
    // over); three angles and, from six words on, their variations for a general geometry.
    // Words beyond those it reads change nothing.
    if (w.size() < 2) return 0;
    geo.IncAngle = item(0);
    geo.ScatAngle = item(1);
    geo.ExitAngle = 0;
    if (general) {
        if (w.size() >= 3) {
            geo.ExitAngle = item(2);
            SyntaxMarks[SMGeneralGeom] = 4;
        }
        if (w.size() >= 6) {
            geo.AngleVar = -1;
            geo.IncAngleVar = item(3);
            geo.ScatAngleVar = item(4);
            geo.ExitAngleVar = item(5);
        }
    } else if (w.size() >= 4) {
        geo.AngleVar = -1;
        geo.IncAngleVar = item(2);
        geo.ScatAngleVar = item(3);
    }
    if (geo.IncAngleVar == 0 && geo.ScatAngleVar == 0) geo.AngleVar = 0;
    if (!general)
        geo.ExitAngle = ExitAngle(geo.GeoType, geo.ScatAngle, geo.IncAngle, geo.ExitAngle);
    return -1;
}

std::int16_t ReadCalibLine(const std::string& line, GeoRec& geo) {
    const std::vector<std::string> w = Words(line);
    if (geo.AnalysisType == 4) {
        geo.PIXECalFile = WordAt(w, 0);
        if (!FileExists(platform::joinPath(FilePath, geo.PIXECalFile), 0))
            SyntaxMarks[SMPixeOrPige] = 0;
        const std::string rest = RestAfterFirst(line);
        if (!rest.empty()) {
            if (!vb::IsNumeric(rest)) return 0;
            geo.PIXECalError = static_cast<float>(Number(rest));
            geo.PIXECalErrorGiven = true;
        } else {
            geo.PIXECalError = 0;
            geo.PIXECalErrorGiven = false;
        }
        return -1;
    }
    if (w.size() < 2) {
        geo.CalQuad = 0;
        geo.Gain = static_cast<float>(Number(line));
        geo.Offset = 0;
    } else if (w.size() == 2) {
        geo.CalQuad = 0;
        geo.Gain = static_cast<float>(Number(w[0]));
        geo.Offset = static_cast<float>(Number(RestAfterFirst(line)));
    } else {
        geo.CalQuad = static_cast<float>(Number(w[0]));
        geo.Gain = static_cast<float>(Number(w[1]));
        geo.Offset = static_cast<float>(Number(RestAfterFirst(RestAfterFirst(line))));
    }
    return AllNumeric(line) ? -1 : 0;
}

std::string GeoFileWithExtension(const std::string& name) {
    return name.find('.') == std::string::npos ? name + ".geo" : name;
}

namespace {
// Whether the file a READGEO line names is a geometry of its own (its first line other than
// a blank or a comment is a format code or a READGEO line) and the line names a default
// geometry for this one.
// Otherwise, a keyword file or no file at all, the engine reads the head that follows the
// line in this file and applies the file's lines over it (a missing file it passes over).
bool readgeoNamesGeometry(const std::string& line) {
    const std::string target = geoPath(GeoFileWithExtension(Trim(line.substr(7))));
    const auto lines = platform::readLines(platform::resolveCase(target));
    if (!lines) return false;
    for (const std::string& l : *lines) {
        const std::string t = Trim(l);
        if (t.empty() || t[0] == '/' || t[0] == '\\') continue;
        // A geometry, or a derivative geometry itself.
        return isNumberWord(WordAt(Words(t), 0)) || UpperText(t.substr(0, 7)) == "READGEO";
    }
    return false;
}
}  // namespace

void ReadGeometry(const std::string& given, std::int16_t& failed) {
    std::int16_t kind = 0;
    GeoRelPath = PathKind(given, kind) ? -1 : 0;
    Context c;
    c.name = GeoFileWithExtension(given);
    c.path = geoPath(c.name);
    if (!FileExists(c.path, 0)) {
        notFound(c.path, c.name);
        return;
    }
    if (ReadgeoNested == 0) DPerrorGiven = 0;
    ChainEntry entry(chainKey(c.path));
    try {
        c.file = vb::FreeFile();
        vb::Open(c.path, vb::OpenMode::Input, c.file);
        const int count = CountLines(c.path);
        Geometry.GeoLines.ReDim(0, std::max(count, 0));
        Geometry.GeoLines(0) = std::to_string(count);
        c.counter = 1;
        c.need();
        GeoName = c.name;
        Geometry.FileName = c.name;
        // The default file of a derivative: the engine reads the head below the READGEO line
        // and this file's keyword section, and applies only the head lines of the file named.
        std::string derivativeOf;
        if (UpperText(c.line.substr(0, 7)) == "READGEO" && readgeoNamesGeometry(c.line)) {
            derivativeOf = Trim(c.line.substr(7));
            readDefaultOf(derivativeOf);
            // The writer writes the line from the default file's name, which Browse may change.
            Geometry.GeoLines(c.counter - 1).clear();
            c.derivative = true;
            c.need();
        } else if (UpperText(c.line.substr(0, 7)) == "READGEO") {
            // The engine's head file: the line stays where it is, as written, and the head
            // below it is this file's own. What the file's lines change the editor does not
            // show; it says so once.
            Geometry.GeoLines(c.counter - 1) = c.written();
            const std::string headFile = Trim(c.line.substr(7));
            static std::set<std::string> told;
            if (told.insert(c.path + "\n" + c.written()).second)
                ShowWarning(c.name + " begins with \"" + c.written() +
                                "\": the engine applies the lines of " + headFile +
                                " (where it exists) over the head that follows. The editor shows "
                                "and saves that head, and keeps the readgeo line as it is.",
                            "ReadGeometry: readgeo head file");
            c.need();
        }
        if (Geometry.Indirection == 0 && hasSeparator(c.name) && GeoRelPath == 0 &&
            ReadgeoNested == 0) {
            vb::MsgBox("Geometry file is pathname,  not filename", vb::vbOKOnly,
                       "Read Error in Geometry file " + c.name);
            vb::Close(c.file);
            return;
        }
        Geometry.Indirection = 0;
        forgetReadShape();
        // The filters are this file's: a PIXE file without a filter line has none, whatever
        // the geometry read before it had.
        PIXEfoil.nfoil = 0;
        PIXEfoil.noFilterLine.clear();
        readHead(c, Geometry);
        Geometry.HeadEnd = c.counter - 1;
        ReadKeywordSection(c);
        vb::Close(c.file);
        readPileSpeed();
        CheckGeometrySyntax();
        if (GeoAssignSigmaCalc) GeoAssignSigmaCalc();
        // What the writer makes of the geometry as read: a save compares it block by block.
        Geometry.ReadBlocks = geo_write::RenderBlocks(Geometry.AnalysisType == 4);
        Geometry.ReadBlocksTaken = true;
        takeHeadAsRead();
        if (!derivativeOf.empty()) finishDerivative(c, derivativeOf);
        failed = 0;
    } catch (const ReadError& e) {
        if (!e.shown) ShowWarning(e.message, "ReadGeometry warning: " + e.title);
        Geometry.Syntax = -1;
        if (c.file != 0) vb::Close(c.file);
        failed = -1;
    } catch (const vb::RuntimeError&) {
        ShowWarning("(ReadGeom1) Error in Geometry " + c.name +
                        " at line number: " + std::to_string(c.counter) + " ('" + c.line + "')",
                    "ReadGeometry warning: Undetermined Geometry file error: Please Check");
        Geometry.Syntax = -1;
        if (c.file != 0) vb::Close(c.file);
        failed = -1;
    }
}

}  // namespace Mod
