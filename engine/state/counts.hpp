#pragma once
// Per-sample counts and switches that size the per-sample arrays or are set while they are
// made. The sizing scans and the batch reader set the counts; the allocation stages only read
// them (the second stage may lower `icross`).

#include <cstdint>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/options.hpp"

namespace qvr {

extern std::int32_t nspec;  // samples of the batch
extern std::int32_t is;     // the sample being processed, 1 to nspec
// The geometry (measured spectrum) being processed, 1 to ngeom(is); every loop over the
// spectra of a sample sets it, and almost every routine of the engine reads it.
extern std::int32_t iong;

// Spectra (geometries) of each sample, 1:nspec. A batch array; the per-sample bounds read
// ngeom(is).
extern FArray<std::int32_t, 1> ngeom;

extern std::int32_t nels;           // elements of the sample's structure
extern std::int32_t nmols;          // molecules of the sample's structure
extern std::int32_t nelstot_final;  // nels plus the elements found only in foils and layers
extern std::int32_t nthick_active;  // most active-layer thicknesses of one geometry, >= 1

// What the structure scan (MAKEMOLS_ALLOC) finds before the first stage, and the structure
// reader (READSTR) sets again for the rest of the sample.
// Element names of the sample, 5 characters, in order of first appearance: the structure's
// elements (1..nels), then those only in foils, dead, active and beam layers (..nelstot_final);
// blank after the last entry. 92 entries, one per element the engine knows (nel_max).
extern StaticArray<FText<5>, 92> namefull;
// Entry i belongs to the formula molecule or to a molecule of the extra-element data base and
// was appended without being merged with an equal name.
extern StaticArray<bool, 92> auxel;
// The structure's last molecule is a sphere or a cylinder inclusion block (also f_sphere,
// f_cylinder).
extern bool flagsphere;
extern bool flagcylinder;
// A molecule follows a depth formula (also f_formula, flag_formula), and that molecule, -1 when
// none (also mol_formula, formula_mol).
extern bool flagformula;
extern std::int32_t imol_formula;
// The structure file has a valid surface-roughness section: the vp arrays and the path-length
// roughness tables exist.
extern bool flagsurface;

// Counts the second stage reads; set after the first stage.
extern std::int32_t inlays;            // internal layers of the depth grid
extern std::int32_t icross;            // points of the cross-section work tables (0..icross)
extern std::int32_t innstop;           // points of the stopping tables (0..innstop)
extern std::int32_t nchcompr_max;      // longest working (compressed) channel count
extern std::int32_t nch_original_max;  // longest channel count of a data file
extern std::int32_t nnrp_geom;         // NRP and SIMS spectra of the sample
extern std::int32_t nnrp_e0;           // most points of one of their data files

// The latent-variable arrays of the Bayesian inference are wanted (see CHECK_FLAGNEWB).
extern bool flagnewb;

// The one stopping curve a stopping-curve fit or the chain varies, set for each sample by the
// geometry reader's stopping keywords (READMS_STOP): its element-or-molecule slot, 0 while none
// is chosen (also fit_stop_index, stop_slot), and the measured points of the curve fit (also
// n_fitsc). They are cleared with the other stopping-fit switches.
extern std::int32_t istopfit_3;
extern std::int32_t nfitsc;

// Lowest figure of merit of the sample's fit so far: the annealing, the start from a profile
// file and the local search set it; the fit's progress lines print it.
extern float x2_best;

// How much the sample reports, 1:nspec; 2 or more asks for the latent-variable arrays.
// A batch array like ngeom.
extern FArray<std::int32_t, 1> verbosity;

// Bayesian-inference settings as last read from mcmc.bi: chain length, what the chain
// varies, simulated instead of measured data, uncertainties from the data.
extern std::int32_t mcmc_iter;
extern std::int32_t mcmc_kind;
extern std::int32_t mcmc_fake;
extern std::int32_t mcmc_errdata;
// The file asks for a search of the profile (kind 1, depth profile, or 2, layer thickness and
// composition); the per-sample set-up clears it before reading the file.
extern bool mcmc_profile_search;

// The fit constraints come from the profile-constraint file: the profile reader read it
// completely and it matched the profile (also prf_ordfile_read, prf_constraints_on); cleared
// when the constraint flags are made.
extern bool flag_prford;

// Fit limits of the sample. The per-sample set-up (INIT) sets the layer cap, the thinnest first
// guess and the substrate bounds, and copies ivar_nlay from the technical file before mcmc.bi
// and the structure may clear it; CONSTRA sets constraints_violated after every fit, and the
// report prints it.
extern std::int32_t nlay_fitmax;  // current layer cap (also nlay_max); 100 after set-up
extern std::int32_t ivar_nlay;    // 1: the layer count may change in the fit (also fit_nlay)
extern float xdmin_ref;           // thinnest last layer of a first guess (also thick_last_min)
// Bounds of the substrate thickness (also thick_sub_min, thick_sub_max), 33.22259 and
// 3322.259 times xdmin_ref after set-up. The set-up calls them molamnt_min and molamnt_max,
// but they bound a slab thickness, not a molecule amount.
extern float molamnt_min;
extern float molamnt_max;
// 1 when the fitted profile breaks a depth or concentration range of the constraint file.
extern std::int32_t constraints_violated;

}  // namespace qvr
