/*
 * Reckons the detector's area, solid angle and distance on whichever record the caller passes in.
 * SetSolidAngle inverts SolidAngle through the same DetectorArea, so a solid angle set and read
 * back agrees to rounding. Field hands out pointers into that record, so a write through one
 * changes the record at once.
 */
#include "frontend/geometry/depth_par_editor.hpp"

#include <cmath>

namespace Mod {

DepthParRec DepthParEditorRec;

namespace DepthParEditor {

namespace {
constexpr float kTiny = 1e-18f;
constexpr float kQuarterPi = 0.78539824f;
}  // namespace

float DetectorArea(const DepthParRec& rec) {
    if (rec.CircularAperture) return kQuarterPi * rec.ApertureWidth * rec.ApertureWidth;
    return rec.ApertureWidth * rec.ApertureHeight;
}

float SolidAngle(const DepthParRec& rec) {
    const float d = rec.DetectorDistance;
    // The negated comparison also sends a NaN distance to the 0 result.
    if (!(d > kTiny)) return 0;
    return DetectorArea(rec) * 1000 / (d * d);
}

bool SetSolidAngle(DepthParRec& rec, float solidAngle) {
    if (!(solidAngle > kTiny)) return false;
    // SolidAngle solved for the distance: 50 mm^2 and 5 msr give sqrt(50 x 1000 / 5) = 100 mm.
    rec.DetectorDistance = std::sqrt(DetectorArea(rec) * 1000 / solidAngle);
    return true;
}

bool ProgramWord(std::int16_t mdepth, std::string& word) {
    switch (mdepth) {
        case 0: word.clear(); return true;
        case 1: word = "Wdepth"; return true;
        case 2: word = "Mdepth"; return true;
        case 3: word = "Depth"; return true;
        default: return false;
    }
}

float* Field(DepthParRec& rec, int box) {
    switch (box) {
        case 1: return &rec.Temperature;
        case 2: return &rec.FoilInhomogeneity;
        case 3: return &rec.Qreaction;
        case 4: return &rec.ReactionLevel;
        case 5: return &rec.DetectorDistance;
        case 6: return &rec.EnergySpread;
        case 7: return &rec.Divergence;
        case 8: return &rec.BeamWidth;
        case 9: return &rec.ApertureWidth;
        case 10: return &rec.BeamHeight;
        case 11: return &rec.ApertureHeight;
        default: return nullptr;
    }
}

}  // namespace DepthParEditor

}  // namespace Mod
