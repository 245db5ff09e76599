#pragma once
// Starting proposal widths of the eight coefficients of a sampled stopping curve. For each
// coefficient in turn it searches, by random enlargements and reductions of its width, for a
// width that changes the stopping table of the sampled particle by a factor between 1.025 and
// 1.1 where the change is largest; then it holds the width to 0.5 % .. 50 % of the coefficient
// and to at most 100. On return the coefficients and the stopping tables are as they were.
//
// The tables are rebuilt through the fitting seam's `RECALC_STOP` and the draws come from its
// `R`. Shared names used here: iong_stop, stop_particle, stop_slot are `fit_stop_geom`,
// `fit_stop_kind` and `istopfit_3`.

#include <cstdint>

namespace qvr {

// Reads the starting widths from dmcoeff(1..8) and leaves the chosen ones there.
void DETERMINE_DMCOEFF();

// Trials per coefficient after which the search gives up on it and only holds its width to the
// limits.
inline constexpr std::int32_t dmcoeff_max_trials = 200;

}  // namespace qvr
