#pragma once
// The uncertainty estimate of the current sample by a Markov chain: `NEWBAG_LATENT` starts from
// the fitted state, refines it with up to three linearised passes, runs a burn-in of at least
// P cycles of S sweeps and B recorded states and a main chain of N recorded states, writes every
// recorded state to the chain files (burnc/burne/burnh + sample code, mainc/maine/mainh + sample
// code + block number, and one cross-section file per state when a cross section is sampled),
// feeds the main-chain states to the chain sums, and at the end asks for the final uncertainty
// report and puts the best fitted state back.
//
// A chain whose states are never recorded would run for ever; each phase therefore stops after
// a bounded number of sweeps (chain_sweep_factor times its target), says so on the log and the
// console, and the finish runs as usual (a stopped burn-in skips the main chain).
//
// Shared names used here: as in transit_latent.hpp; mcmc_iterations is `mcmc_iter`,
// anneal_error2 `error2`, factnlay_ref `x2_scale`,
// mcmc_active `flagchain`, latent_shift `latent_apply_shift`.
#include <cstdint>
#include <functional>
#include <string>

namespace qvr {

void NEWBAG_LATENT();

// Chain sizes for N iterations: burn-in length B, minimum burn-in cycles P, sweeps per cycle S
// and the local-search probability of later fits.
struct ChainSizes {
    std::int32_t burn = 0;
    std::int32_t cycles = 0;
    std::int32_t sweeps = 0;
    float p_local_search = 0.0f;
};
ChainSizes chain_sizes(std::int32_t n, bool profile_search, bool fit_mcoeff, bool mcmc_nonrut);
// The sizing line of the log and the console.
std::string chain_sizes_line(const ChainSizes& s);

// A state-file name: prefix ("b" or "m"), the state number with at least five digits, ".dat".
std::string chain_state_file_name(char prefix, std::int32_t n);
// A block number with at least two digits.
std::string chain_block_code(std::int32_t block);

// The pieces of the driver that tests replace: the routines it calls outside the sweep, the
// sweep itself, the states per main-chain block file and the sweep bound of each phase.
struct ChainDriverSeam {
    std::function<void(float& x2)> TRANSIT_LATENT;
    std::function<void(float x2)> CALL_PERTURBL;
    std::function<void()> MCMC_INI_MCMC;
    std::function<void()> MCMC_END_MCMC;
    std::function<void()> ERMEDAV;
    std::int32_t block_states = 50000;
    std::int32_t sweep_factor = 50;
};
ChainDriverSeam& chain_driver_seam();
ChainDriverSeam shipped_chain_driver_seam();
void restore_chain_driver_seam();

}  // namespace qvr
