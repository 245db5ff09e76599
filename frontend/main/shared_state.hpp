#pragma once
// The values the windows of the front end share: where the engine and the data are, the
// batch in memory, whether the start-up runs and whether warnings are shown; and the two
// procedures that keep the main window's caption and warnings label in step with them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

// One spectrum of a sample.
struct SpectrumRec {
    std::string DataFile;  // with its extension, relative to FilePath
    vb::Date DataDate = 0;
    std::int16_t Format = 0;    // data-format code, from the geometry file
    std::int32_t Channels = 0;  // 32-bit: a format may hold 32768 channels
    std::string GeoFile;        // without ".geo"
    vb::Date GeoDate = 0;
    float Charge = 0;  // uC
    float LiveTime = 0;
    float RealTime = 0;
    float SolidAngle = 0;
    std::int16_t LinkNum = 0;    // 0: not linked; else the 1-based spectrum it is linked to
    std::string LinkChar = " ";  // "(", "[", "{", "<", or a blank
    std::int16_t Syntax = 0;
    bool IsPIXE = false;
    bool IsPIGE = false;
    bool Backscatter = false;
    float IonMass = 0;
    float DetMass = 0;
    std::string DetParticle;
    std::string PlotLabel;
};

// One sample of the batch.
struct SampleRec {
    std::vector<SpectrumRec> Spectra;  // from index 0; may be longer than NumSpectra
    std::string StructFile;            // normally without ".str"
    vb::Date StructDate = 0;
    std::int16_t NumSpectra = 0;
    std::int16_t MatrixCount = 0;    // the structure model's element-picker counter
    std::int16_t MoleculeCount = 0;  // the structure model's molecule-editor counter
    std::int16_t Verbosity = 0;
    std::int16_t NumLogicalElements = 0;  // kept by the structure model
    std::vector<std::string> MoleculeTexts;
    std::int16_t PendingDataFiles = 0;
    std::int16_t NumGeoFiles = 0;
    // Data files and geometries listed for the sample and not yet associated.
    std::vector<std::string> WaitingDataFiles;
    std::vector<std::string> WaitingGeoFiles;
    bool AllDataAssociated = false;
    bool AllGeoAssociated = false;
    bool HasPIXE = false;
    bool HasPIGE = false;
    std::int16_t ReadFlags[3] = {0, 0, 0};
    std::string Comment;
    std::int16_t Syntax = 0;
    std::int16_t SyntaxMixed = 0;
};

// A spectrum-viewer record: the spectrum's fields, then what the viewer keeps.
struct SpecViewRec : SpectrumRec {
    std::string Label;
    vb::Array<float> Data;     // counts from channel 0
    std::int16_t NumChan = 0;  // 0: not loaded
    std::int16_t FormatChans = 0;  // the format's nominal channel count
    float MaxCount = 0;            // the largest count as the reader reports it
    float Gain = 0;                // keV per channel, from the geometry file
    float Offset = 0;              // keV
    float Angle = 0;               // scattering angle, degrees
    float Energy = 0;              // beam energy, keV
    float FWHM = 0;                // detector resolution, keV
    float Scale = 1;               // display scale, set by every redraw
    double RoISum = 0;             // counts in the normalisation RoI
};

// ---- where things are, versions, switches ----
extern std::string PathQVR;       // engine directory
extern std::string FilePath;      // data directory
extern std::string BatchName;     // without directory and extension
extern std::string BatchUnsaved;  // " - Unsaved" or empty; only SetBatchCaption writes it
extern std::int16_t ControlCaptionLength;
extern std::string dlg_FileName;
extern std::string QVRlongver;
extern std::int16_t QVRverSyn;
extern std::string QVRver;
extern std::int16_t QVRverNum;
extern bool StartingUp;
extern bool WarningsShown;
extern bool WarningsAutoOn;
// Decimals of the simple simulator's composition boxes and of its LE percent box; kept for
// the run across openings of the window.
extern std::int16_t SigFigsLayer;
extern std::int16_t SigFigsLE;

// ---- the batch ----
extern std::vector<SampleRec> Samples;  // index 0 unused; samples 1..NumSamples
extern std::int16_t NumSamples;
extern std::int16_t CurSample;  // 0 right after a batch was read
extern std::string BatchTitle;
extern std::string BatchPreamble;
extern bool VerbosityAllSame;
extern bool ResetSamplesOnClear;
extern std::vector<SpecViewRec> SpecView;
// The spectrum viewer's extra curves beside the associations (also OpenedSpectra,
// StandAloneSpectra and ViewExtraSpectra); created anew with SpecView by the sample display.
extern std::vector<SpecViewRec> SpecViewAux;
// The largest spectrum count a sample shown so far had (also MaxSampleSpectra): the display
// flags of the spectrum and fit plots are sized for it and never shrink.
extern std::int16_t ShowFlagsSize;
// The spectrum plot's display flag of each association, 0 to ShowFlagsSize (-1 shown, 0
// not; also ShownFlags).
extern vb::Array<std::int16_t> SpectraShown;

// ---- values of other windows that the batch procedures clear ----
extern std::string GeoName;  // the geometry being edited
// The structure windows' unsaved marker, " (Unsaved)" or empty (also StructUnsaved).
extern std::string StructureUnsavedMark;
// The single-element and molecule LE counts of the structure being read or written (also
// StructMatrixCount and StructMoleculeCount, LEeltCount and LEmolCount).
extern std::int16_t NumEltLE;
extern std::int16_t NumMolLE;

// ---- form-level values of the main window ----
namespace QVRcontrol {
extern bool AskOverwrite;
extern bool SampleClickArmed;
extern bool QuietClear;
extern bool Combo1Clipboard;
}  // namespace QVRcontrol

// The syntax generation of the current geometry (-1 unset; the geometry model installs its
// own) and the file name of the current structure record (STRfile.FileName).
extern std::function<std::int16_t()> GeometrySyntax;
extern std::function<std::string()> CurrentStructFileName;

// The warnings log: one line per warning, in the order of arrival. The warnings window shows
// it; a listener, when set, hears each new line.
extern std::vector<std::string> WarningLog;
extern std::function<void(const std::string&)> WarningListener;
void LogWarning(const std::string& text);

// Every value above, the structure model's, the profile's, the geometry's and the plots'
// shared records back to their start values (warnings on, samples reset on clear, an empty
// batch with one empty sample record).
void ResetSharedState();

// The caption: its first ControlCaptionLength characters, " - ", BatchName, ".", the kind
// shown by Command7 and the unsaved marker.
void SetBatchCaption(bool saved);
void SetWarningsShown(bool shown);

}  // namespace Mod
