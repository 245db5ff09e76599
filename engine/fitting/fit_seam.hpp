#pragma once
// The one table through which the fitting code reaches everything it does not own: the
// objective, the routines of the other fitting stages (spectrum-parameter limits, the
// rebuilds after a move, the discriminator from a smoothed edge, the local search inside the
// chain) and the source of random draws. The fitting routines never call these directly, so
// that a test can fit a toy problem, count objective calls, script the draws and record the
// foreign calls by replacing entries, and put the shipped table back with
// `restore_fit_seam`.
//
// The shipped table holds the real routines.

#include <cstdint>
#include <functional>

namespace qvr {

struct FitSeam {
    // The figure of merit of the current state (lower is better), out.
    std::function<void(float&)> NTESKSIM;

    // Bounds spectrum parameter k of spectrum g and rebuilds what depends on it; v is the
    // value before the change.
    std::function<void(float v, std::int32_t k, std::int32_t g)> LIMIT3;
    // Keeps the multiple-scattering background polynomial of element iel in spectrum g
    // consistent and bounded.
    std::function<void(std::int32_t iel, std::int32_t g)> LIMITMS;
    // Copies the fitted stopping curve of entry j to the spectra with the same beam ion and
    // rebuilds their stopping tables.
    std::function<void(std::int32_t j)> RECALC_STOP;
    // Rebuilds the non-Rutherford factors of every spectrum due for recalculation.
    std::function<void()> RECALC_NONRUTCS;
    // The same for the current spectrum only.
    std::function<void()> RECALC_NONRUTCS_IONG;
    // Rebuilds the tables that depend on the fitted stopping-factor curves.
    std::function<void()> RECALC_FITSC;
    // Derives the lower-level discriminator of the current spectrum from a rising edge at the
    // given channel position (in, by reference).
    std::function<void(float& position)> MAKE_LLD;
    // The short local search inside the chain.
    std::function<void()> OLDBAG_MCMC;
    // Energy straggling of the current spectrum after a move that changes it.
    std::function<void()> STRAGGLING;

    // A random move of the depth profile and of the spectrum parameters.
    std::function<void()> TRANSIT;
    std::function<void()> TRANSIT_CALIB;
    // Refits the multiple-scattering background relation of spectrum j.
    std::function<void(std::int32_t j)> MSBREL;
    // One progress line of the annealing: temperature and X2.
    std::function<void(float t, float x2)> PRINTFIT;
    // Temperatures after which the annealing gives up (normal runs need tens, the slowest
    // preset a few hundred); tests lower it.
    std::int32_t simann_max_temperatures = 2000;
    // Sweeps after which the local search gives up (it normally settles within tens); tests
    // lower it.
    std::int32_t oldbag_max_sweeps = 200;

    // The linearised moves of the chain: the simulation of every spectrum and of the current
    // spectrum iong, the full profile limits, and the concentration limits of layer l (between
    // the depths top and bottom) and its whole-layer molecules.
    std::function<void()> CALC_FUNCTION;
    std::function<void()> CALC_FUNCTION_IONG;
    std::function<void()> LIMIT;
    std::function<void(std::int32_t l, float top, float bottom)> LIMIT_AMNT_LAY;
    std::function<void(std::int32_t l)> LIMIT_AMNT_DELTA;

    // The one-quantity linearised updates: element fractions of every layer from the molecule
    // amounts, the renormalisations of a molecule part's atom fractions, of a molecule's part
    // amounts and of a part's density, the bound of roughness parameter k of layer l, the
    // spectra linked to spectrum g, and the keep and restore of the fitted cross-section points
    // k1..k2.
    std::function<void()> MOLLAYERM;
    std::function<void(std::int32_t m, std::int32_t p)> NORM_MOLCOMP;
    std::function<void(std::int32_t m)> NORM_MOLSUBCOMP;
    std::function<void(std::int32_t m, std::int32_t p)> NORM_MOLDENS;
    std::function<void(std::int32_t k, std::int32_t l)> LIMITROUGH;
    std::function<void(std::int32_t g)> CHECK_RECALC_IONG;
    std::function<void(std::int32_t k1, std::int32_t k2)> SAVE_YNR;
    std::function<void(std::int32_t k1, std::int32_t k2)> REVERT_YNR;

    // The draw source: a uniform deviate in (0, 1) and a standard normal deviate.
    std::function<float()> R;
    std::function<float()> RGAUSS;
};

// The table in use.
FitSeam& fit_seam();

// The table as shipped.
FitSeam shipped_fit_seam();

// Puts the shipped table back.
void restore_fit_seam();

}  // namespace qvr
