#pragma once
// The fast pile-up algorithms: two pulses closer than the effective time T_eff are detected
// as one pulse of the summed energy. The pair spectrum is the self-convolution in energy of
// the measured counts (minus the current pile-up estimate), scaled by the probability that a
// pulse is followed by another one in time; the pulses that piled up are lost from their own
// channels. A triple term repeats the construction with the pair gains. With method 2 every
// pair sum is further spread over partial amplitudes (INTEGRA_AUTOCORR).
//
// Everything runs on the working axis of the current spectrum iong: n = nchcompr(iong)
// channels of data(:, iong) and the calibration in exp_par, which the pile-up driver has
// prepared; aux3_1024(1 .. 2n) holds CHANNEL2E of every working channel.

#include <cstdint>

namespace qvr {

// Leaves the net pile-up counts (gains minus losses) in pup(1..n), pupgains and puplosses
// zero. Five iterations, each from max(0, data - pup) of the one before, or one in a pure
// simulation. Returns false, with pilupfct(iong) set to 0 and " pileup factor corrected to
// 0." said, when the pair spectrum is empty.
bool FAST_PILEUP(float t_eff);

// Spreads the pair spectrum aux1_1024(1 .. 2 nchcompr(iong)) over the partial amplitudes
// 1 - gamma_amsel(iong) .. 1 of every pair sum, keeping its total (aux4_1024 is scratch).
void INTEGRA_AUTOCORR();

// e (1 - e), e = exp(-(counts / livetime(iong)) pilupfct(iong)): the chance that a pulse is
// followed by another within the pulse time at the rate of `counts` over the live time.
float PILE_PROB(float counts);

}  // namespace qvr
