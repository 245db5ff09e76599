/*
 * Turns the text lines of a structure, from a file or an editor, into the shared structure state,
 * and turns that state back into lines on disk. Reading takes the lines through ReadInFile into a
 * StructureReading, which parses them, builds the element list and then commits its scratch
 * records to STRfile, LEtable and the other globals. Writing goes the other way: structureLines
 * formats STRfile, and the line order there has to match what the reader expects. Both directions
 * share a path and time stamp of the file on disk, which decides whether a save has to ask first.
 * QVRcontrol::WriteStructureFile wraps the plain writer with name checks, questions and a rollback
 * of names.
 */
#include "frontend/structure/structure_file.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <vector>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_selection.hpp"
#include "frontend/structure/formula_check.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

namespace {

// Borrowed, not owned: the source must stay alive while it is set. Null means that no editor is
// attached, and ReadInFile then delivers zero lines.
StructureLineSource* editorLines = nullptr;

// Successful writes of QVRcontrol::WriteStructureFile, so that a call that hands the name to
// the save dialog can tell whether the dialog's own write succeeded.
int structureWrites = 0;

// The structure file as last read from disk or written, so that a save never overwrites,
// unasked, a file changed on disk in the meantime.
std::string structureOnDisk;
// Empty until a first file read or write; while it is empty the plain writer asks nothing about
// changes on disk.
std::optional<platform::FileStamp> structureStamp;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Both line sources of ReadInFile pass through here, so the item splitting sees text of the same
// form whether it came from disk or from the editor.
std::string squeezed(const std::string& text) {
    std::string blank = " ";
    return SqueezeChar(text, blank);
}

// A name of the data directory (or an absolute path) as a path to open.
std::string dataPath(const std::string& name) {
    // Separators are normalized before the test, because the test for an absolute path looks only
    // for a leading '/'.
    const std::string n = platform::normalizeSeparators(name);
    if (!n.empty() && n.front() == '/') return n;
    return platform::joinPath(FilePath, n);
}

// The name without the extension of its file-name part (a dot in a folder name is no
// extension).
std::string withoutExtension(const std::string& name) {
    const std::size_t sep = LastSeparator(name);
    const std::size_t dot = name.rfind('.');
    // With "a.b/c" the last dot is at 1 and the separator at 3, so the name comes back whole;
    // "x/c.str" gives "x/c". Only the last extension goes: "a.b.str" gives "a.b".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
    return name.substr(0, dot);
}

// Null when CurSample does not index Samples, so callers test the result and skip the per-sample
// bookkeeping when there is no current sample.
SampleRec* currentSample() {
    if (CurSample < 0 || static_cast<std::size_t>(CurSample) >= Samples.size()) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

// The line's first word begins with the letter, in either case.
bool beginsWith(const std::string& line, char lower) {
    const std::string word = Trim(line);
    // The cast matters because tolower is undefined for a negative char, which a letter outside
    // ASCII can be.
    return !word.empty() && std::tolower(static_cast<unsigned char>(word[0])) == lower;
}

// Item k (from 1) of a line as NextItem takes them; empty past the last.
std::string itemOf(const std::string& line, int k) {
    // NextItem consumes the text it is given, so the walk runs on a copy and the caller's line
    // stays usable for further items.
    std::string rest = line, item;
    for (int i = 1; i <= k; ++i) {
        std::string separator;
        item = NextItem(rest, separator);
    }
    return item;
}

// What follows the first item.
std::string afterFirstItem(const std::string& line) {
    std::string rest = line, separator;
    NextItem(rest, separator);
    return rest;
}

std::int16_t itemCount(const std::string& line) {
    std::string separator;
    return NumItems(line, separator);
}

// A read that the run time would refuse: the read error of the reader.
struct ReadError {};
// A refusal with a box of its own.
struct Refusal {
    std::string text, title;
};
// The roughness sections are wrong: their box, and the record is not completed.
struct SectionError {
    std::string text;
};

// Val takes the leading number and gives 0 for text without one, so a missing or malformed item
// becomes 0 here instead of ending the read.
float lenient(const std::string& text) {
    return static_cast<float>(vb::Val(text));
}

// A value the run time converts strictly: text that is no number is a read error.
float strictSingle(const std::string& item) {
    if (!vb::IsNumeric(item)) throw ReadError{};
    return static_cast<float>(vb::Val(item));
}
// The count is rejected when it is no number, and CInt brings it to 16 bits; a value outside that
// range counts as a run-time error of the read.
std::int16_t strictInteger(const std::string& item) {
    if (!vb::IsNumeric(item)) throw ReadError{};
    return vb::CInt(vb::Val(item));
}

// Contents of the null.str that ReadStructureFile creates for an empty name: minimum thickness 100
// with no maximum, one LE, its formula Si, depth 0 to 25000 and concentration 0 to 1.
const std::string kNewStructure[] = {"100", "1", "Si", "0 25000", "0 1"};

// One read of a structure's lines into a scratch copy of everything it fills; nothing shared
// changes until commit().
class StructureReading {
  public:
    // The table starts as a copy of LEtable, so rows and fields that the read does not set keep
    // their present values when commit() copies the table back.
    StructureReading(const vb::Array<std::string>& lines, int count, std::string file)
        : lines_(lines), count_(count), file_(std::move(file)), table_(LEtable) {}

    // Consumes the lines strictly in order: thickness, LE count, the LEs, then an optional
    // inclusion and optional sections. An exception at any point leaves the parse incomplete, and
    // the caller must then not go on to commit().
    void read() {
        const std::string first = next();
        minThick_ = lenient(itemOf(first, 1));
        // With a single number on the line nothing follows the first item and the maximum becomes
        // 0, which structureLines later writes back as a one-number line.
        maxThick_ = lenient(afterFirstItem(first));
        // The declared count includes the inclusion, if there is one: two elements, one molecule
        // and spheres make 4.
        leCount_ = strictInteger(itemOf(next(), 1));
        if (leCount_ < 0) throw ReadError{};

        int d = 1;
        std::string inclusionLine;
        for (; d <= leCount_; ++d) {
            const std::string line = next();
            // This only warns; the long line is still read in full.
            if (line.size() > 132 && QVRverNum < 9505)
                ShowWarning("Warning:  Molecule " + line + " exceeds 132 characters.",
                            "ReadStructureFile warning for QVR versions below 9.5e");
            // The bound is tested before the row is touched, so a count larger than the table ends
            // as a read error.
            if (d > kMaxLogicalElements) throw ReadError{};
            LogEltRec& e = table_(d);
            e.Line = e.Formula = line;
            if (!line.empty() && line[0] == '?')
                throw Refusal{"Structure file error: " + file_ + ", last line read: " + line,
                              "QVRcontrol.ReadStructureFile: '?' element not allowed"};
            const std::string u = UpperText(line);
            // Either word anywhere in the line, in any case, ends the LE list. The loop leaves d
            // at the row of the inclusion, which readInclusion compares with the declared count.
            if (contains(u, "SPHERE") || contains(u, "CYLINDER")) {
                inclusionLine = line;
                break;
            }
            readLE(e, line, d);
        }
        if (!inclusionLine.empty()) readInclusion(inclusionLine, d);
        if (more()) readSections();
    }

    // The real elements of the LEs read; False (the list as before) when there are none.
    bool buildElementList() {
        // The inclusion is left out of this list: a count of 4 with an inclusion gives nLE 3 and
        // rows 0 to 3, where row 0 is only a placeholder.
        list_.nElt = static_cast<std::int16_t>(nElt_);
        list_.nLE = static_cast<std::int16_t>(nElt_ + nMol_);
        list_.LogElt.ReDim(0, list_.nLE);
        list_.LogElt(0).MolIndex = -1;
        for (int i = 1; i <= list_.nLE; ++i) list_.LogElt(i) = table_(i);
        AssignMRL(list_.MRL, molecules_);
        // AssignElementList fills the shared ElementList directly, before commit(), so the old
        // list is kept here to be put back if the new structure yields no elements.
        const NameListRec before = ElementList;
        AssignElementList(table_, list_, list_.MRL);
        if (ElementList.Nelts > 0) return true;
        ElementList = before;
        return false;
    }

    // Everything read becomes the current structure.
    void commit(bool fromFile, std::string& name) {
        NumParticles = ElementList.Nelts;
        if (SampleRec* s = currentSample()) {
            s->NumLogicalElements = static_cast<std::int16_t>(leCount_);
            s->MatrixCount = static_cast<std::int16_t>(nElt_);
            s->MoleculeCount = static_cast<std::int16_t>(nMol_);
            // One entry more than the count, because the texts are indexed from 1 like the LEs and
            // entry 0 stays empty.
            s->MoleculeTexts.assign(static_cast<std::size_t>(leCount_) + 1, std::string());
            for (int i = 1; i <= leCount_; ++i)
                s->MoleculeTexts[static_cast<std::size_t>(i)] = table_(i).Name;
        }
        StructureRec& s = STRfile;
        if (fromFile) {
            // StructureName keeps the bare name while the file name gets the extension: "si3"
            // leaves StructureName "si3" and FileName "si3.str". The caller's name is changed to
            // "si3.str" as well.
            StructureName = name;
            if (name.find('.') == std::string::npos) name += ".str";
            s.FileName = name;
            std::int16_t length = 3, sample = CurSample;
            std::string ext;
            // BaseName is left alone when the name, compared without extension and case, is the
            // one SampleFileName builds for the current sample.
            if (LowerText(SplitExt(name, ext)) != LowerText(SampleFileName(length, sample, "S")))
                s.BaseName = s.FileName;
        }
        s.Unsaved = 0;
        s.LEcount = static_cast<std::int16_t>(leCount_);
        s.EltCount = static_cast<std::int16_t>(nElt_);
        s.MolCount = static_cast<std::int16_t>(nMol_);
        // Elements and molecules are counted as they are read but the inclusion is not, so a
        // difference of exactly one marks it: 3 = 1 + 1 + 1.
        s.HasIncl = vb::CBoolInt(leCount_ == nElt_ + nMol_ + 1);
        s.Incl = incl_;
        s.MinThick = minThick_;
        s.MaxThick = maxThick_;
        s.Rough = rough_;
        s.RoughOn = rough_.RoughAny;
        // The old target list is replaced by an empty one with counts of -1 before AssignTRL fills
        // it, so that no row of the previous structure is carried over.
        s.TRL = TargetRecList{};
        s.TRL.nLE = -1;
        s.TRL.LogElt.ReDim(0, 0);
        s.TRL.MRL.nMol = -1;
        AssignTRL(s.TRL, list_);

        LEtable = table_;
        RoughPar = rough_;
        InclPar = incl_;
        MinThickness = minThick_;
        MaxThickness = maxThick_;
        NumEltLE = static_cast<std::int16_t>(nElt_);
        NumMolLE = static_cast<std::int16_t>(nMol_);
        StructureUnsavedMark.clear();
    }

    // Lines taken so far, which is also the number, from 1, of the last line read. Empty lines of
    // a file are dropped by ReadInFile and are not counted.
    int lineCounter() const { return counter_; }
    std::string lastLine() const { return counter_ > 0 ? lines_(counter_ - 1) : std::string(); }

  private:
    bool more() const { return counter_ < count_; }
    // The next line; a missing one is a read error.
    std::string next() {
        if (!more()) throw ReadError{};
        return lines_(counter_++);
    }
    // For lines that may be absent at the end of the file: the items of an empty line read as 0.
    std::string nextOrEmpty() { return more() ? next() : std::string(); }

    // Reads one LE from its formula line, already taken, and the two lines after it. The item
    // count picks the kind: one or two items are an element with an optional density, three are
    // refused, and four or more are a molecule.
    void readLE(LogEltRec& e, const std::string& line, int d) {
        const int items = itemCount(line);
        if (items == 0) throw ReadError{};
        if (items == 3) {
            vb::MsgBox("The '?' syntax for unknown element is obsolete since QVRv7.9b",
                       vb::vbExclamation, "ReadStructureFile error");
            throw ReadError{};
        }
        MoleculeRec M;
        std::string text = line;
        std::int16_t P = 0;
        if (items <= 2) {
            e.DensityGiven = vb::CBoolInt(items == 2);
            if (items == 2) {
                e.Formula = itemOf(line, 1);
                e.Density = lenient(itemOf(line, 2));
            }
            ++nElt_;
            // A MolIndex of -1 marks a plain element; molecules get an index from 1.
            // structureLines relies on this to choose between the stored formula and the rebuilt
            // molecule text.
            e.MolIndex = -1;
            const std::int32_t parsed = Parse_Mol(text, M, P);
            e.Density = M.Density;
            e.Rho = M.Rho;
            e.AMass = M.AMass;
            e.Name = M.Name;
            e.Formula = M.Formula;
            // A name the parser cannot read (a compound the engine takes from its data base,
            // say) is kept as written, so that the file is written back with it.
            if (parsed > 0 && Trim(e.Formula).empty()) e.Name = e.Formula = Trim(itemOf(line, 1));
            e.Isotope = vb::CBoolInt(M.SMol(1).A(1) > 0);
            e.Z = M.SMol(1).Z(1);
            e.Symbol = M.SMol(1).Elt(1);
        } else {
            Parse_Mol(text, M, P);
            // Counted before it is stored, so that the first molecule gets index 1 and the same
            // number serves in molecules_ and in MolIndex.
            ++nMol_;
            if (!PutMolInMRL(molecules_, M, nMol_, d))
                vb::MsgBox("problem assigning molecule", vb::vbOKOnly, "ReadStructureFile Error");
            e.MolIndex = static_cast<std::int16_t>(nMol_);
            e.Density = M.Density;
            e.Rho = M.Rho;
            e.AMass = M.AMass;
            e.Name = M.Name;
            e.Formula = M.Formula;
            e.DensityGiven = M.SMol(0).DensityGiven;
        }

        // The marks are read as the engine reads them: by the first letter of the line's
        // first word, so that a word further on never turns the line into another kind.
        const std::string range = next();
        // An 'f' line is followed by the name of the formula file and takes the place of both the
        // depth and the concentration line, so either branch consumes two lines.
        if (beginsWith(range, 'f')) {
            const std::string formulaFile = next();
            checkFormula(formulaFile);
            e.FormulaFile = formulaFile;
            e.IsFormula = vb::vbTrue;
        } else {
            e.IsFormula = vb::vbFalse;
            e.DepthMin = lenient(itemOf(range, 1));
            e.DepthMax = lenient(afterFirstItem(range));
            const std::string conc = next();
            e.Substrate = vb::vbFalse;
            e.PureLayer = vb::vbFalse;
            e.ConcInDepth = vb::vbFalse;
            // A mark replaces the two numbers: "d" stands for a pure layer and "s" for the
            // substrate, with both concentrations set to 0. A "d" as third item after two numbers,
            // as in "0.1 0.5 d", sets ConcInDepth instead.
            if (beginsWith(conc, 'd')) {
                e.PureLayer = vb::vbTrue;
                e.ConcMin = e.ConcMax = 0;
            } else if (beginsWith(conc, 's')) {
                e.Substrate = vb::vbTrue;
                e.ConcMin = e.ConcMax = 0;
            } else {
                e.ConcMin = lenient(itemOf(conc, 1));
                e.ConcMax = lenient(itemOf(conc, 2));
                e.ConcInDepth = vb::CBoolInt(itemCount(conc) == 3 &&
                                             beginsWith(itemOf(conc, 3), 'd'));
            }
        }
        // Limits come before ordering, so the swap sees final values: concentrations "1.5 0.3"
        // become 1 and 0.3, then 0.3 to 1. A negative lower depth bound becomes 0 in the same way.
        for (float* v : {&e.DepthMin, &e.DepthMax, &e.ConcMin, &e.ConcMax})
            if (*v < 0) *v = 0;
        e.ConcMin = std::min(e.ConcMin, 1.0f);
        e.ConcMax = std::min(e.ConcMax, 1.0f);
        // A depth range "d 0" is the engine's "from d down to any depth", not "0 to d".
        if (e.DepthMax != 0 && e.DepthMin > e.DepthMax) std::swap(e.DepthMin, e.DepthMax);
        if (e.ConcMin > e.ConcMax) std::swap(e.ConcMin, e.ConcMax);
    }

    // Reads the four lines after the SPHERE or CYLINDER line: host, sizes, depths and
    // concentrations. Numbers are strict here, unlike those of the LEs, so a missing item ends the
    // read.
    void readInclusion(const std::string& line, int d) {
        // The inclusion has to be the last declared LE. With a count of 4 it must stand in row 4;
        // found in row 3, it is refused.
        if (d != leCount_)
            throw Refusal{"Structure file error: " + file_ + ", last line read: " + line,
                          "QVRcontrol.ReadStructureFile: #elts error"};
        const bool cylinders = contains(UpperText(line), "CYLINDER");
        // The same codes drive structureLines: 1 for spheres, 2 for cylinders. The size line
        // depends on them, since cylinders have a height between the radius and OrgFactor.
        incl_.InclType = cylinders ? 2 : 1;
        incl_.HostLE = strictInteger(itemOf(next(), 1));
        const std::string sizes = next();
        incl_.Radius = strictSingle(itemOf(sizes, 1));
        if (cylinders) {
            incl_.Height = strictSingle(itemOf(sizes, 2));
            incl_.OrgFactor = strictSingle(itemOf(sizes, 3));
        } else {
            incl_.OrgFactor = strictSingle(itemOf(sizes, 2));
        }
        const std::string depth = next();
        incl_.DepthMin = strictSingle(itemOf(depth, 1));
        incl_.DepthMax = strictSingle(itemOf(depth, 2));
        const std::string conc = next();
        incl_.ConcMin = strictSingle(itemOf(conc, 1));
        incl_.ConcMax = strictSingle(itemOf(conc, 2));

        // The inclusions are voids or made of one of the LEs declared before them.
        const int h = incl_.HostLE;
        // With the inclusion in row 3 the host may be 0 for voids, 1 or 2. The row itself and rows
        // not yet defined are excluded.
        if (h < 0 || h >= d) throw ReadError{};
        // This is row d: each LE before it raised exactly one of the two counters.
        LogEltRec& e = table_(nElt_ + nMol_ + 1);
        // An inclusion made of an LE takes over that LE's mass, densities and formula, so later
        // users of the table find a complete row; voids get zeros.
        if (h > 0) {
            const LogEltRec& host = table_(h);
            e.AMass = host.AMass;
            e.Density = host.Density;
            e.Formula = host.Formula;
            e.Rho = host.Rho;
            e.Name = (cylinders ? "Cylin.inclusions: " : "Spher.inclusions: ") + host.Formula;
        } else {
            e.Name = e.Formula = "Voids";
            e.AMass = e.Density = e.Rho = 0;
        }
        e.DensityGiven = vb::vbFalse;
        e.DepthMin = incl_.DepthMin;
        e.DepthMax = incl_.DepthMax;
        e.ConcMin = incl_.ConcMin;
        e.ConcMax = incl_.ConcMax;
    }

    // The sections as the engine finds them: a line that opens none is passed over, the
    // surface section may follow the roughness section further on, and it ends the file.
    void readSections() {
        while (more()) {
            const std::string line = next();
            const std::string u = UpperText(line);
            // ROUGH is tested first, so a line with both words opens the roughness section. After
            // such a section the loop goes on looking for SURFACE unless readRough has already
            // read it.
            if (contains(u, "ROUGH")) {
                if (readRough(line)) return;
            } else if (contains(u, "SURFACE")) {
                readSurface();
                return;
            }
        }
    }

    // True when the surface section followed the line at once and has been read.
    bool readRough(const std::string& line) {
        rough_.RoughAny = vb::vbTrue;
        const std::string kind = UpperText(itemOf(line, 2));
        if (kind.empty()) {
            rough_.RoughDist = 0;
        } else if (kind == "GAUSS") {
            rough_.RoughDist = 1;
        } else if (kind == "GAMMA") {
            rough_.RoughDist = 2;
            // The engine's point count of the gamma distribution, when given.
            const std::string count = Trim(itemOf(line, 3));
            rough_.GammaCount = count.empty() ? 0 : vb::CInt(vb::Val(count));
        }
        if (!more()) throw SectionError{"Problem with roughness model flags"};
        const std::string models = next();
        // Three items are the model switches. Otherwise the line has to be the single word
        // SURFACE, and ModelsOn is not set on that path; it is what structureLines tests before it
        // writes a ROUGH section.
        if (itemCount(models) == 3) {
            rough_.LayerModel = vb::CInt(vb::Val(itemOf(models, 1)));
            rough_.Model2 = vb::CInt(vb::Val(itemOf(models, 2)));
            rough_.Model35 = vb::CInt(vb::Val(itemOf(models, 3)));
            rough_.ModelsOn = vb::vbTrue;
            // With no model on, the engine reads no parameter lines.
            if (rough_.LayerModel + rough_.Model2 + rough_.Model35 >= 1) {
                readParameter(rough_.dq, rough_.dqFit);
                readParameter(rough_.dX, rough_.dXFit);
                readParameter(rough_.L, rough_.LFit);
            }
            return false;
        }
        if (UpperText(models) == "SURFACE") {
            readSurface();
            return true;
        }
        throw SectionError{"Problem with roughness model flags"};
    }

    // One value with its fit flag: "5 1" gives 5 and 1. Any flag other than 0 is stored as 1, and
    // a missing flag or line counts as 0.
    void readParameter(float& value, std::int16_t& fit) {
        const std::string line = nextOrEmpty();
        value = lenient(itemOf(line, 1));
        fit = vb::CInt(vb::Val(itemOf(line, 2))) != 0 ? 1 : 0;
    }

    void readSurface() {
        rough_.SurfaceOn = vb::vbTrue;
        rough_.RoughAny = vb::vbTrue;
        // Each surface line must have exactly two items. The line is taken before it is checked,
        // so the number in the error box is that of the offending line.
        auto surfaceLine = [this]() {
            if (!more()) throw gurbich();
            const std::string line = next();
            if (itemCount(line) != 2) throw gurbich();
            return line;
        };
        std::string line = surfaceLine();
        rough_.SurfSD = lenient(itemOf(line, 1));
        rough_.SurfSDFit = vb::CBoolInt(vb::Val(itemOf(line, 2)) != 0);
        line = surfaceLine();
        rough_.SurfSep = lenient(itemOf(line, 1));
        rough_.SurfSepFit = vb::CBoolInt(vb::Val(itemOf(line, 2)) != 0);
        line = surfaceLine();
        // The third line must begin with the literal 1 that structureLines writes; the number of
        // surface layers is its second item.
        if (itemOf(line, 1) != "1") throw gurbich();
        rough_.SurfLayers = strictInteger(itemOf(line, 2));
        // Only a warning: the number read is kept, as the comparison is with whatever profile is
        // loaded at the moment.
        if (rough_.SurfLayers > PRFfile.numLayers) {
            const std::string profile = PRFfile.PRFname.empty() ? "(is null)" : PRFfile.PRFname;
            ShowWarning("Problem with Gurbich roughness model flags: number of surface layers ( = " +
                            std::to_string(rough_.SurfLayers) +
                            ") is greater than the number of layers ( = " +
                            std::to_string(PRFfile.numLayers) + ") in the profile file: " +
                            profile,
                        "QVRcontrol.ReadStructureFile warning");
        }
    }

    // Builds the error without throwing it, so that each place that uses it shows its own throw.
    SectionError gurbich() const {
        return SectionError{"Problem with Gurbich roughness model flags: line number = " +
                            std::to_string(counter_)};
    }

    // Held by reference, so the array has to outlive this object; ReadStructureFile declares it
    // first.
    const vb::Array<std::string>& lines_;
    // Kept apart from the array's bounds, because ReadInFile leaves a spare slot after the last
    // line.
    int count_;
    // Index of the next line, from 0, and therefore also the number of lines taken.
    int counter_ = 0;
    std::string file_;
    vb::Array<LogEltRec> table_;
    MoleculeRecList molecules_;
    TargetRecList list_;
    RoughnessRec rough_;
    InclusionRec incl_;
    float minThick_ = 0, maxThick_ = 0;
    // The declared count, inclusion included; nElt_ and nMol_ count the LEs actually read, without
    // it.
    int leCount_ = 0;
    int nElt_ = 0, nMol_ = 0;
};

// A number as Print writes it: its Str text and a blank.
std::string numberItem(long long v) {
    return vb::PrintText({v});
}
std::string numberItem(float v) {
    return vb::PrintText({v});
}
std::string trimmedStr(float v) {
    return Trim(vb::Str(v));
}
std::string trimmedStr(std::int16_t v) {
    return Trim(vb::Str(v));
}
// An amount: its trimmed Str text, "?=" and the magnitude for an unknown (negative) one.
std::string amountText(float v) {
    // An amount of 2 gives "2" and one of -2 gives "?=2".
    return v < 0 ? "?=" + trimmedStr(-v) : trimmedStr(v);
}
std::string rangeLine(float low, float high) {
    return vb::Str(low) + " " + vb::Str(high);
}

// Rebuilds the formula line of a molecule. Several parts are written as " ( name density ) amount
// ", with the density only where it was given; a single part becomes pairs such as "Si 1 O 2 ",
// whose four items make readLE take it for a molecule again.
std::string moleculeText(const MoleculeRec& m) {
    std::string text;
    if (m.nSMol > 1) {
        for (int j = 1; j <= m.nSMol; ++j) {
            const SMolRec& s = m.SMol(j);
            text += " ( " + s.EltName(0) + (s.DensityGiven ? vb::Str(s.Density) : std::string()) +
                    " ) " + amountText(m.SMolConc(j)) + " ";
        }
    } else if (m.nSMol == 1) {
        const SMolRec& s = m.SMol(1);
        for (int k = 1; k <= s.nElt; ++k) text += s.EltName(k) + " " + amountText(s.conc(k)) + " ";
    }
    return text;
}

// The lines of the structure file for s.
std::vector<std::string> structureLines(const StructureRec& s) {
    std::vector<std::string> out;
    out.push_back(s.MaxThick == 0 ? vb::Str(s.MinThick) : rangeLine(s.MinThick, s.MaxThick));
    out.push_back(numberItem(static_cast<long long>(s.LEcount)));
    bool formulaWritten = false;
    // The count written above includes the inclusion, but this loop stops before it; its own block
    // follows the LEs.
    for (int i = 1; i <= s.EltCount + s.MolCount; ++i) {
        const LogEltRec& e = s.TRL.LogElt(i);
        const std::string text =
            e.MolIndex <= 0 ? e.Formula : moleculeText(s.TRL.MRL.Mol(e.MolIndex));
        // The density is appended only when it was given, so a default value does not turn into an
        // explicit one in the file.
        out.push_back(ElementSelection::LEline(
            e.DensityGiven && !e.IsFormula ? text + " " + vb::Str(e.Density) : text));
        // The substrate mark wins if both flags are set, and either mark also takes precedence
        // over a formula.
        const std::string mark = e.Substrate ? " s" : e.PureLayer ? " d" : "";
        // Only the first formula is written. A further one is reported and then falls through to
        // ordinary depth and concentration lines.
        if (e.IsFormula && mark.empty()) {
            if (!formulaWritten) {
                out.push_back(" f");
                out.push_back(e.FormulaFile);
                formulaWritten = true;
                continue;
            }
            vb::MsgBox("More than One formula requested - not allowed ignored additional");
        }
        // Every LE without the formula lines has its depth line and its concentration or mark
        // line, so that a reader stays in step.
        out.push_back(rangeLine(e.DepthMin, e.DepthMax));
        out.push_back(mark.empty() ? rangeLine(e.ConcMin, e.ConcMax) + (e.ConcInDepth ? " d" : "")
                                   : mark);
    }

    const InclusionRec& c = s.Incl;
    // Other values of InclType mean that there is no inclusion, and nothing is written.
    if (c.InclType == 1 || c.InclType == 2) {
        out.push_back(c.InclType == 1 ? "SPHERE" : "CYLINDER");
        out.push_back(numberItem(static_cast<long long>(c.HostLE)));
        out.push_back(c.InclType == 1 ? vb::PrintText({c.Radius, " ", c.OrgFactor})
                                      : vb::PrintText({c.Radius, " ", c.Height, " ", c.OrgFactor}));
        out.push_back(rangeLine(c.DepthMin, c.DepthMax));
        out.push_back(rangeLine(c.ConcMin, c.ConcMax));
    }

    const RoughnessRec& r = s.Rough;
    // A section read with every model off still tells the engine its distribution (and the
    // gamma point count), so it is written back; with no model on the engine reads no
    // parameter lines after the switches.
    if (r.ModelsOn) {
        out.push_back(std::string("ROUGH  ") +
                      (r.RoughDist == 1   ? "Gauss"
                       : r.RoughDist == 2 ? "Gamma" + GammaCountText(r)
                                          : ""));
        // Always three items, even when all are 0, since the reader recognizes the switches by
        // that count.
        out.push_back(vb::PrintText({static_cast<long long>(r.LayerModel), " ",
                                     static_cast<long long>(r.Model2), " ",
                                     static_cast<long long>(r.Model35)}));
        if (r.LayerModel > 0 || r.Model2 > 0 || r.Model35 > 0) {
            out.push_back(numberItem(r.dq) + trimmedStr(r.dqFit));
            out.push_back(numberItem(r.dX) + trimmedStr(r.dXFit));
            out.push_back(numberItem(r.L) + trimmedStr(r.LFit));
        }
    }
    // Has to come after ROUGH: readSections stops once it has read the surface section, so a
    // roughness section further on would be ignored.
    if (r.SurfaceOn) {
        out.push_back("SURFACE  ");
        // Value and flag are put in separate print zones and so form the two items that
        // readSurface demands of each line.
        out.push_back(vb::PrintText({trimmedStr(r.SurfSD), vb::Zone, r.SurfSDFit ? " 1" : " 0"}));
        out.push_back(vb::PrintText({trimmedStr(r.SurfSep), vb::Zone, r.SurfSepFit ? " 1" : " 0"}));
        out.push_back(vb::PrintText({"1  ", vb::Zone, trimmedStr(r.SurfLayers)}));
    }
    return out;
}

// An 8.3 name: no blank, at most 12 characters, at most 4 after the first dot.
bool dosName(const std::string& name) {
    // "sample12.str" has 12 characters and passes. "ab.c.str" fails although it is short, because
    // five characters follow its first dot.
    if (name.find(' ') != std::string::npos || name.size() > 12) return false;
    const std::size_t dot = name.find('.');
    return dot == std::string::npos || name.size() - dot - 1 <= 4;
}

// Enabled by QVRcontrol::WriteStructureFile once a structure has been written.
constexpr MenuId kStructureMenus[] = {MenuId::mnuAddGeom, MenuId::mnuCreateGeom,
                                      MenuId::mnuAddFiles, MenuId::mnuRemoveFile,
                                      MenuId::mnuRemoveGeometry};

}  // namespace

// Returns the source that was set before, so that a caller can put it back when done.
StructureLineSource* setStructureEditorLines(StructureLineSource* source) {
    StructureLineSource* old = editorLines;
    editorLines = source;
    return old;
}

// Writes STRfile under the given name. StructureName must already hold the new name, because
// STRfile.FileName is derived from it after the write. False means that the user declined or the
// write failed, and the globals set at the end are then unchanged.
bool WriteStructureFile(const std::string& path) {
    try {
        // All lines are formatted before the target is touched, so an exception while formatting
        // leaves the file on disk as it was.
        const std::vector<std::string> lines = structureLines(STRfile);
        const std::string target = platform::resolveCase(dataPath(path));
        // The question is asked only for the file last read or written, and only if it still
        // exists with another stamp. A different target is written without it.
        if (target == structureOnDisk && structureStamp) {
            const auto now = platform::fileStamp(target);
            if (now && *now != *structureStamp &&
                vb::MsgBox(platform::nameOf(target) +
                               " has been changed on disk since it was read. Overwrite it with "
                               "the structure held here?",
                           vb::vbYesNo + vb::vbExclamation, "WriteStructureFile") != vb::vbYes)
                return false;
        }
        // ReplaceFile reports a failure as non-empty text; throwing brings that case to the same
        // box as the other errors.
        if (!ReplaceFile(target, lines).empty()) throw std::runtime_error("not written");
        structureOnDisk = target;
        // Stamped again after the write, or the next save would take this one for a change made
        // elsewhere.
        structureStamp = platform::fileStamp(target);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error for file " + path, vb::vbOKOnly, "WriteStructureF");
        return false;
    }
    RoughPar = STRfile.Rough;
    InclPar = STRfile.Incl;
    STRfile.FileName = StructureName;
    if (STRfile.FileName.find('.') == std::string::npos) STRfile.FileName += ".str";
    MinThickness = STRfile.MinThick;
    MaxThickness = STRfile.MaxThick;
    NumMolLE = STRfile.MolCount;
    NumEltLE = STRfile.EltCount;
    return true;
}

namespace QVRcontrol {

// Delivers the lines from index 0, with numLines as their count. Every failure leaves numLines at
// 0, which is how ReadStructureFile notices it.
void ReadInFile(const std::string& fileName, vb::Array<std::string>& lines,
                std::int16_t& numLines, std::int16_t& maxLen) {
    lines.ReDim(0, 1);
    numLines = 0;
    maxLen = 0;
    // The largest 16-bit integer, because numLines and maxLen are returned in that type.
    constexpr std::size_t kMaxLines = 32767;
    if (fileName == kEditorLinesName) {
        const int n = editorLines ? std::min<int>(editorLines->count(), kMaxLines) : 0;
        lines.ReDim(0, n);
        // Editor lines keep their empty entries, so line numbers match the editor's; lines from a
        // file lose theirs below.
        for (int i = 0; i < n; ++i) {
            lines(i) = squeezed(editorLines->item(i));
            maxLen = static_cast<std::int16_t>(
                std::max<std::size_t>(static_cast<std::size_t>(maxLen),
                                      std::min<std::size_t>(lines(i).size(), kMaxLines)));
        }
        numLines = static_cast<std::int16_t>(n);
        return;
    }
    const std::string path = platform::resolveCase(dataPath(fileName));
    if (!platform::fileExists(path)) {
        ShowWarning("File " + fileName + " not found", "Read File Error (QVRcontrol.ReadInFile)");
        return;
    }
    const auto raw = platform::readLines(path);
    if (!raw) {
        vb::MsgBox("unexpected problem reading filename " + fileName + " in QVRcontrol.ReadInFile");
        return;
    }
    for (const std::string& line : *raw) {
        // Measured on the line as it stands in the file, before squeezing and before empty lines
        // are skipped, and capped so that the cast cannot overflow.
        maxLen = static_cast<std::int16_t>(std::max<std::size_t>(
            static_cast<std::size_t>(maxLen), std::min(line.size(), kMaxLines)));
        if (line.empty()) continue;
        // Anything after 32767 kept lines is ignored, since the counter could not go higher.
        if (static_cast<std::size_t>(numLines) == kMaxLines) break;
        ++numLines;
        lines.ReDimPreserve(numLines);
        lines(numLines - 1) = squeezed(line);
    }
}

// Reads the named structure, or the editor's lines when the name is kEditorLinesName, and makes it
// current. errorFlag ends as 0 on success and -1 otherwise; name comes back changed for a file.
void ReadStructureFile(std::string& name, std::int16_t& errorFlag) {
    errorFlag = 0;
    const bool fromFile = name != kEditorLinesName;
    if (fromFile) {
        if (!FilePath.empty()) platform::setCurrentDirectory(FilePath);
        std::int16_t kind = 0;
        if (!PathKind(name, kind)) name = SplitPath(name, false);
        // Whatever extension was typed is dropped and ".str" used instead, so "si3.txt" reads
        // "si3.str".
        name = withoutExtension(Trim(name));
        // An empty name stands for the default structure null.str, which is created from
        // kNewStructure if it does not exist yet.
        if (name.empty()) {
            name = "null";
            if (!platform::fileExists(platform::resolveCase(dataPath("null.str"))))
                ReplaceFile(dataPath("null.str"),
                            std::vector<std::string>(std::begin(kNewStructure),
                                                     std::end(kNewStructure)));
        } else if (!FileExists(name + ".str", 0)) {
            errorFlag = -1;
            return;
        }
    }

    // Reset before any line is read, so these plot settings change even if the read then fails.
    SpecPlotKeep.LogY = false;
    SpecPlotKeep.Normflag = false;
    SpecPlotKeep.NormCharge = 10;
    // Raised for the duration of the read and lowered only after commit(), so it stays at 1 when
    // the structure could not be read.
    if (SampleRec* s = currentSample()) s->ReadFlags[2] = 1;

    // Kept apart from name, which commit() extends; the messages and the stamp need the file name
    // as it was opened.
    const std::string file = name + ".str";
    vb::Array<std::string> lines;
    std::int16_t numLines = 0, maxLen = 0;
    ReadInFile(fromFile ? file : name, lines, numLines, maxLen);
    if (numLines == 0) {
        ShowWarning("Unable to read " + file + ": it appears to be zero length",
                    "ReadStructureFile error");
        errorFlag = -1;
        return;
    }

    StructureReading reading(lines, numLines, file);
    try {
        reading.read();
    } catch (const Refusal& r) {
        vb::MsgBox(r.text, vb::vbExclamation, r.title);
        errorFlag = -1;
        return;
    } catch (const SectionError& e) {
        vb::MsgBox(e.text, vb::vbOKOnly, "QVRcontrol.ReadStructureFile error");
        errorFlag = -1;
        return;
    } catch (...) {
        // ReadError and every run-time error of the read (a subscript, an overflow).
        vb::MsgBox("Structure file error: " + file + ", last line read: " + reading.lastLine() +
                       " at line number " + vb::Str(reading.lineCounter()),
                   vb::vbExclamation, "QVRcontrol.ReadStructureFile: read error");
        errorFlag = -1;
        return;
    }

    if (!reading.buildElementList()) {
        vb::MsgBox("No elements defined in structure file " + name);
        errorFlag = -1;
        return;
    }
    reading.commit(fromFile, name);
    // Lines from the editor have no file behind them, so the path and stamp of the last file stay
    // in force.
    if (fromFile) {
        structureOnDisk = platform::resolveCase(dataPath(file));
        structureStamp = platform::fileStamp(structureOnDisk);
    }
    if (SampleRec* s = currentSample()) s->ReadFlags[2] = 0;

    // The per-element geometry data follow the new elements.
    AdvGeomElements.ReDim(0, STRfile.TRL.MRL.nMol + ElementList.Nelts);
    for (int i = 0; i <= AdvGeomElements.UBound(); ++i) InitAdvGeomElt(AdvGeomElements(i));
    QVRcontrolView& view = qvrcontrol();
    for (int i = 0; i < view.listCount(ListId::List2); ++i) {
        InitGeometry(Geometry);
        std::int16_t flag = 0;
        ReadGeometry(view.listItem(ListId::List2, i), flag);
    }
}

// Saves under the given path, or under dlg_FileName when path is empty, and makes the file the
// sample's structure. path is updated to the name used, and true is returned only if a file was
// written.
bool WriteStructureFile(std::string& path) {
    try {
        const bool callerPath = !path.empty();
        if (!callerPath) path = dlg_FileName;
        path = withoutExtension(path) + ".str";
        dlg_FileName = path;
        std::string whole = path;
        // Only the file-name part is used from here on; dataPath then places it in the data
        // directory.
        const std::string fileName = SplitPath(whole, false);
        if (fileName == ".str") {
            // No name at all: nothing to open.
            vb::MsgBox("Can't Open " + fileName, vb::vbExclamation, "WriteStructureFile");
            return false;
        }

        // Only a path handed in by the caller leads to this question; a name taken from
        // dlg_FileName goes on without it.
        if (callerPath && platform::fileExists(platform::resolveCase(dataPath(fileName)))) {
            const int answer = vb::MsgBox("Over write " + fileName + "?",
                                          vb::vbYesNoCancel + vb::vbExclamation,
                                          "WriteStructureFile: filecheck");
            if (answer == vb::vbCancel) return false;
            if (answer == vb::vbNo) {
                // The dialog can save through this same function. If the counter was 4 and the
                // dialog's write succeeds it is 5 and the result is true; if nothing was written
                // it is still 4.
                const int before = structureWrites;
                qvrcontrol().showSaveStructureDialog();
                std::string chosen = dlg_FileName;
                path = SplitPath(chosen, false);
                return structureWrites > before;
            }
        }

        // Without a GeometrySyntax function the value is -1. Everything below 2 is held to 8.3
        // names; from 2 on longer names are accepted.
        const std::int16_t syntax = GeometrySyntax ? GeometrySyntax() : -1;
        if (syntax < 2 && !dosName(LowerText(fileName))) {
            vb::MsgBox(std::string("Non DOS names not allowed in this version (") +
                           (syntax == 1 ? "QVRv8" : "QVRv7") +
                           "). Please use another name,  or change the version to QVRv9 in the "
                           "Geometry file",
                       vb::vbOKOnly, "Error");
            return false;
        }

        // The file becomes the sample's structure; when it cannot be written the names go
        // back, so that the sample never points at a structure that is not on disk.
        QVRcontrolView& view = qvrcontrol();
        std::vector<std::string> oldList4;
        for (int i = 0; i < view.listCount(ListId::List4); ++i)
            oldList4.push_back(view.listItem(ListId::List4, i));
        const std::string oldName = StructureName;
        SampleRec* sample = currentSample();
        const std::string oldSampleFile = sample ? sample->StructFile : std::string();

        const std::string bare = withoutExtension(fileName);
        view.listClear(ListId::List4);
        view.listAdd(ListId::List4, bare);
        // Set before the write, because the plain writer derives STRfile.FileName from
        // StructureName.
        StructureName = bare;
        if (sample) sample->StructFile = bare;
        // The qualification is needed: an unqualified name would be looked up in QVRcontrol first
        // and find this function instead of the plain writer.
        if (!Mod::WriteStructureFile(fileName)) {
            view.listClear(ListId::List4);
            for (const std::string& item : oldList4) view.listAdd(ListId::List4, item);
            StructureName = oldName;
            if (sample) sample->StructFile = oldSampleFile;
            return false;
        }
        for (MenuId m : kStructureMenus) view.setMenuEnabled(m, true);
        // Counted only after everything has succeeded, since the branch that opens the dialog
        // takes a higher count as proof of a finished save.
        ++structureWrites;
        return true;
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error, QVRcontrol.WriteStructureFile", vb::vbCritical,
                   "WriteStructureFile");
        return false;
    }
}

}  // namespace QVRcontrol

}  // namespace Mod
