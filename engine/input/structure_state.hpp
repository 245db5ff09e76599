#pragma once
// Shared state of the sample's structure: what the structure file reader, the molecule builder
// and the depth formula leave for the rest of the set-up. The per-molecule and per-layer arrays
// (molname, mindepth, orddept, roughpar, ...) are rows of the array table (arrays.def); this
// header holds the scalars and small fixed tables that go with them.
//
// The names the shared state has not declared yet live in `structure_standin`, a namespace of
// their own, so that they can never clash with the table or the run-wide scalars. Once the
// shared state declares them, this namespace becomes an alias of qvr and the code that uses
// them stays as it is.

#include <cstdint>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// ---- layer limits and the molecule lists (thick_min is declared with the formula code) ----
extern float thick_max;        // largest layer thickness, 1e15 at/cm2; 1e32 unlimited
extern float maxdepth_max;     // largest maximum depth of a molecule; 1e32 as soon as one is open
extern std::int32_t norddept;  // entries of orddept: molecules with a depth range
extern std::int32_t nordconc;  // entries of ordconc: molecules with concentration limits
extern std::int32_t nfelsd;    // entries of felsd: pure (delta) layers
extern std::int32_t nfelsnd;   // entries of felsnd: all other molecules

// ---- special molecules ----
extern FText<132> formula_file;  // the depth-formula file of the formula molecule
extern bool f_substrate;         // one molecule is the substrate
extern std::int32_t substrate_mol;

// Inclusion block at the end of the molecule list (its switches are with the stand-ins).
extern std::int32_t incl_mol;  // molecule the inclusions are made of; 0 voids
extern bool f_void;
extern float incl_radius;  // nm
extern float incl_height;  // nm, cylinders
extern float incl_korg;    // organisation factor K

// ---- roughness ----
extern bool f_rough;  // an inclusion block or a roughness model is on
// Kinds 1 layer roughness, 2 incidence-angle spread, 3 erf profile or interdiffusion,
// 4 surface roughness: switch (1 on) and number of parameters.
extern StaticArray<std::int32_t, 4> rough_sw;
extern StaticArray<std::int32_t, 4> rough_npar;
extern std::int32_t rough_model1;  // 1 layer roughness, 4 interfacial, 6 density variation
extern std::int32_t rough_model3;  // 1 roughness model 3, 5 interdiffusion
extern bool f_gauss_rough;
extern bool f_gamma_rough;
extern std::int32_t surf_lay1;  // first and last layer of the surface roughness
extern std::int32_t surf_lay2;

// ---- depth formula of the formula molecule ----
extern FText<275> formula_text;
// Names of the formula variables: "t" (depth), "a0" to "a9".
extern StaticArray<FText<10>, 11> formula_names;
extern std::int32_t nvals_formula;  // 1 (t) plus the parameter rows read
// Fit switch of each variable; row a of the formula file goes to a + 1.
extern StaticArray<std::int32_t, 11> change_formula;

// ---- values of the molecules the fit may vary (entries of the three lists) ----
extern std::int32_t nmoldens_var;     // fitted densities
extern std::int32_t nmolcomp_var;     // fitted stoichiometries
extern std::int32_t nmolsubcomp_var;  // fitted sub-molecule amounts

}  // namespace qvr

namespace qvr::structure_standin {

// Stand-ins for names of the shared state that its tables do not declare yet.
extern FArray<FText<132>, 1> parname;             // (nspec) structure file of each sample
extern StaticArray<FText<5>, 92> namefull;        // element names of the sample
extern StaticArray<bool, 92> auxel;               // element of one molecule only, not shared
extern StaticArray<FText<13>, 92> name_elemento;  // element names from isotopes.dat
extern bool flagformula;           // a molecule follows a depth formula (also f_formula)
extern std::int32_t imol_formula;  // that molecule, -1 none (also formula_mol, mol_formula)
extern bool flagsurface;           // the surface-roughness section holds positive values
// The molecule list ends with a sphere or a cylinder inclusion block (also f_sphere,
// f_cylinder).
extern bool flagsphere;
extern bool flagcylinder;
extern bool flagchain;  // a Markov chain is running
// Value, lower and upper limit of each formula variable (the values also go to the formula
// code's own vals_formula vector, which the evaluation reads).
extern FArray<float, 2> vals_formula;  // (11, 3)

}  // namespace qvr::structure_standin
