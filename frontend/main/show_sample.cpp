#include "frontend/main/show_sample.hpp"

#include <algorithm>
#include <array>
#include <exception>

#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/output_check.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_file.hpp"

namespace Mod {

std::function<void()> SimpleSimExit;
std::function<void()> LinksWindowUpdate;
std::function<void()> OrdFollowSample;

namespace {

const char* const kSampleTitle = "Module1.ShowSample";
const char* const kErrorTitle = "ShowSample Error";

// A box that offers Cancel to silence the warnings, shown only while they are on.
void warnOrSilence(const std::string& text, const std::string& title) {
    if (!WarningsShown) return;
    if (vb::MsgBox(text, vb::vbOKCancel, title) == vb::vbCancel) SetWarningsShown(false);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t find(const std::string& text, const std::string& part, bool caseBlind,
                 std::size_t from = 0) {
    return caseBlind ? UpperText(text).find(UpperText(part), from) : text.find(part, from);
}

// A data file's lines; a file that cannot be read raises the run time's open error.
std::vector<std::string> dataLines(const std::string& path) {
    auto lines = platform::readLines(path);
    if (!lines) throw vb::RuntimeError(vb::errFileNotFound, "File not found: " + path);
    return *lines;
}

// The value of the first item of line (1-based) of the file; past the end, the run time's
// read error.
float firstItemOfLine(const std::vector<std::string>& lines, std::size_t line, int item = 1) {
    if (line < 1 || line > lines.size())
        throw vb::RuntimeError(vb::errInputPastEnd, "Input past end of file");
    std::string text = lines[line - 1];
    std::string separator;
    std::string word;
    for (int k = 0; k < item; ++k) {
        separator.clear();
        word = NextItem(text, separator);
    }
    return static_cast<float>(vb::Val(word));
}

std::string dataPath(const std::string& name) {
    return platform::joinPath(FilePath, name);
}

// Failures of the detail pass that name the file that could not be read.
struct CannotOpen {
    std::string path;
};

// Grows an array's upper bound, keeping its contents; never shrinks it.
template <class T>
void growTo(vb::Array<T>& a, int upper) {
    if (a.UBound() < upper) a.ReDimPreserve(upper);
}

// The sizes of the plot data for a sample of n spectra.
void sizePlotData(const SampleRec& rec, int n) {
    const int m = std::max<int>(22, rec.MatrixCount);
    const int s = std::max(22, n);
    SpecView.assign(static_cast<std::size_t>(s) + 1, SpecViewRec{});
    SpecViewAux.assign(static_cast<std::size_t>(s) + 1, SpecViewRec{});
    // The spectra opened in the viewer went with their records: none is left to draw.
    LastOpened = -1;
    SpectraStyles.ReDimPreserve(std::max(22, n + 3));
    StructStyles.ReDimPreserve(std::max<int>(22, rec.NumLogicalElements));
    StructREStyles.ReDimPreserve(m);
    FitStyles.ReDimPreserve(2 * m);
    SepSpecStyles.ReDimPreserve(m);
    PIGEStyles.ReDimPreserve(m);
    ElemStyles.ReDimPreserve(m);
    if (ShowFlagsSize < n) {
        ShowFlagsSize = static_cast<std::int16_t>(n);
        growTo(SpectraShown, n);
        growTo(FitCurveOn, 2 * n + 2);
        growTo(FitCurveOnSaved, 2 * n + 2);
    }
    for (int j = 0; j < n; ++j) static_cast<SpectrumRec&>(SpecView[j]) = rec.Spectra[j];
}

// The geometry record reset and the geometry file read; failed -1 when the reader gave up.
std::int16_t readGeometry(const std::string& name) {
    Geometry.CrossGiven = 0;
    InitGeometry(Geometry);
    std::int16_t failed = 0;
    ReadGeometry(name, failed);
    return failed;
}

// The detail of spectrum j: what the geometry file and the data file tell.
void detailOfSpectrum(int j, std::string& lastRead) {
    SpecViewRec& v = SpecView[j];
    const std::string geoPath = dataPath(v.GeoFile + ".geo");
    dlg_FileName = geoPath;
    // A missing geometry is reported once, by the box that names it (the caller's).
    if (!FileExists(dlg_FileName, -1)) throw CannotOpen{geoPath};
    if (readGeometry(v.GeoFile) == -1) throw CannotOpen{geoPath};
    v.Format = Geometry.FileFormat;
    v.IsPIXE = Geometry.IsPIXE != 0;
    v.IsPIGE = Geometry.IsPIGE != 0;
    v.Backscatter = Geometry.DetectedIon == Geometry.IncidentIon;
    v.IonMass = Geometry.IonMass(1);
    v.DetMass = Geometry.IonMass(2);
    v.DetParticle = Geometry.DetectedIon;
    v.SolidAngle = Geometry.SolidAngle;
    v.GeoDate = FileDate(platform::resolveCase(geoPath));
    if (Geometry.SyntaxUndetermined == 0) v.Syntax = Geometry.Syntax;

    const std::string data = dataPath(v.DataFile);
    lastRead = data;
    try {
        ReadLiveTimes(data, v.Format, v.Charge, v.LiveTime, v.RealTime);
    } catch (const vb::RuntimeError&) {
        throw CannotOpen{data};
    }
}

// Whether every spectrum of 0..n-1 from the first of the kind on is of the kind.
bool togetherAtTheEnd(const SampleRec& rec, int n, bool SpectrumRec::*kind) {
    int j = 0;
    while (j < n && !(rec.Spectra[j].*kind)) ++j;
    for (; j < n; ++j)
        if (!(rec.Spectra[j].*kind)) return false;
    return true;
}

// Particle spectra first, then PIGE, then PIXE. False after the box of a wrong order.
bool spectrumOrderSound(const SampleRec& rec, int n) {
    if (!togetherAtTheEnd(rec, n, &SpectrumRec::IsPIXE)) {
        vb::MsgBox("All PIXE files must be together at the end.  Please rearrange the batch file.  "
                   "Sorry for this inconvenience.",
                   vb::vbExclamation, "Show Sample #" + std::to_string(CurSample));
        return false;
    }
    if (!togetherAtTheEnd(rec, n - NumPIXESpectra, &SpectrumRec::IsPIGE)) {
        vb::MsgBox("All PIGE files must be together after the particle spectra (and before any "
                   "PIXE spectra).  Please rearrange the batch file.  Sorry for this "
                   "inconvenience.");
        return false;
    }
    return true;
}

// The profile arrays sized for the current structure, the sample's profile loaded.
void loadProfile() {
    const int c = PRFcolumns(PRFfile, true);
    PRFfile.Values.ReDim(0, c, 0, 2);
    PRFfile.Fractions.ReDim(0, c, 0, 2);
    PRFfile.VarFlags.ReDim(0, c, 0, 2);
    if (Techen.FromQVRprf != 0) {
        // The run starts from the common profile, which the head named: the record holds its
        // values, so that the flags read for it are checked against them (and a save of the
        // record writes them back rather than zeros).
        if (LowerText(PRFfile.PRFname) != "qvr.prf") return;
        PRFrec common;
        common.QVRPRFordFL = PRFfile.QVRPRFordFL;
        common.fixFL = PRFfile.fixFL;
        const bool shown = WarningsShown;
        WarningsShown = false;
        const bool read = LoadPRFrec(PRFfile.PRFname, common);
        WarningsShown = shown;
        if (read) AssignPRF(PRFfile, common);
        return;
    }
    std::int16_t length = 0;
    std::int16_t sample = CurSample;
    const std::string name = SampleFileName(length, sample, "") + ".prf";
    if (FileExists(name, -1)) ReadPRFrec(name, "prf", true);
}

// The variation flags of the sample, else the general ones. Flag files are never
// deleted here: they may hold the user's own constraints.
void loadVariationFlags() {
    std::string kind = "PRF";
    const std::string p = SPXname(kind, CurSample, 0);
    if (FileExists(p, -1)) {
        PRFrec scratch;
        AssignPRF(scratch, PRFfile);
        if (LoadPRFrec(ProfileFilePath(p), scratch)) {
            ReadPRFord(scratch, CurSample);
            return;
        }
    }
    if (FileExists("QVR.PRF", -1)) ReadPRFord(PRFfile, 0);
}

// The tail of the display: caption, links window, flags, qvr.ord, output check, refreshes.
void tail(const std::string& unsaved) {
    BatchUnsaved = unsaved;
    SetBatchCaption(!contains(BatchUnsaved, "Unsaved"));
    vb::DoEvents();
    SetWarningsShown(WarningsShown);
    if (LinksWindowUpdate) LinksWindowUpdate();
    loadVariationFlags();
    if (ORDfollows && OrdFollowSample) OrdFollowSample();
    if (StartingUp) return;
    std::int16_t sample = CurSample;
    CheckOutputFiles(sample);
    RefreshResultWindows();
}

}  // namespace

// ---- the header scan and the live times ----

std::optional<double> HeaderNumber(const std::string& path, const std::string& keyword,
                                   const std::string& unit, bool caseBlind) {
    auto lines = platform::readLines(path);
    if (!lines || keyword.empty()) return std::nullopt;
    for (const std::string& line : *lines) {
        std::size_t start = 0;
        while (start <= line.size()) {
            std::size_t end = line.find(',', start);
            if (end == std::string::npos) end = line.size();
            const std::string item = line.substr(start, end - start);
            const std::size_t at = find(item, keyword, caseBlind);
            if (at != std::string::npos) {
                const std::size_t from = at + keyword.size();
                const std::size_t u = unit.empty() ? item.size() : find(item, unit, caseBlind, from);
                if (u == std::string::npos) return std::nullopt;
                std::string number = Trim(item.substr(from, u - from));
                // "Ltime: 12 secs" and "Ltime = 12 secs" name the same number.
                while (!number.empty() && (number.front() == ':' || number.front() == '='))
                    number = Trim(number.substr(1));
                return vb::Val(number);
            }
            start = end + 1;
        }
    }
    return std::nullopt;
}

void ReadLiveTimes(const std::string& path, std::int16_t format, float& charge, float& liveTime,
                   float& realTime) {
    if (format == 0) {
        const float q = firstItemOfLine(dataLines(path), 2) / 1000.0f;
        if (charge == 0 && q != 0) charge = q;
    }
    // The times the engine takes from the file for its run.
    const std::optional<SpectrumFile::Times> t = SpectrumFile::EngineTimes(path, format);
    if (!t) throw vb::RuntimeError(vb::errFileNotFound, "File not found: " + path);
    liveTime = t->Live;
    realTime = t->Real;
}

float GetCharge(const std::string& path, std::int16_t format, float& liveTime, float& realTime) {
    auto fileError = [&] {
        ShowWarning("Unexpected error getting charge etc from " + path, "GetCharge file error");
    };
    if (!platform::fileExists(platform::resolveCase(path))) {
        fileError();
        return 0;
    }
    switch (format) {
        case 0:
        case 4:
        case 6:
        case 7:
        case 10:
        case 25:
        case 29: {
            auto lines = platform::readLines(path);
            if (!lines || lines->empty()) {
                fileError();
                return 0;
            }
            liveTime = realTime = firstItemOfLine(*lines, 1);
            return 0;
        }
        case 1:
        case 2: {
            const float charge = static_cast<float>(HeaderNumber(path, "LCharge", "uC", true).value_or(1));
            liveTime = static_cast<float>(HeaderNumber(path, "Ltime", "secs", true).value_or(300));
            realTime = static_cast<float>(HeaderNumber(path, "rtime", "secs", true).value_or(300));
            return charge;
        }
        default:
            liveTime = realTime = 100;
            return 10;
    }
}

// ---- syntax and SigmaCalc ----

bool CheckSampleSyntax(std::int16_t sample) {
    if (StartingUp) return false;
    if (sample < 1 || sample >= static_cast<int>(Samples.size())) return false;
    SampleRec& rec = Samples[sample];
    if (rec.Spectra.empty()) return false;
    const int n = std::clamp<int>(rec.NumSpectra, 1, static_cast<int>(rec.Spectra.size()));
    rec.SyntaxMixed = 0;
    std::int16_t r = rec.Spectra[0].Syntax;
    bool mixed = false;
    for (int k = 1; k < n && !mixed; ++k) {
        const std::int16_t s = rec.Spectra[k].Syntax;
        if (r == -1)
            r = s;
        else if (s == r || s == -1)
            ;
        else if (r == -2 && (s == 0 || s == 1))
            ;
        else if (r == -3 && (s == 1 || s == 2))
            ;
        else
            mixed = true;
    }
    if (mixed) {
        rec.SyntaxMixed = vb::vbTrue;
        rec.Syntax = 0;
        warnOrSilence("Inconsistent geometry file syntax for geometries in this sample: press Cancel "
                      "to silence this message",
                      kSampleTitle);
    } else {
        rec.Syntax = SpecView.empty() ? rec.Spectra[0].Syntax : SpecView[0].Syntax;
    }
    return true;
}

bool SigmaCalcExists(const std::string& ion, const std::string& element) {
    std::string letter;
    if (Geometry.AnalysisType == 0)
        letter = "R";
    else if (Geometry.AnalysisType == 1)
        letter = "E";
    else
        return false;
    const std::string name = platform::joinPath(
        PathQVR, "sigmacalc/sigmacalc_" + letter + Trim(ion) + Trim(element) + ".dat");
    return FileExists(name, -1);
}

void AssignSigmaCalc() {
    if (AdvGeomElements.UBound() < 0 || AdvGeomElements(0).NonRuth != 0) return;
    bool any = false;
    const int last = std::min<int>(ElementList.Nelts, AdvGeomElements.UBound());
    for (int i = 1; i <= last && i <= ElementList.Names.UBound(); ++i) {
        if (SigmaCalcExists(Geometry.IncidentIon, ElementList.Names(i))) {
            AdvGeomElements(i).NonRuth = vb::vbTrue;
            AdvGeomElements(i).NonRuthFile = "(SigCalc matrix)";
            any = true;
        }
    }
    AdvGeomElements(0).NonRuth = vb::CBoolInt(any);
}

// ---- the result windows ----

ResultRefresh& ResultWindowRefresh(Win window) {
    static std::array<ResultRefresh, kWindowRectCount> table;
    return table[static_cast<int>(window)];
}

void RefreshResultWindow(Win window) {
    ResultRefresh& r = ResultWindowRefresh(window);
    const bool open = r.open ? r.open() : WindowRect(window).Open;
    if (open && r.refresh) r.refresh();
}

void RefreshResultWindows() {
    for (Win w : kRefreshOrder) RefreshResultWindow(w);
}

void InstallSampleDisplayServices() {
    GeoAssignSigmaCalc = AssignSigmaCalc;
}

// ---- the sample display ----

void ShowSample(std::int16_t& sample) {
    auto& view = qvrcontrol();
    // 1. the sample number
    if (CurSample == 0) CurSample = 1;
    if (sample == 0) sample = CurSample;
    CurSample = sample;
    const std::string unsaved = BatchUnsaved;
    int i = 0;  // the loop counter the failure box names
    std::string structName;
    if (sample >= 1 && sample < static_cast<int>(Samples.size()))
        structName = Samples[sample].StructFile;
    bool detailBegun = false;
    std::string lastRead;
    try {
        if (sample < 1 || sample >= static_cast<int>(Samples.size()))
            throw vb::RuntimeError(vb::errSubscript, "Subscript out of range");
        SampleRec& rec = Samples[sample];
        const int n = std::clamp<int>(rec.NumSpectra, 0, static_cast<int>(rec.Spectra.size()));

        // 2. captions; the selector stays quiet while its index is set
        view.setLabelCaption(LabelId::Label12, "Sample: " + rec.Comment);
        view.setLabelCaption(LabelId::Label13, "Batch: " + BatchTitle);
        view.setEnabled(ListId::Combo1, false);
        if (view.listCount(ListId::Combo1) > 0) view.setListIndex(ListId::Combo1, CurSample - 1);
        view.setEnabled(ListId::Combo1, true);
        // The selector now names the sample shown, so the user's next choice in it is acted
        // on: left disarmed (as a batch read leaves it), the first "<", ">" or pick after
        // opening a batch moved the box without showing its sample.
        QVRcontrol::SampleClickArmed = true;

        // 3, 4. the profile head
        rec.NumGeoFiles = 0;
        {
            std::int16_t length = 0;
            std::int16_t s = CurSample;
            std::string name = SamplePRFname(length, s);
            if (!FileExists(name, -1)) name = "qvr.prf";
            if (FileExists(name, -1)) {
                PRFfile.PRFname = name;
                auto lines = platform::readLines(ProfileFilePath(name));
                PRFfile.numLayers =
                    lines && !lines->empty() ? static_cast<std::int16_t>(vb::Val((*lines)[0])) : 0;
            } else {
                PRFfile.numLayers = 0;
                PRFfile.PRFname.clear();
            }
        }

        // 5, 6. the simulator's exit and the structure
        if (WindowRect(Win::SimpleSim).Open && SimpleSimExit) SimpleSimExit();
        if (!rec.StructFile.empty()) {
            std::string name = rec.StructFile;
            std::int16_t error = 0;
            QVRcontrol::ReadStructureFile(name, error);
            if (error != 0) throw vb::RuntimeError(vb::errFileNotFound, "Structure not read");
        }

        // 7, 8. lists and verbosity
        for (ListId id : {ListId::List1, ListId::List2, ListId::List3, ListId::List5})
            view.listClear(id);
        std::int16_t v = rec.Verbosity;
        if (v < 0) v = 0;
        v = static_cast<std::int16_t>(v & 3);
        rec.Verbosity = v;
        view.setListIndex(ListId::Combo3, v);

        // 9. the list pass
        for (i = 0; i < n; ++i) {
            SpectrumRec& sp = rec.Spectra[i];
            view.listAdd(ListId::List1, sp.DataFile);
            bool known = false;
            for (int k = 0; k < view.listCount(ListId::List2) && !known; ++k)
                known = view.listItem(ListId::List2, k) == sp.GeoFile;
            if (!known) {
                view.listAdd(ListId::List2, sp.GeoFile);
                ++rec.NumGeoFiles;
            }
            view.listAdd(ListId::List5, Trim(vb::ShortText(sp.Charge)));
            std::string line = sp.DataFile + " ==> " + sp.GeoFile;
            if (sp.LinkNum > 0)
                line += " " + sp.LinkChar + std::to_string(sp.LinkNum) + CloseBracket(sp.LinkChar);
            view.listAdd(ListId::List3, line);
            // A geometry file that is not there is the detail pass's to report, once; reading
            // it here would only add the reader's boxes on the same missing file.
            std::int16_t quiet = -1;
            if (FileExists(dataPath(sp.GeoFile + ".geo"), quiet)) {
                readGeometry(sp.GeoFile);
                sp.IsPIXE = Geometry.IsPIXE != 0;
            }
        }
        view.listClear(ListId::List4);
        view.listAdd(ListId::List4, rec.StructFile);
        vb::DoEvents();

        // 10. plot sizes
        sizePlotData(rec, n);

        // 11, 12. the detail pass
        if (!StartingUp) {
            detailBegun = true;
            try {
                for (i = 0; i < n; ++i) {
                    // A spectrum without a label of its own (one just added) is named by its
                    // data file, as the viewer names it.
                    SpecView[i].Label = rec.Spectra[i].PlotLabel.empty() ? rec.Spectra[i].DataFile
                                                                         : rec.Spectra[i].PlotLabel;
                    detailOfSpectrum(i, lastRead);
                    rec.Spectra[i] = static_cast<const SpectrumRec&>(SpecView[i]);
                }
            } catch (const CannotOpen& failure) {
                vb::MsgBox("Can't Open " + failure.path, vb::vbExclamation, kErrorTitle);
                tail(unsaved);
                return;
            }
        }

        // 13, 14. SigmaCalc and the counts
        AssignSigmaCalc();
        NumPIXESpectra = 0;
        NumPIGESpectra = 0;
        for (int j = 0; j < n; ++j) {
            if (rec.Spectra[j].IsPIXE) ++NumPIXESpectra;
            if (rec.Spectra[j].IsPIGE) ++NumPIGESpectra;
        }
        rec.HasPIXE = NumPIXESpectra > 0;
        NSpec = static_cast<std::int16_t>(n);
        FitSpectra.ReDim(0, NSpec);
        rec.HasPIGE = NumPIGESpectra > 0;
        NumFitSpectra = static_cast<std::int16_t>(NSpec - NumPIXESpectra - NumPIGESpectra);

        // 15 to 17
        if (!spectrumOrderSound(rec, n)) return;
        loadProfile();
        if (!CheckSampleSyntax(CurSample)) return;
    } catch (const std::exception&) {
        if (!detailBegun || StartingUp) {
            vb::MsgBox("Unexpected error: structure file " + structName, vb::vbOKOnly,
                       "ShowSample,  i=" + std::to_string(i));
            return;
        }
        vb::MsgBox("Can't Open " + lastRead, vb::vbExclamation, kErrorTitle);
    }
    tail(unsaved);
}

}  // namespace Mod
