/*
 * Defines the shared structure variables with their starting values, and builds the text that
 * tells a message where a molecule was defined.
 */
#include "engine/input/structure_state.hpp"

namespace qvr {

// The two limits start at opposite ends: the thickness unlimited, the depth at 0.
float thick_max = 1e32f;
float maxdepth_max = 0.0f;
std::int32_t norddept = 0;
std::int32_t nordconc = 0;
std::int32_t nfelsd = 0;
std::int32_t nfelsnd = 0;

FText<132> formula_file;
bool f_substrate = false;
std::int32_t substrate_mol = 0;

std::int32_t incl_mol = 0;
bool f_void = false;
float incl_radius = 0.0f;
float incl_height = 0.0f;
float incl_korg = 0.0f;

bool f_rough = false;
StaticArray<std::int32_t, 4> rough_sw;
StaticArray<std::int32_t, 4> rough_npar;
std::int32_t rough_model1 = 0;
std::int32_t rough_model3 = 0;
bool f_gauss_rough = false;
bool f_gamma_rough = false;
std::int32_t surf_lay1 = 0;
std::int32_t surf_lay2 = 0;

FText<275> formula_text;
StaticArray<FText<10>, 11> formula_names;
std::int32_t nvals_formula = 0;
StaticArray<std::int32_t, 11> change_formula;

std::int32_t nmoldens_var = 0;
std::int32_t nmolcomp_var = 0;
std::int32_t nmolsubcomp_var = 0;

StaticArray<FText<13>, 92> name_elemento;
bool flagchain = false;

std::vector<MoleculeSource> molecule_sources;

std::string molecule_where(std::int32_t m) {
    std::string name;
    // `is` may not point to a sample yet, or the names may not be allocated; the message then
    // carries an empty name instead of reading outside the array.
    if (parname.allocated() && is >= parname.lbound(1) && is <= parname.ubound(1)) {
        name = std::string(trim(parname(is).str()));
    }
    const auto k = static_cast<std::size_t>(m);
    // Entries count from 1. Testing m first matters, since a negative m turns into a huge k in the
    // cast.
    if (m >= 1 && k < molecule_sources.size() && molecule_sources[k].line > 0) {
        return " Structure file " + name + ", line " + std::to_string(molecule_sources[k].line) +
               ": " + std::string(rtrim(molecule_sources[k].text));
    }
    return " Structure file " + name + ", molecule " + std::to_string(m);
}

}  // namespace qvr
