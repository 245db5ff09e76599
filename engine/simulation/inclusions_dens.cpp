/*
 * Supplies the densities and stopping from which the roughness-like spread of inclusions in
 * `inclusions_ds2.cpp` is built. Both stopping functions first pass the grid point and internal
 * layer through one range check, then sum molecules through one shared helper. Results stay
 * weighted by the molecules' amounts in the layer, so a caller wanting the pure material must
 * divide by the matrix or inclusion share. Sample, spectrum and layer composition are read from
 * shared state, which must be set beforehand.
 */
#include "engine/simulation/inclusions_dens.hpp"

#include <fstream>

#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace inclusions_state {
// -1 matches no sample or spectrum in use, so the first bad look-up after a start or reset is
// written.
std::int32_t elt0_is = -1;
std::int32_t elt0_iong = -1;
std::int32_t egt_is = -1;
std::int32_t egt_iong = -1;
void reset() {
    elt0_is = elt0_iong = egt_is = egt_iong = -1;
}
}  // namespace inclusions_state

namespace {

float full_density(std::int32_t L) {
    float s = 0.0f;
    for (std::int32_t m = 1; m <= nmols; ++m) s += MOLATRHO_FULL(m) * molamnt(m, L);
    return s;
}

// One line into the diagnostic file, once per sample and spectrum.
void note_out_of_range(const char* name, std::int32_t& last_is, std::int32_t& last_iong,
                       std::int32_t k, std::int32_t j, std::int32_t dir) {
    // Only the latest pair is remembered: going back to an earlier spectrum writes again, and
    // truncation replaces the previous line.
    if (last_is == is && last_iong == iong) return;
    last_is = is;
    last_iong = iong;
    std::ofstream out(name, std::ios::trunc);
    out << list_out(is, iong, k, j, dir) << '\n';
}

// The value for a look-up outside the stopping grid or outside the sample, else 0.
bool outside(std::int32_t k, std::int32_t j, std::int32_t dir, float& value) {
    namespace st = inclusions_state;
    value = 0.000001f;
    // The grid ends at innstop, which the technical file may set above the usual 1000.
    if (k < 0) {
        note_out_of_range("elt0", st::elt0_is, st::elt0_iong, k, j, dir);
        return true;
    }
    if (k > innstop) {
        note_out_of_range("egt1000", st::egt_is, st::egt_iong, k, j, dir);
        return true;
    }
    // Tested last and without a note; the caller then returns the small positive value set above.
    return reallayer(j) == 0;
}

float molecule_stopping(std::int32_t m, std::int32_t k, std::int32_t L, std::int32_t dir) {
    // A molecule with its own stopping table has it stored after the elements' entries; otherwise
    // its atoms' stoppings are added in proportion.
    if (f_stop_mol_iz1(iong, dir, m))
        return molamnt(m, L) * nnstop(nelstot_final + m, k, iong, dir);
    float s = 0.0f;
    for (std::int32_t p = 1; p <= molnsub(m); ++p) {
        for (std::int32_t a = 1; a <= molnats(m, p); ++a) {
            s += molamnt(m, L) * molsubcomp(m, p) * nnstop(molflag(m, p, a), k, iong, dir) *
                 molcomp(m, p, a);
        }
    }
    return s;
}

}  // namespace

float DENS_NONSPHERE(std::int32_t L) {
    if (f_void) return full_density(L);
    const float x = molamnt(incl_mol, L);
    if (x == 1.0f) return 0.0f;
    float s = 0.0f;
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (m != incl_mol) s += MOLATRHO_FULL(m) * molamnt(m, L);
    }
    // Rescales to the pure matrix: one matrix molecule of density 8 and amount 0.75 gives 6 / 0.75
    // = 8.
    return s / (1.0f - x);
}

float DENS_SPHERE() {
    // Voids have no material; molecule 0 does not exist.
    if (incl_mol < 1) return 0.0f;
    return MOLATRHO_FULL(incl_mol);
}

float DENS_VOID(std::int32_t L) {
    const float f = fvol_sphere(L);
    if (f_void) return (1.0f - f) * full_density(L);
    return DENS_NONSPHERE(L) * (1.0f - f) + DENS_SPHERE() * f;
}

float SE_NONSPHERE(std::int32_t k, std::int32_t j, std::int32_t dir) {
    float v = 0.0f;
    if (outside(k, j, dir, v)) return v;
    const std::int32_t L = reallayer(j);
    // Molecules count from 1, so 0 skips none and voids keep the whole composition.
    const std::int32_t skip = f_void ? 0 : incl_mol;
    float s = 0.0f;
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (m != skip) s += molecule_stopping(m, k, L, dir);
    }
    return s < 0.0f ? 0.0f : s;
}

float SE_SPHERE(std::int32_t k, std::int32_t j, std::int32_t dir) {
    float v = 0.0f;
    if (outside(k, j, dir, v)) return v;
    const std::int32_t m = f_void ? 0 : incl_mol;
    if (m < 1) return 0.0f;
    if (!f_stop_mol_iz1(iong, dir, m) && molnsub(m) < 1) return 0.0f;
    const float s = molecule_stopping(m, k, reallayer(j), dir);
    return s < 0.0f ? 0.0f : s;
}

}  // namespace qvr
