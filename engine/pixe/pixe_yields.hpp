#pragma once
// Counts of every X-ray line of every element of the sample: production cross section times
// the line's escape transmission over the stopping power, integrated over the ion's energy in
// each layer (Simpson panels of the slicing points), times the transmission of the layers above
// and of the detector filter, then turned into counts.

#include <cstdint>
#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_records.hpp"
#include "engine/pixe/pixe_sample.hpp"

namespace qvr::pixe {

// Layers 1..nlay of `lyr`; counts per layer into ResYldArray, summed by Z into YieldArray.
int simulateLayerYields(const PixeSetup& setup, const std::vector<AbsorptionRecord>& absorption,
                        const std::vector<FckRecord>& fck, const std::vector<LineTable>& efficiency,
                        std::int32_t nlay, const FilterRecord& filter, std::vector<LayerCalc>& lyr,
                        std::vector<LineTable>& YieldArray);

// One element over one layer. sigma and T hold NP tables each, one per point.
void integrateLayer(std::int32_t z, const LineTable& mu, const ESxPoint* points,
                    const LineTable* sigma, const LineTable* T, const LineTable& upper,
                    std::int32_t NP, std::int32_t needSFC, std::int32_t allowXEqCalc,
                    double frontDepth, double cosInc, LineTable& yields, LineTable& secondary,
                    LineTable& meanDepth);

double simpsonPanel(double Ea, double Eb, double fa, double fm, double fb);

// Counts of one element in one layer; added into `total`.
void yieldToCounts(const PixeSetup& setup, std::int32_t z, double X, const LineTable& efficiency,
                   const LineTable& yields, LineTable& counts, LineTable& total);

// Electric charge of one ion of unit charge in microcoulomb.
constexpr double elementary_charge_uc = 1.60217646e-13;

}  // namespace qvr::pixe
