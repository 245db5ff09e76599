#pragma once
// Values the result writers read that the shared state does not declare yet. They live in
// `writer_standin`, a namespace of their own, so that they can never clash with the shared
// state; once the shared state declares them, this namespace becomes an alias of qvr and the
// writers stay as they are.
//
// The other shared values the writers read are already declared elsewhere, under these
// spellings:
//   fit_stopping  driver_state::flagfitsc (engine/driver/qvr_main.hpp; also flagfitsc)
//   calc_partial  flagfinal (engine/driver/qvr_main.hpp; also flag_partial)
//   nlay          driver_state::nlays (engine/driver/qvr_main.hpp)
//   f_formula, mol_formula, the inclusion switches, the logical-element names
//                 flagformula, imol_formula, flagsphere, flagcylinder, namefull
//                 (engine/state/counts.hpp)
//   batch_name    namebatch (engine/state/options.hpp)
//   mcmc_search   mcmc_kind (engine/state/counts.hpp)

#include <cstdint>
#include <functional>

#include "engine/runtime/farray.hpp"

namespace qvr::writer_standin {

// One non-Rutherford cross-section table is sampled by the Bayesian inference: element slot
// `mcmc_xnr_el` of geometry `iong_xnr`.
extern bool mcmc_nonrut;
extern std::int32_t iong_xnr;
extern std::int32_t mcmc_xnr_el;

// The stopping-curve fit: measured points read (also n_fitsc) and the stopping index of the
// fitted coefficient set (also fit_stop_index).
extern std::int32_t nfitsc;
extern std::int32_t istopfit_3;

// Lowest figure of merit found so far.
extern float x2_best;

// The chain's depth-grid mode and the slot of a sampled stopping curve (name table of the
// chain's uncertainty files).
extern std::int32_t layer_search;
extern std::int32_t stop_slot;

// Thickness of every layer in nm, as the last WRITE computed it for the profile tables and
// the report; 1:nlay_max (also thick_nm).
extern FArray<float, 1> thick_nm;

}  // namespace qvr::writer_standin

namespace qvr {

// Atomic density of a layer with its void or molecule inclusions: the shipped entry is the
// inclusion code's `DENS_VOID`; tests put their own function here.
std::function<float(std::int32_t)>& dens_void_entry();
void restore_dens_void_entry();

}  // namespace qvr
