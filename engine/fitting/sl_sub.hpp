#pragma once
// Proposals of the Markov chain, one routine per parameter class: each moves the class's working
// values by a random Gaussian step of its scale (the sl_ arrays that the linearised updates
// set) divided by ngeom_cbrt, applies the class's bounds and sets move_made when it changed
// something. `SL` steps every class at once; `DL` moves every class by its stored increment
// (the dl_ arrays) instead of a random step.
//
// Every draw comes from the fitting seam's `R` and `RGAUSS`; the objective is never called here.
//
// Shared names used here: nlay is `driver_state::nlays`; f4_thick and f4_comp are `ivar_thick`
// and `ivar_comp`; mcmc_nonrut, mcmc_xnr_el, iong_xnr, mcmc_xnr_emax are `fit_sigma`,
// `fit_sigma_index`, `fit_sigma_geom`, `fit_sigma_emax`; fit_mcoeff and istopfit_1/2/3 are
// `fit_stopping`, `fit_stop_geom`, `fit_stop_kind`, `istopfit_3`; flagrough, roughn and
// nroughpar are `rough_sw`, `rough_npar` and `nrough_par`; move_made is
// `chain_flags::move_made` (transit_latent.hpp).
#include <cstdint>

namespace qvr {

void SL_SUB_YNR(std::int32_t from, std::int32_t to);
void SL_SUB_PAR_IONG_CORR();
void SL_SUB_LAYER(std::int32_t from, std::int32_t to);
void SL_SUB_THICK();
void SL_SUB_MOLAMNT();
void SL_SUB_MOLCOMP(std::int32_t v, std::int32_t k);
void SL_SUB_MOLSUBCOMP(std::int32_t v);
void SL_SUB_MOLDENS(std::int32_t v);
void SL_SUB_MCOEFF(std::int32_t k);
void SL_SUB_PAR_IONG_1();
void SL_SUB_PAR_IONG_2();
void SL_SUB_ROUGHPAR();
void SL_SUB_FORMULA();
void SL_SUB_MSPOLY();
void SL();
void DL();

}  // namespace qvr
