#include "frontend/geometry/geometry_writer.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/geometry_writer_detail.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

std::int16_t GeoStayInEditor = 0;

bool GeoWriterHost::confirmOverwrite(const std::string& name) {
    return vb::MsgBox("Over write " + name + "?", vb::vbOKCancel + vb::vbExclamation,
                      "Please Check") == vb::vbOK;
}

void GeoWriterHost::setSampleGeometry(const std::string& geoName) {
    if (CurSample < 1 || CurSample >= static_cast<int>(Samples.size())) return;
    SampleRec& s = Samples[static_cast<std::size_t>(CurSample)];
    const int k = s.NumGeoFiles;
    if (k >= 0 && k < static_cast<int>(s.Spectra.size()))
        s.Spectra[static_cast<std::size_t>(k)].GeoFile = geoName;
    s.AllGeoAssociated = false;
}

namespace geo_write {

void Output::line(const std::string& text) const {
    if (sink) {
        sink->push_back(text);
        return;
    }
    vb::Print(file, text);
}

void Output::kept() {
    if (sink) return;
    WriteGeoComments(position, file);
}

void Output::restOfKept() {
    const auto& map = Geometry.GeoLines;
    while (map.dimensioned() && position < map.UBound()) kept();
}

std::string zone(const std::string& text) {
    return vb::PrintText({text, vb::Zone});
}

std::array<std::optional<std::string>, 9> RenderHead(const GeoRec& g, int analysis) {
    std::array<std::optional<std::string>, 9> l;
    l[0] = sgn(g.FileFormat) + (g.FormatTail.empty() ? std::string() : " " + g.FormatTail);
    std::string roi = g.ForceRoI != 0 ? "force " : "";
    for (int i = 1; i <= g.NRoI; ++i) roi += sgn(g.RoIMin(i)) + " " + sgn(g.RoIMax(i)) + " ";
    l[1] = roi;
    switch (analysis) {
        case 0:
            l[2] = g.IncidentIon + " " + g.IncidentIon;
            break;
        case 1:
        case 4:
        // The engine reads a SIMS geometry's particle line as the other particle lines:
        // without it every later head line would be read one place up.
        case 6:
            l[2] = g.IncidentIon + " " + g.DetectedIon;
            break;
        case 2:
        case 3:
            l[2] = g.StruckIon + " " + g.IncidentIon + " " + g.Resultant1 + " " + g.Resultant2 +
                   " " + sgn(g.QValue) + " " + g.DetectedIon;
            break;
        case 5:
            l[2] = g.IncidentIon + " " + g.StruckIon;
            break;
        default:
            break;  // indirection or nothing chosen: no particle line of its own
    }
    l[3] = g.EnergyVar != 0 ? plain(g.Energy) + "  " + plain(g.EnergyVar) : plain(g.Energy);
    if (g.FWHMVarA == 0 && g.FWHMb == 0 && g.FWHMVarB == 0) {
        l[4] = plain(g.FWHM);
    } else {
        l[4] = plain(g.FWHM) + "  " + plain(g.FWHMb) + "  " + plain(g.FWHMVarA) + "  " +
               plain(g.FWHMVarB);
    }
    const bool general = LowerText(g.GeoType) == "general";
    l[5] = general ? std::string("g") : g.GeoType;
    if (general) {
        std::string a = plain(g.IncAngle) + "  " + plain(g.ScatAngle) + "  " + plain(g.ExitAngle);
        if (g.AngleVar != 0)
            a += "  " + plain(g.IncAngleVar) + "  " + plain(g.ScatAngleVar) + "  " +
                 plain(g.ExitAngleVar);
        l[6] = a;
    } else {
        std::string a = plain(g.IncAngle) + "  " + plain(g.ScatAngle);
        if (g.AngleVar != 0) a += "  " + plain(g.IncAngleVar) + "  " + plain(g.ScatAngleVar);
        l[6] = a;
    }
    l[7] = plain(g.SolidAngle);
    if (analysis != 4) {
        l[8] = g.CalQuad != 0 ? exact(g.CalQuad) + "  " + exact(g.Gain) + " " + exact(g.Offset)
                              : exact(g.Gain) + "  " + exact(g.Offset);
    } else {
        // An error of 0 the file did not give stays unwritten: the engine would take it for
        // an error of 0 in place of its default.
        l[8] = g.PIXECalErrorGiven || g.PIXECalError != 0
                   ? zone(g.PIXECalFile) + print(g.PIXECalError)
                   : g.PIXECalFile;
    }
    return l;
}

}  // namespace geo_write

namespace {

using namespace geo_write;

// A failure that ends the save with "geometry file write error".
struct WriteFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string join(std::initializer_list<std::string> parts, const std::string& separator) {
    std::string out;
    bool first = true;
    for (const std::string& p : parts) {
        if (!first) out += separator;
        out += p;
        first = false;
    }
    return out;
}

bool isGeneral() {
    return LowerText(Geometry.GeoType) == "general";
}

// The head line as the file had it while the writer's line for it is what it was for the
// record as read; case alone changes nothing the engine reads (it takes the type from its
// first letter, the particles in any case, file names case-blind).
std::optional<std::string> headLineToWrite(int k, const std::optional<std::string>& now) {
    const GeoRec& g = Geometry;
    if (!g.HeadReadTaken) return now;
    const GeoRec::HeadLine& was = g.HeadRead[static_cast<std::size_t>(k)];
    const bool same =
        now.has_value() == was.rendered && (!now || LowerText(*now) == LowerText(was.text));
    // An unchanged line is written as read; a particle line the analysis chosen does not
    // write stays as it was: without it every later head line would move up one place.
    if (same || !now) return was.raw;
    return now;
}

// Head lines 1 to 9 (and for PIXE the calibration file, the filter count and the filters);
// the kept-line position ends on the last head line. The comment lines of the head stay at
// their places.
void writeHead(Output& out, int analysis) {
    const GeoRec& g = Geometry;
    const auto lines = geo_write::RenderHead(g, analysis);
    if (g.HeadReadTaken && !out.sink) {
        const vb::Array<std::string>& map = g.GeoLines;
        std::size_t k = 0;
        for (int p = 1; p <= g.HeadEnd; ++p) {
            const bool kept =
                map.dimensioned() && p >= map.LBound() && p <= map.UBound() && !map(p).empty();
            if (k < lines.size() && g.HeadRead[k].at == p) {
                const auto text = headLineToWrite(static_cast<int>(k), lines[k]);
                if (text) out.line(*text);
                ++k;
            } else if (kept) {
                out.line(map(p));
            }
        }
        for (; k < lines.size(); ++k)
            if (lines[k]) out.line(*lines[k]);
    } else {
        for (const auto& l : lines)
            if (l) out.line(*l);
    }
    if ((analysis == 2 || analysis == 3) && g.DetectedIon != g.Resultant1 &&
        g.DetectedIon != g.Resultant2)
        vb::MsgBox("Error in NRA geometry. Detected Particle MUST be one of the resultants",
                   vb::vbOKOnly, "Error");
    out.position = 9;
    if (analysis != 4) return;
    // No filter is written as no filter line, as the engine reads a PIXE geometry without
    // one; a count of 0 the file had stays as it was written (the engine reports that foil).
    if (PIXEfoil.nfoil <= 0) {
        if (PIXEfoil.noFilterLine.empty()) return;
        out.line(PIXEfoil.noFilterLine);
        out.position = 10;
        return;
    }
    out.line("foil " + sgn(PIXEfoil.nfoil));
    for (int i = 1; i <= PIXEfoil.nfoil; ++i) {
        const FoilRec& f = PIXEfoil.Foil(i);
        const SMolRec& c = f.Composition;
        out.line(sgn(f.Thickness) + "  " + c.EltName(0) + (c.nElt == 1 ? " 1" : ""));
    }
    out.position = 10 + PIXEfoil.nfoil;
}

// The file is written beside nothing: a scratch file in the temporary folder, then its text
// replaces the target in one step.
class ScratchFile {
  public:
    ScratchFile() {
        static int serial = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("talvo_geo_" + std::to_string(getpid()) + "_" + std::to_string(++serial)))
                    .string();
        file_ = vb::FreeFile();
        vb::Open(path_, vb::OpenMode::Output, file_);
    }
    ~ScratchFile() {
        vb::Close(file_);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    int number() const { return file_; }
    // The text written so far, the file closed.
    std::string text() {
        vb::Close(file_);
        const auto t = platform::readText(path_);
        if (!t) throw WriteFailed("scratch file lost");
        return *t;
    }

  private:
    std::string path_;
    int file_ = 0;
};

void replaceOrFail(const std::string& target, const std::string& text) {
    const std::string reason = ReplaceFile(target, text);
    if (!reason.empty()) throw WriteFailed(reason);
}

std::string inDataFolder(const std::string& name) {
    const std::string n = platform::normalizeSeparators(name);
    if (!n.empty() && n[0] == '/') return n;
    return platform::joinPath(FilePath, n);
}

// The geometry name of a file written (named without ".geo"): its bare name when it lies in
// the data folder, as the batch lists geometries, else the name as it was given.
std::string savedGeometryName(const std::string& name) {
    const std::string n = platform::normalizeSeparators(name);
    const std::string folder = platform::folderOf(n);
    if (folder.empty()) return n;
    std::string data = platform::normalizeSeparators(FilePath);
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    return folder == data ? platform::nameOf(n) : n;
}

// Two names of one file (its case as the file system finds it, links and ".." resolved).
bool sameFile(const std::string& a, const std::string& b) {
    auto key = [](const std::string& path) {
        std::error_code ec;
        const auto p = std::filesystem::weakly_canonical(platform::resolveCase(path), ec);
        return ec ? path : p.string();
    };
    return key(a) == key(b);
}

bool derivativeShape(int analysis) {
    // The editor shows "Indirection" for a derivative, but its head must keep a particle
    // line, which the reader checks: the default file's analysis decides it.
    if (analysis < 0 || analysis > 6) analysis = Geometry.AnalysisType;
    // A derivative that names no default file cannot be read back: writing it would put an
    // unreadable file in place of the geometry the user had.
    if (Trim(Geometry.ReadgeoFile).empty()) {
        vb::MsgBox("This derivative geometry names no default geometry file: choose one with "
                   "Browse before saving",
                   vb::vbExclamation, "Geometry file write routine");
        return false;
    }
    std::string name = dlg_FileName;
    dlg_FileName = SplitPath(name, false);
    const std::string target = platform::joinPath(FilePath, dlg_FileName);
    // Written under its default file's name, a derivative would put a file that names itself
    // in place of the geometry every derivative of it reads.
    if (sameFile(target, inDataFolder(GeoFileWithExtension(Trim(Geometry.ReadgeoFile))))) {
        vb::MsgBox("A derivative geometry cannot be saved as its own default geometry file " +
                       Trim(Geometry.ReadgeoFile) + ": save it under another name",
                   vb::vbExclamation, "Geometry file write routine");
        return false;
    }
    // The engine reads a derivative's own head and keyword section and takes from the default
    // file only the head lines of its readgeo reader, which a geometry file does not hold: the
    // derivative holds every value the editor shows, the default's values where it overrides
    // none, as a geometry of its own would.
    try {
        ScratchFile scratch;
        Output out{scratch.number(), 1};
        out.line("READGEO " + Geometry.ReadgeoFile);
        writeHead(out, analysis);
        geo_write::WriteDirectives(out, analysis == 4);
        replaceOrFail(target, scratch.text());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The overwrite question asks about a bare name only.
bool overwriteDeclined(GeoWriterHost& host) {
    if (!host.checkFile()) return false;
    const std::string name = dlg_FileName;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    const auto entries = platform::listFolder(FilePath, "*");
    const bool present = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
        return LowerText(e) == LowerText(name);
    });
    return present && !host.confirmOverwrite(name);
}

// Generations before 9 read 8.3 names only: no blank, at most 12 characters, at most four
// after the first ".".
bool shortNameRefused() {
    const std::int16_t s = Geometry.Syntax;
    if (s >= 2 || s == -1) return false;
    std::string path = dlg_FileName;
    const std::string name = SplitPath(path, false);
    const std::size_t dot = name.find('.');
    const bool ok = name.find(' ') == std::string::npos && name.size() <= 12 &&
                    (dot == std::string::npos || name.size() - dot - 1 <= 4);
    if (ok) return false;
    vb::MsgBox("Non DOS names not allowed in this version. Please use another name",
               vb::vbExclamation);
    return true;
}

}  // namespace

}  // namespace Mod

namespace Geometry1 {

bool Check2_Click(int analysis, Mod::GeoWriterHost& host) {
    using namespace Mod;
    if (overwriteDeclined(host)) return false;
    if (shortNameRefused()) return false;
    if (Geometry.Indirection != 0) return derivativeShape(analysis);

    std::string extension;
    dlg_FileName = SplitExt(dlg_FileName, extension);
    const std::string target = inDataFolder(dlg_FileName) + ".geo";
    if (GeoName.size() >= 4 && UpperText(GeoName.substr(GeoName.size() - 4)) == ".GEO")
        GeoName.resize(GeoName.size() - 4);

    try {
        GeoStayInEditor = 0;
        ClassifyGeometrySyntax();
        std::string conflicts;
        if (ListSyntaxConflicts(conflicts)) {
            std::int32_t buttons = vb::vbYesNoCancel + vb::vbExclamation;
            std::string suffix = " (Cancel to turn off warnings)";
            ShowWarning(
                "Syntax conflict: do you want to see the problems? (both Yes returns to the Geo "
                "Editor, No exits and saves)",
                "Geometry File " + FilePath + "/" + GeoName + ".geo" + " write routine", buttons,
                suffix);
            if (buttons == vb::vbYes) {
                ShowSyntaxHelp();
                GeoStayInEditor = -1;
                return false;
            }
        }
    } catch (const std::exception&) {
        return false;
    }

    try {
        geo_write::Output out;
        std::string text;
        {
            ScratchFile scratch;
            out.file = scratch.number();
            writeHead(out, analysis);
            geo_write::WriteDirectives(out, analysis == 4);
            text = scratch.text();
        }
        replaceOrFail(target, text);
    } catch (const std::exception&) {
        vb::MsgBox("geometry file write error", vb::vbExclamation);
        return false;
    }
    GeoUnsaved.clear();
    // The editor now holds the file it wrote: a save under a new name (a new geometry's
    // "SaveAs") names that file in the caption and the batch, not the one it came from.
    GeoName = savedGeometryName(dlg_FileName);

    host.setEditorCaption("Geometry " + GeoName + ".geo");
    QVRcontrolView& main = qvrcontrol();
    bool listed = false;
    for (int i = 0; i < main.listCount(ListId::List2); ++i)
        if (main.listItem(ListId::List2, i) == GeoName) listed = true;
    if (!listed && host.list2AddFile()) {
        main.listAdd(ListId::List2, GeoName);
        host.setSampleGeometry(GeoName);
        SetBatchCaption(false);
    }
    host.showEditor(host.keepAdvGeomOpen());
    return true;
}

}  // namespace Geometry1
