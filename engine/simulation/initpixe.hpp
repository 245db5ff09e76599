#pragma once
// PIXE set-up of a sample: run once per selected sample after its measured spectra are read
// and before the fit starts. A sample with no PIXE geometry needs no library at all, so the
// set-up returns at once for it and every other sample goes on to the library set-up.

namespace qvr {

// Names of the shared state that its tables do not declare yet.
namespace pixe_standin {
// The sample has more than one PIXE geometry: every PIXE calculation then rebuilds the set-up
// record of its own geometry.
extern bool flag_pixemulti;
}  // namespace pixe_standin

// Clears flag_pixemulti and returns for a sample none of whose geometries is PIXE. A sample
// with a PIXE geometry stops with " INITPIXE is not available in this version".
void INITPIXE();

}  // namespace qvr
