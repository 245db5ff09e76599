#pragma once
// What the beam and the X-rays pass through: foils of one compound each. The sample is a list
// of foils from the surface inwards, the detector filter a second list; both are rebuilt from
// the interface block. Each sample layer the ion reaches also gets a layer calculation record,
// the working record of the slicing and of the yield integration.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_records.hpp"

namespace qvr::pixe {

struct Element {
    char symbol[4] = {0, 0, 0, 0};  // not filled for compounds from the engine
    std::int32_t z = 0;
    std::int32_t a = 0;         // mass number of the most abundant isotope
    double mass = 0.0;          // the engine's atomic mass, u
    double isotope_mass = 0.0;  // the most abundant isotope's mass, u
};

struct Compound {
    char name[32] = {};  // not filled from the engine
    double total = 0.0;  // sum of the amounts
    std::int32_t nelem = 0;
    std::vector<Element> elements;
    std::vector<double> amounts;  // as given
    std::vector<double> X;        // atomic fractions: amount / total
    std::vector<double> W;        // mass fractions
};

struct Foil {
    double thickness = 0.0;  // 1e15 atoms/cm2
    std::int32_t nelem = 0;
    Compound compound;
};

struct FilterRecord {
    std::int32_t nfoil = 0;
    std::int32_t max_z = 0;
    std::vector<std::int32_t> present;  // the filter's own PresentElems
    double geometric_factor = 1.0;      // multiplies the foil thicknesses
    std::vector<Foil> foils;            // FilterArray
    std::int32_t nTrans = 0;            // sample MaxZ + 1
    std::vector<LineTable> Trans;       // each sample line through all foils
    std::int32_t rebuild = 0;           // the block's filter flag of the current call
};

struct ESxPoint {
    double E = 0.0;  // keV
    double S = 0.0;  // keV per 1e15 atoms/cm2
    double x = 0.0;  // depth along the beam path from the layer's front
};

struct ResYield {
    std::int32_t unused = 0;
    std::int32_t z = 0;
    LineTable energies{};
    LineTable yields{};
};

struct SecondaryResult {
    std::int32_t unused = 0;
    std::int32_t z = 0;
    std::array<std::int32_t, 8> flags{};
    std::array<std::int32_t, 22> spare{};
    LineTable attenuation{};  // the layer's coefficient at each line energy of the element
    LineTable mean_depth{};
    LineTable sxf_yield{};
    std::array<LineTable, 3> zero{};
};

struct LayerCalc {
    std::int32_t nelem = 0;
    std::vector<std::int32_t> TrcAtnum;  // Z of each element above 10, else 0
    std::int32_t nTrans = 0;             // MaxZ + 1
    std::vector<LineTable> Trans;        // each present line through the whole layer
    std::vector<ResYield> ResYldArray;
    std::vector<SecondaryResult> SecResArray;
    std::vector<std::int32_t> TrcUse;   // 1 for Z above 10
    std::vector<std::int32_t> NeedSFC;  // all 0
    std::vector<ESxPoint> ESxArray;
    std::int32_t nESx = 0;
    std::vector<LineTable> SSTrsArray, SSYldArray;  // element j, point k at j * nESx + k
    double eff_thickness = 0.0;  // along the beam path, shortened where the ion stops
    double entrance_energy = 0.0;
    double exit_energy = 0.0;
    double front_depth = 0.0;
    const Foil* layer = nullptr;
    double mu_max = 0.0;  // largest K or L attenuation of the layer's lines
};

// Fractions X and W of a compound from its amounts.
void set_fractions(Compound& c);

// MatArray from the block's sample fields; writes setup.max_z.
void rebuild_sample(PixeBlock& block, std::vector<Foil>& MatArray);

// The filter foils, their MaxZ and the filter's present-element list from the block.
void rebuild_filter(const PixeBlock& block, FilterRecord& filter);

// 1 for every Z that occurs in a foil; a Z above `limit` ends the run.
std::vector<std::int32_t> createPresentElems(std::int32_t limit, std::int32_t nfoil,
                                             const std::vector<Foil>& foils);

// The layer records of a positive call; returns the number of layers the ion reaches.
std::int32_t build_layer_records(const PixeSetup& setup, const std::vector<Foil>& MatArray,
                                 const std::vector<LineTable>& energies,
                                 const std::vector<AbsorptionRecord>& absorption,
                                 const std::vector<StoppingTable>& stopping,
                                 const std::vector<std::int32_t>& present, std::int32_t nlay,
                                 std::vector<LayerCalc>& lyr);

}  // namespace qvr::pixe
