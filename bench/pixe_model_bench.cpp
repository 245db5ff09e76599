// The work of one PIXE spectrum calculation before the yields: the sample and filter rebuilt
// from the interface block, the filter transmissions, and the layer records with their
// transmissions and slicing. 10 layers of 8 elements each (Si, Ti, Fe, Cu, Ag, Sn, Au, Pb in
// changing amounts, 2000 x 1e15 at/cm2 each), a 2-foil filter, 3 MeV protons. Reports the
// time per call and the slicing points per layer reached. Reads the data bases of the engine
// directory named by PATHQVR.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/pixe/pixe_absorption.hpp"
#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_sample.hpp"

namespace {

using namespace qvr;
using namespace qvr::pixe;

struct Model {
    std::vector<std::int32_t> z = {14, 22, 26, 29, 47, 50, 79, 82};
    std::vector<float> m, amnt, thick;
    std::vector<std::int32_t> nelsfilter = {3, 1}, zfilter = {6, 1, 8, 4, 0, 0};
    std::vector<float> mfilter = {12.011f, 1.008f, 15.999f, 9.012f, 0, 0};
    std::vector<float> amntfilter = {22, 10, 5, 1, 0, 0}, thickfilter = {5.0e4f, 1.0e5f};
    PixeBlock block;
    std::vector<AbsorptionRecord> absorption;
    std::vector<LineTable> energies;
    std::vector<StoppingTable> stopping;
    std::vector<std::int32_t> present;

    bool load() {
        const char* home = std::getenv("PATHQVR");
        if (home == nullptr) return false;
        const std::string dir = std::string(home) + "/";
        for (const std::int32_t e : z)
            m.push_back(static_cast<float>(atomic_masses[static_cast<std::size_t>(e)].natural));
        for (int l = 0; l < 10; ++l) {
            thick.push_back(2000.0f);
            for (int e = 0; e < 8; ++e) amnt.push_back(1.0f + static_cast<float>((l + e) % 5));
        }
        block.nels = 8;
        block.nlay = 10;
        block.z = z.data();
        block.m = m.data();
        block.amnt = amnt.data();
        block.thick = thick.data();
        block.nfilter = 2;
        block.nefilter = 3;
        block.nelsfilter = nelsfilter.data();
        block.zfilter = zfilter.data();
        block.mfilter = mfilter.data();
        block.amntfilter = amntfilter.data();
        block.thickfilter = thickfilter.data();
        PixeSetup& s = block.setup;
        s.ion_z = 1;
        s.ion_a = 1;
        s.iso_mass = 1.008;
        s.kev = 3000.0;
        s.energy_bound = 100.0;
        s.cos_inc = 1.0;
        s.cos_exit = std::cos(45.0 * M_PI / 180.0);
        s.cos_ratio = s.cos_inc / s.cos_exit;
        read_absorption(dir + "xabsdb.abs", 92, absorption);
        std::vector<Foil> mat;
        rebuild_sample(block, mat);
        present = createPresentElems(s.max_z, block.nlay, mat);
        read_line_energies(dir + "xenerdb.dat", present, s.max_z, energies);
        build_stopping_tables(dir, s, s.max_z, present, 2.0, stopping);
        return true;
    }
};

void BM_PixeSampleSliceTransmit(benchmark::State& state) {
    static Model model;
    static const bool loaded = model.load();
    if (!loaded) {
        state.SkipWithError("PATHQVR is not set");
        return;
    }
    std::vector<Foil> mat;
    FilterRecord filter;
    std::vector<LayerCalc> lyr;
    double points = 0.0, layers = 0.0;
    for (auto _ : state) {
        rebuild_sample(model.block, mat);
        rebuild_filter(model.block, filter);
        filter_transmission_table(model.block.setup.max_z, model.energies, model.absorption,
                                  model.present, filter);
        const auto reached =
            build_layer_records(model.block.setup, mat, model.energies, model.absorption,
                                model.stopping, model.present, model.block.nlay, lyr);
        for (std::int32_t i = 1; i <= reached; ++i) points += lyr[static_cast<std::size_t>(i)].nESx;
        layers += reached;
        benchmark::DoNotOptimize(lyr.data());
    }
    state.counters["points_per_layer"] = layers > 0 ? points / layers : 0.0;
}
BENCHMARK(BM_PixeSampleSliceTransmit)->Unit(benchmark::kMicrosecond);

}  // namespace
