/*
 * Defines the counts and switches shared by the sizing scans, the batch reader and the allocation
 * stages, with their values at program start. The two arrays ngeom and verbosity are only named
 * here and stay unallocated until ALLOC_VARS_0 has counted the samples.
 */
#include "engine/state/counts.hpp"

namespace qvr {

std::int32_t nspec = 0;
std::int32_t is = 0;
std::int32_t iong = 0;
FArray<std::int32_t, 1> ngeom{"ngeom"};

std::int32_t nels = 0;
std::int32_t nmols = 0;
std::int32_t nelstot_final = 0;
// Starts at 1, the least value this count may have, unlike its neighbours.
std::int32_t nthick_active = 1;

StaticArray<FText<5>, 92> namefull;
StaticArray<bool, 92> auxel;
bool flagsphere = false;
bool flagcylinder = false;
bool flagformula = false;
std::int32_t imol_formula = -1;
bool flagsurface = false;

std::int32_t inlays = 0;
std::int32_t icross = 0;
std::int32_t innstop = 0;
std::int32_t nchcompr_max = 0;
std::int32_t nch_original_max = 0;
std::int32_t nnrp_geom = 0;
std::int32_t nnrp_e0 = 0;

bool flagnewb = false;

std::int32_t istopfit_3 = 0;
std::int32_t nfitsc = 0;
float x2_best = 0.0f;

FArray<std::int32_t, 1> verbosity{"verbosity"};

std::int32_t mcmc_iter = 0;
std::int32_t mcmc_kind = 0;
std::int32_t mcmc_fake = 0;
std::int32_t mcmc_errdata = 0;
bool mcmc_profile_search = false;

bool flag_prford = false;

std::int32_t nlay_fitmax = 100;
std::int32_t ivar_nlay = 1;
float xdmin_ref = 0.0f;
float molamnt_min = 0.0f;
// Wide open until the set-up derives both bounds from xdmin_ref.
float molamnt_max = 1e32f;
std::int32_t constraints_violated = 0;

}  // namespace qvr
