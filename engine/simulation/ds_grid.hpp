#pragma once
// Angle grid of the intermediate path of double scattering. The sphere of directions is cut
// into rings of equal solid angle around the sample normal (polar angle psi from the normal,
// azimuth phi), each ring into cells of equal solid angle. The builders below place one
// representative direction per cell, decide which cells take part and how, and rebuild the
// grid for every layer of a grazing geometry.
//
// The directions and the per-cell marks are module data of the double-scattering calculation
// (they live as long as the run, like the fixed work arrays of the array table); the builders
// make them on first use.

#include <cstdint>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Rings of the largest grid: 2 int((sqrt(5000) + 3) / 2) - 3 = 69.
inline constexpr std::int32_t ds_ring_max = 69;

// ---- per cell, 1..5000 ----
extern FArray<float, 1> psi_ds;           // representative polar angle of the cell (radians)
extern FArray<float, 1> phi_ds;           // representative azimuth of the cell (radians)
extern FArray<float, 1> cosa_co;          // reference cosine of the path-ratio test
extern FArray<bool, 1> do_cross_sec;      // the cell is selected for the calculation
extern FArray<bool, 1> inwards_sample;    // the intermediate path goes deeper (ain2_s <= pi/2)
extern FArray<bool, 1> ds_ms_ultrathin;   // the cell needs the ultra-thin-film correction
extern FArray<float, 1> ds_importance;    // importance W of the cell
extern FArray<std::int32_t, 1> ds_order;  // cells by increasing importance (indexx of the grid)

// ---- per ring, 1..nc ----
extern std::int32_t nc_ds;                  // number of rings
extern std::int32_t mid_ring_ds;            // middle ring nc div 2 + 1 (the band at pi/2)
extern float mid_width_ds;                  // width of the middle ring on the standard grid
extern FArray<std::int32_t, 1> np_c;        // cells of ring i
extern FArray<std::int32_t, 1> np_c_cum;    // cells of rings 1..i, from 0
extern FArray<std::int32_t, 1> np_c_taken;  // cells moved out of ring i (negative: received)
extern FArray<float, 1> psi_c;              // pole-side boundary of ring i, 1..nc + 1
extern FArray<float, 1> area;               // solid angle of ring i
extern FArray<float, 1> area_g;             // the same on a narrowed grid

// Makes the grid storage (zero-filled) unless it exists.
void alloc_ds_grid();

// The standard grid for np(iong) cells (np first limited to 5000 and stored back), with the
// grazing move of cells towards the band at pi/2 when ds_grazing(iong) is set.
void ANGLES_DS_INI(FArray<float, 1>& psi, FArray<float, 1>& phi);

// The polar angles of the grid rebuilt with a middle band of full width gamma (radians).
void ANGLES_DS_INI_GRAZING(float gamma, FArray<float, 1>& psi);

// Event angles, path-ratio test, cell integrals, rescue of path cells, importance and
// selection (do_cross_sec) of every cell.
void ANGLES_DS(FArray<float, 1>& psi, FArray<float, 1>& phi);

// For first-event slab j: with ds_grazing(iong) the grid rebuilt for the layer of slab j;
// always the cell cross sections sig1 (times domega) and sig2 (times norm) and the kinematic
// factors of every cell.
void GEOM_DS(std::int32_t j, FArray<float, 1>& psi, FArray<float, 1>& phi, float domega,
             float norm);

// Slices that the calculation follows one by one, each along its own direction and with the
// path factor: of the sub-band of path cell k, or of the path part of a cell k across a
// cut-off line (which is followed itself as well); 0 when the cell is followed whole.
std::int32_t ds_path_parts(std::int32_t k);

// Cell k made slice q (1..ds_path_parts(k)), or the cell itself again (q = 0): its direction,
// event angles, inwards_sample, cross sections (sig1 times domega, sig2 times norm, RECOI_SIG)
// and, for a slice, do_ds_pathj; its integrals int_psiphi1 and int_psiphi2 stay the cell's own.
void ds_use_path_part(std::int32_t k, std::int32_t q, float domega, float norm);

}  // namespace qvr
