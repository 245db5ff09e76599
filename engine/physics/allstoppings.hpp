#pragma once
// The stopping-table builder: the total stopping (electronic plus nuclear) of every element
// entry and of every molecule with its own stopping, on the energy grid of the current
// geometry `iong`, by the model chosen per entry (1 ZBL90, 2 ZBL00, 3 MSTAR, 4 the outside
// stopping module through its cache, 5 a table file), with the effective-charge and scale
// corrections.

#include <cstdint>
#include <functional>
#include <string>

namespace qvr {

// Builds nnstop(:, 0:innstop, iong, k) for particle kind k (1 beam, 2 detected particle).
void ALLSTOPPINGS(std::int32_t k);

// Energy (keV) of grid point j of particle kind k of the current geometry.
float stopping_grid_energy(std::int32_t j, std::int32_t k);

// Reads the pairs of a stopping table file (energy keV, stopping) into aux1_nnstop and
// aux2_nnstop until the end of the file or the first record that is not two numbers; returns
// the count. Stops with " More than <n> points in stopping file <name>" when the work arrays
// can't hold them.
std::int32_t read_stopping_table_file(const std::string& name);

// Whether a stopping file is an a1-a8 file (eight numbers on its first line): the geometry
// reader's check, installed at start-up; tests put their own here. Left empty it stops with
// " CHECK_A1A8_SE is not available in this version".
using A1A8Check = std::function<bool(const std::string& file)>;
A1A8Check set_check_a1a8_se(A1A8Check check);
bool CHECK_A1A8_SE(const std::string& file);

}  // namespace qvr
