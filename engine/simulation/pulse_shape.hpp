#pragma once
// The pulse-shape pile-up model of methods 3 (parabolic pulse tops) and 4 (CR-RC or CR-2RC
// shaping). For every pair of pulse heights i, j and every result channel k the timing
// functions give the separations that put the piled-up pulse into channel k; weighted with the
// pair rate they remove counts from the channels of the two pulses (losses) and add them to
// channel k (gains). The calculation repeats from the measured counts minus the estimate until
// the count rate settles; method 3 adds a third pulse joining a pile-up pulse when pile-up is
// frequent.
//
// It runs on the working axis the pile-up driver prepared: nchcompr(iong) = n channels of
// data(:, iong), their energies in aux3_1024(1 .. 2n), the calibration in exp_par.

#include "engine/simulation/pileup.hpp"

namespace qvr {

// Whether the pile-up rejector applies to the widths now being summed (off for the losses,
// on for the gains). Reset at every entry of the model.
extern bool pileup_pur_applies;
// The count rate of the model's previous pass (1/s), 1e23 at every entry.
extern float pileup_rate_prev;

// Leaves pup(1..n) (net counts), pupgains and puplosses (its gain and loss parts, without the
// triple term) on the working axis. Channels below w.d neither lose nor gain.
void PULSE_SHAPE_PILEUP(const PileupWindow& w);

}  // namespace qvr
