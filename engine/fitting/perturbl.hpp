#pragma once
// Linearised (derivative-based) updates of single fitted quantities, for the Bayesian chain.
// Each update simulates the spectra with the quantity a little below, a little above and at
// its current value, turns the three spectra into a derivative per channel and fits the
// residuals of the data against it: the result is a Gauss-Newton step (dl_ arrays) and the
// standard deviation of the quantity under the linearisation (sl_ arrays), which the chain's
// proposals use. The mode switches decide whether the quantity moves: latent_apply_shift adds
// the step, latent_draw a normal draw of the standard deviation over ngeom_cbrt; with neither
// the quantity keeps its value exactly. On return every spectrum is marked for recalculation,
// flagnewb is off and iong is past the last spectrum.
//
// `CALL_PERTURBL` runs every enabled update once in a fixed order and, while latent_recalc is
// set, keeps each one only when it does not raise X2.
//
// Shared names used here: nlay is `driver_state::nlays`; f4_thick and f4_comp are `ivar_thick`
// and `ivar_comp`, fit_dens is `fit_dens` (also density_search); rough_any is `f_rough` (also
// flag_anyrough), flagrough `rough_sw`, roughn `rough_npar`, nroughpar `nrough_par`;
// mcmc_nonrut, mcmc_xnr_el, iong_xnr and mcmc_xnr_emax are `fit_sigma`, `fit_sigma_index`,
// `fit_sigma_geom` and `fit_sigma_emax`; ms_change is `chmspoly`; fit_mcoeff is the stopping
// fit's `fit_stopping`.

#include <cstdint>
#include <functional>

namespace qvr {

// Modes of the linearised updates, set by the chain driver (NEWBAG_LATENT) and read here and
// by the chain steps (sl_sub.hpp). latent_apply_shift and latent_recalc are declared with the
// linearised moves (latent_diff.hpp).
extern bool latent_draw;  // add a normal draw of the standard deviation to each quantity
extern float ngeom_cbrt;  // cube root of the number of spectra, the divisor of every chain step

// Layer thicknesses, visited in a shuffled order.
void PERTURBL_THICKNESS();
// Atom fractions of the fitted molecule parts.
void PERTURBL_MOLCOMP();
// Sub-molecule amounts of the fitted molecules.
void PERTURBL_MOLSUBCOMP();
// Sub-molecule densities of the fitted molecules (only SIMS spectra give derivatives).
void PERTURBL_MOLDENS();
// Values of the depth-profile formula that may change.
void PERTURBL_FORMULA();
// Fitted roughness parameters.
void PERTURBL_ROUGH();
// Charge of every spectrum whose charge is fitted (the spectrum is proportional to it).
void PERTURBL_CHARGE();
// Other fitted experimental parameters of every spectrum that is not PIXE.
void PERTURBL_PAR();
// Coefficients of the fitted multiple-scattering background polynomials.
void PERTURBL_MSPOLY();
// Points of the fitted sampled cross section; x2 (in and out) is the X2 of the current state
// and receives the new X2 when a moved point is kept.
void PERTURBL_SIGMA(float& x2);

// Every enabled update once, in order; x2 is the caller's X2 of the current state (only read).
void CALL_PERTURBL(float x2);

// The routines CALL_PERTURBL runs, so that a test can record them: the working snapshot and
// its restore, and every update of the sequence. The shipped table holds the real ones.
struct PerturblEntryPoints {
    std::function<void()> SAVE;
    std::function<void()> REVERT;
    std::function<void(float& x2)> PERTURBL_SIGMA;
    std::function<void()> PERTURBL_STOP;
    std::function<void()> PERTURBL_THICKNESS;
    std::function<void()> PERTURBL_COMP;
    std::function<void()> PERTURBL_MOLCOMP;
    std::function<void()> PERTURBL_MOLSUBCOMP;
    std::function<void()> PERTURBL_MOLDENS;
    std::function<void()> PERTURBL_ROUGH;
    std::function<void()> PERTURBL_FORMULA;
    std::function<void()> PERTURBL_PAR;
    std::function<void()> PERTURBL_MSPOLY;
    std::function<void()> PERTURBL_CHARGE;
};

PerturblEntryPoints& perturbl_entry_points();
PerturblEntryPoints shipped_perturbl_entry_points();
void restore_perturbl_entry_points();

}  // namespace qvr
