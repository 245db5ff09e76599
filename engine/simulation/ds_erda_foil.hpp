#pragma once
// Recoils produced in the stopping foil of a recoil (ERDA) measurement. The beam particles the
// sample scatters towards the detector enter the foil in front of it and knock out recoils of
// the foil's own elements; those of the geometry's recoil element reach the detector as a
// background. Where the beam ion is helium or the recoil element itself, the part of the
// scattered beam that crosses the whole foil is counted too.

namespace qvr {

// Adds to counts (compressed channels of the current geometry iong) the recoils of the first
// foil layer and the beam it lets through. Expects technique ("rbs", "erd") and the first-event
// element range 1..nels set by the caller. Writes the path counts into layzero_ds, leaves
// ipart at 2 and nslab1 at the foil slabs reached in the last histogram bin.
void DS_ERDA_FOIL();

}  // namespace qvr
