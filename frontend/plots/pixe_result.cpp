/*
 * Reads the PIXE result file named in CurPIXESpectrum and prepares its lines for the chart.
 * readPIXE checks each line into a temporary list, and commit moves the list into the record after
 * the last line has passed, so a bad line leaves the record's earlier values whole. initPIXEarray
 * then copies the record into the PIXEShow arrays. Lines count from 1 throughout, with index 0
 * holding none. PIXEReadFailed tells the outcome, while PIXENLines also serves as the running line
 * number during a read.
 */
#include "frontend/plots/pixe_result.hpp"

#include <cctype>
#include <optional>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_id.hpp"

namespace Mod {

vb::Array<float> PIXEShowData;
vb::Array<float> PIXEShowFit;
vb::Array<float> PIXEShowError;
// The upper index of the PIXEShow arrays, -1 while they are not filled. Loops over them need this
// bound, since PIXENLines may already count lines that were not stored.
std::int16_t PIXEi = -1;
std::int16_t PIXENLines = 0;
bool PIXEReadFailed = false;

namespace {

constexpr const char* kBoxTitle = "plotPIXE error";
constexpr int kMostLines = 32767;  // the line counter is a 16-bit Integer

bool reportExists(std::int16_t sample) {
    std::int16_t length = 3;
    std::string name = LowerText(SampleFileName(length, sample, "") + ".res");
    return platform::fileExists(platform::resolveCase(platform::joinPath(FilePath, name)));
}

std::int16_t& ownAnalysisType() {
    // Kept for the whole run and passed on by reference, so what assignZA is given is this
    // variable unless another service was installed.
    static std::int16_t type = 0;
    return type;
}

// One data line as read, kept apart until the whole file was read.
struct PIXELine {
    std::string Name;
    float Data = 0, Error = 0, Fit = 0;
};

// The engine writes its first line and the batch, structure, data and geometry lines before
// the heading; a name there may hold "element".
std::size_t firstHeadingCandidate(const std::vector<std::string>& lines) {
    if (lines.empty()) return 0;
    const std::string& first = lines[0];
    if (first.find("QVR") != std::string::npos || first.find("IBA Morvessa") != std::string::npos)
        return 5;
    return 0;
}

void commit(const std::vector<PIXELine>& read) {
    const int n = static_cast<int>(read.size());
    FitSpectrumRec& r = CurPIXESpectrum;
    // Three lines give arrays of 0 to 3 and an nchan of 3, with line i taken from list position i
    // - 1. The reader's limit of 32767 lines keeps the count within 16 bits.
    r.Data.ReDim(0, n);
    r.Fit.ReDim(0, n);
    r.Extra.ReDim(0, n);
    r.LineNames.ReDim(0, n);
    for (int i = 1; i <= n; ++i) {
        const PIXELine& l = read[static_cast<std::size_t>(i - 1)];
        r.Data(i) = l.Data;
        r.Fit(i) = l.Fit;
        r.Extra(i) = l.Error;
        r.LineNames(i) = l.Name;
    }
    r.nchan = static_cast<std::int16_t>(n);
}

}  // namespace

PIXEReaderServices& pixeReaderServices() {
    static PIXEReaderServices s{reportExists, ownAnalysisType};
    return s;
}

// The whole item has to match: "-1.5e3", ".5" and "5." pass, while ".", "1e", "1,5" and "12a" do
// not.
bool IsPIXENumber(const std::string& item) {
    std::size_t i = 0;
    const std::size_t n = item.size();
    // Moves i past a run of digits and returns its length, so digits before and after the point
    // add up. The cast matters because isdigit is undefined for negative char values.
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(item[i]))) ++i;
        return i - start;
    };
    if (i < n && (item[i] == '+' || item[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < n && item[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (item[i] == 'E' || item[i] == 'e')) {
        ++i;
        if (i < n && (item[i] == '+' || item[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

void readPIXE() {
    // Failure is assumed from the start, so the early returns below need not set the flag
    // themselves.
    PIXEReadFailed = true;
    const std::string& name = CurPIXESpectrum.FileName;
    if (name.empty()) return;
    // Paths are joined with "/" here, so a blank in the data directory needs no warning.
    const std::string path = platform::resolveCase(platform::joinPath(FilePath, name));
    PIXEReaderServices& services = pixeReaderServices();
    if (!platform::fileExists(path)) {
        // A missing file brings a warning when the service finds the sample's report; without one
        // it passes silently. Either way nchan becomes -1, which initPIXEarray takes as nothing to
        // show.
        if (services.ResultFileExists && services.ResultFileExists(CurSample))
            ShowWarning(path + " appears not to exist.", kBoxTitle);
        CurPIXESpectrum.nchan = -1;
        return;
    }

    const std::optional<std::vector<std::string>> lines = platform::readLines(path);
    if (!lines) {
        vb::MsgBox("Unknown problem with reading PIXE file " + path, vb::vbOKOnly, kBoxTitle);
        return;
    }
    std::size_t at = firstHeadingCandidate(*lines);
    bool heading = false;
    for (; at < lines->size(); ++at) {
        PIXENLines = 0;
        if (LowerText((*lines)[at]).find("element") != std::string::npos) {
            heading = true;
            // Steps past the heading, so that the data loop starts on the first line after it.
            ++at;
            break;
        }
    }
    if (!heading) {
        ShowWarning("No data found in PIXE file " + name, "Plot_PIXE.readPIXE error");
        // Unlike the other early returns, this one clears the flag: a file without a heading gives
        // a warning but does not count as a failed read. The record is left untouched.
        PIXEReadFailed = false;
        return;
    }

    std::vector<PIXELine> read;
    for (; at < lines->size(); ++at) {
        // Tested before n is formed, so that the line number still fits the 16-bit PIXENLines.
        if (read.size() >= static_cast<std::size_t>(kMostLines)) {
            vb::MsgBox("Unknown problem with reading PIXE file " + path, vb::vbOKOnly, kBoxTitle);
            return;
        }
        const int n = static_cast<int>(read.size()) + 1;
        PIXENLines = static_cast<std::int16_t>(n);
        const std::string where = std::to_string(n) + " of file " + name;
        std::string rest = (*lines)[at];
        std::string sep;
        std::string element = NextItem(rest, sep);
        // NextItem takes sep by reference, so it is emptied before the next item is asked for.
        sep.clear();
        const std::string designation = NextItem(rest, sep);
        // Just the shell letter is kept: "Fe" followed by "Ka1" becomes the line name "Fe K". A
        // missing designation leaves the letter empty and is refused by the test below.
        const std::string letter = designation.substr(0, designation.empty() ? 0 : 1);
        std::int16_t Z = 0, A = 0, notFound = 0;
        float mass = 0;
        ParticleRec isotope;
        assignZA(element, Z, mass, A, notFound, isotope, services.AnalysisType());
        // A one-letter symbol comes back with its blank ("O "), as the element table has it.
        const std::string lineName = Trim(element) + " " + letter;
        if ((letter != "K" && letter != "L" && letter != "M") || notFound != 0) {
            vb::MsgBox("X-ray line " + lineName + " not recognised in line " + where, vb::vbOKOnly,
                       kBoxTitle);
            return;
        }
        std::string values[3];
        for (std::string& v : values) {
            sep.clear();
            v = NextItem(rest, sep);
        }
        if (values[0].empty() || values[1].empty() || values[2].empty()) {
            vb::MsgBox("Empty data on line " + where, vb::vbOKOnly, kBoxTitle);
            return;
        }
        if (!IsPIXENumber(values[0]) || !IsPIXENumber(values[1]) || !IsPIXENumber(values[2])) {
            vb::MsgBox("Non-numeric data on line " + where, vb::vbOKOnly, kBoxTitle);
            return;
        }
        // The file's order is data, error, fit, and PIXELine declares its members in that same
        // order. Reordering them would mix up the values without a compile error, as all three are
        // floats.
        read.push_back({lineName, static_cast<float>(vb::Val(values[0])),
                        static_cast<float>(vb::Val(values[1])),
                        static_cast<float>(vb::Val(values[2]))});
    }

    PIXENLines = static_cast<std::int16_t>(read.size());
    // commit has to come first, because initPIXEarray takes both the count and the values from the
    // record. A heading with no lines after it gives a count of 0, so the box below appears and
    // the flag stays true.
    commit(read);
    if (initPIXEarray()) {
        vb::MsgBox("Unknown problem with reading PIXE file " + path, vb::vbOKOnly, kBoxTitle);
        return;
    }
    PIXEReadFailed = false;
}

bool initPIXEarray() {
    // Set to -1 before the count is tested, so that with nothing to show, loops bounded by PIXEi
    // skip whatever the arrays still hold. The return value is true in that case.
    PIXEi = -1;
    PIXENLines = CurPIXESpectrum.nchan;
    const int n = PIXENLines;
    if (n < 1) return true;
    PIXEShowData.ReDim(0, n);
    PIXEShowFit.ReDim(0, n);
    PIXEShowError.ReDim(0, n);
    PIXEi = static_cast<std::int16_t>(n);
    try {
        const FitSpectrumRec& r = CurPIXESpectrum;
        for (int i = 0; i <= n; ++i) {
            PIXEShowData(i) = r.Data(i);
            PIXEShowFit(i) = r.Fit(i);
            PIXEShowError(i) = r.Extra(i);
        }
    } catch (const vb::RuntimeError&) {
        vb::MsgBox("Unexpected error in Plot_PIXE.initPIXEarray", vb::vbOKOnly);
    }
    return false;
}

void ResetPIXEResult() {
    PIXEShowData.Erase();
    PIXEShowFit.Erase();
    PIXEShowError.Erase();
    // Goes together with the erased arrays: a PIXEi left at its old value would let PIXELoadRange
    // index them. CurPIXESpectrum is not cleared here.
    PIXEi = -1;
    PIXENLines = 0;
    PIXEReadFailed = false;
}

}  // namespace Mod
