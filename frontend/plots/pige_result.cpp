#include "frontend/plots/pige_result.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::PlotPIGE {

namespace {

bool holdsEngineMark(const std::string& line) {
    return line.find("QVR") != std::string::npos ||
           line.find("IBA Morvessa") != std::string::npos;
}

void failed(const std::string& fileName) {
    std::int32_t buttons = vb::vbOKCancel;
    std::string suffix = " (press Cancel to not show this warning)";
    ShowWarning("Can't Open " + fileName, kReadTitle, buttons, suffix);
}

std::vector<std::string> items(std::string text) {
    std::vector<std::string> out;
    std::string sep;
    while (!Trim(text).empty()) {
        std::string it = NextItem(text, sep);
        if (it.empty()) break;
        out.push_back(it);
        sep.clear();
    }
    return out;
}

// The point number as the reader takes it: rounded half to even, within the 16-bit range.
std::optional<int> pointNumber(const std::string& item) {
    const double v = vb::Val(item);
    if (!std::isfinite(v) || v < -32768.5 || v > 32767.5) return std::nullopt;
    return static_cast<int>(std::nearbyint(v));
}

void growFileMath(int n) {
    // Only ever grown, so a short result file never cuts the viewer's File Math result.
    if (!FitFileMathCurve.dimensioned() || FitFileMathCurve.UBound() < n)
        FitFileMathCurve.ReDimPreserve(n);
    if (!FileMathData.Counts.dimensioned() || FileMathData.Counts.UBound() < n)
        FileMathData.Counts.ReDimPreserve(n);
    FileMathChannels = static_cast<std::int16_t>(n);
}

}  // namespace

void ReadPIGE(const std::string& fileName, vb::Array<float>& Data, vb::Array<float>& Fit,
              vb::Array<float>& Energy, std::int16_t& nchan, bool& plotEnabled) {
    if (fileName.empty()) return failed(fileName);
    const std::string path = PlotFit::DataPath(fileName);
    // The engine writes the file as it simulates or fits the spectrum: before that the
    // spectrum has no yields to draw, which is its normal state and no fault.
    if (!platform::fileExists(path)) {
        nchan = 0;
        return;
    }
    const std::optional<std::vector<std::string>> lines = platform::readLines(path);
    if (!lines || lines->empty()) return failed(fileName);
    // The heading: the first line in lower case, the later ones as they stand. The engine's
    // first line and its four name lines come before it; a name may hold "energy" (a
    // geometry file "energy1.geo"), so the search starts after them.
    std::size_t k = 0;
    if (holdsEngineMark(lines->front())) {
        k = 5;
    } else if (LowerText(lines->front()).find("energy") == std::string::npos) {
        k = 1;
    }
    if (k > 0) {
        while (k < lines->size() && (*lines)[k].find("energy") == std::string::npos) ++k;
        if (k >= lines->size()) return failed(fileName);
    }
    ++k;
    int n = 0;
    bool numbered = true;
    bool first = true;
    for (; k < lines->size(); ++k) {
        const std::vector<std::string> it = items((*lines)[k]);
        if (first) {
            numbered = it.size() != 3;
            first = false;
        }
        int point = 0;
        std::size_t at = 0;
        if (numbered) {
            const std::optional<int> p = it.empty() ? std::optional<int>(0) : pointNumber(it[0]);
            if (!p) return failed(fileName);
            point = *p;
            at = 1;
        } else {
            point = n + 1;
        }
        // Point p is held at index p - 1, so that the N points of a file fill indices 0 to
        // N - 1, which the automatic range, the drawing and the cursor read-out all walk; the
        // arrays reach index N, which holds 0. A point beyond them or below 1 has no place.
        if (point < 1 || point > n + 2) return failed(fileName);
        for (vb::Array<float>* a : {&Data, &Fit, &Energy}) a->ReDimPreserve(std::max(point, n));
        growFileMath(std::max(point, n));
        auto value = [&](std::size_t i) {
            return i < it.size() ? static_cast<float>(vb::Val(it[i])) : 0.0f;
        };
        Energy(point - 1) = value(at);
        Data(point - 1) = value(at + 1);
        Fit(point - 1) = value(at + 2);
        n = point;
    }
    nchan = static_cast<std::int16_t>(n);
    plotEnabled = true;
}

void ReadPIGE(FitSpectrumRec& rec, bool& plotEnabled) {
    ReadPIGE(rec.FileName, rec.Data, rec.Fit, rec.Extra, rec.nchan, plotEnabled);
}

}  // namespace Mod::PlotPIGE
