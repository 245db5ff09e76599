#include "frontend/plots/fit_spectra.hpp"

namespace Mod {

vb::Array<FitSpectrumRec> FitSpectra;
std::int16_t NSpec = 0;
std::int16_t NumFitSpectra = 0;
std::int16_t NumPIXESpectra = 0;
std::int16_t NumPIGESpectra = 0;
FitSpectrumRec CurPIXESpectrum;
vb::Array<std::int16_t> FitCurveOn;
vb::Array<std::int16_t> FitCurveOnSaved;
std::array<float, 3> FitXmin{};
std::array<float, 3> FitXmax{};
float FitYmin = 0;
float FitYmax = 0;
std::string SepSpecText;
std::int16_t SepSpecCols = 0;
std::string SepSpecFile;
float SepSpecRatio = 0;
float SepSpecCharge = 0;
std::vector<std::string> SepSpecNames;

void ResetFitSpectra() {
    // One spare record until a sample is shown.
    FitSpectra.ReDim(0, 0);
    NSpec = 0;
    NumFitSpectra = 0;
    NumPIXESpectra = 0;
    NumPIGESpectra = 0;
    CurPIXESpectrum = FitSpectrumRec{};
    // No sample shown yet: room for one spectrum's two curves and a spare slot.
    FitCurveOn.ReDim(0, 2);
    FitCurveOnSaved.ReDim(0, 2);
    FitXmin.fill(-2.2f);
    FitXmax.fill(-1.1f);
    FitYmin = 0;
    FitYmax = 0;
    SepSpecText.clear();
    SepSpecCols = 0;
    SepSpecFile.clear();
    SepSpecRatio = 0;
    SepSpecCharge = 0;
    SepSpecNames.clear();
}

}  // namespace Mod
