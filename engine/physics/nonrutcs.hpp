#pragma once
// Tabulated (non-Rutherford) cross sections on a geometry's energy grid: the preparation of a
// table for look-up, its mean over an energy step, and the factor pair the spectrum builders
// multiply into the Rutherford cross section.
//
// Energies in keV (laboratory frame). Scattering and recoil tables hold ratios to Rutherford;
// reaction tables hold the cross section itself.

#include <cstdint>
#include <string_view>

#include "engine/runtime/real_index.hpp"
#include "engine/runtime/strided_run.hpp"

namespace qvr {

// Prepares the table of element iel stored for geometry kg on the grid of geometry iong:
// running integral yintnr, interval index, grid values nonrutcs (and nonrutcs_ds).
void MAKE_NONRUTCS(std::int32_t iel, std::int32_t kg);

// Mean tabulated cross section of element iel of geometry iong over [E1, E2] (either order);
// 0 for a step off the grid, sigmandp for a neutron depth-profiling geometry.
float INTEGRATE_CROSSSECTION(std::int32_t iel, float e1, float e2);

// factor * screening multiplies the Rutherford cross section for the step [E1, E2].
void CROSSSECTION_SCREENING(std::int32_t iel, float e1, float e2, float& factor, float& screening);

// The screening table's factor of element iel of geometry iong at the middle of [E1, E2], as
// CROSSSECTION_SCREENING gives it for a Rutherford element of a screened geometry; for
// callers that settle those two conditions once per signal.
float SCREENING_AT(std::int32_t iel, float e1, float e2);

// The point of the screening table for the middle of [E1, E2] on a grid of step `step` with
// points 0 .. top, held to the table.
inline FIndex screening_point(float e1, float e2, float step, std::int32_t top,
                              std::string_view table) {
    const float k = (e1 + e2) / 2.0f / step + 0.5f;
    return held_index(k, 0, top, table, 2);
}

// SCREENING_AT of one element of geometry iong with the table's column, step and length taken
// once, for the channel loop of one signal (nothing in that loop changes them). Made unused, or
// for a table that does not hold the element's column, it reads through SCREENING_AT.
class ScreeningColumn {
  public:
    ScreeningColumn(std::int32_t iel, bool used);
    float at(float e1, float e2) const {
        if (column_.empty()) return SCREENING_AT(iel_, e1, e2);
        const FIndex k = screening_point(e1, e2, step_, top_, table_);
#ifdef QVR_CHECK_BOUNDS
        check(k);
#endif
        return column_(k);
    }

  private:
    void check(FIndex k) const;  // the point through the table's checked accessor

    std::int32_t iel_;
    std::int32_t g_ = 0;
    StridedRun<float> column_;  // the element's factors from point 0
    float step_ = 0.0f;
    std::int32_t top_ = 0;
    std::string_view table_;
};

}  // namespace qvr
