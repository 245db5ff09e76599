#pragma once
// Pulse pile-up of the current spectrum (geometry `iong` of sample `is`), estimated from the
// measured counts and added to the spectrum's background `back`. The routine returns at once
// for spectra that never carry pile-up (PIXE, SIMS, resonance profiling, a spectrum linked to
// another one by the batch), and clears the pile-up spectrum `pup` without touching anything
// else when the spectrum has no live time or no pulse time. Only a spectrum that asks for a
// correction goes further: a pile-up file of the same settings and data is reused; otherwise
// the spectrum is summed onto a working axis, the chosen method runs, its result is spread back
// onto the spectrum's channels, the spectrum is put back exactly as it was, and the file is
// written for the next calculation.

#include <cstdint>
#include <functional>
#include <string>

namespace qvr {

// What a pile-up method receives: the working channel count n, the first working channel d the
// pulse-shape methods use, the channel offset d0 of zero energy, the rise time T1, the
// effective pair time T_eff and the longest pile-up time T_max (seconds).
struct PileupWindow {
    std::int32_t n = 0;
    std::int32_t d = 2;
    std::int32_t d0 = 0;
    float t1 = 0.0F;
    float t_eff = 0.0F;
    float t_max = 0.0F;
};

// The pulse-shape model (methods 3 and 4). It leaves pup, pupgains and puplosses on the
// working channels 1..n. The shipped entry is PULSE_SHAPE_PILEUP; tests may put a fake in
// place.
using PulseShapeModel = std::function<void(const PileupWindow&)>;
PulseShapeModel& pulse_shape_model();
void restore_pulse_shape_model();

// Working channel count (also npilech): pilespeed 1 means all channels, another non-zero value
// that many, 0 the method's own count (all for QH, at most 512 for GA, at most 256 for the
// pulse-shape methods).
std::int32_t pileup_working_channels(std::int32_t method, std::int32_t pilespeed,
                                     std::int32_t channels);

// Name of the pile-up file of spectrum iong of sample is: the fitted-spectrum name with its
// kind letter replaced by "u".
std::string pileup_file_name();

void XPILEUP();

}  // namespace qvr
