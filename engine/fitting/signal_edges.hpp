#pragma once
// Small operations on one spectrum that the fit strategies and the final calculation share:
// the highest channel of every element's signal (its surface edge, limited to the fitted
// region), the starting guess of the exponential background a·10^(b·k) of the sample's
// neutron-depth spectrum, that background added to the simulated spectrum, and the simulated
// height of an element's signal just below its surface edge.
//
// Shared names used here: ig_ndp is the geometry reader's `ndp_iong`.

#include <cstdint>

namespace qvr {

// The channels of the last background guess: the maximum the envelope starts from, and the
// second point of the final line (0 when there was none). A guess that the counts cannot
// support leaves no background and says so once per sample.
struct NdpGuess {
    std::int32_t kmax = 0;
    std::int32_t k2 = 0;
    std::int32_t warned_sample = 0;  // the sample already told
};
extern NdpGuess ndp_guess;

// xfinel(i, g) for every element whose first-isotope flag fsigfact(i, 1, g) is set.
void XFINMAX(std::int32_t& g);
// ndpback(1), ndpback(2) from the counts of the neutron-depth spectrum, when both are 0.
void GUESS_NDPEXP();
// Adds ndpback(1)·10^(ndpback(2)·k) to totspc(k, iong) over the fitted range of iong.
void NDPEXP();
// Yield just below the surface edge of element iel in spectrum g.
float SURFACE_YIELD(std::int32_t& g, std::int32_t& iel);

}  // namespace qvr
