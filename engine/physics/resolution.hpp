#pragma once
// Detector resolution: the Gaussian channel kernel of the current geometry iong and the
// smearing of a spectrum with it.
//
// The kernel lives in dsigmad(0 .. ifwhmc(iong), iong), one weight per channel offset, with
// its width sigma (channels) in sigfwhm(iong). The energy-spread convolution (spreading.hpp)
// builds its kernels in the same storage, which is why the smearing rebuilds the detector
// kernel first whenever the geometry uses an energy-spread convolution (flagfwhm > 1).

#include <cstdint>

namespace qvr {

// Builds the constant-width detector kernel of geometry iong:
// sigma = max(0.001, exp_par(10) / 2.35482 / exp_par(1)) channels.
void ICONV();

// Smears a spectrum of geometry iong in place over the fit windows widened by the kernel
// half-width: mode 1 `counts`, mode 0 `totspc`(., iong), mode -1 `counts` with a width three
// times the detector's at the low end of the range falling linearly to once at its high end.
// With exp_par(11, iong) not 0 (FWHM growing with the detected energy) the kernel is rebuilt
// for every channel, at least one channel wide. Other modes do nothing. Channels outside the
// widened range are left untouched.
void CONVFWHM(std::int32_t mode);

// The shared construction of every Gaussian channel kernel: half-width
// h = max(5, int(4.798526 sigma) + 1), cut to nchcompr(iong) - 1, Simpson weights over each
// channel into dsigmad(0 .. h, iong), scaled down to sum 1 when the sum is above 1 (never up).
// Sets sigfwhm(iong) = sigma and ifwhmc(iong) = h.
void build_channel_kernel(float sigma);

// Changes every time build_channel_kernel rewrites the kernel of geometry g: a routine that
// keeps a kernel between calls compares the value it saw when it built it, so it never reuses
// storage that another smearing has since overwritten.
std::uint64_t channel_kernel_stamp(std::int32_t g);

}  // namespace qvr
