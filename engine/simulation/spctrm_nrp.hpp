#pragma once
// The resonance yield curve (NRP, PIGE) of the current spectrum `iong`: each channel is one
// beam energy e0_nrp(iong, p) of the measurement and holds the reaction yield there. For every
// point the beam energy of the spectrum is set, the grid is cut again for it (the internal-layer
// step depends on the beam energy) and the slab engine runs in its resonance mode, which stores
// the point's yield in totspc(p, iong). Curves of more than 50 points show " Done: " on the
// console while they run.
//
// After the call exp_par(6, iong) and e0_beamfoil(iong) hold the energy of the last point and
// the grid is the last point's.

#include <functional>

namespace qvr {

// The routines one point runs: the grid, the roughness dispatch, the slab engine and the
// automatic internal layers. Tests put recording fakes in place.
struct NrpCurveEntryPoints {
    std::function<void()> LAYERM;
    std::function<void()> ROUGHNESS;
    std::function<void()> EDOUT;
    std::function<void()> LAYERMAUTO;
};

NrpCurveEntryPoints& nrp_curve_entry_points();
NrpCurveEntryPoints shipped_nrp_curve_entry_points();
void restore_nrp_curve_entry_points();

void SPCTRM_NRP();

}  // namespace qvr
