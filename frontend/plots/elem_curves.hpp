#pragma once
// The elemental-profile curves: one slot per curve of the profile plot, filled from the
// engine's point-by-point profile files (or the files the profile picker chose).

#include <array>
#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"

namespace Mod {

inline constexpr int kElemCurveSlots = 21;

// One curve; points 0 to NumPoints - 1 are valid. The arrays are sized from the file read.
struct ElemCurve {
    vb::Array<float> Conc;      // atomic percent as the file gives it
    vb::Array<float> DepthTFU;  // 10^15 atoms/cm2
    vb::Array<float> DepthNm;   // nm; 0 for a two-column file
    std::string FileName;       // without directory; empty after a failed read
    std::string Title;          // the legend text
    std::int16_t NumPoints = 0;
};

// Slots 0 to NumElemCurves - 1 are the plot's curves. Also called ElemProfiles and
// ElemProfileCount, or ElemFileCount for the count.
extern std::array<ElemCurve, kElemCurveSlots> ElemCurves;
extern std::int16_t NumElemCurves;

// The ranges shown: depth in the unit shown (a negative ElemXmax: none set yet in this run),
// atomic percent vertically.
extern float ElemXmin, ElemXmax, ElemYmin, ElemYmax;

// Every slot empty, the count 0, no depth range.
void ResetElemCurves();

}  // namespace Mod
