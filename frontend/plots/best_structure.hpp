#pragma once
// The best-structure plots' data and rules without a window: the profile tables the engine
// writes per sample (by logical and by real elements) read into the two sets, the legend
// titles, the automatic ranges, the per-point depth array of the unit shown; the range boxes'
// Apply carrying the x range through the three depth columns, the zoom and shift steps, the
// unit cycles, depths carried from one unit into another, weight percent, and the "P" text.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frontend/plots/depth_rois.hpp"

namespace Mod {

// A profile-table set (known by its fields as StructConc, StructNames, StructDepth,
// StructFileName, StructLastPoint, and the StructRE twins; also called LEProfile and
// REProfile): Conc[curve][point] and the three depth columns of DepthProfileTable, sized
// from the rows read.
struct StructPlotRec : DepthProfileTable {
    std::vector<std::string> Names;  // 0 to 20; curve c has the title Names[c + 1]
    std::string FileName;            // without a path
};
extern StructPlotRec StructPlot;    // by logical elements
extern StructPlotRec StructREPlot;  // by real elements

// The x range per depth unit (1 to 3; slot 0 unused) and the top of the y axis; a negative
// value means that the next read chooses it (StructXmin, StructXmax, StructYmax and the
// StructRE twins).
struct StructRangeRec {
    std::array<float, 4> Xmin{};
    std::array<float, 4> Xmax{};
    float Ymax = 0;
};
extern StructRangeRec StructRange;
extern StructRangeRec StructRERange;

StructPlotRec& structPlotSet(StructRoISide side);
StructRangeRec& structRanges(StructRoISide side);

// The last structure file the user opened that is not a sample's best-fit structure (the
// structure reader keeps it as STRfile.BaseName).
std::string UserStructureFileName();
// The legend titles' file of the logical elements: the structure file's name with ".ini",
// the user's own structure taking the place of a sample's best-fit one; empty without a
// structure.
std::string LegendNameFile();

// Ranges at their program-start values (Xmin -2.2, Xmax and Ymax -1.1) and empty sets.
void ResetBestStructure();

// The window state the reader and the rules work on.
struct StructWindowState {
    int DepthUnit = 1;  // 1 1e15 atoms/cm2, 2 ug/cm2, 3 nm
    int ConcUnit = 1;   // 1 mol % (atomic %), 2 weight %
    int NumCurves = 0;
    int NumPoints = 200;
    std::vector<float> PlotDepth, PrevDepth, DepthRatio;  // 0 to LastPoint + 3
    float PlotLeft = 885, PlotTop = 365, PlotHeight = 4096, PlotWidth = 4096;
    float XScale = 4096.0f / 200;
};

// What a read writes into the range boxes (only when it chose the x range).
struct StructReadBoxes {
    std::optional<std::string> Text1, Text3;
};

// ReadPlotStructure / ReadPlotStructureRE: the table FilePath/<set.FileName> of the side
// into its set. A count that differs from the structure's leaves data and count as they
// were; a table that cannot be read leaves everything as it was ("Error reading file ...").
void ReadPlotStructure(StructRoISide side, StructWindowState& w, StructReadBoxes* boxes = nullptr);
// The side's set and the window emptied (no curve, no data line; the file name and the
// legend titles kept), for a sample whose table the engine has not written: a plot then
// shows no profile of another sample or batch.
void EmptyPlotStructure(StructRoISide side, StructWindowState& w);

// A depth x in the column `from` carried into the column `to` (points 0 to last) by linear
// interpolation between the neighbouring points; beyond the last point by the last point's
// ratio, above the first as it is.
double CarryDepth(double x, const std::vector<float>& from, const std::vector<float>& to, int last);

// "Apply": the range boxes' texts in; the ranges of all three units out (each end carried
// through the set's depth columns from the unit shown and rounded to 3 decimals) and the
// boxes' plain texts. carry false (no table file) stops after the boxes.
struct StructApplyBoxes {
    std::string Text1, Text2, Text3;  // Xmax, Xmin, Ymax
};
void ApplyStructRange(StructRoISide side, const StructWindowState& w, StructApplyBoxes& boxes, bool carry);

enum class StructZoom { Right, Left, HalveX, DoubleX, HalveY, DoubleY };
// A zoom or shift button on the range of the unit shown.
void StepStructRange(StructRangeRec& r, int unit, StructZoom step);

// The depth button's next unit: left button 1 -> 2 -> 3 -> 1, any other button backwards.
int NextDepthUnit(int unit, int button);
// The concentration button: 1 <-> 2.
inline int NextConcUnit(int unit) { return unit % 2 + 1; }

// The depth button after the unit changed: PrevDepth and PlotDepth of every point, the
// per-point ratios, and the twelve RoI edges of the side carried into the new unit.
void ChangeDepthUnit(StructRoISide side, StructWindowState& w, int newUnit);

// Weight percent of each point from the concentrations (percent of atoms or molecules) and
// the masses of the curves: 100 c_k M_k / sum_j c_j M_j, 0 where the sum is not positive.
std::vector<std::vector<float>> WeightPercent(const std::vector<std::vector<float>>& conc,
                                              const std::vector<double>& masses, int curves, int points);
// The masses of the side's curves: the real elements' masses, or each logical element's
// mass (its molecule's mean atomic mass, or its element's).
std::vector<double> StructCurveMasses(StructRoISide side, int curves);
// The concentrations as the plot shows them in ConcUnit (the table's, or weight percent).
std::vector<std::vector<float>> ShownConcentrations(StructRoISide side, const StructWindowState& w);

// "P": the lines of a profile file, each item followed by a tab, each line by a carriage
// return.
std::string ProfileClipboardText(const std::vector<std::string>& lines);

}  // namespace Mod
