#pragma once
// PIXE set-up of a sample: run once per selected sample after its measured spectra are read
// and before the fit starts. It picks the PIXE geometry of the highest possible beam energy,
// names the library's data bases in the engine directory and that geometry's calibration file,
// fills the experiment record, hands the library a one-layer placeholder sample of every
// element and the geometry's filter, sizes the PIXE record arrays, marks the line groups the
// measured data hold, and calls the library in mode 0 (read the data bases and the calibration)
// and mode 1 (a first calculation). A sample with no PIXE geometry needs no library at all:
// only flag_pixemulti is cleared.
//
// Shared names used here: pixemode is `pixe_mode` (cpixeif.hpp).

#include <cstdint>

#include "engine/runtime/farray.hpp"
#include "engine/simulation/cpixeif.hpp"

namespace qvr {

// The sample has more than one PIXE geometry: every PIXE calculation then rebuilds the set-up
// record of its own geometry.
extern bool flag_pixemulti;
// Two PIXE geometries of the sample name different calibration files (trailing blanks
// ignored): before a calculation of a geometry whose file the library does not hold, the
// library is set up again for it (SWITCH_PIXE_CALIBRATION).
extern bool pixe_calib_differs;
// The filter handed to the library: elements per layer, and per element and layer the atomic
// number and mass (the layer thicknesses and fractions are cpixeif.hpp's thickfilter and
// amntfilter).
extern FArray<std::int32_t, 1> nelsfilter;  // (nf)
extern FArray<std::int32_t, 2> zfilter;     // (ne, nf)
extern FArray<float, 2> mfilter;            // (ne, nf)
// Result records of the calculation of the final state and of the weighted loop's totals.
// Like the filter, made by the set-up and released by DEALLOC_VARS.
extern FArray<PixeRecord, 3> b_ijk_PIXElay_tot;    // (ngeom, nels, layers)
extern FArray<PixeRecord, 2> b_ijk_PIXEtotal_tot;  // (ngeom, nels)
extern FArray<PixeRecord, 3> PIXERESULTS_nlay;     // (nels, layers, 2)
extern FArray<PixeRecord, 3> PIXERESULTS_total;    // (ngeom, nels, 3)

// The set-up of the current sample `is`; leaves `iong` at the chosen geometry and pixe_mode
// at 1. A sample with PIXE geometries none of which has a positive beam energy (with its
// allowed change) stops with " No PIXE spectrum of sample {I3} has a positive beam energy".
void INITPIXE();

// Releases every table the set-up makes: the request and result records (PIXECALC,
// PIXERESULTS), the five filter tables and the eight line tables; an absent one is skipped.
// The release of the sample's arrays calls it, so that the next sample makes them anew with its
// own extents and starts from zero records, as it would alone.
void release_pixe_tables();

// Called before every PIXE calculation of the current geometry `iong`. When the sample's PIXE
// geometries name different calibration files and the library holds another one than this
// geometry's, the library is released (mode -1), its names, record and filter are rebuilt for
// this geometry and it reads its data again (mode 0) with a placeholder sample of its own;
// the block then points back at the sample's profile (nlay, thick, amnt), which stays as it
// is. Does nothing otherwise.
void SWITCH_PIXE_CALIBRATION();

}  // namespace qvr
