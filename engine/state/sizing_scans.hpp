#pragma once
// The per-sample sizing scans: they read just enough of the structure file and of the
// geometry files of sample `is` to size its arrays before the real readers run.
//
// MAKEMOLS_ALLOC finds the molecules, the distinct elements and the inclusion, formula and
// surface-roughness switches of the structure file; READMS_ALLOC_1 adds the elements that only
// foils, dead, active and beam layers bring in and finds the largest active-layer thickness
// table; READMS_ALLOC_2 (run once the first-stage arrays exist) finds the cross-section files,
// their directories and the resonance and sublayering switches of every geometry. The two head
// pre-readers read a geometry file's fixed head.
//
// The real readers must never register more than these scans counted, so the scans recognise
// formula molecules, inclusions and keyword lines the way those readers do: READMS_ALLOC_1
// matches keyword lines with rows of its own and reads the lines after a foil, beam foil or
// dead line only where the keyword section reads them; READMS_ALLOC_2 matches with the keyword
// section's table.

#include <cstdint>
#include <string>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

// Molecules of each geometry with their own stopping, 1:ngeom(is): the scan counts the molfit and
// molstop lines, READMS_STOP counts each molecule once. READMS_ALLOC_1 makes it, the per-sample
// set-up (clear_stopping_fits) makes it again zeroed, DEALLOC_VARS releases it.
extern FArray<std::int32_t, 1> nmols_stop;

// Structure file parname(is): nmols, nels, namefull(1..nels), auxel, flagsphere,
// flagcylinder, flagformula, imol_formula and flagsurface.
void MAKEMOLS_ALLOC();

// Keyword sections of geoname(is, 1..ngeom(is)): raises nelstot_final, sets nthick_active
// (at least 1), makes and fills nmols_stop. Leaves iong at ngeom(is) + 1.
void READMS_ALLOC_1();

// Head of the geometry file open in `geo`: "PIX" for a PIXE geometry, "NON" otherwise. Leaves
// the file at the first record after the head.
FText<3> IREADGEO_ALLOC(TextFile& geo);

// Head of the geometry file open in `geo`: the technique flags of geometry iong. Leaves the
// file at the first record after the head.
void IREADGEO_ALLOC_TRUE(TextFile& geo);

// Keyword pre-scan of every geometry of the sample (needs the first-stage arrays and the
// element identities that BUFFERS sets): per-geometry defaults, technique flags, cross-section
// file names with their directories, resonance, sublayering and foil switches. Leaves iong at
// ngeom(is) + 1.
void READMS_ALLOC_2();

// The geometry-file stop of the sizing: " Problem with geometry file " with the file name in
// `width` columns, the geometry and the sample number, on the console, then a stop with a blank.
[[noreturn]] void stop_missing_geometry(std::int32_t g, int width);

// Opens geometry file g of sample is, resolved case-blind; false when it cannot be opened.
bool open_geometry_file(std::int32_t g, TextFile& geo);

// Appends `name` (its first five characters, in element-symbol case) to namefull as entry
// nelstot_final + 1 unless an entry 1..nelstot_final equals it; refuses a 93rd entry.
void add_sizing_element(std::string name);

}  // namespace qvr
