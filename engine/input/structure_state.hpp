#pragma once
// Shared state of the sample's structure: what the structure file reader, the molecule builder
// and the depth formula leave for the rest of the set-up. The per-molecule and per-layer arrays
// (molname, mindepth, orddept, roughpar, ...) are rows of the array table (arrays.def); this
// header holds the scalars and small fixed tables that go with them.
//
// The structure-file names of each sample (`parname`) are a batch array
// (engine/state/batch_arrays.hpp); the element list and the switches the structure scan finds
// (`namefull`, `auxel`, `flagformula`, `imol_formula`, `flagsurface`, `flagsphere`,
// `flagcylinder`) are shared counts (engine/state/counts.hpp); the values of the formula
// variables with their fit ranges (`vals_formula`) are the formula code's
// (engine/physics/interpreter.hpp). This header brings them in with the rest.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/interpreter.hpp"
#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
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

// Inclusion block at the end of the molecule list (its switches, flagsphere and flagcylinder,
// are shared counts).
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

// ---- element names of the reference file and the chain switch ----
// Element names in order of atomic number, 13 characters, as BUFFERS reads them from
// isotopes.dat.
extern StaticArray<FText<13>, 92> name_elemento;
// A Markov chain is running; the structure set-up clears it.
extern bool flagchain;

// ---- values of the molecules the fit may vary (entries of the three lists) ----
extern std::int32_t nmoldens_var;     // fitted densities
extern std::int32_t nmolcomp_var;     // fitted stoichiometries
extern std::int32_t nmolsubcomp_var;  // fitted sub-molecule amounts

// ---- where each molecule was defined, for the messages about its values ----
// Entry m: the structure file line that holds molecule m's definition and its text as
// written; line 0 when the definition did not come from a structure file line.
struct MoleculeSource {
    int line = 0;
    std::string text;
};
extern std::vector<MoleculeSource> molecule_sources;
// " Structure file <name>, line <n>: <text>" for molecule m, or " Structure file <name>,
// molecule <m>" when its line is not known.
std::string molecule_where(std::int32_t m);

}  // namespace qvr
