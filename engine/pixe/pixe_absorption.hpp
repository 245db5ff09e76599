#pragma once
// X-ray attenuation from the absorption data base (log-log between grid points and edges) and
// the transmissions of lines through foils, the detector filter and the sample layers.

#include <cstdint>
#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_records.hpp"
#include "engine/pixe/pixe_sample.hpp"

namespace qvr::pixe {

// Coefficient of one element at x keV in grid interval p (grid[p-1] < x <= grid[p]).
double element_attenuation(int p, const AbsorptionRecord& record, std::int32_t z, double x);

// Coefficient of one element at x keV; 0 below 1 keV and from 125 keV on.
double grid_attenuation(const AbsorptionRecord& record, std::int32_t z, double x);

// X-weighted sum over the compound's elements; 0 below 1 keV and from 125 keV on.
double compound_attenuation(const std::vector<AbsorptionRecord>& absorption, const Compound& c,
                            double x);

// Transmission of element z's lines through `foil` with path factor f, times `previous`
// when given; only the cells of the groups that qualify are written.
void line_transmission(const std::vector<LineTable>& energies,
                       const std::vector<AbsorptionRecord>& absorption, std::int32_t z,
                       const Foil& foil, double f, const LineTable* previous, LineTable& out);

// Trans of the filter for every present element up to maxz.
void filter_transmission_table(std::int32_t maxz, const std::vector<LineTable>& energies,
                               const std::vector<AbsorptionRecord>& absorption,
                               const std::vector<std::int32_t>& present, FilterRecord& filter);

// Which line groups of element z are evaluated, from its line energies.
bool k_group(std::int32_t z, const LineTable& e);
bool l_group(std::int32_t z, const LineTable& e);
bool m_group(std::int32_t z, const LineTable& e);

}  // namespace qvr::pixe
