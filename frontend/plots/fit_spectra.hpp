#pragma once
// The fit plots' per-spectrum records and what they share: the record of one spectrum's data
// and fit (the one plot-association record, also of the PIXE result shown), the records of
// the current sample, their counts, the curves shown, the data-and-fit plot's range and the
// separated-spectra table.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// One spectrum of the data-and-fit plot (or the PIXE result shown). The arrays hold channels
// 0 to nchan.
struct FitSpectrumRec {
    std::string FileName;              // the result file, without directory
    std::string DataLabel;             // also called DataLegend
    std::string FitLabel;              // also called FitLegend
    std::int16_t nchan = 0;            // last channel read; 0 fresh; negative: a failed PIXE read
    vb::Array<float> Data;             // measured counts
    vb::Array<float> Fit;              // fitted counts
    vb::Array<float> Extra;            // PIGE beam energies or PIXE line-area errors; also Energy
    vb::Array<std::string> LineNames;  // X-ray lines of a PIXE result; also called LineName
    std::int16_t IsPIXE = 0;           // Integer Boolean (-1 / 0)
    std::int16_t IsPIGE = 0;
    float Charge = 0;  // uC
    float Ratio = 0;   // display scale of its curves; also called Scale
    // The counts are the measured spectrum of the data file: the engine has not fitted this
    // spectrum yet (it was added after the run), so there is no fit to draw.
    bool DataOnly = false;
};

// Entry i is spectrum i of the current sample; entry NSpec is a spare.
extern vb::Array<FitSpectrumRec> FitSpectra;
extern std::int16_t NSpec;              // also called ShownSpecCount
extern std::int16_t NumFitSpectra;      // particle spectra, the first of the sample; also called
                                        // FitSpecCount, ParticleCount, NParticleSpec
extern std::int16_t NumPIXESpectra;     // also called PIXECount, NPIXE
extern std::int16_t NumPIGESpectra;     // also called PIGECount, NPIGE
extern FitSpectrumRec CurPIXESpectrum;  // also called PIXEspec

// Slot 2i: the data curve of spectrum i shown, 2i + 1 its fit (-1 / 0); 0 to
// 2 x the largest spectrum count + 2. Also called FitCurveShown.
extern vb::Array<std::int16_t> FitCurveOn;
extern vb::Array<std::int16_t> FitCurveOnSaved;

// The data-and-fit plot's range (element 0 of the x pair is used; -2.2 and -1.1: not set).
extern std::array<float, 3> FitXmin;
extern std::array<float, 3> FitXmax;
extern float FitYmin;
extern float FitYmax;

// The separated spectra of the spectrum chosen in the fit plot.
extern std::string SepSpecText;   // lines ended by LF; also called SepSpecTable
extern std::int16_t SepSpecCols;  // items of its first line; also called SepSpecColumns
extern std::string SepSpecFile;   // also called SepSpecFileName
extern float SepSpecRatio;        // also called SepSpecScale
extern float SepSpecCharge;
// The names of the separated spectra for the legend: the elements the file's header lists,
// then "background"; empty when the file lists none.
extern std::vector<std::string> SepSpecNames;

// Every value above back to its start value (ResetPlotData calls it).
void ResetFitSpectra();

}  // namespace Mod
