#pragma once
// The shared per-sample data that the stopping reference readers and the ZBL routines read and
// fill. These arrays belong to the engine's shared state; until its table declares them, they
// live here, in a namespace of their own so that they can never clash with the table's
// definitions. When the table provides them, this header includes the state header instead and
// the namespace becomes an alias of qvr.
//
// Bounds as the shared state gives them: G = ngeom(is) geometries, E = nelstot_final + nmols
// element entries, k = 1 beam, 2 detected particle.

#include <cstdint>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"

namespace qvr::stopping_state {

extern std::int32_t is;                // current sample
extern std::int32_t iong;              // current geometry of the sample
extern FArray<std::int32_t, 1> ngeom;  // (nspec): geometries per sample
extern FArray<FText<132>, 2> geoname;  // (nspec, ngeom_max): geometry file names

extern std::int32_t nels;           // elements of the structure
extern std::int32_t nelstot;        // ... plus those only foils name
extern std::int32_t nelstot_final;  // element entries before the molecule entries
extern std::int32_t nmols;
extern std::int32_t innstop;  // last point of the stopping grid

// Particles of each geometry: (G, 2).
extern FArray<std::int32_t, 2> z1;
extern FArray<float, 2> m1;
// Target entries: (E).
extern FArray<std::int32_t, 1> z;
extern FArray<float, 1> m;

// Filled by DATAIN: (E, 10), (E), and (G, 2, E, 8).
extern FArray<float, 2> ISABUN;
extern FArray<float, 2> ISMASS;
extern FArray<float, 1> rho;
extern FArray<float, 1> atrho;
extern FArray<float, 1> vfermi;
extern FArray<float, 4> mcoeff;
// Filled by NDATAIN: (G, 2).
extern FArray<float, 2> ambda;
// Filled by STOPC00: (93, 54).
extern FArray<float, 2> stopc;
extern bool scoef_missing;

// Geometry options: (G, 2, E), (G, 2), (G).
extern FArray<std::int32_t, 3> zblmstar;  // 1 ZBL90, 2 ZBL00, 3 MSTAR, 4 SRIM-2003, 5 table
extern FArray<bool, 3> f_stop_el;         // a user a1-a8 file replaces the coefficients
extern FArray<FText<132>, 3> file_stop;
extern FArray<bool, 2> f_charge_state;
extern FArray<FText<132>, 2> file_effective_charge;
extern FArray<FText<1>, 1> f_screen;

// Stopping tables and their grid: nnstop(E, 0:innstop, G, 2); exp_par(11, G).
extern FArray<float, 4> nnstop;
extern FArray<float, 1> xnnstop;
extern FArray<float, 1> onnstop;
extern FArray<float, 1> cnnstop;
extern FArray<bool, 1> nraflag;
extern FArray<float, 2> exp_par;
// Work arrays for the two columns of table files (their extent is the capacity).
extern FArray<float, 1> aux1_nnstop;
extern FArray<float, 1> aux2_nnstop;

}  // namespace qvr::stopping_state
