#pragma once
// The profile the Simulation window edits while the engine simulates it in repeat mode: the
// value, step-size and link arrays with one row per layer, the display and per-layer sum
// arrays derived from them, the profile file as the window writes and reads it, the default
// profile of the current structure, and the link resolution that makes linked values share
// one step size.
//
// All arrays are indexed [layer][column] from 0; rows 1..NumLayers are the layers from the
// surface down. With m logical elements the columns of a layer row are: 0 thickness (1e15
// atoms/cm2), 1..m the amounts, m + 1 roughness, m + 2 roughness-fit value, m + 3 mean atomic
// mass, m + 4 mean atomic density. Row 0 of PRFarr holds the layer count and the elements'
// masses. PRFarrEq holds whole numbers: column 0 the layer whose thickness step a layer uses,
// column 1 the layer whose element steps it uses (its group link), column k >= 2 the element
// whose step element k uses; its own index means its own step, 0 means not set.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "frontend/runtime/array.hpp"

namespace Simulation {

extern vb::Array2D<float> PRFarr;
extern vb::Array2D<float> PRFarrSS;
extern vb::Array2D<float> PRFarrEq;
// The values in the units shown: [r][0] thickness, [r][1..m] concentrations, [r][m + 3] the
// amount sum / 100, [r][m + 4] the mass-weighted amount sum / 100, [r][m + 5] thickness step.
extern vb::Array2D<float> DisplayArr;
// Per layer: [r][0] thickness in 1e15 atoms/cm2, [r][1] in ug/cm2, [r][2] in nm.
extern vb::Array2D<float> LayerSumArr;

extern std::int16_t NumLayers;  // n
extern std::int16_t NumLE;      // m, the logical elements of the current structure
extern bool RoughFlag;          // the profile has a roughness column
extern bool RoughFitFlag;       // ... and a roughness-fit column (the file read last had one)
extern std::int16_t Decimals;   // d, of values shown and written (3 at load)
extern std::string Separator;   // between the values of a row (two blanks at load)
// Thickness, thickness step, amounts, roughness, element step.
extern std::array<std::string, 5> DefaultTexts;
extern std::int16_t SelLayer;  // 1-based; 0 before the first selection
extern std::int16_t SelLE;     // 1-based; 0 before the first selection

// Every value above back to the window's load values, arrays undimensioned.
void ResetProfileState();

// Properties of logical element k (1..m) of the current structure: the ordinary elements
// are the structure's own; with inclusions the last one stands for the inclusion material
// (nothing for voids).
float LEMass(int k);
float LEDensity(int k);
bool HasInclusions();

// The profile file: the layer rows, then the step-size and link blocks. An empty path does
// nothing; a failure is reported and clears path. The file is replaced as a whole, so the
// engine never reads half of it and a failed write keeps the former file.
void writePRFs(std::string& path);
// Whether the arrays hold values that the profile file at path does not: it was not the file
// last read or written, or a value, step or link has changed since.
bool ProfileUnsaved(const std::string& path);
// Reads a profile file (with or without the two blocks) into the arrays, fills the derived
// columns and resolves the links. A failure is reported and clears path.
void ReadPRF(std::string& path);
// Default arrays from the current structure: one layer per logical element, a substrate
// element alone in the last layer.
void DefaultProfile();
// " 1" for each logical element, the last one " 0" with inclusions.
std::string DefaultAmountsText();
// Columns m + 3 and m + 4 of layer r in PRFarr and in the display array.
void LayerAverages(int r);
// The per-layer sum array for layers 1..n.
void LayerThicknesses();
// Mode below 1: every link pass; mode k >= 1 only pass (k - 1) mod 3 (thickness, element,
// group links). Then every linked step size is copied into its linking entry.
void NormaliseLinks(int mode);
// A step of v mol% of the selected logical element in layer L as raw amount units.
void StepMolToRaw(int layer, float v, std::int16_t decimals, std::string& text, float& raw);

// The writer of the profile file and the table (tests put a failing one here); the reason of
// a failure, empty on success, and when failed the stage: true when the file could not be
// opened at all.
using FileWriter =
    std::function<std::string(const std::string& path, std::string_view text, bool& atOpen)>;
extern FileWriter PRFWriter;
std::string ReplaceWriter(const std::string& path, std::string_view text, bool& atOpen);

}  // namespace Simulation
