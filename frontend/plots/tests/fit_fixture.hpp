#pragma once
// A sample for the fit RoI and File Math tests: two particle spectra of 100 channels with
// data and fit of closed-form sums, a PIXE spectrum last, the separated spectra of Si, O and
// C with the pile-up column (table line j + 1 holds channel j), and readers of the files our
// engine writes (fitted spectrum: channel, data, fit; separated spectra: channel, one column
// per element, pile-up), with the first data line at channel 0.

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/structure/element_list.hpp"

namespace fitfixture {

inline void setElements(const std::vector<std::string>& names) {
    auto& list = Mod::ElementList;
    list.Nelts = static_cast<std::int16_t>(names.size());
    list.Names.ReDim(0, list.Nelts + 1);
    for (std::size_t i = 0; i < names.size(); ++i) list.Names(static_cast<int>(i) + 1) = names[i];
}

inline void setSpectrum(int i, const std::string& name, int nchan, float ratio,
                        float (*data)(int), float (*fit)(int), bool pixe = false) {
    auto& s = Mod::FitSpectra(i);
    s.FileName = name;
    s.nchan = static_cast<std::int16_t>(nchan);
    s.Data.ReDim(0, nchan);
    s.Fit.ReDim(0, nchan);
    for (int j = 0; j <= nchan; ++j) {
        s.Data(j) = data(j);
        s.Fit(j) = fit(j);
    }
    s.Ratio = ratio;
    s.Charge = 5;
    s.IsPIXE = pixe ? -1 : 0;
}

// Separated-spectra table as the engine writes it: one line per channel 1..last + 1, the
// channel then cols at that channel.
inline void setTable(int last, const std::vector<double (*)(int)>& cols) {
    std::ostringstream out;
    for (int j = 1; j <= last + 1; ++j) {
        out << "  " << j;
        for (auto f : cols) out << "  " << f(j);
        out << "\n";
    }
    Mod::SepSpecText = out.str();
    Mod::SepSpecCols = static_cast<std::int16_t>(cols.size() + 1);
    Mod::SepSpecRatio = 1;
}

// The standard sample; view is the main window whose List3 gets the three associations.
inline void standardSample(Mod::RecordingQVRcontrolView& view) {
    for (const char* a : {"s1.dat ==> g1", "s2.dat ==> g2", "x.dat ==> g3"})
        view.listAdd(Mod::ListId::List3, a);
    Mod::FitSpectra.ReDim(0, 3);
    setSpectrum(0, "tstf0101.dat", 100, 1, [](int j) { return float(j); },
                [](int j) { return float(2 * j); });
    setSpectrum(1, "tstf0102.dat", 100, 2, [](int) { return 3.0f; },
                [](int j) { return float(j * j); });
    setSpectrum(2, "tstf0103.dat", 5, 1, [](int) { return 7.0f; }, [](int) { return 7.0f; }, true);
    Mod::NSpec = 3;
    setElements({"Si", "O", "C"});
    setTable(100, {[](int j) { return double(j); }, [](int) { return 1.0; },
                   [](int j) { return j < 50 ? 1e-9 : 1000.0 + j; }, [](int) { return 1.0; }});
    Mod::FitFileMathCurve.ReDim(0, 100);
    Mod::FitPolyFitCurve.ReDim(0, 2048);
    for (int j = 0; j <= 100; ++j) {
        Mod::FitFileMathCurve(j) = 10;
        Mod::FitPolyFitCurve(j) = 4;
    }
    Mod::FileMathChannels = 100;
    Mod::FitFileMathScale = 1;
    Mod::FitPolyFitScale = 1;
    Mod::CurSample = 1;
    Mod::Samples.resize(2);
    Mod::Samples[1].Spectra.resize(3);
    Mod::Samples[1].NumSpectra = 3;
}

// Sum of j from a to b, and of j squared.
inline double sumJ(int a, int b) {
    double s = 0;
    for (int j = a; j <= b; ++j) s += j;
    return s;
}

inline std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The index of the first line holding "channel" (any case).
inline std::size_t headerLine(const std::vector<std::string>& ls) {
    for (std::size_t i = 0; i < ls.size(); ++i) {
        std::string low = ls[i];
        for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (low.find("channel") != std::string::npos) return i;
    }
    return ls.size();
}

// A fitted-spectrum file of the engine into FitSpectra(i): data line k is channel k.
inline void readFitFile(const std::string& path, int i) {
    auto ls = lines(path);
    std::size_t h = headerLine(ls);
    auto& s = Mod::FitSpectra(i);
    int n = static_cast<int>(ls.size() - h - 1);
    s.nchan = static_cast<std::int16_t>(n - 1);
    s.Data.ReDim(0, n - 1);
    s.Fit.ReDim(0, n - 1);
    for (int k = 0; k < n; ++k) {
        std::istringstream in(ls[h + 1 + k]);
        double ch, d, f;
        in >> ch >> d >> f;
        s.Data(k) = static_cast<float>(d);
        s.Fit(k) = static_cast<float>(f);
    }
    s.FileName = path.substr(path.find_last_of('/') + 1);
    s.Ratio = 1;
}

// A separated-spectra file into SepSpecText: every line after the heading, LF-ended.
inline void readSepFile(const std::string& path) {
    auto ls = lines(path);
    std::size_t h = headerLine(ls);
    std::string text;
    for (std::size_t k = h + 1; k < ls.size(); ++k) text += ls[k] + "\n";
    Mod::SepSpecText = text;
    std::istringstream first(ls[h + 1]);
    int items = 0;
    for (std::string w; first >> w;) ++items;
    Mod::SepSpecCols = static_cast<std::int16_t>(items);
    Mod::SepSpecRatio = 1;
}

}  // namespace fitfixture
