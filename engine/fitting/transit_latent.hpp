#pragma once
// One sweep of the Markov chain: `TRANSIT_LATENT` proposes, in a fixed order, one move of each
// parameter class the fit varies and keeps or undoes each by the Metropolis rule: a proposal is
// kept when its X2 is not larger, else when exp((X2 current - X2 new) / 2) exceeds a uniform
// draw. `ACC_REJ` decides for a proposal that may change every spectrum, `ACC_REJ_IONG` for one
// that changed only the spectrum iong (and the spectra linked to it).
//
// The objective and the draws come from the fitting seam. Shared names used here: as in
// sl_sub.hpp; fit_nlay is `ivar_nlay`, nlay_max `nlay_fitmax`, fit_dens `fit_dens`, rough_any
// `f_rough`, f_formula `flagformula`.
#include <cstdint>
#include <string>

namespace qvr {

// Flags of the last sweep: a move of that class was accepted in it.
namespace chain_flags {
extern bool acc_nonrut;
extern bool acc_mcoeff;
extern bool acc_rough;
extern bool acc_formula;
extern bool acc_spec;
// Some move was accepted since the program started; never cleared.
extern bool acc_any;
// The last layer move (TRANSIT_JOINSPLIT) or chain proposal (sl_sub.hpp) changed a value;
// each of them clears or sets it.
extern bool move_made;
}  // namespace chain_flags

// The accept-test lines of the sweeps, one per test, kept until the driver flushes them at a
// cycle end (so that other console output of a sweep stays on its own lines).
std::string& chain_console_buffer();
void flush_chain_console();

void ACC_REJ(float x2, float& x2new, bool& accepted);
void ACC_REJ_IONG(float x2, float& x2new, bool& accepted);
// One sweep; x2 (in and out) comes back recomputed from scratch.
void TRANSIT_LATENT(float& x2);

}  // namespace qvr
