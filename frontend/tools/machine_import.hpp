#pragma once
// The spectra selection window's logic without its window: adding chosen data files to the
// current sample, and turning an accelerator machine file (a keyword header, then the counts)
// into the frame's boxes, a geometry record, a single-column spectrum file whose first two
// values are the live and the real time, and a geometry file of nine head lines.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// "Durham" or "Swallow" while a special type is chosen, the chosen caption after a general
// type; it outlives the window, so the next opening comes up on the last special type.
extern std::string SpecialFileType;
// The highest general data-format code (35).
extern std::int16_t MaxDataFormat;
// The last pattern applied in the selection window's filter ("*.*" at start-up).
extern std::string ImportPattern;

namespace QVRcontrol {
// True while the selection window works on PIXE spectra: the mode last chosen there.
extern bool PIXEorParticleData;
}  // namespace QVRcontrol

namespace Import {

inline constexpr int kBoxCount = 22;    // Text2(0) .. Text2(21)
inline constexpr int kLabelCount = 26;  // Label7(0) .. Label7(25)

// The captions of the labels Label7(0) .. Label7(21) of the boxes.
inline constexpr std::array<const char*, kBoxCount> kBoxLabels = {
    "Live Time (secs)",
    "Live Time (%)",
    "Conver'n gain (keV/ch)",
    "Conversion offset (keV)",
    "Beam Type",
    "Beam Energy (keV)",
    "Theta (degrees)",
    "Psi (degrees)",
    "Omega (msr)",
    "Scattering Angle (degrees)",
    "Incidence Angle (degrees)",
    "Exit Angle (degrees)",
    "FWHM (keV)",
    "Geometry",
    "Collected Charge (uC)",
    "Number of channels",
    "Maximum non-zero chan",
    "Total number of counts",
    "Maximum cpc",
    "Geometry name",
    "Filename",
    "Filename ext'n",
};

// The items of the geometry-word list Combo3.
inline constexpr std::array<const char*, 3> kGeometryWords = {"Cornell", "IBM", "General"};
inline constexpr int kGeneralItem = 2;

inline constexpr const char* kIgnoredTip = "This will be ignored in the Geo file (Click to use)";
inline constexpr const char* kUsedTip = "This will be used in the Geo file (Click to ignore)";
inline constexpr const char* kAdvisoryTip =
    "This is advisory and will be copied into or used for the Geometry file where appropriate";

enum class MachineType { Durham, Swallow };

// The import frame as the logic sees it: the boxes' texts, the labels' italics, borders and
// tool tips, the geometry word and the two channel lists. The window copies its controls
// into it and back.
struct ImportFrame {
    std::array<std::string, kBoxCount> Text;
    std::array<bool, kLabelCount> Italic{};
    std::array<bool, kLabelCount> Framed{};
    std::array<std::string, kLabelCount> LabelTip;
    int GeometryItem = kGeneralItem;
    std::string TimeCaption = "Collection time:";
    std::string DateCaption = "Collection date:";
    std::string ChannelsText = "2048";  // Combo2(0)
    std::string CompressText = "1";     // Combo2(1)
};

// The frame as the window opens: the framed labels of a geometry value (11 while the word
// is "General"), none italic.
ImportFrame LoadedFrame();
// The borders follow the geometry word: label 11 is framed only for "General".
void GeometryWordChosen(ImportFrame& frame, int item);
// A click on label i: a framed label switches between italic and upright ("Geometry name"
// carries labels 0 to 15 with it); one without a frame becomes upright.
void LabelClick(ImportFrame& frame, int i);

// The counts of the machine file last read. CountStore: slot 0 the total, slot 1 the live
// time in whole seconds, slot k + 1 count k. NumChannels: the number of counts (-1 none).
struct CountState {
    std::vector<std::int32_t> CountStore;
    std::int16_t NumChannels = 0;
    std::int32_t MaxCounts = 0;
    std::int16_t LastNonZero = 0;  // the channel of the last non-zero count, 0 when none
};

// Reads a machine file's lines into the frame and the counts: the header's keys in their
// order, then every number of the lines after the header as a count; fileName (bare) names
// the geometry and the spectrum. Boxes of keys the file lacks keep their texts.
void ReadMachineLines(const std::vector<std::string>& lines, MachineType type,
                      const std::string& fileName, ImportFrame& frame, CountState& counts);
// Whether the frame's boxes are shown after a reading: a file with counts.
bool CountsShown(const ImportFrame& frame);

// A record with every field the import uses empty or 0: the state of the window's records
// when it opens.
GeoRec EmptyImportGeometry();
// The boxes into the record: file name, format code (0, 6, 25 for 512, 1024, 2048 written
// channels, kept otherwise), first ROI, ion, energy, calibration, angles, solid angle, FWHM
// and geometry word. channels and compress get the numbers of the two channel lists.
void BoxesToGeometry(const ImportFrame& frame, GeoRec& geo, std::int16_t& channels,
                     std::int16_t& compress);
// The first box whose value the engine could not run in the geometry file (a value the
// machine file did not give, or one out of the engine's range): its index and the request to
// the user; index -1 when every value can be run.
struct BoxRequest {
    int box = -1;
    std::string text;
};
BoxRequest GeometryValueRequest(const ImportFrame& frame);
// True when any field that goes into the geometry file differs.
bool GeometryChanged(const GeoRec& a, const GeoRec& b);
// After a reading: the new record from the boxes and, when both it and the kept one are
// valid and they differ and query is on, the question whether to keep it (Yes copies it).
// False when the user answered Cancel.
bool OfferNewGeometry(const ImportFrame& frame, GeoRec& newGeo, GeoRec& keptGeo, bool query);

// The lines of the spectrum file: the live time, the real time, then channel j holding
// counts j*d to j*d + d - 1 (c/d lines in all), "0" where the counts do not reach. The engine
// takes the first two values of a single-column file as the live and the real time (the
// second only when not below the first, for the codes that do not fix it) and scales the
// charge by their ratio. A file without counts has "0" for both.
std::vector<std::string> SpectrumLines(const CountState& counts, int channels, int compress,
                                       std::int32_t realTime);
// The real time of the boxes in whole seconds: the live time over its percentage; 0 when no
// percentage is given.
std::int32_t ImportRealTime(const ImportFrame& frame);
// The nine head lines of the geometry file of the record; a "General" geometry's angle line
// carries its exit angle third, as the engine reads it.
std::vector<std::string> GeometryFileLines(const GeoRec& geo);
// The geometry file's name: ".geo" added to a name without a point.
std::string GeometryFileName(const std::string& name);
// The charge of the imported spectrum, as plain number text: the collected charge. The
// engine scales it by the live fraction of the spectrum file's two times itself.
std::string ImportCharge(const ImportFrame& frame);

// Store of the general types: each name not yet in the main window's data-file list (exact
// comparison) is appended, with the DOS-name warning while the syntax is below 2, and
// recorded for the current sample with the data-format code.
void StoreSelection(const std::vector<std::string>& names, std::int16_t formatCode);
// The current sample's bookkeeping of one data file added to its list.
void RecordDataFile(const std::string& name, std::int16_t formatCode);

}  // namespace Import
}  // namespace Mod
