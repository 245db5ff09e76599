#pragma once
// A spectrum on a coarser channel axis: F consecutive channels of the spectrum file form one
// working channel (working channel x covers file channels (x - 1) F + 1 .. x F). The pile-up
// driver sums the measured counts onto the working axis before its calculation and spreads
// the pile-up spectra back onto the file's channels afterwards. The calibration on the two
// axes is converted by CHANGE_X_SCALE (change_x_scale.hpp).

#include <cstdint>

namespace qvr {

// Compression factor of the current pile-up calculation (1 = none).
extern std::int32_t pilecmpr;

// data(1..n, iong) = sums of pilecmpr consecutive channels of aux4_512, n = nchcompr(iong)
// already set to the working count; the channels are only cleared when pilecmpr < 1.
void COMPRESSDATA();

// pup, pupgains and puplosses, each held on n = nchcompr(iong) working channels, spread over
// channels 1..n pilecmpr of the file axis: linear within a block between neighbours of one
// sign, a step in the middle of the block where the sign changes or one side is zero, every
// channel divided by the factor so that the totals stay. Channels above n pilecmpr are kept.
void RESTOREPILE();

}  // namespace qvr
